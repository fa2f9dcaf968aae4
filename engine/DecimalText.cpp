/*
 * Turns text into a float or double through one shared template, which accepts the text only if
 * the number uses all of it.
 */
#include "engine/DecimalText.h"

#include <charconv>
#include <locale>
#include <sstream>
#include <string>
#include <system_error>

namespace Engine {
namespace {
template <class T>
bool Parse(std::string_view text, T& out) {
    if (text.empty()) return false;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "1.5x" parses as 1.5 with end at
    // the x; the end check refuses it.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
#else
    // from_chars refuses a leading '+' or space; the stream would take them.
    if (text.front() == '+' || text.front() == ' ' || text.front() == '\t') return false;
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    T value{};
    in >> std::noskipws >> value;
    if (in.fail() || in.peek() != std::char_traits<char>::eof()) return false;
#endif
    // Refused text never gets here, so the caller's old value stays.
    out = value;
    return true;
}
}  // namespace

bool ParseDecimal(std::string_view text, double& out) { return Parse(text, out); }
bool ParseDecimal(std::string_view text, float& out) { return Parse(text, out); }

}  // namespace Engine
