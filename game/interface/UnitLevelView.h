#pragma once
#include <array>
#include <string>

#include <glm/glm.hpp>

#include "engine/EngineObject.h"
#include "game/interface/UIFollowObject.h"

namespace Engine {
class SceneObject;
class Text;
}

namespace Game {

class Unit;

/// The level label floating above a climber. Owned by its climber, which destroys it.
/// Built in code: a UnitLevelView on an interface element with a Text on it or below it
/// (found on creation unless SetLevelDisplay named one).
class UnitLevelView : public UIFollowObject {
public:
    /// Shows "Lvl <level>".
    void UpdateLevelText(int level);
    /// The label's text as last written.
    const std::string& Text() const { return _text; }

    /// The climber this label names; nullptr when none was given or it is destroyed. At the
    /// summit its label keeps clear of it and of the rest of the team (see LabelDeclutter).
    void SetClimber(Unit* climber);
    Unit* Climber() const;
    /// The screen rectangle (pixels, bottom-left origin) that the climber takes or may take
    /// where it stands now: its joints as posed, its arms' reach straight up (so a label above
    /// it stays put while it waves), the flag it holds, padded by the limbs' thickness. False
    /// without a climber, its skeleton or a camera, or when it is behind the camera.
    bool ClimberScreenBox(glm::vec2& min, glm::vec2& max) const;

    /// Where LabelDeclutter last placed the label at the summit (its own numbering); -1 while
    /// it has not placed it there.
    int SummitSpot() const { return _summitSpot; }
    void SetSummitSpot(int spot) { _summitSpot = spot; }

    // Authoring only.
    void SetLevelDisplay(Engine::Text* display);

protected:
    void OnCreate() override;

private:
    // The joints that bound a climber: hips, spine, head, then shoulder, elbow and hand of
    // each arm, then knee and foot of each leg, and the flag it may hold.
    static constexpr size_t kHead = 2, kShoulderL = 3, kHandL = 5, kShoulderR = 6, kHandR = 8, kFlag = 13;
    std::array<Engine::Ref<Engine::SceneObject>, 14> _joints;

    Engine::Ref<Engine::Text> _levelDisplay;
    Engine::Ref<Unit> _climber;
    std::string _text;
    int _summitSpot = -1;
};

}  // namespace Game
