#pragma once
#include "engine/Component.h"

namespace Engine {

/// What a canvas group and all the groups above it say about an element.
struct CanvasGroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

/// Alpha, interactability and pointer blocking for everything below its object (itself
/// included). Nested groups combine: alphas multiply, and a false anywhere above wins.
class CanvasGroup : public Component {
public:
    float Alpha() const { return _alpha; }
    /// Clamped to 0..1.
    void SetAlpha(float alpha);
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool v) { _interactable = v; }
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool v) { _blocksRaycasts = v; }

    /// The combined state of every active and enabled group on the object and its parents.
    static CanvasGroupState StateOf(const SceneObject& object);

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
};

}  // namespace Engine
