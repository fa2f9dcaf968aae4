#pragma once
#include <string>

namespace Game {

/// The compact number format of every money and price text: from 1,000 upwards one decimal
/// and a lower-case "k", "m" or "b" (1,234 -> "1.2k"); below that the plain integer.
class IntExtensions {
public:
    /// Rounds half away from zero on the exact value (1,250 -> "1.3k") and never promotes
    /// after rounding (999,999 -> "1000.0k"). Negative numbers are never abbreviated.
    static std::string ToStringWithAbbreviations(int number);
};

}  // namespace Game
