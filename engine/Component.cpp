/*
 * Passes component requests on to the owning object and its runtime; those calls need an attached
 * component.
 */
#include "engine/Component.h"

#include "engine/Runtime.h"

namespace Engine {

Transform& Component::GetTransform() const { return _object->GetTransform(); }
Runtime& Component::GetRuntime() const { return _object->GetRuntime(); }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Before creation or while dying, only the flag changes.
    if (!_created || _dying) return;
    Runtime& runtime = GetRuntime();
    if (enabled && _object->ActiveInHierarchy()) runtime.EnableComponent(*this);
    else if (!enabled && _enableCalled) runtime.DisableComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) { return GetRuntime().StartRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { GetRuntime().StopRoutine(handle); }
void Component::StopAllRoutines() { GetRuntime().StopRoutinesOf(*this); }

}  // namespace Engine
