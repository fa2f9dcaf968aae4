#pragma once
#include <string>

#include "engine/Resources.h"

namespace AppCore {

/// A settings asset that decides the first scene at boot. Applications subclass it and register
/// the subclass with Resources::RegisterType so AppCoreSettings can name it.
class SceneLoadingCondition : public Engine::Asset {
public:
    /// Name of the scene to load first.
    virtual std::string GetSceneName() = 0;
};

}  // namespace AppCore
