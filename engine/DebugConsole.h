#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/EngineObject.h"

namespace Engine {

/// One on/off switch offered by the debug console.
struct DebugOption {
    std::string name;
    std::function<bool()> get;
    std::function<void(bool)> set;
};

/// The in-game debug console: objects add themselves as option containers with named on/off
/// options. The desktop overlay draws them; tests and the headless runner switch them by name.
class DebugConsole {
public:
    struct Container {
        Ref<EngineObject> owner;
        std::string title;
        std::vector<DebugOption> options;
    };

    /// Adds (or replaces) the container of this owner. Containers of destroyed owners vanish.
    void AddOptionContainer(const EngineObject& owner, std::string title, std::vector<DebugOption> options);
    void RemoveOptionContainer(const EngineObject& owner);
    /// Live containers, in the order they were added.
    std::vector<const Container*> Containers();
    /// Finds an option by name over all live containers.
    const DebugOption* FindOption(const std::string& name);
    bool SetOption(const std::string& name, bool value);

private:
    void Prune();
    std::vector<Container> _containers;
};

}  // namespace Engine
