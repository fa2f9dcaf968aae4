/*
 * Turns the JSON library's exceptions into JsonError: the handlers shorten the message with Plain,
 * look up a line through LineOf where they can, and end in Fail, which throws.
 */
#include "engine/JsonText.h"

#include <algorithm>

namespace Engine {
namespace {
size_t LineOf(const std::string& text, size_t byteOffset) {
    const size_t end = std::min(byteOffset, text.size());
    return 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(end), '\n'));
}

/// The library's message without its "[json.exception.kind.N] " tag.
std::string Plain(const char* what) {
    std::string message = what;
    if (message.rfind("[json.exception.", 0) == 0) {
        if (const size_t end = message.find("] "); end != std::string::npos) message.erase(0, end + 2);
    }
    return message;
}

[[noreturn]] void Fail(std::string message, size_t line) {
    JsonError error(line > 0 ? "line " + std::to_string(line) + ": " + message : message);
    error.line = line;
    throw error;
}
}  // namespace

nlohmann::json JsonText::Parse(const std::string& text) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The library counts bytes from 1, hence the subtraction; 0 is kept as it is because the
        // unsigned value would wrap.
        Fail(Plain(e.what()), LineOf(text, e.byte == 0 ? 0 : e.byte - 1));
    } catch (const nlohmann::json::exception& e) {
        // Numbers out of range carry no position; the token in the message finds the line.
        std::string message = Plain(e.what());
        size_t line = 0;
        const size_t open = message.find('\'');
        const size_t close = message.rfind('\'');
        // A lone quote gives close == open and an empty pair gives open + 1; both leave the line
        // at 0, which Fail omits from the message.
        if (open != std::string::npos && close > open + 1) {
            const size_t at = text.find(message.substr(open + 1, close - open - 1));
            if (at != std::string::npos) line = LineOf(text, at);
        }
        Fail(std::move(message), line);
    }
}

std::string JsonText::Dump(const nlohmann::json& node) {
    try {
        return node.dump();
    } catch (const nlohmann::json::exception& e) {
        Fail("cannot write JSON: " + Plain(e.what()), 0);
    }
}

}  // namespace Engine
