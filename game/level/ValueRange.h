#pragma once
#include <set>
#include <string>
#include <string_view>

namespace Engine {
class PreferenceStore;
}

namespace Game {

/// Saved values and tuning fields are outside input (a hand-edited save, a broken asset): each
/// is read through a range, and a value outside it is replaced, with one warning that names the
/// key or field, the value found and the value used instead. The stored value itself is left
/// as it is (nothing saved is rewritten by a read).
///
/// Warns once per key for the life of this object: the climb reads some keys every frame.
class ValueRange {
public:
    /// The int at key (fallback when absent), held in [lo, hi].
    int ReadInt(const Engine::PreferenceStore& store, std::string_view key, int fallback, int lo, int hi) const;
    /// The float at key (fallback when absent): a non-finite value reads fallback; a finite
    /// one below lo reads belowLo, one above hi reads hi.
    float ReadFloat(const Engine::PreferenceStore& store, std::string_view key, float fallback, float lo, float hi,
                    float belowLo) const;

    /// value held in [lo, hi]; owner and field name the warning ("UpgradesSettings", "baseSpeed").
    static int Clamp(std::string_view owner, std::string_view field, int value, int lo, int hi);
    /// value held in [lo, hi]; a non-finite value becomes fallback.
    static float Clamp(std::string_view owner, std::string_view field, float value, float lo, float hi,
                       float fallback);

private:
    void Warn(std::string_view key, const std::string& found, const std::string& used) const;
    mutable std::set<std::string, std::less<>> _warned;
};

}  // namespace Game
