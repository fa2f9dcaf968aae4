#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/DebugConsole.h"
#include "engine/Input.h"
#include "engine/ObjectTemplate.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

namespace Engine {

class PreferenceStore;

/// A facility that joins the frame step (tweens, physics, audio, rendering ...).
/// Created on first use through Runtime::GetModule<T>() and owned by the runtime.
class RuntimeModule {
public:
    virtual ~RuntimeModule() = default;
    /// After the components' FixedUpdate, once per fixed step (seconds).
    virtual void FixedUpdate(float /*dt*/) {}
    /// After FixedUpdate of every module; physics steps and reports contacts here.
    virtual void PhysicsStep(float /*dt*/) {}
    /// After Update and routines (scaled and real frame time).
    virtual void Update(float /*dt*/, float /*unscaledDt*/) {}
    /// After the components' LateUpdate.
    virtual void LateUpdate(float /*dt*/, float /*unscaledDt*/) {}
    /// Last, desktop only.
    virtual void Render() {}
    /// A tree is about to be destroyed; everything in it is still alive and readable. What a
    /// module reports here (physics: the trigger exits the destroy causes) is heard while a
    /// listener may still move a live object out of the tree.
    virtual void BeforeDestroy(SceneObject& /*root*/) {}
};

/// Raised for a scene name that matches no registered scene.
struct SceneLoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The host runtime: owns the scenes, the clock, input, the preference store, resources and
/// modules, and runs the frame step. One runtime is current at a time (the newest); creating
/// one resets every registered static (see StaticReset).
///
/// Frame step, in order: input; pending scene activation; Start; fixed steps (FixedUpdate,
/// module FixedUpdate, physics); Update; routines; module Update (tweens); LateUpdate and module
/// LateUpdate; deferred destruction; render.
class Runtime {
public:
    struct Options {
        bool headless = true;
        std::uint32_t seed = 0;
        /// Path of the preference store; empty keeps it in memory.
        std::string prefsPath;
        /// Folder of the packaged resources; empty uses $ROPETEAM_ASSET_DIR or the built-in path.
        std::string assetDir;
    };

    Runtime();
    explicit Runtime(Options options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    /// The current runtime. Precondition: one exists.
    static Runtime& Current();
    static bool HasCurrent();

    void Step(float dt);
    /// Steps n frames of dt each.
    void StepFrames(int n, float dt = 1.0f / 60.0f);

    const Options& GetOptions() const { return _options; }
    bool IsHeadless() const { return _options.headless; }
    Time& GetTime() { return _time; }
    Input& GetInput() { return _input; }
    PreferenceStore& Prefs() { return *_prefs; }
    Resources& GetResources() { return _resources; }
    DebugConsole& Console() { return _console; }
    Application& App() { return _application; }

    // Objects ------------------------------------------------------------------------------
    /// A new root object in the active scene.
    SceneObject* CreateObject(std::string name);
    /// Builds the template under parent (or as a root), then runs creation steps.
    SceneObject* Instantiate(const ObjectTemplate& t, Transform* parent = nullptr);
    /// Builds the template at a world pose under parent (or as a root).
    SceneObject* Instantiate(const ObjectTemplate& t, const glm::vec3& position, const glm::quat& rotation,
                             Transform* parent = nullptr);
    /// Instantiates and returns the first T on the new object (or its children).
    template <class T>
    T* Instantiate(const ObjectTemplate& t, Transform* parent = nullptr) {
        SceneObject* o = Instantiate(t, parent);
        return o ? o->GetComponentInChildren<T>(true) : nullptr;
    }
    /// Marks at once (no further callbacks, Refs read empty) and frees at the end of the step.
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    void Destroy(Asset* asset) { _resources.Unload(asset); }
    /// Moves a root object into the scene that survives scene changes.
    void MarkPersistent(SceneObject* object);

    /// Every live component of type T, in creation order.
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : _components)
            if (c && (includeInactive || c->IsActiveAndEnabled()))
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        for (Component* c : _components)
            if (c && (includeInactive || c->IsActiveAndEnabled()))
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }

    // Scenes -------------------------------------------------------------------------------
    using SceneBuilder = std::function<void(Scene&)>;
    /// The first registered scene is the one the app boots into.
    void RegisterScene(const std::string& name, SceneBuilder build);
    bool HasScene(const std::string& name) const { return _sceneBuilders.count(name) != 0; }
    const std::string& FirstSceneName() const { return _firstScene; }
    Scene& ActiveScene() { return *_activeScene; }
    Scene& PersistentScene() { return *_persistentScene; }
    /// Replaces the active scene at once. Throws SceneLoadError for an unknown name.
    void LoadScene(const std::string& name);
    /// Starts a background load; the new scene replaces the current one during a later step
    /// once activation is allowed. Throws SceneLoadError for an unknown name.
    std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
    /// Frames a background load takes before it may activate.
    void SetBackgroundLoadFrames(int frames) { _backgroundLoadFrames = frames < 1 ? 1 : frames; }

    // Modules ------------------------------------------------------------------------------
    template <class T>
    T& GetModule() {
        auto it = _moduleIndex.find(typeid(T));
        if (it != _moduleIndex.end()) return static_cast<T&>(*_modules[it->second]);
        _modules.push_back(std::make_unique<T>());
        _moduleIndex.emplace(typeid(T), _modules.size() - 1);
        return static_cast<T&>(*_modules.back());
    }
    template <class T>
    T* FindModule() {
        auto it = _moduleIndex.find(typeid(T));
        return it == _moduleIndex.end() ? nullptr : static_cast<T*>(_modules[it->second].get());
    }

    // Routines (used by Component) ----------------------------------------------------------
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutinesOf(const Component& owner);
    size_t RunningRoutineCount() const;

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    struct RunningRoutine {
        Routine::Handle handle;
        Ref<Component> owner;
        std::uint64_t id;
        long long suspendedFrame;
        bool stopped;
    };

    // Creation, activation and destruction, called by SceneObject and Component.
    void OnComponentAttached(Component& c);
    void RunCreation(SceneObject& root);
    void CreateComponent(Component& c);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void SetObjectActive(SceneObject& o, bool active);
    void DestroyTree(SceneObject& o);
    void DestroyComponentNow(Component& c);
    /// Marks a component dying and runs its OnDestroy; the caller releases its identity.
    void RetireComponent(Component& c);
    void RequireScene(const std::string& name) const;
    bool IsBuilding() const { return _buildDepth > 0; }
    void BeginBuild() { ++_buildDepth; }
    void EndBuild();
    SceneObject* InstantiateWith(const ObjectTemplate& t, Transform* parent, const glm::vec3* position,
                                 const glm::quat* rotation);
    void DetachFromContainer(SceneObject& o, std::unique_ptr<SceneObject>& out);
    void RefreshHierarchyActive(SceneObject& o);
    void SetSceneRecursive(SceneObject& o, Scene* scene);

    void RunStarts();
    void RunFixedSteps();
    void RunRoutines();
    void ResumeRoutine(size_t index);
    void FreeDestroyed();
    void ActivatePendingScene();
    void ReplaceActiveScene(const std::string& name);
    void FreeAll();

    Options _options;
    Time _time;
    Input _input;
    std::unique_ptr<PreferenceStore> _prefs;
    Resources _resources;
    DebugConsole _console;
    Application _application;

    std::unique_ptr<Scene> _activeScene;
    std::unique_ptr<Scene> _persistentScene;
    std::vector<std::unique_ptr<Scene>> _retiredScenes;
    std::map<std::string, SceneBuilder> _sceneBuilders;
    std::string _firstScene;
    std::vector<std::shared_ptr<SceneLoad>> _pendingLoads;
    int _backgroundLoadFrames = 3;

    std::vector<Component*> _components;   // creation order; nulled when destroyed
    std::vector<Ref<Component>> _startQueue, _startBatch;
    std::vector<Ref<SceneObject>> _pendingCreation;  // roots built while _buildDepth > 0
    std::vector<SceneObject*> _deadObjects;
    std::vector<Component*> _deadComponents;
    bool _componentsHaveHoles = false;

    std::vector<RunningRoutine> _routines;
    std::uint64_t _nextRoutineId = 0;
    int _buildDepth = 0;

    std::vector<std::unique_ptr<RuntimeModule>> _modules;
    std::map<std::type_index, size_t> _moduleIndex;

    Runtime* _previous = nullptr;
};

}  // namespace Engine
