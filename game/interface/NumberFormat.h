#pragma once
#include <cstddef>
#include <string>

namespace Game {

/// Fixed-point texts of the interface's readouts ("0.00", "0.0"), independent of any locale.
class NumberFormat {
public:
    /// `value` with exactly `decimals` digits after a "." (0..9), rounded half away from zero
    /// on the value exactly as stored: 2.125 -> "2.13", while 0.285 (stored just below) ->
    /// "0.28". Not-a-number reads "NaN", infinities "Infinity" / "-Infinity".
    static std::string Fixed(double value, int decimals);
    /// Fixed's text written into out (at most capacity - 1 characters, cut when longer), with no
    /// heap allocation: for readouts rewritten every frame. Returns the length written.
    static size_t FixedTo(char* out, size_t capacity, double value, int decimals);
};

}  // namespace Game
