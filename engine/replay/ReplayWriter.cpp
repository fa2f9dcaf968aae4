/*
 * Records a running game as text lines while it plays. Start writes the header and registers the
 * writer as observer of the runtime's input and steps. Inputs then gather in _events until
 * BeforeStep turns them into a frame line, while steps without input are only counted; AfterStep
 * adds a state hash at each whole second and writes the buffer out. The limits the reader enforces
 * are checked here too, and crossing one stops the recording through Stop. Finish adds the end
 * mark.
 */
#include "engine/replay/ReplayWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/render/Screen.h"
#include "engine/replay/StateHash.h"

namespace Engine {
namespace {
// fmt writes "0.5" under every locale, where printf would write "0,5" under a decimal-comma one.
std::string Float9(float v) { return fmt::format("{:.9g}", static_cast<double>(v)); }

// Zero-padded to 16 digits, the most the reader takes for a hash.
std::string Hex64(std::uint64_t v) { return fmt::format("{:016x}", v); }

// Always quoted, so an empty key or one with spaces stays one token.
std::string QuoteToken(const std::string& s) {
    // Spaces are escaped even inside the quotes, because the reader splits lines at spaces before
    // it looks at quotes: a b becomes "a\x20b".
    std::string out = "\"";
    // Read as unsigned char, so bytes from 0x80 up are not negative; they fail the test for
    // control characters and are copied as they stand.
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

// Guards the action names and the version, which are written without quotes: a space or newline in
// them would break the line into other tokens.
bool IsActionName(const std::string& name) {
    if (name.empty() || name.size() > kReplayMaxActionName) return false;
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && !std::strchr("_:.-", c)) return false;
    return true;
}
size_t LongestLine(const std::string& text) {
    size_t longest = 0;
    for (size_t start = 0; start < text.size();) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        longest = std::max(longest, nl - start);
        start = nl + 1;
    }
    return longest;
}

// A new file, or a regular one replaced: never a FIFO (whose open would wait for a reader
// forever), a device or a folder.
std::FILE* OpenRegular(const std::string& path, std::string& why) {
    const std::string notRegular = "cannot write the replay " + path + ": not a regular file";
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        why = notRegular;
        return nullptr;
    }
    // Without blocking, and checked again once open, in case the path changed in between.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        why = "cannot write the replay " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        why = notRegular;
        return nullptr;
    }
    std::FILE* file = nullptr;
    // The file is emptied only now that it is known to be a regular one, which is why open is not
    // asked to truncate. After fdopen succeeds the descriptor belongs to the FILE, and the
    // caller's fclose closes both.
    if (ftruncate(fd, 0) != 0 || fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
        !(file = fdopen(fd, "wb"))) {
        why = "cannot write the replay " + path + ": " + std::strerror(errno);
        close(fd);
        return nullptr;
    }
    return file;
}
}  // namespace

// Finish hashes the runtime and unregisters from it, so the runtime must still exist here unless
// Finish has been called before.
ReplayWriter::~ReplayWriter() { Finish(); }

bool ReplayWriter::Start(Runtime& runtime, const std::string& path, const std::string& version, std::string& why) {
    Finish();
    if (!IsActionName(version)) {
        why = "the version \"" + version + "\" cannot be written in a replay";
        return false;
    }
    std::FILE* file = OpenRegular(path, why);
    if (!file) return false;
    _file = file;
    _path = path;
    _runtime = &runtime;
    _buffer = "ropeteam-replay 1\nversion " + version + "\nseed " + std::to_string(runtime.GetOptions().seed) + "\n";
    for (const PreferenceStore::Entry& e : runtime.Prefs().Entries()) {
        _buffer += "p ";
        switch (e.type) {
            case PrefType::Int: _buffer += "i " + QuoteToken(e.key) + " " + std::to_string(e.intValue); break;
            // 17 significant digits bring a double back exactly, as the 9 in Float9 do for a
            // float.
            case PrefType::Float: _buffer += "f " + QuoteToken(e.key) + " " + fmt::format("{:.17g}", e.floatValue); break;
            case PrefType::String: _buffer += "s " + QuoteToken(e.key) + " " + QuoteToken(e.stringValue); break;
        }
        _buffer += '\n';
    }
    _buffer += "begin\n";
    // The finished text is measured, not the raw values, because escaping can make one byte into
    // four.
    if (runtime.Prefs().Entries().size() > kReplayMaxPrefs || LongestLine(_buffer) > kReplayMaxLineBytes) {
        why = "the saved progress is too large for a replay (more than " + std::to_string(kReplayMaxPrefs) +
              " keys, or a value over " + std::to_string(kReplayMaxLineBytes >> 20) + " MiB)";
        std::fclose(_file);
        _file = nullptr;
        _buffer.clear();
        return false;
    }
    WriteOut();
    // WriteOut reports failure only by closing the file and clearing _file. The observers are
    // registered after this test, so a failed start receives no calls.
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

// text starts with a space and its kind letter, so text[1] is the kind. The offset kept here is
// what lets DropLastEvent cut this one input off again.
void ReplayWriter::AddEvent(const std::string& text) {
    if (!_file) return;
    if (_frameInputs >= kReplayMaxInputsPerFrame || _inputs >= kReplayMaxInputs) {
        Stop(_frameInputs >= kReplayMaxInputsPerFrame ? "more inputs in one frame than a replay holds"
                                                      : "more inputs than a replay holds");
        return;
    }
    ++_frameInputs;
    ++_inputs;
    _lastEventAt = _events.size();
    _lastEventKind = text[1];
    _events += text;
}

// Only one input can be taken back, since a single offset is kept; clearing the kind prevents a
// second cut at the same place.
void ReplayWriter::DropLastEvent() {
    _events.resize(_lastEventAt);
    --_frameInputs;
    --_inputs;
    _lastEventKind = 0;
}

bool ReplayWriter::PointerInRange(glm::vec2 position) {
    if (IsReplayPointer(position.x) && IsReplayPointer(position.y)) return true;
    Stop("a pointer position of (" + Float9(position.x) + ", " + Float9(position.y) + ") is beyond what a replay holds");
    return false;
}

void ReplayWriter::PointerPressed(glm::vec2 position) {
    if (!_file || !PointerInRange(position)) return;
    _pointer = position;
    AddEvent(" p " + Float9(position.x) + " " + Float9(position.y));
}

void ReplayWriter::PointerMoved(glm::vec2 position) {
    if (!_file || position == _pointer) return;  // feeds nothing new
    if (!PointerInRange(position)) return;
    _pointer = position;
    // Only the last of several moves in a row counts.
    if (_lastEventKind == 'm') DropLastEvent();
    AddEvent(" m " + Float9(position.x) + " " + Float9(position.y));
}

void ReplayWriter::PointerReleased() { AddEvent(" r"); }

void ReplayWriter::KeyHeldSet(Key key, bool held) {
    // The bit number is the key's enum value, the same numbering by which ReplayPlayer::Feed reads
    // the mask.
    const std::uint32_t bit = 1u << static_cast<unsigned>(key);
    const std::uint32_t keys = held ? (_keys | bit) : (_keys & ~bit);
    if (keys == _keys) return;
    _keys = keys;
    // Keys only count as they stand at the step.
    if (_lastEventKind == 'k') DropLastEvent();
    char text[16];
    std::snprintf(text, sizeof text, " k %x", keys);
    AddEvent(text);
}

// Writes the counted steps as one s line. A run broken only by a hash line is joined again by the
// reader, so "s 60", a hash and "s 60" at one frame time add a single frame record.
void ReplayWriter::EndPlainSteps() {
    if (_plainSteps == 0) return;
    if (!_plainRunGoesOn) ++_frameRecords;
    _plainRunGoesOn = true;
    _buffer += "s " + std::to_string(_plainSteps) + "\n";
    _plainSteps = 0;
}

void ReplayWriter::BeforeStep(float dt) {
    if (!_file) return;
    // The time the runtime will step: it takes anything else as 0.
    if (!(dt >= 0.0f) || !std::isfinite(dt)) dt = 0.0f;
    if (!IsReplayFrameTime(dt)) {
        Stop("a frame of " + Float9(dt) + " s is longer than a replay holds");
        return;
    }
    if (++_stepsInSecond > kReplayMaxStepsPerSecond) {
        Stop("more steps in one second than a replay holds");
        return;
    }
    // A changed surface size becomes an input of this step, so on playback the screen is resized
    // before the step runs.
    if (auto* screen = _runtime->FindModule<Screen>();
        screen && (screen->Width() != _screenWidth || screen->Height() != _screenHeight)) {
        _screenWidth = screen->Width();
        _screenHeight = screen->Height();
        AddEvent(" z " + std::to_string(_screenWidth) + " " + std::to_string(_screenHeight));
    }
    // Counted as the reader keeps them: each frame line, and each run of plain steps that does
    // not go on from the one before at the same frame time.
    if (_frameRecords + 4 >= kReplayMaxFrameRecords) {  // room for this step and the end
        Stop("more frame lines than a replay holds");
        return;
    }
    // Waiting steps must be written before the new d line, or they would be played with the new
    // frame time.
    if (!_hasDt || std::memcmp(&dt, &_dt, sizeof dt) != 0) {
        EndPlainSteps();
        _plainRunGoesOn = false;
        _buffer += "d " + Float9(dt) + "\n";
        _hasDt = true;
        _dt = dt;
    }
    // Only counted for now; an input, another frame time, a completed second or Finish writes the
    // run out.
    if (_events.empty()) {
        ++_plainSteps;
        return;
    }
    EndPlainSteps();
    _buffer += "f" + _events + "\n";
    _events.clear();
    _lastEventKind = 0;
    _frameInputs = 0;
    ++_frameRecords;
    _plainRunGoesOn = false;
}

void ReplayWriter::AfterStep(float dt) {
    if (!_file) return;
    ++_frames;
    if (!_clock.Advance(dt)) return;
    _stepsInSecond = 0;
    // The steps that completed the second have to stand before its hash, as the reader refuses a
    // hash for a second not yet reached.
    EndPlainSteps();
    _buffer += "h " + std::to_string(_clock.second) + " " + Hex64(StateHash(*_runtime)) + "\n";
    WriteOut();
}

void ReplayWriter::WriteOut() {
    if (!_file || _buffer.empty()) return;
    // Room is kept for the end mark, so a finished recording is never refused for its size.
    if (_written + _buffer.size() > kReplayMaxFileBytes - 256) {
        _buffer.clear();
        Stop("the replay reached the largest size a replay may have");
        return;
    }
    _written += _buffer.size();
    // Flushing hands the lines to the system, so they survive if the game is killed later.
    const bool ok = std::fwrite(_buffer.data(), 1, _buffer.size(), _file) == _buffer.size() && std::fflush(_file) == 0;
    _buffer.clear();
    if (ok) return;
    Log::Error("replay: cannot write " + _path + " (" + std::strerror(errno) + "); recording stopped");
    std::fclose(_file);
    _file = nullptr;
    Detach();
}

// No end mark is written, so the reader returns the recording with complete false. WriteOut may
// close the file itself, hence the second test of _file.
void ReplayWriter::Stop(const std::string& why) {
    Log::Error("replay: " + why + "; recording stopped, " + _path + " plays up to here");
    WriteOut();
    if (_file) std::fclose(_file);
    _file = nullptr;
    _events.clear();
    Detach();
}

void ReplayWriter::Detach() {
    if (!_runtime) return;
    // Another observer may have taken the place since, and it must not be removed.
    if (_runtime->GetInput().FeedObserver() == this) _runtime->GetInput().SetFeedObserver(nullptr);
    if (_runtime->GetStepObserver() == this) _runtime->SetStepObserver(nullptr);
}

void ReplayWriter::Finish() {
    if (_file) {
        // The order is fixed: steps still counted, then inputs no step has used, then the end
        // mark, after which the reader accepts no more lines.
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
    // Runs even when Stop has already closed the file. Clearing _runtime then makes a second
    // Finish, such as the destructor's, do nothing.
    Detach();
    _runtime = nullptr;
}

}  // namespace Engine
