#include "engine/replay/ReplayReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace Engine {
namespace {
// Splits a line at single spaces; quoted tokens keep their spaces-free escaped form here
// and are unquoted by Unquote.
std::vector<std::string> Tokens(const std::string& line) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t space = line.find(' ', start);
        out.push_back(line.substr(start, space - start));
        if (space == std::string::npos) return out;
        start = space + 1;
    }
}

bool Unquote(const std::string& token, std::string& out) {
    if (token.size() < 2 || token.front() != '"' || token.back() != '"') return false;
    out.clear();
    for (size_t i = 1; i + 1 < token.size(); ++i) {
        const char c = token[i];
        if (c == '"') return false;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i + 1 > token.size() - 1) return false;
        switch (token[i]) {
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'x': {
                if (i + 3 > token.size() - 1) return false;
                const std::string hex = token.substr(i + 1, 2);
                char* end = nullptr;
                const long v = std::strtol(hex.c_str(), &end, 16);
                if (end != hex.c_str() + 2) return false;
                out += static_cast<char>(v);
                i += 2;
                break;
            }
            default: return false;
        }
    }
    return true;
}

bool ToFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtof(s.c_str(), &end);
    return *end == '\0' && errno == 0;
}

bool ToDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return *end == '\0' && errno == 0;
}

bool ToInt(const std::string& s, long long& out, long long min, long long max) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    return *end == '\0' && errno == 0 && out >= min && out <= max;
}

bool ToHex(const std::string& s, std::uint64_t& out, int maxDigits) {
    if (s.empty() || s.size() > static_cast<size_t>(maxDigits)) return false;
    char* end = nullptr;
    out = std::strtoull(s.c_str(), &end, 16);
    return *end == '\0' && s[0] != '-' && s[0] != '+';
}

// Reads the inputs of an "f" line; false with what is wrong.
bool ParseEvents(const std::vector<std::string>& t, std::vector<ReplayEvent>& out, std::string& what) {
    for (size_t i = 1; i < t.size();) {
        ReplayEvent e;
        const std::string& kind = t[i];
        auto need = [&](size_t n) {
            if (i + n < t.size()) return true;
            what = "input '" + kind + "' is missing its values";
            return false;
        };
        if (kind == "p" || kind == "m") {
            if (!need(2)) return false;
            e.kind = kind == "p" ? ReplayEvent::Kind::Press : ReplayEvent::Kind::Move;
            if (!ToFloat(t[i + 1], e.x) || !ToFloat(t[i + 2], e.y)) {
                what = "bad pointer position";
                return false;
            }
            i += 3;
        } else if (kind == "r") {
            e.kind = ReplayEvent::Kind::Release;
            i += 1;
        } else if (kind == "k") {
            if (!need(1)) return false;
            std::uint64_t keys = 0;
            if (!ToHex(t[i + 1], keys, 8)) {
                what = "bad keys mask";
                return false;
            }
            e.kind = ReplayEvent::Kind::Keys;
            e.keys = static_cast<std::uint32_t>(keys);
            i += 2;
        } else if (kind == "z") {
            if (!need(2)) return false;
            long long w = 0, h = 0;
            if (!ToInt(t[i + 1], w, 1, 1 << 16) || !ToInt(t[i + 2], h, 1, 1 << 16)) {
                what = "bad surface size";
                return false;
            }
            e.kind = ReplayEvent::Kind::Screen;
            e.width = static_cast<int>(w);
            e.height = static_cast<int>(h);
            i += 3;
        } else if (kind == "a") {
            if (!need(1) || t[i + 1].empty()) {
                what = "action without a name";
                return false;
            }
            e.kind = ReplayEvent::Kind::Action;
            e.action = t[i + 1];
            i += 2;
        } else {
            what = "unknown input '" + kind + "'";
            return false;
        }
        out.push_back(std::move(e));
    }
    return true;
}
}  // namespace

std::optional<Replay> ReplayReader::ReadFile(const std::string& path, const std::string& version,
                                             std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the replay " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = "cannot read the replay " + path;
        return std::nullopt;
    }
    std::optional<Replay> replay = Parse(text.str(), path, error);
    if (replay && !version.empty() && replay->version != version) {
        error = "the replay " + path + " was recorded by version " + replay->version + "; this is version " + version;
        return std::nullopt;
    }
    return replay;
}

std::optional<Replay> ReplayReader::Parse(const std::string& text, const std::string& name, std::string& error) {
    Replay replay;
    // A last line without its newline was being written when the game stopped: drop it.
    std::vector<std::string> lines;
    for (size_t start = 0;;) {
        const size_t nl = text.find('\n', start);
        if (nl == std::string::npos) break;
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    size_t n = 0;
    auto fail = [&](const std::string& what) {
        error = "the replay " + name + " is damaged at line " + std::to_string(n + 1) + ": " + what;
        return std::nullopt;
    };
    const std::string magic = "ropeteam-replay ";
    const size_t head = std::min(text.size(), magic.size());
    if (lines.empty() && head > 0 && text.compare(0, head, magic, 0, head) == 0) {
        error = "the replay " + name + " ends inside its header";
        return std::nullopt;
    }
    if (lines.empty() || lines[0].rfind("ropeteam-replay ", 0) != 0) {
        error = "the file " + name + " is not a replay";
        return std::nullopt;
    }
    if (lines[0] != "ropeteam-replay 1") {
        error = "the replay " + name + " is of format \"" + lines[0].substr(16) + "\"; this game reads format 1";
        return std::nullopt;
    }
    enum class Section { Header, Frames, Ended } section = Section::Header;
    bool hasDt = false;
    float dt = 0.0f;
    bool hasVersion = false, hasSeed = false;
    for (n = 1; n < lines.size(); ++n) {
        const std::vector<std::string> t = Tokens(lines[n]);
        const std::string& kind = t[0];
        if (section == Section::Ended) return fail("text after the end mark");
        if (section == Section::Header) {
            if (kind == "version" && t.size() == 2 && !t[1].empty()) {
                replay.version = t[1];
                hasVersion = true;
            } else if (kind == "seed" && t.size() == 2) {
                long long seed = 0;
                if (!ToInt(t[1], seed, 0, 0xffffffffll)) return fail("bad seed");
                replay.seed = static_cast<std::uint32_t>(seed);
                hasSeed = true;
            } else if (kind == "p" && t.size() == 4) {
                PreferenceStore::Entry e{};
                if (!Unquote(t[2], e.key)) return fail("bad preference key");
                long long i = 0;
                if (t[1] == "i" && ToInt(t[3], i, INT64_MIN, INT64_MAX)) {
                    e.type = PrefType::Int;
                    e.intValue = i;
                } else if (t[1] == "f" && ToDouble(t[3], e.floatValue)) {
                    e.type = PrefType::Float;
                } else if (t[1] == "s" && Unquote(t[3], e.stringValue)) {
                    e.type = PrefType::String;
                } else {
                    return fail("bad preference value");
                }
                replay.prefs.push_back(std::move(e));
            } else if (kind == "begin" && t.size() == 1) {
                if (!hasVersion || !hasSeed) return fail("the header lacks its version or seed");
                section = Section::Frames;
            } else {
                return fail("unexpected \"" + lines[n].substr(0, 40) + "\" in the header");
            }
            continue;
        }
        if (kind == "d" && t.size() == 2) {
            if (!ToFloat(t[1], dt)) return fail("bad frame time");
            hasDt = true;
        } else if ((kind == "s" && t.size() == 2) || kind == "f" || kind == "e") {
            if (!hasDt && kind != "e") return fail("a step before any frame time");
            ReplayFrame frame;
            frame.dt = dt;
            if (kind == "e") frame.repeat = 0;
            if (kind == "s") {
                if (!ToInt(t[1], frame.repeat, 1, INT64_MAX / 2)) return fail("bad step count");
            } else {
                std::string what;
                if (!ParseEvents(t, frame.events, what)) return fail(what);
            }
            replay.frames.push_back(std::move(frame));
        } else if (kind == "h" && t.size() == 3) {
            ReplayHash h;
            if (!ToInt(t[1], h.second, 1, INT64_MAX) || !ToHex(t[2], h.hash, 16)) return fail("bad state hash");
            if (!replay.hashes.empty() && h.second <= replay.hashes.back().second)
                return fail("seconds out of order");
            replay.hashes.push_back(h);
        } else if (kind == "end" && t.size() == 3) {
            if (!ToInt(t[1], replay.endFrames, 0, INT64_MAX) || !ToHex(t[2], replay.endHash, 16))
                return fail("bad end mark");
            replay.complete = true;
            section = Section::Ended;
        } else {
            return fail("unknown record \"" + lines[n].substr(0, 40) + "\"");
        }
    }
    if (section == Section::Header) {
        error = "the replay " + name + " ends inside its header";
        return std::nullopt;
    }
    return replay;
}

}  // namespace Engine
