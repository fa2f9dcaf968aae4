/*
 * Turns a failure caught by the guard templates into one error log line. The owner overload looks
 * up a name and hands it to the string overload, which builds and logs the text.
 */
#include "engine/CallbackGuard.h"

#include <string>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"

namespace Engine {
namespace {
std::string NameOf(const EngineObject* owner) {
    if (!owner) return {};
    // An unattached component has no object to ask, so its failure is logged without a name.
    if (const auto* c = dynamic_cast<const Component*>(owner)) return c->HasObject() ? c->GetObject().Name() : std::string();
    if (const auto* o = dynamic_cast<const SceneObject*>(owner)) return o->Name();
    if (const auto* a = dynamic_cast<const Asset*>(owner)) return a->Name();
    return {};
}
}  // namespace

void detail::ReportCallbackFailure(std::string_view name, std::string_view kind, const char* what) noexcept {
    try {
        std::string line(kind);
        if (!name.empty()) line.append(" failed on '").append(name).append("': ");
        else line.append(" failed: ");
        line.append(what ? what : "unknown error");
        Log::Error(line);
    } catch (...) {
        // Out of memory while reporting: nothing sensible is left to do but go on.
    }
}

void detail::ReportCallbackFailure(const EngineObject* owner, std::string_view kind, const char* what) noexcept {
    try {
        // The temporary string lives until this call returns, so the view of it stays valid.
        ReportCallbackFailure(NameOf(owner), kind, what);
    } catch (...) {
    }
}

}  // namespace Engine
