#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

/// One line of the runtime's log.
struct LogLine {
    LogLevel level;
    std::string text;
};

/// The runtime's log. Lines go to stderr unless a capture is installed (tests).
class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    /// Replaces the sink; an empty function restores stderr.
    static void SetSink(std::function<void(const LogLine&)> sink);
    /// Drops informational lines from stderr (warnings and errors still show).
    static void SetQuiet(bool quiet);
};

/// Collects every log line while it lives; restores the previous sink after.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return _lines; }
    /// True when some line of this level has exactly this text.
    bool Contains(LogLevel level, std::string_view text) const;
    /// True when some line of any level contains this fragment.
    bool ContainsFragment(std::string_view fragment) const;
    size_t Count(LogLevel level) const;
    void Clear() { _lines.clear(); }

private:
    std::vector<LogLine> _lines;
    std::function<void(const LogLine&)> _previous;
};

}  // namespace Engine
