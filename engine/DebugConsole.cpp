/*
 * Keeps titled groups of on/off options, each tied to an engine object through a weak Ref. Listing
 * and lookup first prune groups whose owner is gone, so callers see live ones only. Returned
 * pointers reach into the vector and hold only until a container is added or removed.
 */
#include "engine/DebugConsole.h"

#include <algorithm>

namespace Engine {

void DebugConsole::Prune() {
    std::erase_if(_containers, [](const Container& c) { return !c.owner; });
}

void DebugConsole::AddOptionContainer(const EngineObject& owner, std::string title,
                                      std::vector<DebugOption> options) {
    // Keeps one container per owner; a replaced one moves to the end of the order.
    RemoveOptionContainer(owner);
    _containers.push_back(Container{Ref<EngineObject>(const_cast<EngineObject*>(&owner)), std::move(title),
                                    std::move(options)});
}

void DebugConsole::RemoveOptionContainer(const EngineObject& owner) {
    const ObjectId id = owner.Id();
    std::erase_if(_containers, [&](const Container& c) { return c.owner.Id() == id; });
    Prune();
}

std::vector<const DebugConsole::Container*> DebugConsole::Containers() {
    Prune();
    std::vector<const Container*> out;
    for (const auto& c : _containers) out.push_back(&c);
    return out;
}

// If two options share a name, the one added earliest wins.
const DebugOption* DebugConsole::FindOption(const std::string& name) {
    Prune();
    for (const auto& c : _containers)
        for (const auto& o : c.options)
            if (o.name == name) return &o;
    return nullptr;
}

bool DebugConsole::SetOption(const std::string& name, bool value) {
    const DebugOption* option = FindOption(name);
    if (!option || !option->set) return false;
    option->set(value);
    return true;
}

}  // namespace Engine
