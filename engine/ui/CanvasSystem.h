#pragma once
#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineObject.h"
#include "engine/Event.h"
#include "engine/Runtime.h"
#include "engine/ui/Font.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiDrawList.h"

namespace Engine {

class Canvas;
class CanvasElement;
class SceneObject;

/// The interface's runtime module: the canvases, the sprite and glyph atlas, the fonts, the
/// pointer event system and the draw-list builder. Works headless (layout, hit tests, events).
/// Reach it with CanvasSystem::Of(runtime) (or Runtime::GetModule<CanvasSystem>()).
///
/// Pointer events run in the frame step's module update (after the components' Update): the
/// top-most raycast target under the pointer is pressed on a press; a release over the same
/// target clicks it. The target is the nearest object from the hit element upwards that has a
/// Button or Toggle, else the hit element's own object. A click first reaches its controls (a
/// toggle flips, a button raises OnClick, both only when interactable), then OnPointerClick of
/// every enabled component on that object, in component order.
class CanvasSystem : public RuntimeModule {
public:
    CanvasSystem();
    ~CanvasSystem() override;

    static CanvasSystem& Of(Runtime& runtime) { return runtime.GetModule<CanvasSystem>(); }

    /// The atlas, with every built-in sprite painted on first use (see SpriteArt).
    SpriteAtlas& Atlas();
    /// Keeps one painted atlas for the whole process and copies it into each runtime's atlas
    /// instead of painting again: for tests, which make many runtimes. Off by default, so a
    /// game process holds a single atlas (painted straight into its runtime's).
    static void KeepPaintedAtlas(bool keep);
    /// The face for a style, loaded on first use; nullptr when its file is missing (one
    /// warning per face), in which case texts of that style draw nothing.
    Font* GetFont(FontStyle style);
    /// Uses another font file for a style from now on (the default is the system's DejaVu Sans).
    void SetFontPath(FontStyle style, std::string path);

    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);
    /// Enabled canvases in draw order (world space first, then by sort order). Transient: valid
    /// until the next call.
    const std::vector<Canvas*>& CanvasesInDrawOrder();

    /// Sizes every screen-space canvas to the screen and lays out every element.
    void UpdateLayout();

    /// The top-most raycast target under a screen point (pixels, origin bottom left) on the
    /// screen-space canvases, or nullptr. Elements under a group that does not block raycasts
    /// are skipped.
    CanvasElement* Raycast(glm::vec2 screenPoint);
    /// The object a press on this element goes to (see the class comment).
    static SceneObject* PointerTargetOf(CanvasElement& element);
    /// Whether the pointer is over an interface target now.
    bool IsPointerOverTarget();
    /// True in a frame step whose pointer press hit no interface target (a tap on the world);
    /// false when there was no press or it hit the interface. Valid from the start of the step.
    bool PressHitNothing();
    /// Raised (from the event dispatch) with the position of each press that hit no target.
    Event<glm::vec2> OnPressMissed;
    /// The object currently pressed, or nullptr.
    SceneObject* PressedObject() const;

    /// Fills `out` with this frame's interface triangles (after laying everything out).
    void BuildDrawList(UiDrawList& out);

    void Update(float dt, float unscaledDt) override;
    void LateUpdate(float dt, float unscaledDt) override;

private:
    void Click(SceneObject& target);

    Runtime& _runtime;
    std::unique_ptr<SpriteAtlas> _atlas;
    std::array<std::unique_ptr<Font>, 2> _fonts;
    std::array<bool, 2> _fontTried{};
    std::array<std::string, 2> _fontPaths;
    std::vector<Canvas*> _canvases;
    Ref<SceneObject> _pressed;
    long long _pressFrame = -1;
    bool _pressMissed = false;
    std::vector<CanvasElement*> _scratch;
    std::vector<Canvas*> _ordered;
    std::vector<Canvas*> _orderedCopy;
};

}  // namespace Engine
