#pragma once
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/EngineObject.h"
#include "engine/Transform.h"

namespace Engine {

class Component;
class Scene;
class Runtime;

/// A named node of the scene: a transform, components and children, all owned by it.
/// Create through Runtime::CreateObject or SceneObject::CreateChild; free with Runtime::Destroy.
class SceneObject : public EngineObject {
public:
    SceneObject(Runtime& runtime, std::string name);
    ~SceneObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }
    Runtime& GetRuntime() const { return _runtime; }
    Scene* GetScene() const { return _scene; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    /// True once Destroy has begun on this object or an ancestor (its components are being
    /// disabled and destroyed).
    bool IsDestroying() const { return _dying; }

    /// Keeps this root object (and its subtree) alive across scene changes.
    void MarkPersistent();
    bool IsPersistent() const;

    SceneObject* Parent() const { return _parent; }
    /// Live direct children (ones destroyed this step are gone already, as for FindChild).
    size_t ChildCount() const;
    /// The index-th live direct child. Precondition: index < ChildCount().
    SceneObject& Child(size_t index) const;
    /// Calls f(child) for every live direct child, in the order of Child(0), Child(1), ... in
    /// one walk (Child(i) counts from the first each time). f must not add or remove children
    /// of this object.
    template <class F> void ForEachChild(F&& f) const {
        for (const auto& child : _children)
            if (child->IsAlive()) f(*child);
    }
    /// Makes room for this many children at once, so that taking them in later (re-parenting
    /// onto the object during play) allocates nothing.
    void ReserveChildren(size_t count) { _children.reserve(count); }
    /// Direct child by name (live ones only), or nullptr.
    SceneObject* FindChild(const std::string& name) const;
    /// A new child. Under an object that is being destroyed the child is born destroyed too
    /// (logged; it reads absent, runs nothing and is freed with its parent).
    SceneObject* CreateChild(std::string name);

    /// Adds a component. Its creation step (OnCreate, then OnEnable) runs before this returns
    /// when the object is active and no template or scene is being built; otherwise when the
    /// build ends or the object first becomes active. So values set on the returned pointer
    /// come after OnCreate: to set them before, pass constructor arguments, or an initialiser
    ///     AddComponent<Speed>([](Speed& s) { s.SetMax(3.0f); });
    /// which runs on the new component, already attached to this object, before its creation
    /// step. On an object that is being destroyed nothing is created: the component is logged,
    /// reads absent at once, runs no hook and is freed with the object.
    template <class T, class... Args> T* AddComponent(Args&&... args);
    template <class T, class Init>
        requires(std::is_invocable_v<Init&, T&> && !std::is_constructible_v<T, Init>)
    T* AddComponent(Init&& init);
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    size_t ComponentCount() const { return _components.size(); }
    Component& ComponentAt(size_t index) const { return *_components[index]; }

private:
    friend class Transform;
    friend class Runtime;
    friend class Scene;

    Component* AttachComponent(std::unique_ptr<Component> component);
    void PrepareComponent(Component& component);
    // Interface and physics code asks the same objects for the same component types every
    // frame; a dynamic_cast over every component each time was a tenth of the frame. The last
    // few answers (misses too) are kept while no component anywhere joined or left: room for
    // the eight or so types one interface object is asked for in a frame (its text, rect,
    // canvas group, view, the canvas looked for above it), since fewer slots taken in turn
    // dropped each answer just before it was asked for again.
    template <class T> static inline const char kTypeTag = 0;
    struct CachedLookup {
        const void* type = nullptr;
        void* found = nullptr;  // the T* itself, so a T beside Component casts back right
    };
    void* CachedComponent(const void* type, bool& hit) const;
    void RememberComponent(const void* type, void* found) const;

    Runtime& _runtime;
    std::string _name;
    Transform _transform;
    Scene* _scene = nullptr;
    SceneObject* _parent = nullptr;
    std::vector<std::unique_ptr<SceneObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    mutable std::uint64_t _lookupEpoch = 0;
    mutable CachedLookup _lookups[8];
    mutable std::uint8_t _nextLookup = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _dying = false;
};

inline void* SceneObject::CachedComponent(const void* type, bool& hit) const {
    hit = false;
    if (_lookupEpoch != StructureEpoch()) return nullptr;
    for (const CachedLookup& l : _lookups)
        if (l.type == type) {
            hit = true;
            return l.found;
        }
    return nullptr;
}

inline void SceneObject::RememberComponent(const void* type, void* found) const {
    if (_lookupEpoch != StructureEpoch()) {
        _lookupEpoch = StructureEpoch();
        for (CachedLookup& l : _lookups) l = {};
        _nextLookup = 0;
    }
    _lookups[_nextLookup] = {type, found};
    _nextLookup = static_cast<std::uint8_t>((_nextLookup + 1) % std::size(_lookups));
}

}  // namespace Engine

// Template bodies need Component complete.
#include "engine/Component.h"

namespace Engine {

template <class T, class... Args> T* SceneObject::AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    return static_cast<T*>(AttachComponent(std::move(component)));
}

template <class T, class Init>
    requires(std::is_invocable_v<Init&, T&> && !std::is_constructible_v<T, Init>)
T* SceneObject::AddComponent(Init&& init) {
    auto component = std::make_unique<T>();
    PrepareComponent(*component);
    init(*component);
    return static_cast<T*>(AttachComponent(std::move(component)));
}

template <class T> T* SceneObject::GetComponent() const {
    bool hit;
    void* cached = CachedComponent(&kTypeTag<T>, hit);
    if (hit) return static_cast<T*>(cached);
    T* found = nullptr;
    for (const auto& c : _components)
        if (c->IsAlive())
            if (auto* t = dynamic_cast<T*>(c.get())) {
                found = t;
                break;
            }
    RememberComponent(&kTypeTag<T>, const_cast<void*>(static_cast<const void*>(found)));
    return found;
}

template <class T> std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : _components)
        if (c->IsAlive())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T> T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!IsAlive() || (!includeInactive && !_activeInHierarchy)) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : _children)
        if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T> std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!IsAlive() || (!includeInactive && !_activeInHierarchy)) return out;
    out = GetComponents<T>();
    for (const auto& child : _children) {
        auto sub = child->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <class T> T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->_parent)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace Engine
