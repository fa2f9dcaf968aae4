#pragma once
#include <vector>

namespace Engine {

/// A designer-drawn easing curve: keyframes joined by cubic Hermite segments.
/// Time and value are progress units (a curve for a tween normally runs from (0,0) to (1,1));
/// tangents are value per unit of time. Outside its first and last key the curve is flat.
class EaseCurve {
public:
    struct Key {
        float time = 0.0f;
        float value = 0.0f;
        float inTangent = 0.0f;
        float outTangent = 0.0f;
    };

    /// An empty curve; it evaluates as linear progress.
    EaseCurve() = default;
    /// Keys in any order; they are sorted by time.
    explicit EaseCurve(std::vector<Key> keys);
    /// A straight line from (0,0) to (1,1).
    static EaseCurve Linear();
    /// A smooth S from (0,0) to (1,1) with flat ends.
    static EaseCurve EaseInOut();

    /// Adds a key, keeping the keys sorted; a key at an existing time replaces it.
    void AddKey(Key key);
    const std::vector<Key>& Keys() const { return _keys; }
    bool Empty() const { return _keys.empty(); }
    /// Value at time t.
    float Evaluate(float t) const;

private:
    std::vector<Key> _keys;
};

}  // namespace Engine
