#include "app/CommandLine.h"

#include <charconv>
#include <cstring>

namespace {
template <class T>
bool ParseNumber(const char* text, T& out) {
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && ptr == end;
}
}  // namespace

const char* CommandLine::Usage() {
    return "usage: ropeteam [--headless] [--frames N] [--seed S] [--prefs PATH] [--prefs-dump]\n"
           "                [--screenshot FILE.png] [--help] [--version]\n"
           "  --headless    play without a window, in fixed steps of 1/60 s\n"
           "  --frames N    frames to step headless (default 600; 60 with --screenshot)\n"
           "  --screenshot FILE.png\n"
           "                step the frames, draw the last one offscreen at 540 x 960 and save it\n"
           "  --seed S      seed for random numbers (default 0)\n"
           "  --prefs PATH  save file to use instead of the one in the user's data folder\n"
           "  --prefs-dump  print every saved key with its type and value, sorted, and exit;\n"
           "                changes nothing on disk\n";
}

CommandLine CommandLine::Parse(int argc, char** argv) {
    CommandLine c;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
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
            c.framesGiven = true;
        } else if (arg == "--seed") {
            const char* v = value("--seed");
            if (v && !ParseNumber(v, c.seed)) c.error = "--seed needs a whole number from 0 to 4294967295";
            c.seedGiven = true;
        } else if (arg == "--screenshot") {
            if (const char* v = value("--screenshot")) c.screenshotPath = v;
        } else if (arg == "--prefs") {
            if (const char* v = value("--prefs")) {
                c.prefsPath = v;
                if (!*v) c.error = "--prefs needs the path of a save file, not an empty one";
            }
        } else {
            c.error = "unknown argument '" + arg + "'";
        }
        if (!c.error.empty()) break;
    }
    return c;
}
