#include "game/interface/IntExtensions.h"

#include <cstdint>

namespace Game {

std::string IntExtensions::ToStringWithAbbreviations(int number) {
    struct Step {
        std::int64_t divisor;
        const char* suffix;
    };
    static constexpr Step kSteps[] = {{1'000'000'000, "b"}, {1'000'000, "m"}, {1'000, "k"}};
    for (const Step& step : kSteps) {
        if (number < step.divisor) continue;
        // Tenths in integers, so a value such as 1,050 (1.05k) rounds on its exact half.
        const std::int64_t tenths = (static_cast<std::int64_t>(number) * 10 + step.divisor / 2) / step.divisor;
        return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + step.suffix;
    }
    return std::to_string(number);
}

}  // namespace Game
