#pragma once
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "engine/Component.h"

namespace Engine {

/// Where particles live once emitted: moving with the emitter, or left behind in the world.
enum class ParticleSimulationSpace { Local = 0, World = 1 };

/// How particles are blended over what is behind them.
enum class ParticleBlend { Alpha = 0, Additive = 1 };

/// One live particle. Position and velocity are in the effect's simulation space (units,
/// units per second); age and lifetime in seconds.
struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec4 color{1.0f};
    float size = 1.0f;
    float age = 0.0f;
    float lifetime = 1.0f;
};

/// A number of particles emitted at once, at a time (seconds) into each cycle.
struct ParticleBurst {
    float time = 0.0f;
    int count = 0;
};

/// A small CPU particle emitter, stepped in Update with the scaled frame time.
/// Particles start at the object (within ShapeRadius) and fly along its +y, spread over a cone
/// of ConeAngle degrees. A cycle lasts Duration seconds: the rate emits all through it and each
/// burst once at its time; a looping effect starts the next cycle at once, another one stops
/// emitting and lets its particles live out. The buffer holds at most MaxParticles particles
/// and is reserved up front, so a running effect allocates nothing.
class ParticleEffect : public Component {
public:
    /// Starts emitting from the start of a cycle; no effect while already emitting.
    void Play();
    /// Ends emission; live particles carry on until their lifetime ends.
    void Stop();
    /// Removes every live particle at once (emission is left as it is).
    void Clear();
    bool IsEmitting() const { return _emitting; }
    /// Emitting, or particles still live. (Not the object's IsAlive: that asks whether the
    /// component itself still exists.)
    bool IsEmittingOrLive() const { return _emitting || !_particles.empty(); }

    /// Advances the effect by dt seconds (Update does this every frame).
    void Simulate(float dt);

    // Settings; read on every step, so they may change while playing.
    /// Seconds per cycle, at least 0.01.
    float Duration() const { return _duration; }
    void SetDuration(float seconds) { _duration = seconds < 0.01f ? 0.01f : seconds; }
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    /// Play from the first update after the component is enabled, unless Play or Stop was
    /// called in between.
    bool PlayWhenEnabled() const { return _playWhenEnabled; }
    void SetPlayWhenEnabled(bool play) { _playWhenEnabled = play; }
    int MaxParticles() const { return _maxParticles; }
    /// Capacity of the particle buffer; reserves it now. Extra live particles are dropped.
    void SetMaxParticles(int count);
    /// Particles per second while emitting.
    float EmissionRate() const { return _rate; }
    void SetEmissionRate(float perSecond) { _rate = perSecond > 0.0f ? perSecond : 0.0f; }
    const std::vector<ParticleBurst>& Bursts() const { return _bursts; }
    void SetBursts(std::vector<ParticleBurst> bursts) { _bursts = std::move(bursts); }
    void AddBurst(float time, int count) { _bursts.push_back({time, count}); }
    /// Seconds a particle lives.
    float StartLifetime() const { return _lifetime; }
    void SetStartLifetime(float seconds) { _lifetime = seconds > 0.0f ? seconds : 0.0f; }
    /// Units per second at birth.
    float StartSpeed() const { return _speed; }
    void SetStartSpeed(float speed) { _speed = speed; }
    float StartSize() const { return _size; }
    void SetStartSize(float size) { _size = size; }
    const glm::vec4& StartColor() const { return _color; }
    void SetStartColor(const glm::vec4& color) { _color = color; }
    /// World acceleration, units per second squared (e.g. (0, -9.81, 0)).
    const glm::vec3& Gravity() const { return _gravity; }
    void SetGravity(const glm::vec3& gravity) { _gravity = gravity; }
    ParticleSimulationSpace SimulationSpace() const { return _space; }
    void SetSimulationSpace(ParticleSimulationSpace space);
    /// Radius of the sphere particles start in; 0 is a point.
    float ShapeRadius() const { return _shapeRadius; }
    void SetShapeRadius(float radius) { _shapeRadius = radius > 0.0f ? radius : 0.0f; }
    /// Half angle of the emission cone around +y, degrees (0 a straight jet, 180 all around).
    float ConeAngle() const { return _coneAngle; }
    void SetConeAngle(float degrees) { _coneAngle = glm::clamp(degrees, 0.0f, 180.0f); }

    // Drawing.
    /// Colour a particle is multiplied by at birth and at the end of its life, linear in between.
    const glm::vec4& BirthColor() const { return _birthColor; }
    const glm::vec4& DeathColor() const { return _deathColor; }
    void SetColorOverLifetime(const glm::vec4& birth, const glm::vec4& death) {
        _birthColor = birth;
        _deathColor = death;
    }
    /// Size factors at birth and at the end of life, linear in between (negative counts as 0).
    float BirthSize() const { return _birthSize; }
    float DeathSize() const { return _deathSize; }
    void SetSizeOverLifetime(float birth, float death) {
        _birthSize = birth > 0.0f ? birth : 0.0f;
        _deathSize = death > 0.0f ? death : 0.0f;
    }
    ParticleBlend Blend() const { return _blend; }
    void SetBlend(ParticleBlend blend) { _blend = blend; }
    /// The colour and size a particle is drawn with at its present age.
    glm::vec4 DrawColor(const Particle& p) const;
    float DrawSize(const Particle& p) const;

    // Reading, for drawing and tests.
    /// The live particles, in the simulation space; transient, do not store.
    std::span<const Particle> Particles() const { return _particles; }
    size_t ParticleCount() const { return _particles.size(); }
    /// A particle's world position.
    glm::vec3 WorldPosition(const Particle& p) const;
    /// Seconds into the current cycle.
    float CycleTime() const { return static_cast<float>(_cycleTime); }
    /// Particles emitted since the component was made.
    long long TotalEmitted() const { return _totalEmitted; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    /// age: seconds the new particles have already lived by the end of the current step.
    void Emit(int count, float age = 0.0f);
    /// Emits what the cycle interval [from, to) owes; untilStepEnd: seconds from `from` to the
    /// end of the step.
    void EmitOverInterval(double from, double to, double untilStepEnd);

    std::vector<Particle> _particles;
    std::vector<ParticleBurst> _bursts;
    double _cycleTime = 0.0;
    double _rateDebt = 0.0;
    long long _totalEmitted = 0;
    bool _emitting = false;
    bool _playPending = false;

    float _duration = 5.0f;
    bool _loop = true;
    bool _playWhenEnabled = true;
    int _maxParticles = 1000;
    float _rate = 10.0f;
    float _lifetime = 5.0f;
    float _speed = 5.0f;
    float _size = 1.0f;
    glm::vec4 _color{1.0f};
    glm::vec3 _gravity{0.0f};
    ParticleSimulationSpace _space = ParticleSimulationSpace::Local;
    float _shapeRadius = 0.0f;
    float _coneAngle = 25.0f;
    glm::vec4 _birthColor{1.0f};
    glm::vec4 _deathColor{1.0f};
    float _birthSize = 1.0f;
    float _deathSize = 1.0f;
    ParticleBlend _blend = ParticleBlend::Alpha;
};

}  // namespace Engine
