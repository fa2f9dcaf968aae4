#pragma once
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class SceneObject;
class Runtime;

/// A loaded scene: a name and the root objects it owns.
class Scene {
public:
    Scene(Runtime& runtime, std::string name) : _runtime(runtime), _name(std::move(name)) {}
    ~Scene();
    const std::string& Name() const { return _name; }
    size_t RootCount() const { return _roots.size(); }
    SceneObject& Root(size_t index) const { return *_roots[index]; }
    /// Live root object by name, or nullptr.
    SceneObject* FindRoot(const std::string& name) const;
    Runtime& GetRuntime() const { return _runtime; }

private:
    friend class Runtime;
    friend class SceneObject;
    friend class Transform;
    Runtime& _runtime;
    std::string _name;
    std::vector<std::unique_ptr<SceneObject>> _roots;
};

/// A background scene load. Progress rises towards 0.9 while loading, holds there until
/// activation is allowed, and the load is done only once the new scene is active.
class SceneLoad {
public:
    explicit SceneLoad(std::string name) : _sceneName(std::move(name)) {}
    const std::string& SceneName() const { return _sceneName; }
    float Progress() const { return _progress; }
    bool IsDone() const { return _done; }
    bool AllowActivation() const { return _allowActivation; }
    void SetAllowActivation(bool allow) { _allowActivation = allow; }

private:
    friend class Runtime;
    std::string _sceneName;
    float _progress = 0.0f;
    int _framesLoaded = 0;
    bool _allowActivation = true;
    bool _done = false;
};

}  // namespace Engine
