#pragma once
#include <optional>
#include <string>

#include "engine/replay/Replay.h"

namespace Engine {

/// Reads replay files (the format is described at ReplayWriter).
class ReplayReader {
public:
    /// The replay in the file at path. nullopt, with a message naming the file and the line
    /// in error, for a file that cannot be read, is not a replay, is of another format
    /// revision or holds a malformed line. A file cut short inside a line (a killed game) is
    /// read up to its last whole line, with complete false. With a non-empty version, a replay
    /// recorded by another version of the game is refused too (its hashes could never match).
    static std::optional<Replay> ReadFile(const std::string& path, const std::string& version, std::string& error);
    /// As ReadFile, from text; name is used in messages.
    static std::optional<Replay> Parse(const std::string& text, const std::string& name, std::string& error);
};

}  // namespace Engine
