#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/DebugConsole.h"
#include "engine/Input.h"
#include "engine/ObjectTemplate.h"
#include "engine/ParkedTree.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/StaticReset.h"
#include "engine/Time.h"

namespace Engine {

class PreferenceStore;

/// Where a module runs among the others in every phase of the frame step. The order is fixed
/// (the enum's order; modules of one phase in the order they were first used), so what a
/// module sees never depends on which module happened to be created first.
enum class ModulePhase { Tweens = 0, Physics = 1, Animation = 2, Audio = 3, Render = 4, Other = 5 };

/// A facility that joins the frame step (tweens, physics, audio, rendering ...).
/// Created on first use through Runtime::GetModule<T>() and owned by the runtime.
class RuntimeModule {
public:
    virtual ~RuntimeModule() = default;
    /// Read once, when the module is created.
    virtual ModulePhase Phase() const { return ModulePhase::Other; }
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

/// Sees every frame step from outside it (the replay recorder and player). Not owned by the
/// runtime; it must outlive its registration.
class StepObserver {
public:
    virtual ~StepObserver() = default;
    /// Before anything of the step runs, with dt as passed to Step.
    virtual void BeforeStep(float /*dt*/) {}
    /// After the step's last phase.
    virtual void AfterStep(float /*dt*/) {}
};

/// Raised for a scene name that matches no registered scene.
struct SceneLoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The host runtime: owns the scenes, the clock, input, the preference store, resources and
/// modules, and runs the frame step. One runtime is current at a time (the newest). Creating
/// one resets every registered static; ending it puts back what was there before it (see
/// StaticReset), so a nested runtime leaves the outer one's statics alone.
///
/// The frame step, Step(dt), and what a callback may do
/// ======================================================
/// Phases, in order. Modules run inside a phase in ModulePhase order (tweens, physics,
/// animation, audio, render, other), whatever order they were created in.
///
/// | # | Phase              | Callbacks run                                                  |
/// |---|--------------------|----------------------------------------------------------------|
/// | 1 | input              | (input state for this frame is read)                           |
/// | 2 | scene activation   | a background load that may activate replaces the active scene: |
/// |   |                    | OnDisable/OnDestroy of the old, OnCreate/OnEnable of the new   |
/// | 3 | start              | Start of components enabled before this phase                  |
/// | 4 | fixed steps        | per 0.02 s: FixedUpdate; module FixedUpdate (fixed tweens);    |
/// |   |                    | module PhysicsStep (physics, OnTriggerEnter/Exit)              |
/// | 5 | update             | Update, in creation order                                      |
/// | 6 | routines           | routine bodies and WaitUntil conditions, in start order        |
/// | 7 | module update      | tweens (their callbacks), audio                                |
/// | 8 | late update        | LateUpdate (animator, IK); module LateUpdate (late tweens)     |
/// | 9 | free               | memory of everything destroyed this step is released           |
/// |10 | render             | desktop only                                                   |
///
/// Event listeners run inside whichever callback raises the event, at once.
///
/// | A callback may ...        | It takes effect                                             |
/// |---------------------------|-------------------------------------------------------------|
/// | Destroy an object/compo-  | at once: no further callbacks, Refs read empty, OnDisable/  |
/// | nent (even itself)        | OnDestroy run now; memory is freed in phase 9               |
/// | CreateObject/AddComponent | OnCreate/OnEnable at once (or at the end of a template or   |
/// |                           | scene build); Start in phase 3 of the next step (this step's|
/// |                           | if phase 3 has not run yet); Update from the next phase 5   |
/// | Instantiate a template    | the whole tree is built, then OnCreate in hierarchy order   |
/// | Add to a dying object     | refused with a warning: a child or component put under an   |
/// |                           | object being destroyed is never created; SetParent under it |
/// |                           | leaves the object where it was                              |
/// | SetActive / SetEnabled    | at once (OnEnable/OnDisable now); deactivating ends the     |
/// |                           | object's routines                                           |
/// | LoadScene                 | at once: the old scene is destroyed, the new one is built   |
/// | LoadSceneAsync            | the new scene replaces the old in phase 2 of a later step   |
/// | Subscribe to an event     | from the next raise (a raise in progress keeps its list)    |
/// | Unsubscribe               | from the next raise; a bound listener whose owner is        |
/// |                           | destroyed is never called again                             |
/// | StartRoutine              | runs at once up to its first wait; resumes from phase 6 of  |
/// |                           | the next step                                               |
/// | Throw                     | the exception is caught around that one callback, logged as |
/// |                           | "<kind> failed on '<object>': <what>"; the step goes on     |
///
/// Every callback the runtime makes (hooks, listeners, routines, WaitUntil conditions, tween
/// and animation callbacks, template and scene builds) is guarded this way (RunGuarded in
/// CallbackGuard.h). A template that throws while being built is destroyed (Instantiate
/// returns nullptr); a scene build that throws keeps what it built.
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

    /// One frame step of dt seconds (see the table above). A negative, NaN or infinite dt
    /// counts as 0: no time passes.
    void Step(float dt);
    /// Steps n frames of dt each.
    void StepFrames(int n, float dt = 1.0f / 60.0f);
    /// The one observer of frame steps (nullptr: none).
    void SetStepObserver(StepObserver* observer) { _stepObserver = observer; }
    StepObserver* GetStepObserver() const { return _stepObserver; }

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

    // Parked trees (see ParkedTree): a template built once and placed again and again -------
    /// Builds the template into `into` (freeing what it held) as a parked tree: the whole tree
    /// is made, but no creation step runs and no identity is taken, so everything made later
    /// gets the same ids as if this build had not happened. The build must not look up, nor
    /// keep Refs to, the objects it makes (they have no identity yet), nor make objects outside
    /// its tree. False (into left empty, logged) when the build throws or breaks that rule.
    bool BuildParked(const ObjectTemplate& t, ParkedTree& into);
    /// Puts a parked tree under parent (or as a root of the active scene) as Instantiate puts a
    /// fresh copy of its template: the identities are taken in the order its build made the
    /// parts, every value the build set is as it left it, then the creation steps run (at the
    /// end of the build in progress, if any). Returns the root, or nullptr (logged) when the
    /// tree is not parked or the parent is being destroyed.
    SceneObject* Unpark(ParkedTree& tree, Transform* parent);
    /// Destroys the tree's root as Destroy does (the same callbacks in the same order, Refs read
    /// empty, identities released in the same order) but keeps its memory: once this step ends
    /// the tree is parked again. What was added to it since it was unparked is destroyed for
    /// good. A tree that lost one of its own parts (destroyed, or moved out of it) is destroyed
    /// whole instead and `tree` is left empty. Nothing happens to a tree that is not live.
    void Park(ParkedTree& tree);
    void Destroy(Component* component);
    void Destroy(Asset* asset) { _resources.Unload(asset); }
    /// Moves a root object into the scene that survives scene changes.
    void MarkPersistent(SceneObject* object);

    /// Every live component of type T: created ones in creation order, then, with
    /// includeInactive, those never created yet (on objects that were never active, or inside
    /// a build in progress) in hierarchy order.
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : _components)
            if (c && c->IsAlive() && (includeInactive || c->IsActiveAndEnabled()))
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        if (includeInactive)
            ForEachUncreated([&out](Component& c) {
                if (auto* t = dynamic_cast<T*>(&c)) out.push_back(t);
                return false;
            });
        return out;
    }
    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        for (Component* c : _components)
            if (c && c->IsAlive() && (includeInactive || c->IsActiveAndEnabled()))
                if (auto* t = dynamic_cast<T*>(c)) return t;
        T* found = nullptr;
        if (includeInactive)
            ForEachUncreated([&found](Component& c) {
                found = dynamic_cast<T*>(&c);
                return found != nullptr;
            });
        return found;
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
    /// The module of type T, created on first use (see ModulePhase for the order they run in).
    template <class T>
    T& GetModule() {
        if (T* found = FindModule<T>()) return *found;
        auto module = std::make_unique<T>();
        T& raw = *module;
        AddModule(ModuleSlot<T>(), std::move(module));
        return raw;
    }
    template <class T>
    T* FindModule() {
        const std::size_t slot = ModuleSlot<T>();
        return slot < _moduleSlots.size() ? static_cast<T*>(_moduleSlots[slot]) : nullptr;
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
    friend class ParkedTree;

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
    // Ends a build on every path, a throwing build included.
    struct BuildScope {
        Runtime& runtime;
        explicit BuildScope(Runtime& r) : runtime(r) { runtime.BeginBuild(); }
        ~BuildScope() { runtime.EndBuild(); }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;
    };
    /// Calls visit on every live component that was never created; stops when visit returns true.
    void ForEachUncreated(const std::function<bool(Component&)>& visit) const;
    // Modules are asked for many times a frame (the camera's projection, a canvas's scale): a
    // small number per module type, the same in every runtime, makes finding one an array read.
    static std::size_t NextModuleSlot();
    template <class T> static std::size_t ModuleSlot() {
        static const std::size_t slot = NextModuleSlot();
        return slot;
    }
    void AddModule(std::size_t slot, std::unique_ptr<RuntimeModule> module);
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
    /// Takes the trees parked this step back out of the scene (step 2 of FreeDestroyed).
    void TakeBackParked();
    /// Frees what was added to a tree parked this step, once it holds its root again.
    void StripParked(ParkedTree& tree);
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
    // Where in _components the components that may have a per-frame hook sit, for each of
    // Update, LateUpdate and FixedUpdate: the frame's walks visit those, in the same order,
    // instead of touching every component of the scene. Kept up to date as components are
    // created (appended), destroyed (a hole, skipped) and compacted away; made again on the
    // next walk when the list is cleared or a component shows it has no such hook.
    struct HookIndex {
        std::vector<std::uint32_t> at;
        std::uint64_t madeFor = 0;
    };
    HookIndex _updateIndex, _lateUpdateIndex, _fixedUpdateIndex;
    std::uint64_t _componentsVersion = 1;  // moves on with every change to _components
    template <class Skip, class Call>
    void WalkHooks(HookIndex& index, Skip skip, Call call);
    std::vector<Ref<Component>> _startQueue, _startBatch;
    std::vector<Ref<SceneObject>> _pendingCreation;  // roots built while _buildDepth > 0
    std::vector<SceneObject*> _deadObjects;
    // Objects whose active state is being switched, innermost switch on top (see RefreshHierarchyActive).
    std::vector<SceneObject*> _activeScratch;
    std::vector<Component*> _deadComponents;
    // Trees parked this step; at its end each root is taken out of the scene into its entry
    // and handed to its tree (or freed, when the tree itself went meanwhile).
    struct Parking {
        ParkedTree* tree;
        std::unique_ptr<SceneObject> root;
    };
    std::vector<Parking> _parking;
    // Nodes of trees being destroyed, innermost destroy on top (a callback may destroy more).
    std::vector<SceneObject*> _destroyScratch;
    bool _componentsHaveHoles = false;

    std::vector<RunningRoutine> _routines;
    std::uint64_t _nextRoutineId = 0;
    int _buildDepth = 0;
    StepObserver* _stepObserver = nullptr;

    std::vector<std::unique_ptr<RuntimeModule>> _modules;  // ModulePhase order, then first use
    std::vector<ModulePhase> _modulePhases;                // parallel to _modules
    std::vector<RuntimeModule*> _moduleSlots;  // by ModuleSlot<T>(); nullptr: not made yet

    Runtime* _previous = nullptr;  // the runtime that was current before this one
    Runtime* _next = nullptr;      // the one made while this one was current
    StaticReset::Scope _statics;
};

}  // namespace Engine
