/*
 * Solves two-bone limbs analytically: Solve() takes each limb in turn, puts back the rotations its
 * last solve replaced, then turns the upper and lower bones towards a weighted goal. Each Limb
 * remembers both the rotations found and the rotations written, and that record links one solve to
 * the next. Undo() has to run before SolveLimb() measures the bones, otherwise the earlier
 * correction would be taken for animation.
 */
#include "engine/animation/IkSolver.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/Log.h"
#include "engine/SceneObject.h"

namespace Engine {
namespace {
constexpr float kEpsilon = 1e-6f;

// A null transform gives an empty ref, which is how targets and hints are cleared.
Ref<SceneObject> RefOf(Transform* t) { return t ? &t->Object() : nullptr; }

// The shortest rotation turning unit vector from onto unit vector to.
glm::quat FromTo(const glm::vec3& from, const glm::vec3& to) {
    const float d = glm::dot(from, to);
    if (d >= 1.0f - 1e-7f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // For opposite vectors both 1 + d and the cross product vanish, so the general formula would
    // normalise a zero quaternion. Any axis at right angles serves for the half turn; the second
    // cross product covers a from lying along x.
    if (d <= -1.0f + 1e-7f) {
        glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), from);
        if (glm::dot(axis, axis) < 1e-8f) axis = glm::cross(glm::vec3(0, 1, 0), from);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    const glm::vec3 c = glm::cross(from, to);
    // This is the half-angle quaternion before scaling: for a 90 degree turn d is 0 and c has
    // length 1, so (1, c) normalises to about (0.707, 0.707 c), the cosine and sine of 45 degrees.
    return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

// The part of v at right angles to the unit vector axis, normalised; false when there is none.
bool Perpendicular(const glm::vec3& v, const glm::vec3& axis, glm::vec3& out) {
    const glm::vec3 p = v - axis * glm::dot(v, axis);
    const float len = glm::length(p);
    if (len < kEpsilon) return false;
    out = p / len;
    return true;
}
}  // namespace

// NaN is handled apart because its comparisons are false: it could pass through the clamp and then
// past the weight test in Solve().
void IkSolver::SetPositionWeight(float weight) { _positionWeight = std::isnan(weight) ? 0.0f : glm::clamp(weight, 0.0f, 1.0f); }

void IkSolver::SetLimb(IkLimbKind kind, Transform* upper, Transform* lower, Transform* end) {
    Limb& limb = _limbs[Index(kind)];
    // Must run while the refs still name the old bones, since those carry the correction.
    Undo(limb);
    limb.upper = limb.lower = limb.end = nullptr;
    if (!upper || !lower || !end) return;
    if (lower == upper || end == lower || !lower->IsChildOf(*upper) || !end->IsChildOf(*lower)) {
        Log::Error("IkSolver on '" + GetObject().Name() + "': limb '" + upper->Object().Name() + "' -> '" +
                   lower->Object().Name() + "' -> '" + end->Object().Name() +
                   "' is not a chain of descendants and was ignored");
        return;
    }
    limb.upper = RefOf(upper);
    limb.lower = RefOf(lower);
    limb.end = RefOf(end);
}

void IkSolver::SetTarget(IkLimbKind limb, Transform* target) { _limbs[Index(limb)].target = RefOf(target); }

Transform* IkSolver::Target(IkLimbKind limb) const {
    SceneObject* o = _limbs[Index(limb)].target.Get();
    return o ? &o->GetTransform() : nullptr;
}

void IkSolver::SetLimbWeight(IkLimbKind limb, float weight) {
    _limbs[Index(limb)].weight = std::isnan(weight) ? 0.0f : glm::clamp(weight, 0.0f, 1.0f);
}

void IkSolver::SetBendHint(IkLimbKind limb, Transform* hint) { _limbs[Index(limb)].hint = RefOf(hint); }

void IkSolver::OnDisable() {
    for (Limb& limb : _limbs) Undo(limb);
}

void IkSolver::Undo(Limb& limb) {
    if (!limb.corrected) return;
    // Cleared before the early return, so a correction whose bones are gone is dropped for good.
    limb.corrected = false;
    SceneObject* upper = limb.upper.Get();
    SceneObject* lower = limb.lower.Get();
    if (!upper || !lower) return;
    // A bone someone else wrote since (the animator, physics) keeps that newer pose.
    if (upper->GetTransform().LocalRotation() == limb.wroteUpper) upper->GetTransform().SetLocalRotation(limb.baseUpper);
    if (lower->GetTransform().LocalRotation() == limb.wroteLower) lower->GetTransform().SetLocalRotation(limb.baseLower);
}

void IkSolver::Solve() {
    for (Limb& limb : _limbs) {
        // Comes before the weight test, so a limb whose weight falls to 0 still gets its animated
        // pose back.
        Undo(limb);
        const float weight = _positionWeight * limb.weight;
        if (weight <= 0.0f) continue;
        SolveLimb(limb, weight);
    }
}

void IkSolver::SolveLimb(Limb& limb, float weight) {
    SceneObject *upperObject = limb.upper.Get(), *lowerObject = limb.lower.Get(), *endObject = limb.end.Get();
    SceneObject* targetObject = limb.target.Get();
    if (!upperObject || !lowerObject || !endObject || !targetObject) return;
    Transform &upper = upperObject->GetTransform(), &lower = lowerObject->GetTransform();
    const Transform& end = endObject->GetTransform();

    const glm::vec3 a = upper.Position(), b = lower.Position(), c = end.Position();
    const glm::vec3 goal = glm::mix(c, targetObject->GetTransform().Position(), weight);
    const float l1 = glm::length(b - a), l2 = glm::length(c - b);
    const glm::vec3 toGoal = goal - a;
    const float distance = glm::length(toGoal);
    if (l1 < kEpsilon || l2 < kEpsilon || distance < kEpsilon) return;
    const glm::vec3 dir = toGoal / distance;

    // Where the middle joint should stand: law of cosines in the bend plane.
    const float d = glm::clamp(distance, std::abs(l1 - l2) + kEpsilon, l1 + l2);
    // With bones of 3 and 4 and d = 5, along is (9 - 16 + 25) / 10 = 1.8 and out is 2.4. A goal 10
    // away has d clamped to 7, giving along = 3 and out = 0, a straight limb.
    const float along = (l1 * l1 - l2 * l2 + d * d) / (2.0f * d);
    const float out = std::sqrt(std::max(0.0f, l1 * l1 - along * along));
    glm::vec3 bend;
    bool haveBend = false;
    // A hint in line with the goal gives no direction, so the limb's present bend is tried next.
    if (SceneObject* hint = limb.hint.Get()) haveBend = Perpendicular(hint->GetTransform().Position() - a, dir, bend);
    if (!haveBend) haveBend = Perpendicular(b - a, dir, bend);
    // A straight limb bends towards its upper bone's forward, then its up.
    if (!haveBend) haveBend = Perpendicular(upper.Forward(), dir, bend);
    if (!haveBend) haveBend = Perpendicular(upper.Up(), dir, bend);
    if (!haveBend) return;
    const glm::vec3 joint = a + dir * along + bend * out;

    limb.baseUpper = upper.LocalRotation();
    limb.baseLower = lower.LocalRotation();
    upper.SetRotation(FromTo(glm::normalize(b - a), glm::normalize(joint - a)) * upper.Rotation());
    // Read again because turning the upper bone has moved both of these.
    const glm::vec3 b2 = lower.Position(), c2 = end.Position();
    const glm::vec3 endGoal = a + dir * d;
    if (glm::length(c2 - b2) > kEpsilon && glm::length(endGoal - b2) > kEpsilon)
        lower.SetRotation(FromTo(glm::normalize(c2 - b2), glm::normalize(endGoal - b2)) * lower.Rotation());
    // Read back from the transforms rather than kept from the calculation, because Undo() compares
    // these exactly with LocalRotation() to tell whether the bone was rewritten.
    limb.wroteUpper = upper.LocalRotation();
    limb.wroteLower = lower.LocalRotation();
    limb.corrected = true;
}

}  // namespace Engine
