/*
 * Works out one gusting acceleration per fixed step and adds it to a set of ropes. Two lists
 * decide who is pushed: the edited list, and a copy of it taken in OnEnable and dropped in
 * OnDisable. A rope must be in both, so an addition waits for the next enable while a removal
 * counts at once. The entries are weak references, so each use checks that the rope still exists.
 */
#include "engine/physics/WindZone.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/physics/PhysicsMath.h"
#include "engine/physics/RopeSolver.h"

namespace Engine {

void WindZone::SetDirection(const glm::vec3& direction) {
    if (!PhysicsMath::IsFinite(direction)) {
        Log::Warning("WindZone '" + GetObject().Name() + "': ignored a non-finite direction");
        return;
    }
    _direction = direction;
}

void WindZone::SetStrength(float strength) {
    if (std::isfinite(strength)) _strength = strength;
}

void WindZone::SetTurbulence(float turbulence) {
    if (std::isfinite(turbulence)) _turbulence = std::max(0.0f, turbulence);
}

void WindZone::AddSolver(RopeSolver* solver) {
    if (!solver || IsListed(solver)) return;
    _affectedSolvers.emplace_back(solver);
}

void WindZone::RemoveSolver(RopeSolver* solver) {
    // A destroyed rope's entry reads as null, so passing null here clears out such entries.
    std::erase_if(_affectedSolvers, [&](const Ref<RopeSolver>& r) { return r.Get() == solver; });
}

void WindZone::ClearSolvers() { _affectedSolvers.clear(); }

bool WindZone::IsListed(const RopeSolver* solver) const {
    return std::any_of(_affectedSolvers.begin(), _affectedSolvers.end(),
                       [&](const Ref<RopeSolver>& r) { return r.Get() == solver; });
}

std::vector<RopeSolver*> WindZone::ActiveSolvers() const {
    std::vector<RopeSolver*> out;
    if (!IsActiveAndEnabled()) return out;
    for (const Ref<RopeSolver>& r : _takenUp)
        if (RopeSolver* s = r.Get(); s && IsListed(s)) out.push_back(s);
    return out;
}

glm::vec3 WindZone::CurrentAcceleration() const {
    const float len = glm::length(_direction);
    // Written as a negated test so that a NaN length also gives no wind, and a zero direction is
    // never divided by.
    if (!(len > 1e-6f)) return glm::vec3(0.0f);
    // Two slow waves make the gusts; a function of the zone's own clock keeps runs repeatable.
    const double t = _time;
    // The weights add up to 1, so gust stays within -1..1. With strength 1 and turbulence 0.5 the
    // result runs between 0.5 and 1.5; turbulence above 1 can turn the wind round for a moment.
    const float gust = static_cast<float>(0.6 * std::sin(2.1 * t) + 0.4 * std::sin(5.3 * t + 1.7));
    return _direction / len * (_strength * (1.0f + _turbulence * gust));
}

void WindZone::OnEnable() { _takenUp = _affectedSolvers; }

void WindZone::OnDisable() { _takenUp.clear(); }

void WindZone::FixedUpdate() {
    _time += GetRuntime().GetTime().FixedDeltaTime();
    const glm::vec3 a = CurrentAcceleration();
    if (!IsActiveAndEnabled()) return;
    for (const Ref<RopeSolver>& r : _takenUp)  // no list built per step
        if (RopeSolver* s = r.Get(); s && s->IsActiveAndEnabled() && IsListed(s)) s->AddAcceleration(a);
}

}  // namespace Engine
