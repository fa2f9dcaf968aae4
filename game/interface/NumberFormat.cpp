#include "game/interface/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

namespace Game {

size_t NumberFormat::FixedTo(char* out, size_t capacity, double value, int decimals) {
    if (capacity == 0) return 0;
    size_t n = 0;
    auto put = [&](char c) {
        if (n + 1 < capacity) out[n++] = c;
    };
    auto putAll = [&](const char* text) {
        for (; *text; ++text) put(*text);
    };
    if (std::isnan(value) || std::isinf(value)) {
        putAll(std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity");
        out[n] = '\0';
        return n;
    }
    if (decimals < 0) decimals = 0;
    if (decimals > 9) decimals = 9;
    // fmt prints a double's exact decimal expansion, so with enough spare digits the first
    // dropped digit decides the rounding: 5 or more goes away from zero. Unlike printf it writes
    // "." whatever the process's locale (printf would write "3,2" under a decimal-comma one).
    constexpr int kSpare = 40;
    char digits[400];  // the largest double has 309 integer digits
    const auto written = fmt::format_to_n(digits, sizeof digits - 1, "{:.{}f}", std::fabs(value), decimals + kSpare);
    const size_t len = std::min(written.size, sizeof digits - 1);
    digits[len] = '\0';
    const char* dot = std::strchr(digits, '.');
    const size_t intLen = static_cast<size_t>(dot - digits);
    // The kept digits without the point, one spare place in front for a carry.
    char all[400];
    size_t count = 1;
    all[0] = '0';
    for (size_t i = 0; i < intLen; ++i) all[count++] = digits[i];
    for (int i = 0; i < decimals; ++i) all[count++] = dot[1 + i];
    if (dot[1 + decimals] >= '5') {
        size_t i = count - 1;
        for (; all[i] == '9'; --i) all[i] = '0';
        ++all[i];
    }
    const size_t first = all[0] == '0' ? 1 : 0;
    bool zero = true;
    for (size_t i = first; i < count; ++i) zero &= all[i] == '0';
    if (value < 0 && !zero) put('-');
    const size_t whole = count - static_cast<size_t>(decimals);
    for (size_t i = first; i < whole; ++i) put(all[i]);
    if (decimals > 0) put('.');
    for (size_t i = whole; i < count; ++i) put(all[i]);
    out[n] = '\0';
    return n;
}

std::string NumberFormat::Fixed(double value, int decimals) {
    char text[400];
    return std::string(text, FixedTo(text, sizeof text, value, decimals));
}

}  // namespace Game
