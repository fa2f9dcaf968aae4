/*
 * Turns the command line into one CommandLine value and tells whether a replay recording would
 * land on the save. Parse works in two passes: it reads the arguments one by one, then tests the
 * combination once all are known, so the order of options does not matter. Failures travel as text
 * in the error field, and an empty text means the line was accepted. The path test is separate and
 * reads the file system: it reduces each path to a Place and compares those, falling back to
 * resolved spelling when a Place cannot be found.
 */
#include "app/CommandLine.h"

#include "engine/DecimalText.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <filesystem>
#include <optional>

namespace {
// Succeeds only when the whole text is the number: from_chars skips no spaces and takes no leading
// plus, so "", " 5", "+5" and "12x" all fail, as does a value too large for T. With "12x" out
// already holds 12 when false comes back, so callers must go by the result.
template <class T>
bool ParseNumber(const char* text, T& out) {
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && ptr == end;
}
// Decimal options read the same whatever locale the process was given.
bool ParseNumber(const char* text, double& out) { return Engine::ParseDecimal(text, out); }

// Where a path leads: the file itself when it exists, else the folder it would be made in and
// its name there. Two paths that lead to the same place write the same file.
struct Place {
    // Inode numbers are unique only within one file system, so the device has to be compared too.
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;  // empty for an existing file
    bool operator==(const Place&) const = default;
};

// Gives nullopt when the place cannot be told: the folder is missing, a link cannot be read whole,
// or 32 links were followed without an end.
std::optional<Place> PlaceOf(std::string path) {
    // A dangling link writes where it points: follow it (a loop of links ends the search).
    for (int links = 0; links < 32; ++links) {
        struct stat st {};
        // stat follows links, so a link to an existing file, a hard link and "./save" beside
        // "save" all give the same device and inode.
        if (stat(path.c_str(), &st) == 0) return Place{st.st_dev, st.st_ino, {}};
        const size_t slash = path.find_last_of('/');
        // "a/b" gives "a", "/b" gives "/" and a bare "b" gives the current folder.
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        // lstat looks at the link itself. It succeeds here after stat has failed, which means a
        // link whose target could not be reached.
        if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            std::string target(4096, '\0');
            const ssize_t n = readlink(path.c_str(), target.data(), target.size());
            // readlink cuts a long target without an error and adds no terminator, so a result
            // that fills the buffer may be incomplete and is refused.
            if (n <= 0 || static_cast<size_t>(n) >= target.size()) return std::nullopt;
            target.resize(static_cast<size_t>(n));
            // A relative target counts from the link's own folder, not the process's: "d/link"
            // pointing to "x" goes on as "d/x".
            path = target[0] == '/' ? target : folder + "/" + target;
            continue;
        }
        struct stat dir {};
        if (stat(folder.c_str(), &dir) != 0) return std::nullopt;  // no folder: nothing can be written there
        return Place{dir.st_dev, dir.st_ino, slash == std::string::npos ? path : path.substr(slash + 1)};
    }
    return std::nullopt;
}

// Paths in folders not made yet (the store makes the save's folder as it opens): the same
// place when they read the same once the part that exists is resolved.
bool SameSpelling(const std::string& a, const std::string& b) {
    // An error on either path makes them count as different. Otherwise links in the existing part
    // are followed and the rest is only tidied as text, so "new/../new/s" equals "new/s".
    std::error_code ea, eb;
    const auto pa = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ea), ea);
    const auto pb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, eb), eb);
    return !ea && !eb && pa == pb;
}
}  // namespace

// Returns the message to show, or an empty string when the paths are apart. The empty suffix
// stands for the save itself. Companions need not exist yet: a missing one is still matched by its
// folder and name.
std::string CommandLine::RecordPathConflict(const std::string& recordPath, const std::string& prefsPath) {
    const std::optional<Place> record = PlaceOf(recordPath);
    for (const char* suffix : {"", "-wal", "-shm", "-journal", "-lock"}) {
        const std::string companion = prefsPath + suffix;
        const std::optional<Place> place = PlaceOf(companion);
        // Places decide only when both were found; if either is unknown, the spelling does.
        if (record && place ? *record == *place : SameSpelling(recordPath, companion))
            return "--record " + recordPath + " would write over " +
                   (*suffix ? "the save's companion file " + companion : "the save file " + prefsPath) +
                   " and destroy the progress; record the replay to another file";
    }
    return {};
}

const char* CommandLine::Usage() {
    return "usage: ropeteam [--headless] [--frames N] [--seed S] [--prefs PATH] [--prefs-dump]\n"
           "                [--autoplay [--attempts N] [--tps T] [--strategy steady|pacer]]\n"
           "                [--screenshot FILE.png [--at-second S | --at-height H | --after-finish S]]\n"
           "                [--record FILE] [--replay FILE [--watch]] [--help] [--version]\n"
           "  --headless    play without a window, in fixed steps of 1/60 s\n"
           "  --frames N    frames to step headless (default 600; 60 with --screenshot)\n"
           "  --autoplay    play by itself: press play, tap, buy between attempts, restart;\n"
           "                one line per attempt on standard output\n"
           "  --attempts N  attempts to autoplay (default 1)\n"
           "  --tps T       taps per second while autoplaying (default 6)\n"
           "  --strategy steady|pacer\n"
           "                how the autoplayer taps: steady at the rate all the way (default), or\n"
           "                pacer: at the rate until the back climber turns red, then still until\n"
           "                it is rested, and on again\n"
           "  --screenshot FILE.png\n"
           "                step the frames (or autoplay), draw the last one offscreen at 540 x 960\n"
           "                and save it\n"
           "  --at-second S, --at-height H, --after-finish S\n"
           "                with --autoplay: take the picture in the last attempt S seconds after\n"
           "                its play control, once its leader is H high, or S seconds after it ended\n"
           "  --record FILE write a replay of this session (window, headless or autoplay) to FILE\n"
           "  --replay FILE play a replay back headless, on a store in memory filled from it, with\n"
           "                the same per-attempt lines; stops where the game parts from the\n"
           "                recording (exit code 3); with --screenshot, draws its last frame\n"
           "  --watch       with --replay: play it back in a window, in recorded time\n"
           "  --seed S      seed for random numbers (default 0)\n"
           "  --prefs PATH  save file to use instead of the one in the user's data folder\n"
           "  --prefs-dump  print every saved key with its type and value, sorted, and exit;\n"
           "                changes nothing on disk\n";
}

CommandLine CommandLine::Parse(int argc, char** argv) {
    CommandLine c;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i on to the value, so the loop's own step then passes it. On null the error is
        // already set, and callers skip their checks to keep that message.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                c.error = std::string(name) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--headless") c.headless = true;
        else if (arg == "--help" || arg == "-h") c.help = true;
        else if (arg == "--version") c.version = true;
        else if (arg == "--prefs-dump") c.prefsDump = true;
        else if (arg == "--frames") {
            const char* v = value("--frames");
            if (v && (!ParseNumber(v, c.frames) || c.frames < 0)) c.error = "--frames needs a whole number of 0 or more";
            // Remembers that the option was typed, which the number alone cannot show when it
            // equals the default; --replay refuses it on that ground.
            c.framesGiven = true;
        } else if (arg == "--seed") {
            const char* v = value("--seed");
            if (v && !ParseNumber(v, c.seed)) c.error = "--seed needs a whole number from 0 to 4294967295";
            c.seedGiven = true;
        } else if (arg == "--autoplay") {
            c.autoplay = true;
        } else if (arg == "--attempts") {
            const char* v = value("--attempts");
            if (v && (!ParseNumber(v, c.attempts) || c.attempts < 1)) c.error = "--attempts needs a whole number of 1 or more";
        } else if (arg == "--tps") {
            const char* v = value("--tps");
            // Written as a negated range so that a NaN, which fails every comparison, is refused
            // as well. Zero is accepted: the autoplayer then never taps.
            if (v && (!ParseNumber(v, c.tapsPerSecond) || !(c.tapsPerSecond >= 0.0 && c.tapsPerSecond <= 60.0)))
                c.error = "--tps needs a number from 0 to 60";
        } else if (arg == "--strategy") {
            if (const char* v = value("--strategy")) {
                c.strategy = v;
                // These names repeat those of Autoplayer::StrategyName; a new strategy has to be
                // added in both.
                if (c.strategy != "steady" && c.strategy != "pacer") c.error = "--strategy needs steady or pacer";
            }
        } else if (arg == "--at-second" || arg == "--at-height" || arg == "--after-finish") {
            std::optional<double>& target = arg == "--at-second" ? c.atSecond
                                            : arg == "--at-height" ? c.atHeight
                                                                   : c.afterFinish;
            const char* v = value(arg.c_str());
            double number = 0.0;
            if (v && (!ParseNumber(v, number) || !(number >= 0.0 && number < 1e6)))
                c.error = arg + " needs a number of 0 or more";
            // The optional keeps a typed 0 apart from an option not given.
            target = number;
        } else if (arg == "--screenshot") {
            if (const char* v = value("--screenshot")) c.screenshotPath = v;
        } else if (arg == "--record" || arg == "--replay") {
            if (const char* v = value(arg.c_str())) {
                (arg == "--record" ? c.recordPath : c.replayPath) = v;
                if (!*v) c.error = arg + " needs the path of a replay file, not an empty one";
            }
        } else if (arg == "--watch") {
            c.watch = true;
        } else if (arg == "--prefs") {
            if (const char* v = value("--prefs")) {
                c.prefsPath = v;
                if (!*v) c.error = "--prefs needs the path of a save file, not an empty one";
            }
        } else {
            c.error = "unknown argument '" + arg + "'";
        }
        // Stopping at the first error keeps a later argument from replacing its message.
        if (!c.error.empty()) break;
    }
    if (!c.error.empty()) return c;
    // Each has_value adds 0 or 1, so --at-second with --at-height makes 2 and is refused. The
    // chain below reports only the first rule broken; the --autoplay rule lets a replay path
    // through so that --autoplay with --replay gets the replay message instead.
    const int moments = c.atSecond.has_value() + c.atHeight.has_value() + c.afterFinish.has_value();
    if (moments > 0 && !(c.autoplay && c.screenshotPath)) c.error = "--at-second, --at-height and --after-finish need --autoplay and --screenshot";
    else if (moments > 1) c.error = "choose one of --at-second, --at-height and --after-finish";
    else if (c.autoplay && !c.headless && !c.screenshotPath && !c.replayPath) c.error = "--autoplay needs --headless or --screenshot";
    else if (c.watch && !c.replayPath) c.error = "--watch needs --replay";
    // A replay brings its own seed, store and inputs.
    else if (c.replayPath && (c.recordPath || c.autoplay || c.seedGiven || c.prefsPath || c.prefsDump || c.framesGiven))
        c.error = "--replay takes its seed, saved progress and inputs from the file: it goes with --screenshot, "
                  "--watch and --headless only";
    else if (c.replayPath && c.watch && c.screenshotPath) c.error = "choose one of --watch and --screenshot";
    return c;
}
