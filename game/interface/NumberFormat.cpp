#include "game/interface/NumberFormat.h"

#include <cmath>

#include <fmt/format.h>

namespace Game {

std::string NumberFormat::Fixed(double value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (decimals < 0) decimals = 0;
    if (decimals > 9) decimals = 9;
    // fmt prints a double's exact decimal expansion, so with enough spare digits the first
    // dropped digit decides the rounding: 5 or more goes away from zero. Unlike printf it writes
    // "." whatever the process's locale (printf would write "3,2" under a decimal-comma one).
    const int spare = 40;
    const std::string digits = fmt::format("{:.{}f}", std::fabs(value), decimals + spare);
    const size_t dot = digits.find('.');
    std::string intPart = digits.substr(0, dot);
    std::string frac = digits.substr(dot + 1, static_cast<size_t>(decimals));
    const bool up = digits[dot + 1 + static_cast<size_t>(decimals)] >= '5';
    std::string all = intPart + frac;
    if (up) {
        int i = static_cast<int>(all.size()) - 1;
        for (; i >= 0; --i) {
            if (all[static_cast<size_t>(i)] == '9') {
                all[static_cast<size_t>(i)] = '0';
            } else {
                ++all[static_cast<size_t>(i)];
                break;
            }
        }
        if (i < 0) all.insert(all.begin(), '1');
    }
    const size_t intLen = all.size() - static_cast<size_t>(decimals);
    std::string out = all.substr(0, intLen);
    if (decimals > 0) out += "." + all.substr(intLen);
    bool zero = true;
    for (char c : all)
        if (c != '0') zero = false;
    if (value < 0 && !zero) out.insert(out.begin(), '-');
    return out;
}

}  // namespace Game
