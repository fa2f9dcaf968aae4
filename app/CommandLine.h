#pragma once
#include <cstdint>
#include <optional>
#include <string>

/// What the player or a script asked of the ropeteam binary.
struct CommandLine {
    bool headless = false;
    long long frames = 600;  // headless frames at 1/60 s
    bool framesGiven = false;
    std::optional<std::string> screenshotPath;  // render the last frame offscreen into this PNG
    std::uint32_t seed = 0;
    bool seedGiven = false;
    std::optional<std::string> prefsPath;
    bool prefsDump = false;
    bool autoplay = false;
    int attempts = 1;
    double tapsPerSecond = 6.0;
    std::string strategy = "steady";  // --strategy: how the autoplayer taps (steady, pacer)
    // Scripted play before a screenshot (with --autoplay): the picture is taken in the last
    // attempt once its climb has run this many seconds, or its leader reached this height, or
    // this many seconds after it ended.
    std::optional<double> atSecond;
    std::optional<double> atHeight;
    std::optional<double> afterFinish;
    // Replays: record this session into a file, or play one back (headless unless watched).
    std::optional<std::string> recordPath;
    std::optional<std::string> replayPath;
    bool watch = false;
    bool help = false;
    bool version = false;
    std::string error;  // non-empty when the arguments could not be read

    /// Frames a screenshot steps before it renders: --frames, else 60.
    long long ScreenshotFrames() const { return framesGiven ? frames : 60; }

    static CommandLine Parse(int argc, char** argv);
    /// Empty when a replay may be written at recordPath; else why not: the path is the save at
    /// prefsPath or one of the files SQLite and the store keep beside it (-wal, -shm, -journal,
    /// -lock), under any spelling (links, "./", another route to the same folder). Files are
    /// compared by device and inode; one that does not exist yet by its folder's and its name.
    static std::string RecordPathConflict(const std::string& recordPath, const std::string& prefsPath);
    static const char* Usage();
};
