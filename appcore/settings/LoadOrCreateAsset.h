#pragma once
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/Resources.h"
#include "engine/Runtime.h"

namespace AppCore {

/// The full name of a type, for messages.
template <class T>
std::string FullTypeName() {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(typeid(T).name());
}

/// The settings asset of type T named `resourcesPath` in the packaged resources; when there is
/// none (or it is malformed, which Resources reports), a new unsaved T with its construction
/// defaults. `assetPath` is the asset's place in the authoring project and plays no part at run
/// time. Throws std::runtime_error when T cannot be created either. Owned by Resources.
template <class T>
T* LoadOrCreateAsset(const std::string& assetPath, const std::string& resourcesPath) {
    static_cast<void>(assetPath);
    Engine::Resources& resources = Engine::Runtime::Current().GetResources();
    if (T* loaded = resources.Load<T>(resourcesPath)) return loaded;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        return resources.CreateInstance<T>(resourcesPath);
    } else {
        throw std::runtime_error("Resources object of type '" + FullTypeName<T>() + "' doesn't exist at path '" +
                                 resourcesPath + "'");
    }
}

}  // namespace AppCore
