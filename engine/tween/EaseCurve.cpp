/*
 * Evaluates a curve through keyframes kept in one vector sorted by time. The constructor and
 * AddKey keep that order and drop keys with non-finite times, because Evaluate finds the two keys
 * around t by binary search.
 */
#include "engine/tween/EaseCurve.h"

#include <algorithm>
#include <cmath>

namespace Engine {

EaseCurve::EaseCurve(std::vector<Key> keys) : _keys(std::move(keys)) {
    // A key with a non-finite time would break the ordering; drop it.
    std::erase_if(_keys, [](const Key& k) { return !std::isfinite(k.time); });
    // Stable, so keys given with equal times keep their order: two keys at 0.5 make a jump from
    // the first one's value to the second's.
    std::stable_sort(_keys.begin(), _keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

EaseCurve EaseCurve::Linear() { return EaseCurve({{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}}); }

EaseCurve EaseCurve::EaseInOut() { return EaseCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}}); }

void EaseCurve::AddKey(Key key) {
    if (!std::isfinite(key.time)) return;
    auto it = std::lower_bound(_keys.begin(), _keys.end(), key.time,
                               [](const Key& k, float time) { return k.time < time; });
    if (it != _keys.end() && it->time == key.time) *it = key;
    else _keys.insert(it, key);
}

float EaseCurve::Evaluate(float t) const {
    if (_keys.empty()) return t;
    if (t <= _keys.front().time) return _keys.front().value;
    if (t >= _keys.back().time) return _keys.back().value;
    // Finds the first key later than t. The end checks above leave t between the first and last
    // key, so the key before it exists too.
    auto it = std::upper_bound(_keys.begin(), _keys.end(), t, [](float time, const Key& k) { return time < k.time; });
    const Key& b = *it;
    const Key& a = *(it - 1);
    const float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    const float s = (t - a.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Cubic Hermite basis; tangents are per unit of time, so they scale by the span.
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // A non-finite tangent counts as flat.
    const float m0 = std::isfinite(a.outTangent) ? a.outTangent : 0.0f;
    const float m1 = std::isfinite(b.inTangent) ? b.inTangent : 0.0f;
    // With flat tangents, as in EaseInOut, s = 0.25 gives 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    return h00 * a.value + h10 * span * m0 + h01 * b.value + h11 * span * m1;
}

}  // namespace Engine
