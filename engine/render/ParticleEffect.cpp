/*
 * Steps a CPU particle emitter and works out how a particle looks at its present age. Update
 * settles a pending start and hands the frame time to Simulate, which first ages and moves the
 * live particles, then walks the emission cycle piece by piece through EmitOverInterval and Emit.
 * New particles come after the old ones have moved, so they receive their own partial age instead
 * of a full step. The particle buffer, the cycle clock and the fractional rate debt are the state
 * these steps share.
 */
#include "engine/render/ParticleEffect.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/render/RenderWorld.h"

namespace Engine {
namespace {
constexpr int kMaxCapacity = 1 << 20;
// A frame spanning more cycles than this (a huge stall on a tiny duration) skips the rest.
constexpr int kMaxCyclesPerStep = 10000;
}  // namespace

void ParticleEffect::Play() {
    _playPending = false;
    if (_emitting) return;
    _particles.reserve(static_cast<size_t>(_maxParticles));
    _emitting = true;
    _cycleTime = 0.0;
    _rateDebt = 0.0;
}

// Dropping the pending flag makes a Stop between enabling and the first update hold; otherwise
// that update could start the effect.
void ParticleEffect::Stop() {
    _playPending = false;
    _emitting = false;
}

void ParticleEffect::Clear() { _particles.clear(); }

void ParticleEffect::SetMaxParticles(int count) {
    _maxParticles = glm::clamp(count, 0, kMaxCapacity);
    // Cuts from the end of the buffer, which need not be the youngest particles, since Simulate
    // reorders them.
    if (_particles.size() > static_cast<size_t>(_maxParticles)) _particles.resize(static_cast<size_t>(_maxParticles));
    _particles.reserve(static_cast<size_t>(_maxParticles));
}

void ParticleEffect::SetSimulationSpace(ParticleSimulationSpace space) {
    if (space == _space) return;
    // Re-express the live particles so that none jumps.
    const Transform& t = GetTransform();
    for (Particle& p : _particles) {
        if (space == ParticleSimulationSpace::World) {
            p.position = t.TransformPoint(p.position);
            p.velocity = t.Rotation() * p.velocity;
        } else {
            p.position = t.InverseTransformPoint(p.position);
            p.velocity = t.InverseTransformDirection(p.velocity);
        }
    }
    _space = space;
}

glm::vec3 ParticleEffect::WorldPosition(const Particle& p) const {
    return _space == ParticleSimulationSpace::World ? p.position : GetTransform().TransformPoint(p.position);
}

namespace {
// A zero lifetime counts as fully aged, which avoids a division by zero. Age 1 of lifetime 4 gives
// 0.25.
float LifeFraction(const Particle& p) { return p.lifetime > 0.0f ? glm::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f; }
}  // namespace

glm::vec4 ParticleEffect::DrawColor(const Particle& p) const {
    return p.color * glm::mix(_birthColor, _deathColor, LifeFraction(p));
}

float ParticleEffect::DrawSize(const Particle& p) const {
    return p.size * glm::mix(_birthSize, _deathSize, LifeFraction(p));
}

void ParticleEffect::OnEnable() {
    GetRuntime().GetModule<RenderWorld>().Add(*this);
    _particles.reserve(static_cast<size_t>(_maxParticles));
    // Deferred to the first update, so settings made right after AddComponent still count.
    _playPending = true;
}

void ParticleEffect::OnDisable() {
    GetRuntime().GetModule<RenderWorld>().Remove(*this);
    _emitting = false;
    Clear();
}

void ParticleEffect::Update() {
    if (_playPending) {
        _playPending = false;
        if (_playWhenEnabled) Play();
    }
    Simulate(GetRuntime().GetTime().DeltaTime());
}

void ParticleEffect::Simulate(float dt) {
    // The negated comparison also turns away NaN, along with zero and negative steps.
    if (!(dt > 0.0f)) return;

    // Gravity is set in world axes, so in local space it is turned into the object's axes to keep
    // pulling the same way.
    const glm::vec3 gravity =
        _space == ParticleSimulationSpace::World ? _gravity : GetTransform().InverseTransformDirection(_gravity);
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, so removal is cheap but order is not kept. The
            // index stays put because the moved particle has not been stepped yet.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }

    // A step may span several cycles: a looping effect of 0.5 s stepped by 1.2 s from its start
    // runs pieces of 0.5, 0.5 and 0.2.
    double remaining = dt;
    for (int cycles = 0; _emitting && remaining > 0.0 && cycles < kMaxCyclesPerStep; ++cycles) {
        const double step = std::min(remaining, static_cast<double>(_duration) - _cycleTime);
        EmitOverInterval(_cycleTime, _cycleTime + step, remaining);
        _cycleTime += step;
        remaining -= step;
        if (_cycleTime >= static_cast<double>(_duration) - 1e-9) {
            if (_loop) {
                _cycleTime = 0.0;
            } else {
                _cycleTime = _duration;
                _emitting = false;
            }
        }
    }
}

// Adds rate times interval to the debt, emits the whole part and keeps the fraction. At 10 per
// second, 0.25 s owes 2.5: two are born and 0.5 carries over.
void ParticleEffect::EmitOverInterval(double from, double to, double untilStepEnd) {
    const double dt = to - from;
    _rateDebt += static_cast<double>(_rate) * dt;
    // The tolerance keeps a rate that divides the frame evenly from losing one to rounding.
    const double whole = std::floor(_rateDebt + 1e-6);
    _rateDebt = std::max(0.0, _rateDebt - whole);
    // Born evenly over the interval, so each has lived from its birth to the end of the step.
    const int n = static_cast<int>(std::min(whole, static_cast<double>(kMaxCapacity)));
    for (int k = 0; k < n; ++k) Emit(1, static_cast<float>(untilStepEnd - dt * (k + 1) / n));
    // The half-open test keeps a burst from firing twice when two pieces meet exactly at its time.
    for (const ParticleBurst& b : _bursts)
        if (b.time >= from && b.time < to) Emit(b.count, static_cast<float>(untilStepEnd - (b.time - from)));
}

void ParticleEffect::Emit(int count, float age) {
    if (count <= 0) return;
    const glm::vec3 gravity =
        _space == ParticleSimulationSpace::World ? _gravity : GetTransform().InverseTransformDirection(_gravity);
    const Transform& t = GetTransform();
    const float cosCone = std::cos(glm::radians(_coneAngle));
    // Particles beyond the limit are dropped, not queued for later.
    for (int n = 0; n < count && _particles.size() < static_cast<size_t>(_maxParticles); ++n) {
        // Uniform over the cone's spherical cap.
        const float cosTheta = Random::Range(cosCone, 1.0f);
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        const float phi = Random::Range(0.0f, glm::two_pi<float>());
        const glm::vec3 dir(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
        const glm::vec3 start = _shapeRadius > 0.0f ? Random::InsideUnitSphere() * _shapeRadius : glm::vec3(0.0f);

        Particle p;
        if (_space == ParticleSimulationSpace::World) {
            p.position = t.TransformPoint(start);
            p.velocity = t.Rotation() * dir * _speed;
        } else {
            p.position = start;
            p.velocity = dir * _speed;
        }
        p.color = _color;
        p.size = _size;
        p.lifetime = _lifetime;
        ++_totalEmitted;
        if (age > 0.0f) {
            if (age >= p.lifetime) continue;  // born and gone within one long step
            p.age = age;
            // Constant acceleration in closed form. Position goes first because it needs the
            // velocity at birth.
            p.position += p.velocity * age + gravity * (0.5f * age * age);
            p.velocity += gravity * age;
        }
        _particles.push_back(p);
    }
}

}  // namespace Engine
