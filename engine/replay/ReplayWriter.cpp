#include "engine/replay/ReplayWriter.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/Log.h"
#include "engine/render/Screen.h"
#include "engine/replay/StateHash.h"

namespace Engine {
namespace {
std::string Float9(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

std::string Hex64(std::uint64_t v) {
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// Always quoted, so an empty key or one with spaces stays one token.
std::string QuoteToken(const std::string& s) {
    std::string out = "\"";
    for (const unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7f || c == ' ') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

bool IsActionName(const std::string& name) {
    if (name.empty()) return false;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr("_:.-", c)) return false;
    return true;
}
}  // namespace

ReplayWriter::~ReplayWriter() { Finish(); }

bool ReplayWriter::Start(Runtime& runtime, const std::string& path, const std::string& version, std::string& why) {
    Finish();
    if (!IsActionName(version)) {
        why = "the version \"" + version + "\" cannot be written in a replay";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        why = "cannot write the replay " + path + ": " + std::strerror(errno);
        return false;
    }
    _file = file;
    _path = path;
    _runtime = &runtime;
    _buffer = "ropeteam-replay 1\nversion " + version + "\nseed " + std::to_string(runtime.GetOptions().seed) + "\n";
    for (const PreferenceStore::Entry& e : runtime.Prefs().Entries()) {
        _buffer += "p ";
        switch (e.type) {
            case PrefType::Int: _buffer += "i " + QuoteToken(e.key) + " " + std::to_string(e.intValue); break;
            case PrefType::Float: {
                char text[40];
                std::snprintf(text, sizeof text, "%.17g", e.floatValue);
                _buffer += "f " + QuoteToken(e.key) + " " + text;
                break;
            }
            case PrefType::String: _buffer += "s " + QuoteToken(e.key) + " " + QuoteToken(e.stringValue); break;
        }
        _buffer += '\n';
    }
    _buffer += "begin\n";
    WriteOut();
    if (!_file) {
        why = "cannot write the replay " + path;
        return false;
    }
    runtime.GetInput().SetFeedObserver(this);
    runtime.SetStepObserver(this);
    return true;
}

void ReplayWriter::RecordAction(const std::string& name) {
    if (!_file) return;
    if (!IsActionName(name)) {
        Log::Warning("replay: the action \"" + name + "\" is not a plain name; not recorded");
        return;
    }
    AddEvent(" a " + name);
}

void ReplayWriter::AddEvent(const std::string& text) {
    _lastEventAt = _events.size();
    _lastEventKind = text[1];
    _events += text;
}

void ReplayWriter::PointerPressed(glm::vec2 position) {
    _pointer = position;
    AddEvent(" p " + Float9(position.x) + " " + Float9(position.y));
}

void ReplayWriter::PointerMoved(glm::vec2 position) {
    if (position == _pointer) return;  // feeds nothing new
    _pointer = position;
    // Only the last of several moves in a row counts.
    if (_lastEventKind == 'm') _events.resize(_lastEventAt);
    AddEvent(" m " + Float9(position.x) + " " + Float9(position.y));
}

void ReplayWriter::PointerReleased() { AddEvent(" r"); }

void ReplayWriter::KeyHeldSet(Key key, bool held) {
    const std::uint32_t bit = 1u << static_cast<unsigned>(key);
    const std::uint32_t keys = held ? (_keys | bit) : (_keys & ~bit);
    if (keys == _keys) return;
    _keys = keys;
    // Keys only count as they stand at the step.
    if (_lastEventKind == 'k') _events.resize(_lastEventAt);
    char text[16];
    std::snprintf(text, sizeof text, " k %x", keys);
    AddEvent(text);
}

void ReplayWriter::EndPlainSteps() {
    if (_plainSteps == 0) return;
    _buffer += "s " + std::to_string(_plainSteps) + "\n";
    _plainSteps = 0;
}

void ReplayWriter::BeforeStep(float dt) {
    if (!_file) return;
    if (auto* screen = _runtime->FindModule<Screen>();
        screen && (screen->Width() != _screenWidth || screen->Height() != _screenHeight)) {
        _screenWidth = screen->Width();
        _screenHeight = screen->Height();
        AddEvent(" z " + std::to_string(_screenWidth) + " " + std::to_string(_screenHeight));
    }
    if (!_hasDt || std::memcmp(&dt, &_dt, sizeof dt) != 0) {
        EndPlainSteps();
        _buffer += "d " + Float9(dt) + "\n";
        _hasDt = true;
        _dt = dt;
    }
    if (_events.empty()) {
        ++_plainSteps;
        return;
    }
    EndPlainSteps();
    _buffer += "f" + _events + "\n";
    _events.clear();
    _lastEventKind = 0;
}

void ReplayWriter::AfterStep(float dt) {
    if (!_file) return;
    ++_frames;
    if (!_clock.Advance(dt)) return;
    EndPlainSteps();
    _buffer += "h " + std::to_string(_clock.second) + " " + Hex64(StateHash(*_runtime)) + "\n";
    WriteOut();
}

void ReplayWriter::WriteOut() {
    if (!_file || _buffer.empty()) return;
    const bool ok = std::fwrite(_buffer.data(), 1, _buffer.size(), _file) == _buffer.size() && std::fflush(_file) == 0;
    _buffer.clear();
    if (ok) return;
    Log::Error("replay: cannot write " + _path + " (" + std::strerror(errno) + "); recording stopped");
    std::fclose(_file);
    _file = nullptr;
    Detach();
}

void ReplayWriter::Detach() {
    if (!_runtime) return;
    if (_runtime->GetInput().FeedObserver() == this) _runtime->GetInput().SetFeedObserver(nullptr);
    if (_runtime->GetStepObserver() == this) _runtime->SetStepObserver(nullptr);
}

void ReplayWriter::Finish() {
    if (_file) {
        EndPlainSteps();
        // Inputs fed after the last step: the game never stepped on them, but the application's
        // own (a last purchase, a report) acted at once.
        if (!_events.empty()) _buffer += "e" + _events + "\n";
        _events.clear();
        _buffer += "end " + std::to_string(_frames) + " " + Hex64(StateHash(*_runtime)) + "\n";
        WriteOut();
        if (_file) std::fclose(_file);
        _file = nullptr;
    }
    Detach();
    _runtime = nullptr;
}

}  // namespace Engine
