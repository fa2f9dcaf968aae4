#pragma once
#include <map>
#include <string>

#include "engine/ObjectTemplate.h"
#include "engine/Runtime.h"

namespace Engine {

/// Object templates by name, filled by the content and looked up by authored data (JSON assets
/// name the templates they use). One per runtime, as a module:
/// Runtime::GetModule<TemplateRegistry>() or TemplateRegistry::Current().
class TemplateRegistry : public RuntimeModule {
public:
    /// The current runtime's registry (created on first use).
    static TemplateRegistry& Current();

    /// Adds a template under its own name, replacing one of the same name.
    void Register(const ObjectTemplate& objectTemplate);
    void Unregister(const std::string& name);
    bool Has(const std::string& name) const { return _templates.count(name) != 0; }
    size_t Size() const { return _templates.size(); }

    /// The template of that name, or nullptr with the error
    /// "No object template named '<name>'" (for `user`, when given: "... (wanted by <user>)").
    /// The pointer stays valid until the name is unregistered; re-registering a name keeps it.
    const ObjectTemplate* Find(const std::string& name, const std::string& user = {}) const;

private:
    std::map<std::string, ObjectTemplate, std::less<>> _templates;
};

}  // namespace Engine
