#pragma once
#include "engine/ui/CanvasElement.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

struct Sprite;

/// How an image covers its rectangle.
enum class ImageType {
    Simple = 0,  ///< the sprite stretched over the rectangle
    Sliced = 1,  ///< nine-slice: corners keep their size, edges and centre stretch
    Filled = 2,  ///< only the part given by the fill amount, method and origin
};

enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

/// Where a fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
/// Radial: 0 bottom, 1 right, 2 top, 3 left.
enum class FillOrigin { Left = 0, Right = 1, Bottom = 0, Top = 1 };

/// A sprite (or a plain rectangle when it has none) drawn over its RectTransform in its colour.
class Image : public CanvasElement {
public:
    /// Not owned; sprites live as long as the atlas. nullptr draws a plain rectangle.
    const Sprite* GetSprite() const { return _sprite; }
    void SetSprite(const Sprite* sprite) { _sprite = sprite; }
    ImageType Type() const { return _type; }
    void SetType(ImageType type) { _type = type; }
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod m) { _fillMethod = m; }
    /// 0..1 (clamped).
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float amount);
    /// See FillOrigin; for a radial fill 0..3 (bottom, right, top, left).
    int GetFillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin) { _fillOrigin = origin; }
    void SetFillOrigin(FillOrigin origin) { _fillOrigin = static_cast<int>(origin); }
    /// Radial fills turn clockwise by default.
    bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool v) { _fillClockwise = v; }
    /// Shrinks the drawn picture to the sprite's aspect, centred in the rectangle.
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool v) { _preserveAspect = v; }

    /// The part of the rectangle the picture covers (after preserve-aspect), own plane.
    UiRect DrawnRect() const;

    void Populate(UiMeshWriter& out) override;

private:
    void PopulateSliced(UiMeshWriter& out, const UiRect& r, glm::vec4 uv, glm::vec4 color);
    void PopulateFilled(UiMeshWriter& out, const UiRect& r, glm::vec4 uv, glm::vec4 color);

    const Sprite* _sprite = nullptr;
    ImageType _type = ImageType::Simple;
    FillMethod _fillMethod = FillMethod::Horizontal;
    float _fillAmount = 1.0f;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    bool _preserveAspect = false;
};

}  // namespace Engine
