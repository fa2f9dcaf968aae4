#pragma once
#include <vector>

#include "engine/Runtime.h"

namespace Engine {

class ParticleEffect;
class Renderer;
class RopeRenderer;

/// Every enabled drawable of the runtime. Drawables add themselves when enabled and leave when
/// disabled (destruction disables first), so drawing never searches the scene for them.
/// A runtime module (Runtime::GetModule<RenderWorld>()); the lists are in enable order and refer
/// to components owned by their objects.
class RenderWorld : public RuntimeModule {
public:
    void Add(Renderer& r) { _renderers.push_back(&r); }
    void Remove(Renderer& r) { Erase(_renderers, &r); }
    void Add(ParticleEffect& p) { _particles.push_back(&p); }
    void Remove(ParticleEffect& p) { Erase(_particles, &p); }
    void Add(RopeRenderer& r) { _ropes.push_back(&r); }
    void Remove(RopeRenderer& r) { Erase(_ropes, &r); }

    /// Transient views; do not store.
    const std::vector<Renderer*>& Renderers() const { return _renderers; }
    const std::vector<ParticleEffect*>& ParticleEffects() const { return _particles; }
    const std::vector<RopeRenderer*>& Ropes() const { return _ropes; }

private:
    template <class T>
    static void Erase(std::vector<T*>& list, T* item) {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == item) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }

    std::vector<Renderer*> _renderers;
    std::vector<ParticleEffect*> _particles;
    std::vector<RopeRenderer*> _ropes;
};

}  // namespace Engine
