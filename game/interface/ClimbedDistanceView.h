#pragma once
#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "game/climbers/ClimbUser.h"
#include "game/level/LevelContextUser.h"

namespace Engine {
class Text;
}

namespace Game {

/// The climbed distance beside the leading climber: "12.3m", from 1,000 on "1.23km". The
/// component's own object is moved to the leader's height plus the offset every frame of the
/// run and hidden when the level ends. Built in code: on a world-space canvas object with a
/// Text on it or below it (found on creation unless set).
class ClimbedDistanceView : public Engine::Component, public LevelContextUser, public ClimbUser {
public:
    /// Listener of the level's stage changes: Finish hides the readout, Playing follows the leader.
    void OnStageChanged();
    /// The distance text: "{0:0.00}km" of d / 1,000 from 1,000 on, else "{0:0.0}m".
    static std::string FormatDistance(float distance);

    // Authoring only.
    void SetDistanceDisplay(Engine::Text* text);
    /// Height above the followed climber, world units.
    void SetOffset(float offset) { _offset = offset; }

protected:
    void OnCreate() override;
    void Start() override;
    void Update() override;

private:
    void SetHeight(float y);

    Engine::Ref<Engine::Text> _distanceDisplay;
    float _offset = 2.5f;
    Engine::Ref<Engine::SceneObject> _followTarget;
};

}  // namespace Game
