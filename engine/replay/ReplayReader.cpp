/*
 * Turns replay text into a Replay and refuses whatever the player could not step through in
 * bounds. ReadFile loads a regular file up to a size cap and hands the text to Parse, which goes
 * line by line through three sections: header, frames, ended. The small converters at the top
 * accept a token only as a whole and report failure by returning false. While reading frame lines,
 * Parse also advances a clock of its own by the recorded frame times, so it knows which second
 * each state hash has to belong to.
 */
#include "engine/replay/ReplayReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/DecimalText.h"

namespace Engine {
namespace {
// Splits a line at single spaces; quoted tokens keep their spaces-free escaped form here
// and are unquoted by Unquote.
std::vector<std::string> Tokens(const std::string& line) {
    // The result holds at least one token, even for an empty line, so callers may read the first
    // without a check. Two spaces in a row give an empty token between them.
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t space = line.find(' ', start);
        // At the last token space is npos, and npos - start is still at least the length left, so
        // substr stops at the end of the line.
        out.push_back(line.substr(start, space - start));
        if (space == std::string::npos) return out;
        start = space + 1;
    }
}

// Undoes the writer's QuoteToken. On false, out may hold the part decoded so far, so callers must
// drop it.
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
        // i now stands on the character after the backslash, which must come before the closing
        // quote. For the three characters "\" it lands on the quote at index 2, and 3 > 2 refuses
        // the token.
        if (++i + 1 > token.size() - 1) return false;
        switch (token[i]) {
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'x': {
                // Both digits must lie before the closing quote. In "\x20" the x is at index 2 of
                // 6 characters, so 5 > 5 is false and the digits at 3 and 4 are taken.
                if (i + 3 > token.size() - 1) return false;
                const std::string hex = token.substr(i + 1, 2);
                char* end = nullptr;
                const long v = std::strtol(hex.c_str(), &end, 16);
                // strtol stops at the first character it cannot use, so a pair such as 2g leaves
                // end one short and is refused.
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

// Numbers as the writer prints them, whatever the process's locale (strtof would read "0,5"
// under a decimal-comma locale and stop at "0.5").
bool ToFloat(const std::string& s, float& out) { return ParseDecimal(s, out) && std::isfinite(out); }

// Serves saved preference values and adds no finite check, unlike ToFloat, which serves pointer
// positions and frame times.
bool ToDouble(const std::string& s, double& out) { return ParseDecimal(s, out); }

// The empty string needs its own test, because strtoll would read it as 0 with end at the
// terminator. errno matters because an overflowing number is clamped to the largest long long,
// which would pass the range check wherever max is INT64_MAX. out is written even when the result
// is false.
bool ToInt(const std::string& s, long long& out, long long min, long long max) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    return *end == '\0' && errno == 0 && out >= min && out <= max;
}

// The digit limit does the work of an overflow check: 16 hex digits fill 64 bits exactly. Signs
// are refused by hand, since strtoull takes "-1" and wraps it to the largest value.
bool ToHex(const std::string& s, std::uint64_t& out, int maxDigits) {
    if (s.empty() || s.size() > static_cast<size_t>(maxDigits)) return false;
    char* end = nullptr;
    out = std::strtoull(s.c_str(), &end, 16);
    return *end == '\0' && s[0] != '-' && s[0] != '+';
}

// Reads the inputs of an "f" line; false with what is wrong.
bool ParseEvents(const std::vector<std::string>& t, std::vector<ReplayEvent>& out, std::string& what) {
    // t[0] is the record letter, so inputs start at 1. Every branch moves i past the input's
    // letter and its values, which puts the next round on a letter again.
    for (size_t i = 1; i < t.size();) {
        if (out.size() >= kReplayMaxInputsPerFrame) {
            what = "more than " + std::to_string(kReplayMaxInputsPerFrame) + " inputs in one frame";
            return false;
        }
        ReplayEvent e;
        const std::string& kind = t[i];
        // True if n more tokens follow the letter at i. For "f p 1" there are 3 tokens and i is 1,
        // so need(2) tests 3 < 3 and fails before t[3] is read.
        auto need = [&](size_t n) {
            if (i + n < t.size()) return true;
            what = "input '" + kind + "' is missing its values";
            return false;
        };
        if (kind == "p" || kind == "m") {
            if (!need(2)) return false;
            e.kind = kind == "p" ? ReplayEvent::Kind::Press : ReplayEvent::Kind::Move;
            if (!ToFloat(t[i + 1], e.x) || !ToFloat(t[i + 2], e.y) || !IsReplayPointer(e.x) ||
                !IsReplayPointer(e.y)) {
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
            // Eight hex digits are 32 bits, so the cast to the 32-bit mask below loses nothing.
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
            // need is tested first, so t[i + 1] is not read past the end; the message it sets is
            // then replaced by the clearer one here.
            if (!need(1) || t[i + 1].empty()) {
                what = "action without a name";
                return false;
            }
            if (t[i + 1].size() > kReplayMaxActionName) {
                what = "an action name longer than " + std::to_string(kReplayMaxActionName) + " characters";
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
    // Without blocking: a FIFO opened for reading would wait for a writer forever.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = "cannot read the replay " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat st {};
    std::string text;
    // The open descriptor is examined, not the path, so the type and size belong to the very file
    // that is read below.
    bool ok = fstat(fd, &st) == 0;
    if (ok && !S_ISREG(st.st_mode)) {
        close(fd);
        error = "the replay " + path + " is not a regular file";
        return std::nullopt;
    }
    const std::string tooLarge =
        "the replay " + path + " is larger than " + std::to_string(kReplayMaxFileBytes >> 20) + " MiB, more than a replay holds";
    // Refused before the buffer is allocated, so a huge file costs no memory.
    if (ok && static_cast<std::uint64_t>(st.st_size) > kReplayMaxFileBytes) {
        close(fd);
        error = tooLarge;
        return std::nullopt;
    }
    // Read to the cap and one byte past it: a file that grows meanwhile is still bounded.
    text.resize(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), kReplayMaxFileBytes) + 1);
    std::size_t got = 0;
    while (ok) {
        // The buffer starts one byte larger than the size reported, so a file that has not grown
        // meets its end with a byte to spare: 1000 bytes are read into 1001, and the next read
        // returns 0. A full buffer means the file grew; it is doubled up to one byte past the cap,
        // and filling that proves the file too large.
        if (got == text.size()) {
            if (text.size() > kReplayMaxFileBytes) break;
            text.resize(std::min(text.size() * 2, kReplayMaxFileBytes + 1));
        }
        const ssize_t n = read(fd, text.data() + got, text.size() - got);
        // A signal that interrupts the read is no failure; the same read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    if (!ok) {
        error = "cannot read the replay " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (got > kReplayMaxFileBytes) {
        error = tooLarge;
        return std::nullopt;
    }
    // Cuts off the unused tail of the buffer, whose zero bytes would otherwise be parsed as text.
    text.resize(got);
    std::optional<Replay> replay = Parse(text, path, error);
    // Compared only after a full parse, so a damaged file is reported as damaged whatever its
    // version. An empty version skips the test.
    if (replay && !version.empty() && replay->version != version) {
        error = "the replay " + path + " was recorded by version " + replay->version + "; this is version " + version;
        return std::nullopt;
    }
    return replay;
}

std::optional<Replay> ReplayReader::Parse(const std::string& text, const std::string& name, std::string& error) {
    Replay replay;
    // ReadFile has checked the size already, but Parse can also be called directly with text from
    // elsewhere.
    if (text.size() > kReplayMaxFileBytes) {
        error = "the replay " + name + " is larger than " + std::to_string(kReplayMaxFileBytes >> 20) +
                " MiB, more than a replay holds";
        return std::nullopt;
    }
    // Line by line, n counting from 0. A last line without its newline was being written when the
    // game stopped: it is dropped.
    size_t n = 0, lineStart = 0;
    std::string line;
    bool longLine = false;  // the line is past kReplayMaxLineBytes: not copied
    // Puts the next whole line into line and moves lineStart past its newline; false once no
    // newline is left. An overlong line is left empty and only flagged, so callers must look at
    // longLine before they trust line.
    auto nextLine = [&]() {
        const size_t nl = text.find('\n', lineStart);
        if (nl == std::string::npos) return false;
        longLine = nl - lineStart > kReplayMaxLineBytes;
        line.assign(text, lineStart, longLine ? 0 : nl - lineStart);
        lineStart = nl + 1;
        return true;
    };
    // Sets the message and yields nullopt, so a caller can return it directly. n counts from 0 and
    // people count from 1, hence n + 1.
    auto fail = [&](const std::string& what) {
        error = "the replay " + name + " is damaged at line " + std::to_string(n + 1) + ": " + what;
        return std::nullopt;
    };
    const std::string magic = "ropeteam-replay ";
    const size_t head = std::min(text.size(), magic.size());
    if (!nextLine()) {
        // Text without any newline is compared only as far as it goes: "ropeteam-re" matches the
        // first 11 characters of the magic and counts as a header cut short. An empty text has
        // head 0 and is not a replay.
        if (head > 0 && text.compare(0, head, magic, 0, head) == 0) {
            error = "the replay " + name + " ends inside its header";
            return std::nullopt;
        }
        error = "the file " + name + " is not a replay";
        return std::nullopt;
    }
    // An overlong first line arrives here empty, so it too is reported as not a replay.
    if (line.rfind(magic, 0) != 0) {
        error = "the file " + name + " is not a replay";
        return std::nullopt;
    }
    if (line != "ropeteam-replay 1") {
        // The magic is 16 characters long, so substr starts at the format number; 40 limits how
        // much of a strange line gets into the message.
        error = "the replay " + name + " is of format \"" + line.substr(16, 40) + "\"; this game reads format 1";
        return std::nullopt;
    }
    enum class Section { Header, Frames, Ended } section = Section::Header;
    bool hasDt = false;
    float dt = 0.0f;
    bool hasVersion = false, hasSeed = false;
    // The play as the player will step it: every step that reaches a new whole second is followed
    // by that second's hash (the writer writes it at once), so no run of steps can pass a second
    // unchecked, and a second holds a bounded number of steps.
    ReplayClock clock;
    // Set when a step completes a second and cleared by that second's hash line. While it is set
    // no other record is accepted, though the text may end there, as in a recording cut short.
    bool hashDue = false;
    long long stepsInSecond = 0, steps = 0;
    size_t inputs = 0;
    // Advances the clock through count steps. A run may complete a second only with its last step:
    // if the fourth step completes one, "s 4" passes and "s 5" fails at its fifth step. The limit
    // per second also bounds the loop itself, so an enormous count in a short line fails early
    // instead of spinning.
    auto play = [&](long long count, std::string& what) {
        for (long long i = 0; i < count; ++i) {
            if (hashDue) {
                what = "steps run past second " + std::to_string(clock.second) + " without its state hash";
                return false;
            }
            if (++stepsInSecond > kReplayMaxStepsPerSecond) {
                what = "more than " + std::to_string(kReplayMaxStepsPerSecond) + " steps in second " +
                       std::to_string(clock.second + 1);
                return false;
            }
            ++steps;
            if (clock.Advance(dt)) {
                hashDue = true;
                stepsInSecond = 0;
            }
        }
        return true;
    };
    for (n = 1; nextLine(); ++n) {
        if (longLine)
            return fail("a line longer than " + std::to_string(kReplayMaxLineBytes >> 20) + " MiB");
        const std::vector<std::string> t = Tokens(line);
        const std::string& kind = t[0];
        if (section == Section::Ended) return fail("text after the end mark");
        if (section == Section::Header) {
            if (kind == "version" && t.size() == 2 && !t[1].empty()) {
                replay.version = t[1];
                hasVersion = true;
            } else if (kind == "seed" && t.size() == 2) {
                long long seed = 0;
                // The bounds are those of an unsigned 32-bit number, so the cast below keeps the
                // value.
                if (!ToInt(t[1], seed, 0, 0xffffffffll)) return fail("bad seed");
                replay.seed = static_cast<std::uint32_t>(seed);
                hasSeed = true;
            } else if (kind == "p" && t.size() == 4) {
                // The tokens are p, the type letter, the quoted key and the value, as in p i
                // "lives" 3.
                if (replay.prefs.size() >= kReplayMaxPrefs)
                    return fail("more than " + std::to_string(kReplayMaxPrefs) + " saved keys");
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
                // Version and seed may come in either order, but both must be there before the
                // first frame record.
                if (!hasVersion || !hasSeed) return fail("the header lacks its version or seed");
                section = Section::Frames;
            } else {
                return fail("unexpected \"" + line.substr(0, 40) + "\" in the header");
            }
            continue;
        }
        // This also refuses an end mark directly after a step that completed a second: the hash of
        // that second has to come first.
        if (hashDue && kind != "h")
            return fail("no state hash for second " + std::to_string(clock.second) + " after the step that reached it");
        if (kind == "d" && t.size() == 2) {
            if (!ToFloat(t[1], dt)) return fail("bad frame time");
            if (!IsReplayFrameTime(dt))
                return fail("frame time " + t[1] + " outside 0 to " + std::to_string(static_cast<int>(kReplayMaxFrameTime)) + " s");
            hasDt = true;
        } else if ((kind == "s" && t.size() == 2) || kind == "f" || kind == "e") {
            // An e record steps nothing and so needs no frame time; a game that ended before its
            // first step can still have inputs to keep.
            if (!hasDt && kind != "e") return fail("a step before any frame time");
            ReplayFrame frame;
            frame.dt = dt;
            // Zero repeats tell ReplayPlayer::Step to feed the inputs without stepping. play below
            // then runs no step either.
            if (kind == "e") frame.repeat = 0;
            std::string what;
            if (kind == "s") {
                if (!ToInt(t[1], frame.repeat, 1, INT64_MAX / 2)) return fail("bad step count");
            } else {
                if (!ParseEvents(t, frame.events, what)) return fail(what);
                inputs += frame.events.size();
                if (inputs > kReplayMaxInputs) return fail("more than " + std::to_string(kReplayMaxInputs) + " inputs");
            }
            // Checked before the frame is stored or merged, so a run that skips a hash never gets
            // into the replay.
            if (!play(frame.repeat, what)) return fail(what);
            // Steps without input at one frame time are one run, however they were written.
            ReplayFrame* last = replay.frames.empty() ? nullptr : &replay.frames.back();
            // Hashes are kept in their own list, so a hash line does not break a run: "s 3", a
            // hash and "s 2" become one frame with repeat 5. The frame times are compared bit by
            // bit, as the writer does, which keeps 0 and -0 apart. The test of last->repeat keeps
            // steps from being joined to an e record.
            if (last && frame.repeat > 0 && frame.events.empty() && last->repeat > 0 && last->events.empty() &&
                std::memcmp(&last->dt, &frame.dt, sizeof dt) == 0) {
                last->repeat += frame.repeat;
                continue;
            }
            // Tested after the merge, so lines that only lengthen a run do not count towards the
            // limit.
            if (replay.frames.size() >= kReplayMaxFrameRecords)
                return fail("more than " + std::to_string(kReplayMaxFrameRecords) + " frame lines");
            replay.frames.push_back(std::move(frame));
        } else if (kind == "h" && t.size() == 3) {
            ReplayHash h;
            if (!ToInt(t[1], h.second, 1, INT64_MAX) || !ToHex(t[2], h.hash, 16)) return fail("bad state hash");
            // The player walks the hashes with a single forward index, so the seconds must
            // strictly rise.
            if (!replay.hashes.empty() && h.second <= replay.hashes.back().second)
                return fail("seconds out of order");
            if (!hashDue || h.second != clock.second)
                return fail("a state hash for second " + t[1] + " where the play " +
                            (hashDue ? "reached second " + std::to_string(clock.second)
                                     : "reached no new second"));
            hashDue = false;
            replay.hashes.push_back(h);
        } else if (kind == "end" && t.size() == 3) {
            if (!ToInt(t[1], replay.endFrames, 0, INT64_MAX) || !ToHex(t[2], replay.endHash, 16))
                return fail("bad end mark");
            // steps counts played steps, not lines, and so must equal the number the writer puts
            // in its end mark. Records lost from the middle show up here.
            if (replay.endFrames != steps)
                return fail("the end mark counts " + t[1] + " frames where the recording holds " + std::to_string(steps));
            // Nothing else sets this, so text that stops earlier still gives a usable replay, with
            // complete left false.
            replay.complete = true;
            section = Section::Ended;
        } else {
            return fail("unknown record \"" + line.substr(0, 40) + "\"");
        }
    }
    // Without the begin line the saved keys may be only partly there, so there is no start state
    // to play from.
    if (section == Section::Header) {
        error = "the replay " + name + " ends inside its header";
        return std::nullopt;
    }
    return replay;
}

}  // namespace Engine
