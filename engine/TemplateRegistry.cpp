/*
 * Stores templates in a map keyed by their own names and reaches the registry through the current
 * runtime's modules. Map nodes do not move, so a pointer from Find survives other names being
 * added or removed.
 */
#include "engine/TemplateRegistry.h"

#include "engine/Log.h"

namespace Engine {

TemplateRegistry& TemplateRegistry::Current() { return Runtime::Current().GetModule<TemplateRegistry>(); }

void TemplateRegistry::Register(const ObjectTemplate& objectTemplate) {
    // Assigning in place keeps pointers handed out earlier valid.
    _templates[objectTemplate.Name()] = objectTemplate;
}

void TemplateRegistry::Unregister(const std::string& name) { _templates.erase(name); }

const ObjectTemplate* TemplateRegistry::Find(const std::string& name, const std::string& user) const {
    auto it = _templates.find(name);
    if (it != _templates.end()) return &it->second;
    // Each miss logs an error, so use Has to probe for a name that may be absent.
    std::string line = "No object template named '" + name + "'";
    if (!user.empty()) line += " (wanted by " + user + ")";
    Log::Error(line);
    return nullptr;
}

}  // namespace Engine
