#pragma once
#include "engine/Component.h"
#include "engine/EngineObject.h"

namespace Engine {
class CanvasElement;
class SceneObject;
}  // namespace Engine

namespace Content {

/// Hides the picture or text of its own object while another object is active, and shows
/// them again when it is not: the call-to-tap hand steps aside while the tutorial's hand
/// points at a button, so the screen never shows two hands. Checked after every frame update.
class HiddenWhileActive : public Engine::Component {
public:
    void SetOther(Engine::SceneObject* other);

protected:
    void OnCreate() override;
    void LateUpdate() override;

private:
    void Apply();

    Engine::Ref<Engine::SceneObject> _other;
    Engine::Ref<Engine::CanvasElement> _element;  ///< its own object's picture or text
};

}  // namespace Content
