#pragma once
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/StaticReset.h"

namespace AppCore {

/// What happens to a second copy of a service when it is created.
enum class DuplicatePolicy {
    /// The duplicate's scene object is deactivated, then destroyed.
    DeactivateThenDestroy = 0,
    /// The duplicate's scene object is destroyed without being deactivated first.
    DestroyOnly = 1,
};

/// The application-service pattern: one live instance per service, reachable through a static
/// Instance() of the service's interface type, surviving every scene change.
///
/// Use it as the base of the concrete service component:
///
///     class SceneManager final : public Service<SceneManager, ISceneManager> {
///     public:
///         static constexpr std::string_view ServiceName = "SceneManager";
///     protected:
///         void OnServiceCreate() override;   // the service's own initialisation
///     };
///
/// and pass DuplicatePolicy::DestroyOnly as the third argument for services whose duplicates
/// are destroyed without deactivation.
///
/// - Creation (OnCreate): a component created while another live instance is registered is a
///   duplicate and is removed by the policy; otherwise it becomes the instance, its root scene
///   object is marked to survive scene changes and OnServiceCreate() runs.
/// - Instance(): the live instance; when none is live, logs
///   "<ServiceName> wasn't created. Creating hot instance." and creates one on a new scene object
///   named "<ServiceName>_HOT_INSTANCE".
/// - Destruction (OnDestroy): the instance is cleared when it is this component, then
///   OnServiceDestroy() runs.
///
/// The instance is held as a Ref, so a destroyed service reads as absent. A new Runtime clears it.
template <class TService, class TInterface, DuplicatePolicy Policy = DuplicatePolicy::DeactivateThenDestroy>
class Service : public Engine::Component, public TInterface {
public:
    /// The live service, creating a hot instance when there is none. Owned by its scene object;
    /// transient, do not store (read it again instead).
    static TInterface* Instance() {
        static_cast<void>(&_reset);
        if (TService* live = _instance.Get()) return live;
        const std::string name(TService::ServiceName);
        Engine::Log::Info(name + " wasn't created. Creating hot instance.");
        Engine::SceneObject* object = Engine::Runtime::Current().CreateObject(name + "_HOT_INSTANCE");
        TService* service = object->AddComponent<TService>();
        // Registers it even when its creation step is deferred (added while a template is built).
        if (service->IsAlive() && !_instance) _instance = service;
        return _instance.Get();
    }

    /// Replaces the registered instance (nullptr clears it). Only components of this service
    /// type can be registered; anything else clears it.
    static void SetInstance(TInterface* instance) { _instance = dynamic_cast<TService*>(instance); }

    /// The live service, or nullptr; never creates a hot instance.
    static TService* FindInstance() { return _instance.Get(); }

protected:
    /// The service's own initialisation; runs once, only on the registered instance.
    virtual void OnServiceCreate() {}
    /// Runs when a component that ran OnServiceCreate() is destroyed, after the instance has
    /// been cleared. Duplicates never run it.
    virtual void OnServiceDestroy() {}

    void OnCreate() final {
        static_cast<void>(&_reset);
        TService* self = static_cast<TService*>(this);
        if (TService* live = _instance.Get(); live && live != self) {
            Engine::SceneObject& object = GetObject();
            if constexpr (Policy == DuplicatePolicy::DeactivateThenDestroy) object.SetActive(false);
            GetRuntime().Destroy(&object);
            return;
        }
        _instance = self;
        _isRegistered = true;
        GetObject().MarkPersistent();
        OnServiceCreate();
    }

    void OnDestroy() final {
        if (_instance.Get() == static_cast<TService*>(this)) _instance.Reset();
        if (_isRegistered) OnServiceDestroy();
    }

private:
    static inline Engine::Ref<TService> _instance;
    // Referenced from Instance() and OnCreate() so that every used service registers its reset.
    static inline Engine::StaticReset _reset{_instance};
    bool _isRegistered = false;
};

}  // namespace AppCore
