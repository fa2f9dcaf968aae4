/*
 * Holds numbers inside a range and logs a warning when one had to be replaced. The Read methods
 * take the number from the store and warn through Warn, once per key; the static Clamp methods
 * take it from the caller and, having no memory, warn on each bad value.
 */
#include "game/level/ValueRange.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"

namespace Game {
namespace {
// Shortest text that reads back as the same float, independent of the C locale.
std::string FloatText(float value) { return fmt::format("{}", value); }
}  // namespace

void ValueRange::Warn(std::string_view key, const std::string& found, const std::string& used) const {
    // The first bad value silences its key, even if a different bad value turns up there later.
    if (_warned.find(key) != _warned.end()) return;
    _warned.emplace(key);
    Engine::Log::Warning(fmt::format("Saved value \"{}\" is {}, out of range; using {}", key, found, used));
}

int ValueRange::ReadInt(const Engine::PreferenceStore& store, std::string_view key, int fallback, int lo,
                        int hi) const {
    // An absent key yields fallback, which then passes the same range test as a stored value.
    const int value = store.GetInt(key, fallback);
    if (value >= lo && value <= hi) return value;
    const int used = value < lo ? lo : hi;
    Warn(key, std::to_string(value), std::to_string(used));
    return used;
}

float ValueRange::ReadFloat(const Engine::PreferenceStore& store, std::string_view key, float fallback, float lo,
                            float hi, float belowLo) const {
    const float value = store.GetFloat(key, fallback);
    if (std::isfinite(value) && value >= lo && value <= hi) return value;
    // With range 0 to 50 and belowLo 0.4, a stored -1 reads 0.4 and 80 reads 50.
    const float used = !std::isfinite(value) ? fallback : (value < lo ? belowLo : hi);
    Warn(key, FloatText(value), FloatText(used));
    return used;
}

int ValueRange::Clamp(std::string_view owner, std::string_view field, int value, int lo, int hi) {
    if (value >= lo && value <= hi) return value;
    const int used = value < lo ? lo : hi;
    Engine::Log::Warning(fmt::format("{}: {} is {}, out of range; using {}", owner, field, value, used));
    return used;
}

float ValueRange::Clamp(std::string_view owner, std::string_view field, float value, float lo, float hi,
                        float fallback) {
    if (std::isfinite(value) && value >= lo && value <= hi) return value;
    // Finiteness is tested first because NaN < lo is false, which would send NaN to hi; infinities
    // take the fallback too.
    const float used = !std::isfinite(value) ? fallback : (value < lo ? lo : hi);
    Engine::Log::Warning(
        fmt::format("{}: {} is {}, out of range; using {}", owner, field, FloatText(value), FloatText(used)));
    return used;
}

}  // namespace Game
