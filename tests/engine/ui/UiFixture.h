#pragma once
#include <string>

#include "RuntimeFixture.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

/// A runtime with one screen-space canvas and helpers to place elements on it.
class UiFixture : public RuntimeFixture {
protected:
    UiFixture() {
        canvasObject = R().CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Engine::Canvas>();
    }

    Engine::CanvasSystem& Ui() { return Engine::CanvasSystem::Of(R()); }
    void SetScreen(int w, int h) { R().GetModule<Engine::Screen>().SetSize(w, h); }

    /// An image child of `parent` (the canvas when null), anchored at one point.
    Engine::Image* AddImage(const std::string& name, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                            Engine::SceneObject* parent = nullptr) {
        Engine::SceneObject* o = (parent ? parent : canvasObject)->CreateChild(name);
        auto& rt = Engine::RectTransform::On(*o);
        rt.SetAnchors(anchor, anchor);
        rt.SetAnchoredPosition(position);
        rt.SetSizeDelta(size);
        return o->AddComponent<Engine::Image>();
    }

    /// One pointer press and release, each in its own frame step.
    void Tap(glm::vec2 at) {
        R().GetInput().PressPointer(at);
        Frames(1);
        R().GetInput().ReleasePointer();
        Frames(1);
    }

    Engine::SceneObject* canvasObject = nullptr;
    Engine::Canvas* canvas = nullptr;
};
