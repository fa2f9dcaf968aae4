/*
 * Routes log lines to one process-wide sink, or to stderr while that is empty. The level functions
 * all go through Write. LogCapture installs itself as the sink and later puts the former one back,
 * so nested captures must end in reverse order.
 */
#include "engine/Log.h"

#include <algorithm>
#include <cstdio>

namespace Engine {
namespace {
std::function<void(const LogLine&)>& Sink() {
    // Built on first use, so logging during another file's static initialisation finds it ready.
    static std::function<void(const LogLine&)> sink;
    return sink;
}
bool g_quiet = false;
const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
    }
    return "";
}
}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    if (auto& sink = Sink()) {
        sink(LogLine{level, std::string(text)});
        return;
    }
    // Tested after the sink, so quiet mode hides nothing from a capture.
    if (g_quiet && level == LogLevel::Info) return;
    // A string_view need not end in a null byte, so its length goes in as the precision.
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

void Log::SetSink(std::function<void(const LogLine&)> sink) { Sink() = std::move(sink); }
void Log::SetQuiet(bool quiet) { g_quiet = quiet; }

// Copies the old sink before SetSink replaces it; the lambda then holds this object's address.
LogCapture::LogCapture() : _previous(Sink()) {
    Log::SetSink([this](const LogLine& line) { _lines.push_back(line); });
}
LogCapture::~LogCapture() { Log::SetSink(std::move(_previous)); }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const LogLine& l) { return l.level == level && l.text == text; });
}
bool LogCapture::ContainsFragment(std::string_view fragment) const {
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}
size_t LogCapture::Count(LogLevel level) const {
    return static_cast<size_t>(
        std::count_if(_lines.begin(), _lines.end(), [&](const LogLine& l) { return l.level == level; }));
}

}  // namespace Engine
