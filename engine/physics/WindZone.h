#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/EngineObject.h"

namespace Engine {

class RopeSolver;

/// An ambient force on a list of ropes. The zone keeps its list of affected solvers; it takes
/// up the list each time it is enabled (its object activated), so solvers added while it blows
/// start swaying after the next deactivate and reactivate. A solver removed from the list, or
/// destroyed, stops being pushed at once. Wind never touches a rope that is not on the list.
class WindZone : public Component {
public:
    /// World direction the wind blows towards; normalised on use. Default +x.
    glm::vec3 Direction() const { return _direction; }
    void SetDirection(const glm::vec3& direction);
    /// Acceleration of every free rope point, units/s²; default 1.
    float Strength() const { return _strength; }
    void SetStrength(float strength);
    /// Gusts: the strength varies by up to this fraction over time; default 0.5.
    float Turbulence() const { return _turbulence; }
    void SetTurbulence(float turbulence);

    /// The list of affected solvers, as edited (entries may read empty once destroyed).
    const std::vector<Ref<RopeSolver>>& AffectedSolvers() const { return _affectedSolvers; }
    /// Appends a solver (once); not owned.
    void AddSolver(RopeSolver* solver);
    void RemoveSolver(RopeSolver* solver);
    void ClearSolvers();
    /// Solvers the zone pushes now: the list as it stood when the zone was last enabled, less
    /// those removed since.
    std::vector<RopeSolver*> ActiveSolvers() const;

    /// The acceleration applied at the current moment, units/s².
    glm::vec3 CurrentAcceleration() const;

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    bool IsListed(const RopeSolver* solver) const;

    glm::vec3 _direction{1.0f, 0.0f, 0.0f};
    float _strength = 1.0f;
    float _turbulence = 0.5f;
    std::vector<Ref<RopeSolver>> _affectedSolvers;
    std::vector<Ref<RopeSolver>> _takenUp;
    double _time = 0.0;
};

}  // namespace Engine
