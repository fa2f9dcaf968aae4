#pragma once
#include <string>
#include <vector>

#include "appcore/pools/IPool.h"
#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/ObjectTemplate.h"

namespace AppCore {

/// Keeps ready-made copies of one template as children of its own scene object and hands them
/// out last in, first out. Every copy carries a PoolableElement pointing back here.
/// Authored pools get their template and count through the constructor
/// (`AddComponent<Pool>(template, count)`); code-made pools come from Pool::Create.
class Pool : public Engine::Component, public IPool {
public:
    Pool() = default;
    /// An authored pool: `initialCount` copies are made when it is created.
    Pool(Engine::ObjectTemplate objectTemplate, int initialCount);

    /// A new root scene object named `name` holding a pool of `initialCount` ready copies of
    /// `objectTemplate`. Owned by the active scene (mark it persistent to keep it).
    static Pool* Create(const Engine::ObjectTemplate& objectTemplate, int initialCount, const std::string& name);

    /// Runs `action` on every live component of type T on `object` itself (not its children),
    /// in component order; components added meanwhile are left out. Allocates nothing.
    template <class T, class F>
    static void CallOn(Engine::SceneObject& object, F&& action) {
        const size_t count = object.ComponentCount();
        for (size_t i = 0; i < count && i < object.ComponentCount(); ++i) {
            Engine::Component& c = object.ComponentAt(i);
            if (!c.IsAlive()) continue;
            if (T* component = dynamic_cast<T*>(&c)) action(*component);
        }
    }

    /// What the pool copies.
    const Engine::ObjectTemplate& Template() const { return _template; }
    /// Copies made up front.
    int InitialCount() const { return _initialCount; }
    /// Every copy owned (destroyed ones included until the pool notices), ready ones, handed-out ones.
    size_t AllCount() const { return _allItemsList.size(); }
    size_t InactiveCount() const { return _inactiveItemsList.size(); }
    size_t ActiveCount() const { return _activeItemsList.size(); }

    Engine::SceneObject* Get() override;
    using IPool::Get;
    bool Return(Engine::SceneObject* copy) override;
    void ReturnAll() override;
    bool Remove(Engine::SceneObject* copy) override;
    void RemoveAll() override;

protected:
    void OnCreate() override;

private:
    /// Makes a copy named "Pooled_<template>_<count>" in the given active state.
    Engine::SceneObject* GetTemplateInstance(bool activeAfterAdding);
    /// Tops the pool up to _initialCount ready copies.
    void InitializeItems();

    Engine::ObjectTemplate _template;
    int _initialCount = 0;
    std::vector<Engine::Ref<Engine::SceneObject>> _allItemsList;
    std::vector<Engine::Ref<Engine::SceneObject>> _activeItemsList;
    std::vector<Engine::Ref<Engine::SceneObject>> _inactiveItemsList;
};

}  // namespace AppCore
