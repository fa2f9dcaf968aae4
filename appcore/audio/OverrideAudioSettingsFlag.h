#pragma once
#include <cstdint>

namespace AppCore {

/// Which settings of its group a stream leaves out; bit flags in one byte. The master layer
/// always applies.
enum class OverrideAudioSettingsFlag : std::uint8_t {
    None = 0,
    Volume = 1,
    Mute = 2,
    Pause = 4,
    Pitch = 8,
};

constexpr OverrideAudioSettingsFlag operator|(OverrideAudioSettingsFlag a, OverrideAudioSettingsFlag b) {
    return static_cast<OverrideAudioSettingsFlag>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr OverrideAudioSettingsFlag operator&(OverrideAudioSettingsFlag a, OverrideAudioSettingsFlag b) {
    return static_cast<OverrideAudioSettingsFlag>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
/// True when every bit of flag is set in flags.
constexpr bool HasFlag(OverrideAudioSettingsFlag flags, OverrideAudioSettingsFlag flag) {
    return (flags & flag) == flag;
}

}  // namespace AppCore
