#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "engine/Component.h"
#include "engine/EngineObject.h"

namespace Engine {
class CanvasGroup;
class SceneObject;
class Text;
}  // namespace Engine

namespace Game {

/// Keeps the labels over the world from covering each other. After every frame's placement it
/// takes the climbers' level labels nearest the camera first and shows each one that is clear
/// of the labels shown before it and of the texts that always win (the floating earnings, the
/// distance readout); the others are hidden at once and fade back in (0.15 s) once clear.
/// Hiding rather than pushing labels aside keeps every label that shows on its own climber;
/// the team spreads out as it climbs, so most labels come back within moments.
///
/// Built in code: on the container of the level labels (each a UnitLevelView whose object has
/// a CanvasGroup to fade); the earnings' container and the world-space readouts are authored.
class LabelDeclutter : public Engine::Component {
public:
    /// Seconds a label takes to fade back in.
    static constexpr float kFadeSeconds = 0.15f;

    // Authoring only.
    /// Every active text below this object is a fixed obstacle (the earning texts' pool).
    void SetObstacles(Engine::SceneObject* container);
    /// A text on a world-space canvas that labels keep clear of (the distance readout).
    void AddWorldObstacle(Engine::Text* text);

protected:
    void LateUpdate() override;

private:
    struct Box {
        glm::vec2 min, max;
        bool Overlaps(const Box& o) const {
            return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
        }
    };
    struct Label {
        Engine::CanvasGroup* group;
        Box box;
        float depth;
    };
    /// The text's glyphs' bounds on the screen (pixels); false when it shows nothing.
    static bool InkBox(Engine::Text& text, bool worldSpace, Box& out);

    Engine::Ref<Engine::SceneObject> _obstacles;
    std::vector<Engine::Ref<Engine::Text>> _worldObstacles;
    // Reused every frame, so a steady frame allocates nothing.
    std::vector<Box> _fixed;
    std::vector<Label> _labels;
    std::vector<Box> _shown;
};

}  // namespace Game
