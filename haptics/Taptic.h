#pragma once

namespace Quorvex {

/// The haptics library's front: one static operation per effect, all silent while tapticOn is
/// false. Plays through AndroidTaptic (on a desktop nothing is reached).
class Taptic {
public:
    /// The library's global switch; true at start of every run (not persisted).
    static inline bool tapticOn = true;

    static void Selection();
    static void Light();
    static void Medium();
    static void Heavy();
    static void Success();
    static void Warning();
    static void Failure();
    /// A plain vibration of AndroidTaptic::MediumDuration.
    static void Vibrate();
    /// The platform's default device vibration.
    static void Default();

private:
    /// Whether effects may play now.
    static bool CanPlay();
};

}  // namespace Quorvex
