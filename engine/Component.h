#pragma once
#include <cstdint>
#include <utility>

#include "engine/CallbackGuard.h"
#include "engine/EngineObject.h"
#include "engine/Routine.h"

namespace Engine {

class SceneObject;
class Transform;
class Collider;
class Runtime;

/// A behaviour attached to a scene object; owned by that object.
/// The runtime calls the hooks below (see the frame step in Runtime.h).
class Component : public EngineObject {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& GetObject() const { return *_object; }
    /// False only before the component is attached to an object.
    bool HasObject() const { return _object != nullptr; }
    Transform& GetTransform() const;
    Runtime& GetRuntime() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /// Enabled, created and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const { return _enableCalled; }

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    /// Runs the routine at once up to its first wait, then once per frame step.
    /// It ends when this component's object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Lifecycle hooks.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    // The empty per-frame hooks note that they are not overridden, so the runtime stops calling
    // them (most components of a scene have none of the three).
    virtual void Update() { _noUpdate = true; }
    virtual void LateUpdate() { _noLateUpdate = true; }
    virtual void FixedUpdate() { _noFixedUpdate = true; }
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnPointerClick() {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class Runtime;

    SceneObject* _object = nullptr;
    bool _enabled = true;
    bool _created = false;      // OnCreate ran
    bool _enableCalled = false; // OnEnable ran without a matching OnDisable
    bool _started = false;      // Start ran
    bool _startQueued = false;
    bool _dying = false;
    bool _noUpdate = false;
    bool _noLateUpdate = false;
    bool _noFixedUpdate = false;
    size_t _listIndex = 0;      // slot in the runtime's update list
};

/// Runs one hook of a component under the shared callback guard (see CallbackGuard.h): an
/// exception escaping it is logged with the hook and the object's name, and the step goes on.
template <class F>
void RunHook(const Component& c, const char* hook, F&& call) {
    RunGuarded(&c, hook, std::forward<F>(call));
}

}  // namespace Engine

#include "engine/SceneObject.h"

namespace Engine {
template <class T> T* Component::GetComponent() const { return _object->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return _object->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return _object->GetComponentInParent<T>(); }
}  // namespace Engine
