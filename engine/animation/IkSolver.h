#pragma once
#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Component.h"

namespace Engine {

enum class IkLimbKind { LeftHand = 0, RightHand = 1, LeftFoot = 2, RightFoot = 3 };

/// Bends the four limbs of a body so that each hand and foot reaches its IK target.
/// Each limb is a chain of three bones, upper -> lower -> end, where lower is a descendant of
/// upper and end of lower (shoulder, elbow, hand; hip, knee, foot). In LateUpdate, after the
/// Animator wrote this frame's pose, every limb with a target is solved analytically: the goal
/// is the end bone's animated position moved towards the target by PositionWeight() times the
/// limb's own weight; upper and lower turn in the limb's bend plane (through the bend hint when
/// one is set, else the plane the limb is already bent in) to put the end there. A goal out of
/// reach gets a straight limb pointing at it. Only the upper and lower bones' rotations change;
/// the solver undoes its own previous correction before each solve, so a pose the animator does
/// not rewrite never drifts, and with weight 0 the animated pose is left exactly as it is.
/// The bones and targets are referred to, not owned.
class IkSolver : public Component {
public:
    /// Overall blend of every limb towards its target, 0..1 (values outside are clamped).
    float PositionWeight() const { return _positionWeight; }
    void SetPositionWeight(float weight);

    /// Sets a limb's chain. A chain that is not a line of descendants logs an error and the
    /// limb is cleared. nullptr bones clear the limb.
    void SetLimb(IkLimbKind limb, Transform* upper, Transform* lower, Transform* end);
    /// The point the limb reaches for; nullptr leaves the limb to the animation.
    void SetTarget(IkLimbKind limb, Transform* target);
    Transform* Target(IkLimbKind limb) const;
    /// The limb's own weight, 0..1, multiplied with PositionWeight(); 1 by default.
    void SetLimbWeight(IkLimbKind limb, float weight);
    float LimbWeight(IkLimbKind limb) const { return _limbs[Index(limb)].weight; }
    /// A point the middle joint (elbow, knee) bends towards; nullptr keeps the current bend.
    void SetBendHint(IkLimbKind limb, Transform* hint);

    /// Solves every limb now (LateUpdate does this each frame).
    void Solve();

    void LateUpdate() override { Solve(); }
    void OnDisable() override;

private:
    struct Limb {
        Ref<SceneObject> upper, lower, end, target, hint;
        float weight = 1.0f;
        bool corrected = false;  // wrote a correction that is still on the bones
        glm::quat baseUpper{1.0f, 0.0f, 0.0f, 0.0f}, baseLower{1.0f, 0.0f, 0.0f, 0.0f};
        glm::quat wroteUpper{1.0f, 0.0f, 0.0f, 0.0f}, wroteLower{1.0f, 0.0f, 0.0f, 0.0f};
    };
    static size_t Index(IkLimbKind limb) { return static_cast<size_t>(limb); }
    static void Undo(Limb& limb);
    static void SolveLimb(Limb& limb, float weight);

    std::array<Limb, 4> _limbs;
    float _positionWeight = 1.0f;
};

}  // namespace Engine
