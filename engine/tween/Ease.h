#pragma once

namespace Engine {

/// The standard easing curves. Every curve maps progress 0..1 to 0 at 0 and 1 at 1; back and
/// elastic curves overshoot in between. The tweens' default is OutQuad.
enum class Ease {
    Linear = 0,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

/// Eased progress of t (0..1, not clamped) along any curve, through the curve table.
float ApplyEaseTable(Ease ease, float t);
/// Eased progress of t (0..1, not clamped) along the given curve.
inline float ApplyEase(Ease ease, float t) {
    // Every tween step eases; the default and the plain curves stay inline.
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::OutQuad: return t * (2.0f - t);
        case Ease::InQuad: return t * t;
        default: return ApplyEaseTable(ease, t);
    }
}
/// Readable name of a curve ("OutQuad"), for logs and assets.
const char* EaseName(Ease ease);
/// Looks a curve up by its name; false (and `out` untouched) for an unknown name.
bool ParseEase(const char* name, Ease& out);

// The curves one by one; t is progress 0..1.
float EaseLinear(float t);
float EaseSineIn(float t);
float EaseSineOut(float t);
float EaseSineInOut(float t);
float EaseQuadIn(float t);
float EaseQuadOut(float t);
float EaseQuadInOut(float t);
float EaseCubicIn(float t);
float EaseCubicOut(float t);
float EaseCubicInOut(float t);
float EaseQuartIn(float t);
float EaseQuartOut(float t);
float EaseQuartInOut(float t);
float EaseQuintIn(float t);
float EaseQuintOut(float t);
float EaseQuintInOut(float t);
float EaseExpoIn(float t);
float EaseExpoOut(float t);
float EaseExpoInOut(float t);
float EaseCircIn(float t);
float EaseCircOut(float t);
float EaseCircInOut(float t);
float EaseBackIn(float t);
float EaseBackOut(float t);
float EaseBackInOut(float t);
float EaseElasticIn(float t);
float EaseElasticOut(float t);
float EaseElasticInOut(float t);
float EaseBounceIn(float t);
float EaseBounceOut(float t);
float EaseBounceInOut(float t);

}  // namespace Engine
