/*
 * Manages what a scene node owns: children and components join here, are looked up here and are
 * torn down here. A newcomer goes into the node's vectors first; a component is then handed to the
 * runtime, which runs its creation steps, unless the node is dying. Destroyed children can stay in
 * the vector until their memory is freed, so the child lookups skip those that are not alive.
 */
#include "engine/SceneObject.h"

#include <cstdlib>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"

namespace Engine {

SceneObject::SceneObject(Runtime& runtime, std::string name)
    : _runtime(runtime), _name(std::move(name)), _transform(*this) {}

SceneObject::~SceneObject() {
    // Components go before children, as they may still look at their own transform.
    _components.clear();
    _children.clear();
}

void SceneObject::SetActive(bool active) { _runtime.SetObjectActive(*this, active); }

void SceneObject::MarkPersistent() { _runtime.MarkPersistent(this); }

bool SceneObject::IsPersistent() const { return _scene == &_runtime.PersistentScene(); }

SceneObject* SceneObject::FindChild(const std::string& name) const {
    for (const auto& child : _children)
        if (child->IsAlive() && child->_name == name) return child.get();
    return nullptr;
}

size_t SceneObject::ChildCount() const {
    size_t n = 0;
    for (const auto& child : _children) n += child->IsAlive() ? 1 : 0;
    return n;
}

SceneObject& SceneObject::Child(size_t index) const {
    // Only live children use up the count: with A, a destroyed B and C, Child(1) drops left to 0
    // at A, passes B untouched and returns C.
    size_t left = index;
    for (const auto& child : _children)
        if (child->IsAlive() && left-- == 0) return *child;
    Log::Error("Child " + std::to_string(index) + " of '" + _name + "' is out of range");
    std::abort();
}

SceneObject* SceneObject::CreateChild(std::string name) {
    auto child = std::make_unique<SceneObject>(_runtime, std::move(name));
    SceneObject* raw = child.get();
    raw->_parent = this;
    raw->_scene = _scene;
    // A new child has its own active flag set, so its state in the hierarchy is simply the
    // parent's.
    raw->_activeInHierarchy = _activeInHierarchy;
    if (_dying) {
        // Whatever is put under a dying object is freed with it at the end of the step; it must
        // never be created or listed, or the runtime would keep pointers into freed memory.
        Log::Warning("'" + raw->_name + "' was not created: its parent '" + _name + "' is being destroyed");
        raw->_dying = true;
        raw->_activeInHierarchy = false;
        raw->ReleaseIdentity();
    }
    _children.push_back(std::move(child));
    return raw;
}

void SceneObject::PrepareComponent(Component& component) { component._object = this; }

Component* SceneObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->_object = this;
    _components.push_back(std::move(component));
    // Must come before OnComponentAttached: OnCreate may run in there, and a remembered miss for
    // this type would hide the new component.
    StructureChanged();
    if (_dying) {
        Log::Warning("A component was not added to '" + _name + "': the object is being destroyed");
        raw->_dying = true;
        raw->ReleaseIdentity();
        return raw;
    }
    _runtime.OnComponentAttached(*raw);
    return raw;
}

// Defined here because destroying the roots needs SceneObject complete, and Scene.h only declares
// it.
Scene::~Scene() = default;

SceneObject* Scene::FindRoot(const std::string& name) const {
    for (const auto& root : _roots)
        if (root->IsAlive() && root->Name() == name) return root.get();
    return nullptr;
}

}  // namespace Engine
