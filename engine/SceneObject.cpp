#include "engine/SceneObject.h"

#include "engine/Component.h"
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

SceneObject* SceneObject::CreateChild(std::string name) {
    auto child = std::make_unique<SceneObject>(_runtime, std::move(name));
    SceneObject* raw = child.get();
    raw->_parent = this;
    raw->_scene = _scene;
    raw->_activeInHierarchy = _activeInHierarchy;
    _children.push_back(std::move(child));
    return raw;
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->_object = this;
    _components.push_back(std::move(component));
    _runtime.OnComponentAttached(*raw);
    return raw;
}

Scene::~Scene() = default;

SceneObject* Scene::FindRoot(const std::string& name) const {
    for (const auto& root : _roots)
        if (root->IsAlive() && root->Name() == name) return root.get();
    return nullptr;
}

}  // namespace Engine
