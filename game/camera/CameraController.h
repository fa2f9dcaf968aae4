#pragma once
#include <functional>
#include <memory>

#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/Event.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "game/climbers/ClimbUser.h"
#include "game/level/LevelContextUser.h"

namespace Game {

class LevelContext;
class UnitsMovementController;

/// Keeps the game camera on the rope team, kicks the climb view on taps and falls, and flies
/// to the finish view at the win. The camera is a child of one of three authored mounts;
/// a view change re-parents it and tweens its local pose back to the mount's origin.
/// The operations the game calls are virtual so that a test can stand in its own camera.
class CameraController : public Engine::Component, public LevelContextUser, public ClimbUser {
public:
    /// Raised during the finish flight with the fade time (seconds): the clouds should cover the
    /// view, and later uncover it once the distant view is in place. The interface listens.
    Engine::Event<float> OnCloudsIn;
    Engine::Event<float> OnCloudsOut;

    /// Re-parents the camera to newOffset and tweens it onto the mount (seconds).
    virtual Engine::Sequence SmoothChangeOffset(Engine::Transform* newOffset, float duration);
    /// SmoothChangeOffset to the climb mount in 0.5 s.
    virtual void SetClimbOffset();
    /// Flight to the finish view; onClouds is called once while clouds cover the view.
    virtual void MoveToFinishOffset(std::function<void()> onClouds);
    /// Ends a running finish flight at once, as if it had played out: its clouds are raised
    /// and lowered, onClouds runs and the camera rests on the full-mountains view. Nothing when
    /// no flight runs.
    virtual void EndFinishFlight();
    virtual void ClimbShake();
    virtual void FallPunch();
    virtual void SetFlagShake();
    /// Instant cut to a mount.
    void ForceChangeOffset(Engine::Transform* newOffset);

    /// The latest climb shake and fall punch (inactive handles once they ended).
    Engine::Tween ShakeTweener() const { return _shakeTweener; }
    Engine::Tween PunchTweener() const { return _punchTweener; }

    // Authoring only.
    void SetCamera(Engine::Transform* camera);
    void SetClimbOffsetTransform(Engine::Transform* offset);
    void SetFinishOffsetTransform(Engine::Transform* offset);
    void SetFullMountainsOffsetTransform(Engine::Transform* offset);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    static Engine::Transform* TransformOf(const Engine::Ref<Engine::SceneObject>& object);

    Engine::Ref<Engine::SceneObject> _camera;
    Engine::Ref<Engine::SceneObject> _climbOffsetTransform;
    Engine::Ref<Engine::SceneObject> _finishOffsetTransform;
    Engine::Ref<Engine::SceneObject> _fullMountainsOffsetTransform;
    Engine::Sequence _cameraFinshMoveSequence;
    Engine::Sequence _smoothChangeOffsetSequence;
    Engine::Tween _shakeTweener;
    Engine::Tween _punchTweener;
};

}  // namespace Game
