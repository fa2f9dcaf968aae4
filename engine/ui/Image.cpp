/*
 * Turns an image's rectangle, sprite and fill settings into quads or a triangle fan for the mesh
 * writer. Populate takes the drawn rectangle and the tinted colour, then hands both to the branch
 * for the image type. Positions have y up while v grows downwards, so each branch swaps the v ends
 * when it pairs corners with texture coordinates. Nothing is cached: the geometry is worked out
 * from the current fields on each call.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Runtime.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiMeshWriter.h"

namespace Engine {

namespace {
constexpr float kPi = 3.14159265358979f;

// Maps a point of r to the sprite: the bottom edge gives uv.w and the top edge uv.y. The lower
// bound on the size avoids dividing by zero on a flat rectangle.
glm::vec2 UvAt(const UiRect& r, glm::vec4 uv, glm::vec2 p) {
    const glm::vec2 t = (p - r.min) / glm::max(r.Size(), glm::vec2(1e-6f));
    return {uv.x + (uv.z - uv.x) * t.x, uv.w + (uv.y - uv.w) * t.y};
}
}  // namespace

// PopulateFilled relies on this range: 1 is the whole length or one full turn.
void Image::SetFillAmount(float amount) { _fillAmount = std::clamp(amount, 0.0f, 1.0f); }

UiRect Image::DrawnRect() const {
    UiRect r = Rect().Rect();
    if (!_preserveAspect || !_sprite || _sprite->rect.z <= 0 || _sprite->rect.w <= 0) return r;
    const glm::vec2 size = r.Size();
    const float aspect = static_cast<float>(_sprite->rect.z) / static_cast<float>(_sprite->rect.w);
    glm::vec2 fit = size;
    // A 200 by 100 rectangle with a square sprite has ratio 2 against 1, so the height rules and
    // the picture becomes 100 by 100, centred.
    if (size.x / std::max(size.y, 1e-6f) > aspect)
        fit.x = size.y * aspect;
    else
        fit.y = size.x / aspect;
    const glm::vec2 c = r.Center();
    return {c - fit * 0.5f, c + fit * 0.5f};
}

void Image::Populate(UiMeshWriter& out) {
    const Sprite& sprite = _sprite ? *_sprite : GetRuntime().GetModule<CanvasSystem>().Atlas().White();
    const UiRect r = DrawnRect();
    // An empty or inverted rectangle draws nothing, so the helpers below can count on a positive
    // size.
    if (r.Size().x <= 0.0f || r.Size().y <= 0.0f) return;
    const glm::vec4 color = Color() * Tint();
    switch (_type) {
        case ImageType::Simple: out.Quad(r.min, r.max, sprite.uv, color); break;
        case ImageType::Sliced:
            if (sprite.border == glm::vec4(0.0f))
                out.Quad(r.min, r.max, sprite.uv, color);
            else
                PopulateSliced(out, r, sprite.uv, color);
            break;
        case ImageType::Filled: PopulateFilled(out, r, sprite.uv, color); break;
    }
}

// Needs _sprite to be set, since borders and pixel size come from it and not from Populate's white
// fallback.
void Image::PopulateSliced(UiMeshWriter& out, const UiRect& r, glm::vec4 uv, glm::vec4 color) {
    const glm::vec4 b = _sprite->border;  // left, bottom, right, top in pixels
    const glm::vec2 spriteSize = _sprite->Size();
    const glm::vec2 size = r.Size();
    // Borders wider than the rectangle shrink together so the corners still meet.
    const float sx = std::min(1.0f, size.x / std::max(b.x + b.z, 1e-6f));
    // With borders of 20 and 20 on a side of 30 the scale is 0.75: each border takes 15 and the
    // middle strip has no length.
    const float sy = std::min(1.0f, size.y / std::max(b.y + b.w, 1e-6f));
    const float du = uv.z - uv.x, dv = uv.w - uv.y;
    const float xs[4] = {r.min.x, r.min.x + b.x * sx, r.max.x - b.z * sx, r.max.x};
    const float ys[4] = {r.min.y, r.min.y + b.y * sy, r.max.y - b.w * sy, r.max.y};
    const float us[4] = {uv.x, uv.x + du * b.x / spriteSize.x, uv.z - du * b.z / spriteSize.x, uv.z};
    // Runs from the bottom row up, in step with ys. Borders are unscaled here, so a squeezed
    // corner still shows its whole picture.
    const float vs[4] = {uv.w, uv.w - dv * b.y / spriteSize.y, uv.y + dv * b.w / spriteSize.y, uv.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Drops strips of no size, such as a zero border or a middle squeezed away.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            out.Quad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j + 1], us[i + 1], vs[j]}, color);
        }
}

void Image::PopulateFilled(UiMeshWriter& out, const UiRect& r, glm::vec4 uv, glm::vec4 color) {
    const float f = _fillAmount;
    if (f <= 0.0f) return;
    if (_fillMethod == FillMethod::Horizontal || _fillMethod == FillMethod::Vertical) {
        UiRect part = r;
        const int axis = _fillMethod == FillMethod::Horizontal ? 0 : 1;
        const float len = r.Size()[axis] * f;
        if (_fillOrigin == 1)
            part.min[axis] = r.max[axis] - len;
        else
            part.max[axis] = r.min[axis] + len;
        // Measured against the full rectangle, so the sprite is cropped, not squeezed: a quarter
        // fill from the left shows its left quarter.
        const glm::vec2 a = UvAt(r, uv, part.min), b = UvAt(r, uv, part.max);
        out.Quad(part.min, part.max, {a.x, b.y, b.x, a.y}, color);
        return;
    }
    // Radial: a fan from the centre over the swept part of the rectangle's outline.
    const glm::vec2 c = r.Center();
    const glm::vec2 half = r.Size() * 0.5f;
    static const float kOriginAngle[4] = {-kPi / 2, 0.0f, kPi / 2, kPi};
    const float start = kOriginAngle[std::clamp(_fillOrigin, 0, 3)];
    // Angles grow anticlockwise, hence the minus. It can't be zero here, which the division by
    // sweep below needs.
    const float sweep = 2.0f * kPi * f * (_fillClockwise ? -1.0f : 1.0f);
    auto edgePoint = [&](float a) {
        const glm::vec2 d{std::cos(a), std::sin(a)};
        // The ray leaves the box at the nearer of its two sides; a ray parallel to a side gets a
        // huge distance so the other one wins.
        const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
        const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
        return c + d * std::min(tx, ty);
    };
    std::vector<float> angles{start};
    // Corners crossed by the sweep keep the outline rectangular.
    const float cornerBase[4] = {std::atan2(half.y, half.x), std::atan2(half.y, -half.x), std::atan2(-half.y, -half.x),
                                 std::atan2(-half.y, half.x)};
    std::vector<float> crossed;
    for (float corner : cornerBase)
        for (int k = -2; k <= 2; ++k) {
            const float a = corner + 2.0f * kPi * k;
            // Position of the corner along the sweep, for either direction. In a square, half a
            // clockwise turn from the bottom passes corners at 0.25 and 0.75. The strict bounds
            // leave out the two ends, which are added separately.
            const float t = (a - start) / sweep;
            if (t > 0.0f && t < 1.0f) crossed.push_back(t);
        }
    std::sort(crossed.begin(), crossed.end());
    for (float t : crossed) angles.push_back(start + sweep * t);
    angles.push_back(start + sweep);

    // The centre comes first as the hub of the fan; both lists must stay in step.
    std::vector<glm::vec2> pts{c}, uvs{UvAt(r, uv, c)};
    // The fan must wind one way; a clockwise sweep is reversed.
    if (_fillClockwise) std::reverse(angles.begin(), angles.end());
    for (float a : angles) {
        const glm::vec2 p = edgePoint(a);
        pts.push_back(p);
        uvs.push_back(UvAt(r, uv, p));
    }
    out.Fan(pts.data(), uvs.data(), static_cast<int>(pts.size()), color);
}

}  // namespace Engine
