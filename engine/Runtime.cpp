#include "engine/Runtime.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/StaticReset.h"

#ifndef ROPETEAM_ASSET_DIR
#define ROPETEAM_ASSET_DIR "assets"
#endif

namespace Engine {
namespace {
Runtime* g_current = nullptr;
constexpr double kMaxFrameForFixedSteps = 1.0 / 3.0;  // a stall must not snowball into physics steps

// A walk's own range on a kept stack of nodes: cut back to where it began when the walk ends,
// whatever the callbacks it made pushed above it meanwhile.
struct StackRange {
    std::vector<SceneObject*>& stack;
    size_t size;
    ~StackRange() { stack.resize(size); }
};
}  // namespace

namespace detail {
double GameTimeNow() { return Runtime::Current().GetTime().GameTime(); }
double RealTimeNow() { return Runtime::Current().GetTime().RealTime(); }
}  // namespace detail

Runtime::Runtime() : Runtime(Options{}) {}

Runtime::Runtime(Options options) : _options(std::move(options)) {
    _previous = g_current;
    if (_previous) _previous->_next = this;
    g_current = this;
    _statics = StaticReset::Enter();
    Random::InitState(_options.seed);

    _prefs = _options.prefsPath.empty() ? PreferenceStore::OpenInMemory() : PreferenceStore::OpenFile(_options.prefsPath);

    std::string assets = _options.assetDir;
    const char* source = "the runtime options";
    if (assets.empty())
        if (const char* env = std::getenv("ROPETEAM_ASSET_DIR"); env && *env) {
            assets = env;
            source = "ROPETEAM_ASSET_DIR";
        }
    if (assets.empty()) {
        assets = ROPETEAM_ASSET_DIR;
        source = "the build";
    }
    // Said once here: otherwise every asset would quietly fall back to its defaults.
    if (std::error_code ec; !std::filesystem::is_directory(assets, ec)) {
        Log::Warning("resources: the asset folder " + assets + " (from " + source +
                     ") does not exist; every asset falls back to its defaults");
    }
    _resources.SetRoot(assets);

    if (_options.headless)
        _application.SetUrlOpener([](const std::string& url) {
            Log::Info("Open URL: " + url);
            return true;
        });

    _activeScene = std::make_unique<Scene>(*this, "Untitled");
    _persistentScene = std::make_unique<Scene>(*this, "Persistent");
}

Runtime::~Runtime() {
    FreeAll();
    _modules.clear();
    _moduleSlots.clear();
    _modulePhases.clear();
    if (_next) {
        // A newer runtime is still alive: the statics are its own. It puts back what was
        // there before this one when it ends.
        _next->_statics = std::move(_statics);
        _next->_previous = _previous;
        if (_previous) _previous->_next = _next;
        return;
    }
    StaticReset::Leave(std::move(_statics), _previous == nullptr);
    if (_previous) _previous->_next = nullptr;
    g_current = _previous;
}

Runtime& Runtime::Current() {
    if (!g_current) {
        Log::Error("No runtime exists");
        std::abort();
    }
    return *g_current;
}
bool Runtime::HasCurrent() { return g_current != nullptr; }

void Runtime::FreeAll() {
    for (Scene* scene : {_activeScene.get(), _persistentScene.get()})
        if (scene)
            for (size_t i = 0; i < scene->_roots.size(); ++i) DestroyTree(*scene->_roots[i]);
    for (auto& r : _routines)
        if (r.handle) r.handle.destroy();
    _routines.clear();
    // Trees parked in this last step stay where they are and go with their scenes.
    for (Parking& p : _parking)
        if (p.tree) {
            p.tree->_state = ParkedTree::State::Empty;
            p.tree->_tree = nullptr;
            p.tree->_runtime = nullptr;
        }
    _parking.clear();
    _deadObjects.clear();
    _deadComponents.clear();
    _retiredScenes.clear();
    _activeScene.reset();
    _persistentScene.reset();
    _components.clear();
    ++_componentsVersion;
}

// Frame step -------------------------------------------------------------------------------

namespace {
// Runs fn on every module in order. A module first used inside a call is inserted in phase
// order, possibly before the one running: the walk goes on after the one that ran, so no
// module runs twice in a step (a pointer press handled twice, say).
template <class Fn>
void ForEachModule(std::vector<std::unique_ptr<RuntimeModule>>& modules, Fn&& fn) {
    for (size_t i = 0; i < modules.size(); ++i) {
        RuntimeModule* m = modules[i].get();
        fn(*m);
        if (i < modules.size() && modules[i].get() == m) continue;
        for (size_t j = 0; j < modules.size(); ++j)
            if (modules[j].get() == m) {
                i = j;
                break;
            }
    }
}
}  // namespace

void Runtime::Step(float dt) {
    if (_stepObserver) _stepObserver->BeforeStep(dt);
    if (!(dt >= 0.0f) || !std::isfinite(dt)) dt = 0.0f;
    ++_time._frameCount;
    _time._unscaledDeltaTime = dt;
    _time._deltaTime = dt * _time._timeScale;
    _time._gameTime += _time._deltaTime;
    _time._realTime += dt;

    _input.BeginFrame();
    ActivatePendingScene();
    RunStarts();
    RunFixedSteps();

    WalkHooks(_updateIndex, [](const Component& c) { return c._noUpdate; },
              [this](Component& c) { RunHook(c, "Update", [&c] { c.Update(); }); });
    RunRoutines();
    ForEachModule(_modules, [&](RuntimeModule& m) {
        RunGuardedNamed("runtime", "Module update", [&] { m.Update(_time._deltaTime, dt); });
    });
    WalkHooks(_lateUpdateIndex, [](const Component& c) { return c._noLateUpdate; },
              [this](Component& c) { RunHook(c, "LateUpdate", [&c] { c.LateUpdate(); }); });
    ForEachModule(_modules, [&](RuntimeModule& m) {
        RunGuardedNamed("runtime", "Module late update", [&] { m.LateUpdate(_time._deltaTime, dt); });
    });

    FreeDestroyed();
    _prefs->Tick();  // hands coalesced saves to the store's helper thread about once a second
    if (!_options.headless)
        ForEachModule(_modules, [&](RuntimeModule& m) { RunGuardedNamed("runtime", "Render", [&] { m.Render(); }); });
    if (_stepObserver) _stepObserver->AfterStep(dt);
}

template <class Skip, class Call>
void Runtime::WalkHooks(HookIndex& index, Skip skip, Call call) {
    if (index.madeFor != _componentsVersion) {
        index.at.clear();
        for (size_t i = 0; i < _components.size(); ++i)
            if (_components[i] && !skip(*_components[i])) index.at.push_back(static_cast<std::uint32_t>(i));
        index.madeFor = _componentsVersion;
    }
    // As a walk over all of _components as they stand now: what is added meanwhile waits for the
    // next frame (it has not started), what is destroyed meanwhile is skipped. The list is compacted only after the
    // frame's walks (FreeDestroyed), so the indices hold for the whole walk. By position, not
    // by iterator: a component made meanwhile may grow the index's buffer.
    for (size_t k = 0; k < index.at.size(); ++k) {
        Component* c = _components[index.at[k]];
        if (c && c->_enableCalled && c->_started && !skip(*c)) {
            call(*c);
            if (skip(*c)) ++_componentsVersion;  // it has no such hook: leave it out from now on
        }
    }
}

void Runtime::StepFrames(int n, float dt) {
    for (int i = 0; i < n; ++i) Step(dt);
}

void Runtime::RunStarts() {
    _startBatch.clear();
    std::swap(_startBatch, _startQueue);
    for (const Ref<Component>& ref : _startBatch) {
        Component* c = ref.Get();
        if (!c) continue;
        c->_startQueued = false;
        if (c->_enableCalled && !c->_started) {
            c->_started = true;
            RunHook(*c, "Start", [c] { c->Start(); });
        }
    }
}

void Runtime::RunFixedSteps() {
    const double step = _time._fixedDeltaTime;
    if (step <= 0.0) return;
    _time._fixedAccumulator = std::min(_time._fixedAccumulator + _time._deltaTime, kMaxFrameForFixedSteps);
    // The small tolerance keeps 0.02 s frames from missing steps to rounding.
    while (_time._fixedAccumulator + 1e-7 >= step) {
        _time._fixedAccumulator -= step;
        _time._inFixedStep = true;
        WalkHooks(_fixedUpdateIndex, [](const Component& c) { return c._noFixedUpdate; },
                  [this](Component& c) { RunHook(c, "FixedUpdate", [&c] { c.FixedUpdate(); }); });
        const float fixedDt = static_cast<float>(step);
        ForEachModule(_modules, [&](RuntimeModule& m) {
            RunGuardedNamed("runtime", "Module fixed update", [&] { m.FixedUpdate(fixedDt); });
        });
        ForEachModule(_modules, [&](RuntimeModule& m) {
            RunGuardedNamed("runtime", "Physics step", [&] { m.PhysicsStep(fixedDt); });
        });
        _time._inFixedStep = false;
    }
    if (_time._fixedAccumulator < 0.0) _time._fixedAccumulator = 0.0;
}

// Routines ---------------------------------------------------------------------------------

RoutineHandle Runtime::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (!owner.IsAlive() || !owner.GetObject().ActiveInHierarchy()) {
        Log::Warning("Routine not started: '" + owner.GetObject().Name() + "' is inactive");
        h.destroy();
        return {};
    }
    const std::uint64_t id = ++_nextRoutineId;
    _routines.push_back(RunningRoutine{h, Ref<Component>(owner), id, _time._frameCount, false});
    ResumeRoutine(_routines.size() - 1);
    return RoutineHandle{id};
}

void Runtime::ResumeRoutine(size_t index) {
    // The vector may grow while the routine runs; keep only the handle and index.
    Routine::Handle h = _routines[index].handle;
    h.promise().wait = {};
    h.resume();
    RunningRoutine& r = _routines[index];
    r.suspendedFrame = _time._frameCount;
    if (h.done()) r.stopped = true;
    if (std::exception_ptr error = std::exchange(h.promise().error, nullptr))
        RunGuarded(r.owner.Get(), "Routine", [&] { std::rethrow_exception(error); });
}

void Runtime::StopRoutine(RoutineHandle handle) {
    for (auto& r : _routines)
        if (r.id == handle.id) r.stopped = true;
}

void Runtime::StopRoutinesOf(const Component& owner) {
    const ObjectId id = owner.Id();
    for (auto& r : _routines)
        if (r.owner.Id() == id) r.stopped = true;
}

size_t Runtime::RunningRoutineCount() const {
    return static_cast<size_t>(std::count_if(_routines.begin(), _routines.end(), [](const RunningRoutine& r) {
        return !r.stopped && r.owner;
    }));
}

void Runtime::RunRoutines() {
    for (size_t i = 0, n = _routines.size(); i < n; ++i) {
        RunningRoutine& r = _routines[i];
        if (r.stopped) continue;
        Component* owner = r.owner.Get();
        if (!owner || !owner->GetObject().ActiveInHierarchy()) {
            r.stopped = true;
            continue;
        }
        if (r.suspendedFrame >= _time._frameCount) continue;  // waited inside this very step
        const RoutineWait& wait = r.handle.promise().wait;
        bool ready = true;
        switch (wait.kind) {
            case RoutineWait::Kind::None:
            case RoutineWait::Kind::Frame: break;
            case RoutineWait::Kind::Seconds: ready = _time._gameTime + 1e-9 >= wait.until; break;
            case RoutineWait::Kind::RealSeconds: ready = _time._realTime + 1e-9 >= wait.until; break;
            case RoutineWait::Kind::Until:
                if (wait.predicate && !RunGuarded(owner, "WaitUntil condition", [&] { ready = wait.predicate(); })) {
                    // A condition that throws would throw again every step: the routine ends.
                    _routines[i].stopped = true;
                    continue;
                }
                break;
        }
        // The predicate may have stopped this routine or destroyed its owner.
        if (ready && !_routines[i].stopped && _routines[i].owner) ResumeRoutine(i);
    }
}

// Objects ----------------------------------------------------------------------------------

SceneObject* Runtime::CreateObject(std::string name) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* raw = object.get();
    raw->_scene = _activeScene.get();
    _activeScene->_roots.push_back(std::move(object));
    return raw;
}

void Runtime::EndBuild() {
    if (--_buildDepth > 0) return;
    std::vector<Ref<SceneObject>> pending;
    pending.swap(_pendingCreation);
    for (const auto& ref : pending)
        if (SceneObject* o = ref.Get()) RunCreation(*o);
}

SceneObject* Runtime::Instantiate(const ObjectTemplate& t, Transform* parent) {
    return InstantiateWith(t, parent, nullptr, nullptr);
}

SceneObject* Runtime::Instantiate(const ObjectTemplate& t, const glm::vec3& position, const glm::quat& rotation,
                                  Transform* parent) {
    return InstantiateWith(t, parent, &position, &rotation);
}

SceneObject* Runtime::InstantiateWith(const ObjectTemplate& t, Transform* parent, const glm::vec3* position,
                                      const glm::quat* rotation) {
    SceneObject* o = parent ? parent->Object().CreateChild(t.Name()) : CreateObject(t.Name());
    if (!o->IsAlive()) return nullptr;  // under a dying parent: nothing to build
    {
        BuildScope build(*this);
        _pendingCreation.push_back(Ref<SceneObject>(o));
        // Half a tree would run creation steps that expect the rest: a failed build goes.
        if (!RunGuarded(o, "Template build", [&] { t.Build(*o); })) Destroy(o);
        // The pose is set after the build, which may have written local values of its own.
        else if (position && o->IsAlive()) o->GetTransform().SetPositionAndRotation(*position, *rotation);
    }
    return o->IsAlive() ? o : nullptr;
}

void Runtime::OnComponentAttached(Component& c) {
    if (!c.IsAlive()) return;  // made by a parked build: it is created when unparked
    SceneObject& o = c.GetObject();
    if (IsBuilding()) {
        _pendingCreation.push_back(Ref<SceneObject>(&o));
        return;
    }
    if (o.ActiveInHierarchy() && !o._dying) CreateComponent(c);
}

void Runtime::RunCreation(SceneObject& o) {
    if (!o.IsAlive() || !o.ActiveInHierarchy()) return;
    for (size_t i = 0; i < o._components.size(); ++i) {
        Component& c = *o._components[i];
        if (!c._created && !c._dying) CreateComponent(c);
        if (!o.IsAlive() || !o.ActiveInHierarchy()) return;
    }
    for (size_t i = 0; i < o._children.size(); ++i) RunCreation(*o._children[i]);
}

void Runtime::CreateComponent(Component& c) {
    if (c._dying || c.GetObject()._dying) return;  // would be freed while listed
    c._created = true;
    c._listIndex = _components.size();
    _components.push_back(&c);
    // The hook indices grow with the list, so that remaking one never allocates in a frame.
    if (_updateIndex.at.capacity() < _components.capacity()) {
        for (HookIndex* index : {&_updateIndex, &_lateUpdateIndex, &_fixedUpdateIndex})
            index->at.reserve(_components.capacity());
    }
    // An index made for the list as it was takes the newcomer at its end, as a remake would:
    // placing a chunk of hundreds of components never walks the whole scene again.
    const std::uint64_t before = _componentsVersion++;
    const auto append = [&](HookIndex& index, bool skip) {
        if (index.madeFor != before) return;
        if (!skip) index.at.push_back(static_cast<std::uint32_t>(c._listIndex));
        index.madeFor = _componentsVersion;
    };
    append(_updateIndex, c._noUpdate);
    append(_lateUpdateIndex, c._noLateUpdate);
    append(_fixedUpdateIndex, c._noFixedUpdate);
    RunHook(c, "OnCreate", [&c] { c.OnCreate(); });
    if (c.IsAlive() && c._enabled && !c._enableCalled && c.GetObject().ActiveInHierarchy()) EnableComponent(c);
}

void Runtime::EnableComponent(Component& c) {
    c._enableCalled = true;
    RunHook(c, "OnEnable", [&c] { c.OnEnable(); });
    if (c.IsAlive() && !c._started && !c._startQueued) {
        c._startQueued = true;
        _startQueue.push_back(Ref<Component>(&c));
    }
}

void Runtime::DisableComponent(Component& c) {
    c._enableCalled = false;
    RunHook(c, "OnDisable", [&c] { c.OnDisable(); });
}

void Runtime::SetObjectActive(SceneObject& o, bool active) {
    if (o._dying || o._activeSelf == active) return;
    o._activeSelf = active;
    RefreshHierarchyActive(o);
}

void Runtime::RefreshHierarchyActive(SceneObject& o) {
    const bool parentActive = !o._parent || o._parent->_activeInHierarchy;
    const bool now = o._activeSelf && parentActive;
    if (now == o._activeInHierarchy) return;

    // Flip the whole subtree first, so callbacks see a consistent hierarchy. The nodes go on a
    // kept stack (a callback switching other objects nests above this range and pops its own),
    // so switching a pooled object on and off allocates nothing.
    const size_t first = _activeScratch.size();
    const StackRange pop{_activeScratch, first};
    auto collect = [&](auto& self, SceneObject& node) -> void {
        if (node._dying || (!node._activeSelf && &node != &o)) return;
        node._activeInHierarchy = now;
        _activeScratch.push_back(&node);
        for (auto& child : node._children) self(self, *child);
    };
    collect(collect, o);

    const size_t end = _activeScratch.size();
    for (size_t n = first; n < end; ++n) {
        SceneObject* node = _activeScratch[n];
        if (node->_dying || node->_activeInHierarchy != now) continue;
        for (size_t i = 0; i < node->_components.size(); ++i) {
            Component& c = *node->_components[i];
            if (c._dying) continue;
            if (now) {
                // Inside a build, creation waits for the end of the build (the rest of the
                // tree may not exist yet); the build's pending list covers this object.
                if (!c._created) {
                    if (IsBuilding()) continue;
                    CreateComponent(c);
                }
                else if (c._enabled && !c._enableCalled) EnableComponent(c);
            } else {
                if (c._enableCalled) DisableComponent(c);
                StopRoutinesOf(c);
            }
            if (node->_activeInHierarchy != now) break;
        }
    }
}

void Runtime::Destroy(SceneObject* object) {
    if (!object || object->_dying) return;
    DestroyTree(*object);
    _deadObjects.push_back(object);
}

void Runtime::DestroyTree(SceneObject& root) {
    if (root._dying) return;
    for (size_t i = 0; i < _modules.size(); ++i) _modules[i]->BeforeDestroy(root);
    if (root._dying) return;  // a listener destroyed it already
    // The nodes go on a kept stack (a callback destroying other trees nests above this range
    // and pops its own), so destroying a tree allocates nothing once the stack has grown.
    const size_t first = _destroyScratch.size();
    const StackRange pop{_destroyScratch, first};
    auto collect = [&](auto& self, SceneObject& node) -> void {
        if (node._dying) return;
        node._dying = true;
        _destroyScratch.push_back(&node);
        for (auto& child : node._children) self(self, *child);
    };
    collect(collect, root);
    const size_t end = _destroyScratch.size();

    for (size_t n = first; n < end; ++n) {
        SceneObject* node = _destroyScratch[n];
        for (size_t i = 0; i < node->_components.size(); ++i) {
            Component& c = *node->_components[i];
            if (!c._dying && c._enableCalled) DisableComponent(c);
        }
    }
    for (size_t n = first; n < end; ++n) {
        SceneObject* node = _destroyScratch[n];
        for (size_t i = 0; i < node->_components.size(); ++i) {
            Component& c = *node->_components[i];
            if (c._dying) continue;
            RetireComponent(c);
        }
    }
    for (size_t n = first; n < end; ++n) {
        SceneObject* node = _destroyScratch[n];
        for (auto& c : node->_components) {
            StopRoutinesOf(*c);
            c->ReleaseIdentity();
        }
        node->ReleaseIdentity();
    }
}

void Runtime::Destroy(Component* component) {
    if (!component || component->_dying) return;
    DestroyComponentNow(*component);
    _deadComponents.push_back(component);
}

void Runtime::DestroyComponentNow(Component& c) {
    if (c._enableCalled) DisableComponent(c);
    RetireComponent(c);
    StopRoutinesOf(c);
    c.ReleaseIdentity();
}

void Runtime::RetireComponent(Component& c) {
    c._dying = true;
    if (!c._created) return;  // never created: it never heard OnCreate, so no OnDestroy either
    RunHook(c, "OnDestroy", [&c] { c.OnDestroy(); });
    // The hook indices stay as they are: walks pass over the hole, and the compaction at the
    // end of the step takes it out of them.
    _components[c._listIndex] = nullptr;
    _componentsHaveHoles = true;
}

void Runtime::DetachFromContainer(SceneObject& o, std::unique_ptr<SceneObject>& out) {
    auto& container = o._parent ? o._parent->_children : o._scene->_roots;
    auto it = std::find_if(container.begin(), container.end(), [&](const auto& p) { return p.get() == &o; });
    if (it == container.end()) return;
    out = std::move(*it);
    container.erase(it);
}

void Runtime::SetSceneRecursive(SceneObject& o, Scene* scene) {
    o._scene = scene;
    for (auto& child : o._children) SetSceneRecursive(*child, scene);
}

void Runtime::MarkPersistent(SceneObject* object) {
    if (!object || object->_dying) return;
    SceneObject* root = object;
    while (root->_parent) root = root->_parent;
    if (root->_scene == _persistentScene.get()) return;
    std::unique_ptr<SceneObject> owned;
    DetachFromContainer(*root, owned);
    if (!owned) return;
    SetSceneRecursive(*root, _persistentScene.get());
    _persistentScene->_roots.push_back(std::move(owned));
}

void Runtime::FreeDestroyed() {
    // Components first: their objects may be freed below.
    for (Component* c : _deadComponents) {
        auto& list = c->_object->_components;
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
        if (it != list.end()) list.erase(it);
    }
    if (!_deadComponents.empty()) EngineObject::StructureChanged();
    _deadComponents.clear();
    // Parked trees leave their containers before anything is freed (an ancestor may go below),
    // and are cleared of foreign parts after (one may have been destroyed on its own too).
    TakeBackParked();
    for (SceneObject* o : _deadObjects) {
        std::unique_ptr<SceneObject> owned;
        DetachFromContainer(*o, owned);
    }
    _deadObjects.clear();
    for (Parking& p : _parking) {
        if (!p.tree) continue;  // its pool went with the objects above: freed with the entry
        p.tree->_root = std::move(p.root);
        StripParked(*p.tree);
    }
    _parking.clear();
    _retiredScenes.clear();

    if (_componentsHaveHoles) {
        // Where each component will sit once the holes are gone: the hook indices that are up
        // to date follow it there (dropping the holes), so they need no remake that would read
        // every component of the scene.
        const size_t first =
            static_cast<size_t>(std::find(_components.begin(), _components.end(), nullptr) - _components.begin());
        const std::uint64_t before = _componentsVersion++;
        for (HookIndex* index : {&_updateIndex, &_lateUpdateIndex, &_fixedUpdateIndex}) {
            if (index->madeFor != before) continue;
            // The index lists positions in ascending order: one pass beside the list counts the
            // holes before each.
            size_t out = 0, position = first, kept = first;
            for (const std::uint32_t at : index->at) {
                if (at < first) {
                    index->at[out++] = at;
                    continue;
                }
                for (; position < at; ++position) kept += _components[position] ? 1 : 0;
                if (_components[at]) index->at[out++] = static_cast<std::uint32_t>(kept);
            }
            index->at.resize(out);
            index->madeFor = _componentsVersion;
        }
        std::erase(_components, nullptr);
        for (size_t i = first; i < _components.size(); ++i) _components[i]->_listIndex = i;
        _componentsHaveHoles = false;
    }
    std::erase_if(_routines, [](RunningRoutine& r) {
        if (!r.stopped) return false;
        r.handle.destroy();
        return true;
    });
}

std::size_t Runtime::NextModuleSlot() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void Runtime::AddModule(std::size_t slot, std::unique_ptr<RuntimeModule> module) {
    const ModulePhase phase = module->Phase();
    const auto at = std::upper_bound(_modulePhases.begin(), _modulePhases.end(), phase);
    const auto offset = at - _modulePhases.begin();
    if (slot >= _moduleSlots.size()) _moduleSlots.resize(slot + 1, nullptr);
    _moduleSlots[slot] = module.get();
    _modulePhases.insert(at, phase);
    _modules.insert(_modules.begin() + offset, std::move(module));
}

void Runtime::ForEachUncreated(const std::function<bool(Component&)>& visit) const {
    auto walk = [&](auto& self, const SceneObject& o) -> bool {
        if (!o.IsAlive()) return false;
        for (const auto& c : o._components)
            if (!c->_created && c->IsAlive() && visit(*c)) return true;
        for (const auto& child : o._children)
            if (self(self, *child)) return true;
        return false;
    };
    for (const Scene* scene : {_persistentScene.get(), _activeScene.get()})
        if (scene)
            for (const auto& root : scene->_roots)
                if (walk(walk, *root)) return;
}

// Scenes -----------------------------------------------------------------------------------

void Runtime::RegisterScene(const std::string& name, SceneBuilder build) {
    if (_sceneBuilders.empty()) _firstScene = name;
    _sceneBuilders[name] = std::move(build);
}

void Runtime::RequireScene(const std::string& name) const {
    if (!HasScene(name))
        throw SceneLoadError("Scene '" + name + "' couldn't be loaded because it has not been registered");
}

void Runtime::LoadScene(const std::string& name) {
    RequireScene(name);
    ReplaceActiveScene(name);
}

std::shared_ptr<SceneLoad> Runtime::LoadSceneAsync(const std::string& name) {
    RequireScene(name);
    auto load = std::make_shared<SceneLoad>(name);
    _pendingLoads.push_back(load);
    return load;
}

void Runtime::ActivatePendingScene() {
    if (_pendingLoads.empty()) return;
    std::shared_ptr<SceneLoad> load = _pendingLoads.front();
    ++load->_framesLoaded;
    load->_progress = std::min(0.9f, 0.9f * static_cast<float>(load->_framesLoaded) / static_cast<float>(_backgroundLoadFrames));
    if (load->_framesLoaded < _backgroundLoadFrames || !load->_allowActivation) return;
    _pendingLoads.erase(_pendingLoads.begin());
    ReplaceActiveScene(load->_sceneName);
    load->_progress = 1.0f;
    load->_done = true;
}

void Runtime::ReplaceActiveScene(const std::string& name) {
    std::unique_ptr<Scene> old = std::move(_activeScene);
    _activeScene = std::make_unique<Scene>(*this, name);
    if (old) {
        for (size_t i = 0; i < old->_roots.size(); ++i) DestroyTree(*old->_roots[i]);
        // Objects destroyed earlier in this step still point into the old scene; it is freed
        // with them at the end of the step.
        _retiredScenes.push_back(std::move(old));
    }
    BuildScope build(*this);
    Scene& scene = *_activeScene;
    RunGuardedNamed(name, "Scene build", [&] { _sceneBuilders.at(name)(scene); });
    // The new scene's objects are created in hierarchy order, not in the order the build
    // happened to add components. (A build that loaded another scene replaced this one.)
    if (&scene != _activeScene.get()) return;
    std::erase_if(_pendingCreation, [&](const Ref<SceneObject>& r) { return r && r->_scene == &scene; });
    for (auto& root : scene._roots) _pendingCreation.push_back(Ref<SceneObject>(root.get()));
}

// Parked trees -----------------------------------------------------------------------------

ParkedTree::~ParkedTree() {
    // Dropped on its way back: the tree is freed with this step's destroyed objects instead.
    if (_state != State::Returning || !_runtime) return;
    auto& parking = _runtime->_parking;
    for (auto it = parking.begin(); it != parking.end(); ++it) {
        if (it->tree != this) continue;
        if (it->root) {
            it->tree = nullptr;  // taken out already: the runtime frees it once the step's frees are done
        } else {
            _runtime->_deadObjects.push_back(_tree);
            parking.erase(it);
        }
        return;
    }
}

SceneObject* ParkedTree::Root() const { return _state == State::Live ? _tree : nullptr; }

void ParkedTree::Free() {
    _root.reset();
    Disown();
}

void ParkedTree::Disown() {
    _root.release();  // NOLINT(bugprone-unused-return-value): the scene owns it
    _state = State::Empty;
    _tree = nullptr;
    _parts.clear();
    _poses.clear();
    _enabled.clear();
    _objectCount = 0;
    _broken = false;
}

bool Runtime::BuildParked(const ObjectTemplate& t, ParkedTree& into) {
    if (into._state == ParkedTree::State::Live || into._state == ParkedTree::State::Returning) {
        Log::Error("Template '" + t.Name() + "' was not parked: its tree is still in use");
        return false;
    }
    into.Free();
    std::vector<EngineObject*> made;
    std::unique_ptr<SceneObject> root;
    bool built = false;
    {
        struct Recording {
            explicit Recording(std::vector<EngineObject*>* r) { EngineObject::SetConstructionRecorder(r); }
            ~Recording() { EngineObject::SetConstructionRecorder(nullptr); }
        } recording(&made);
        root = std::make_unique<SceneObject>(*this, t.Name());
        built = RunGuardedNamed(t.Name(), "Template build", [&] { t.Build(*root); });
    }
    // Everything the build made must belong to the tree: anything else would be left in the
    // scene without an identity.
    auto inTree = [&](const SceneObject* o) {
        while (o && o != root.get()) o = o->_parent;
        return o != nullptr;
    };
    bool own = built;
    for (EngineObject* e : made) {
        if (auto* o = dynamic_cast<SceneObject*>(e)) {
            if (inTree(o)) continue;
        } else if (auto* c = dynamic_cast<Component*>(e); c && c->_object && inTree(c->_object)) {
            continue;
        }
        own = false;
        e->AcquireIdentity();  // it lives outside the tree: let it work as a normal object
    }
    if (!own) {
        if (built)
            Log::Error("Template '" + t.Name() + "' cannot be parked: its build makes objects outside its tree");
        return false;  // the tree goes with `root`
    }

    into._runtime = this;
    into._parts.reserve(made.size());
    for (EngineObject* e : made) {
        if (auto* o = dynamic_cast<SceneObject*>(e)) {
            std::uint32_t index = 0;
            if (o->_parent)
                while (o->_parent->_children[index].get() != o) ++index;
            into._parts.push_back({e, o->_parent, true, {}});
            const Transform& tr = o->_transform;
            into._poses.push_back({tr._localPosition, tr._localRotation, tr._localScale, o->_activeSelf, index,
                                   static_cast<std::uint32_t>(o->_components.size())});
        } else {
            auto* c = static_cast<Component*>(e);
            into._parts.push_back({e, c->_object, false, {}});
            into._enabled.push_back(c->_enabled);
        }
    }
    into._objectCount = into._poses.size();
    into._tree = root.get();
    into._root = std::move(root);
    into._state = ParkedTree::State::Parked;
    return true;
}

SceneObject* Runtime::Unpark(ParkedTree& tree, Transform* parent) {
    if (tree._state != ParkedTree::State::Parked || !tree._root) {
        Log::Error("Unpark: the tree is not parked");
        return nullptr;
    }
    SceneObject* holder = parent ? &parent->Object() : nullptr;
    if (holder && (holder->_dying || !holder->IsAlive())) {
        Log::Warning("'" + tree._root->Name() + "' was not placed: its parent '" + holder->Name() +
                     "' is being destroyed");
        return nullptr;
    }
    SceneObject& root = *tree._root;
    Scene* scene = holder ? holder->_scene : _activeScene.get();
    // Back to the state the build left, with identities taken in the build's order: ids, and
    // with them every order that follows ids (trigger contacts), come out as for a fresh copy.
    size_t object = 0, component = 0;
    for (ParkedTree::Part& part : tree._parts) {
        part.object->AcquireIdentity();
        part.id = part.object->Id();
        if (part.isObject) {
            auto& o = static_cast<SceneObject&>(*part.object);
            const ParkedTree::Pose& pose = tree._poses[object++];
            o._dying = false;
            o._activeSelf = pose.active;
            o._parent = part.owner ? part.owner : holder;
            o._scene = scene;
            o._activeInHierarchy = pose.active && (!o._parent || o._parent->_activeInHierarchy);
            Transform& t = o._transform;
            t._localPosition = pose.position;
            t._localRotation = pose.rotation;
            t._localScale = pose.scale;
            t._dirty = true;  // a fresh transform: the world pose is worked out on first read
        } else {
            auto& c = static_cast<Component&>(*part.object);
            c._enabled = tree._enabled[component++];
            c._dying = false;
            c._created = false;
            c._enableCalled = false;
            c._started = false;
            c._startQueued = false;
        }
    }
    auto& container = holder ? holder->_children : scene->_roots;
    container.push_back(std::move(tree._root));
    tree._state = ParkedTree::State::Live;
    tree._runtime = this;
    if (IsBuilding()) _pendingCreation.push_back(Ref<SceneObject>(&root));
    else RunCreation(root);
    return root.IsAlive() ? &root : nullptr;
}

void Runtime::Park(ParkedTree& tree) {
    if (tree._state != ParkedTree::State::Live) return;
    SceneObject* root = tree._tree;
    bool whole = true;
    for (const ParkedTree::Part& part : tree._parts) {
        if (EngineObject::Resolve(part.id) != part.object) {
            whole = false;
            break;
        }
        if (part.isObject && part.owner && static_cast<SceneObject*>(part.object)->_parent != part.owner) {
            whole = false;
            break;
        }
    }
    if (!whole) {
        // Not the template's tree any more: it goes as any destroyed object would.
        if (EngineObject::Resolve(tree._parts.front().id) == root) Destroy(root);
        tree.Disown();
        return;
    }
    DestroyTree(*root);
    tree._state = ParkedTree::State::Returning;
    _parking.push_back({&tree, nullptr});
}

void Runtime::TakeBackParked() {
    for (Parking& p : _parking) {
        ParkedTree* tree = p.tree;
        if (!tree) continue;
        DetachFromContainer(*tree->_tree, p.root);
        if (!p.root) {
            tree->Disown();
            p.tree = nullptr;
            continue;
        }
        p.root->_parent = nullptr;
        for (const ParkedTree::Part& part : tree->_parts)
            if (part.isObject && part.owner && static_cast<SceneObject*>(part.object)->_parent != part.owner)
                tree->_broken = true;  // a callback moved a dying part out: freed after the dead objects
    }
}

void Runtime::StripParked(ParkedTree& tree) {
    if (tree._state != ParkedTree::State::Returning) return;
    if (tree._broken || !tree._root) {
        tree.Free();
        return;
    }
    // Whatever was added since the tree was unpark (a limb's point left on a hold, say) was
    // destroyed with it: free it now, and put the tree's own children back in build order.
    bool inOrder = true;
    size_t object = 0;
    for (const ParkedTree::Part& part : tree._parts) {
        if (!part.isObject) continue;
        auto& o = static_cast<SceneObject&>(*part.object);
        const ParkedTree::Pose& pose = tree._poses[object++];
        if (o._components.size() > pose.componentCount) o._components.resize(pose.componentCount);
        if (part.owner) {
            auto& siblings = part.owner->_children;
            if (pose.childIndex >= siblings.size() || siblings[pose.childIndex].get() != &o) inOrder = false;
        }
    }
    size_t children = 0;
    object = 0;
    for (const ParkedTree::Part& part : tree._parts)
        if (part.isObject) children += static_cast<SceneObject&>(*part.object)._children.size();
    if (inOrder && children + 1 == tree._objectCount) {
        tree._state = ParkedTree::State::Parked;
        return;
    }
    // Rare: put each object's children back where the build left them, freeing the strangers.
    std::vector<std::unique_ptr<SceneObject>> taken;
    std::unordered_map<const SceneObject*, size_t> childCounts;
    for (const ParkedTree::Part& part : tree._parts) {
        if (!part.isObject) continue;
        auto& kids = static_cast<SceneObject&>(*part.object)._children;
        for (auto& kid : kids) taken.push_back(std::move(kid));
        kids.clear();
        if (part.owner) ++childCounts[part.owner];
    }
    for (const auto& [owner, count] : childCounts) const_cast<SceneObject*>(owner)->_children.resize(count);
    object = 0;
    for (const ParkedTree::Part& part : tree._parts) {
        if (!part.isObject) continue;
        const ParkedTree::Pose& pose = tree._poses[object++];
        if (!part.owner) continue;
        for (auto& kid : taken)
            if (kid.get() == part.object) {
                auto& siblings = part.owner->_children;
                siblings[std::min<size_t>(pose.childIndex, siblings.size() - 1)] = std::move(kid);
                break;
            }
    }
    taken.clear();  // the strangers
    for (const auto& [owner, count] : childCounts)  // a build that moved children about may leave holes
        std::erase(const_cast<SceneObject*>(owner)->_children, nullptr);
    tree._state = ParkedTree::State::Parked;
}

}  // namespace Engine
