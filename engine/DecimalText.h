#pragma once
#include <string_view>

namespace Engine {

/// Reads a decimal number ("0.5", "-2", "1e-3") whatever the process's locale: the whole text must
/// be the number (no '+', no spaces around it). False when it is not one or is out of the type's
/// range. Where the library has floating-point from_chars it also reads "nan" and "inf"; the web
/// build's library has none, and there a classic-locale stream reads the same decimal forms.
bool ParseDecimal(std::string_view text, double& out);
/// As the double form, straight to a float (no double rounding).
bool ParseDecimal(std::string_view text, float& out);

}  // namespace Engine
