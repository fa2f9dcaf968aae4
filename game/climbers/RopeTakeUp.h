#pragma once
#include "engine/Component.h"
#include "engine/EngineObject.h"

namespace Engine {
class RopeSolver;
}

namespace Game {

/// The climber handling its rope: every frame it pays the drawn rope out or takes it in so the
/// rope is as long as the distance between its two ends plus a little slack. A rope keeps the
/// length it was built with otherwise, which is whatever its ends happened to be apart on the
/// first physics step (a climber appearing at a tenth of its size, or tied to one far away);
/// when the team bunches up on the summit such a rope hung in loops through the rock.
/// On the object of the climber's RopeSolver.
class RopeTakeUp : public Engine::Component {
public:
    /// Slack as a share of the distance between the ends, and its most (world units): a short
    /// rope sags a little, a long one no more than kMaxSlack allows.
    static constexpr float kSlackShare = 0.03f;
    static constexpr float kMaxSlack = 0.05f;
    /// The shortest the rope is taken in to (world units).
    static constexpr float kMinLength = 0.05f;

    /// Length for ends this far apart (world units).
    static float LengthFor(float span);

protected:
    void OnCreate() override;
    void Update() override;

private:
    Engine::Ref<Engine::RopeSolver> _rope;
};

}  // namespace Game
