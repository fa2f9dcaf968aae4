#pragma once
#include <map>
#include <string>
#include <vector>

#include "appcore/pools/IPoolsManager.h"
#include "appcore/pools/Pool.h"
#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/ObjectTemplate.h"

namespace AppCore {

/// Makes one pool per authored template (as children-free root objects named "Pool") and finds
/// them again by the type key of the template's ITypedElement component.
/// Authored through the constructor: `AddComponent<PoolsManager>(templates, countPerType)`.
class PoolsManager : public Engine::Component, public IPoolsManager {
public:
    PoolsManager() = default;
    PoolsManager(std::vector<Engine::ObjectTemplate> objectsForPooling, int initialCountPerType = 4);

    std::vector<std::string> AvailableTypes() const override;
    Engine::SceneObject* Get(const std::string& typeAsString) override;
    using IPoolsManager::Get;
    const Engine::ObjectTemplate& GetTemplate(const std::string& typeAsString) const override;
    bool Remove(Engine::SceneObject* copy) override;
    void RemoveAll() override;
    bool Return(Engine::SceneObject* copy) override;
    void ReturnAll() override;

protected:
    void OnCreate() override;

private:
    /// The pool registered under the copy's type key, or nullptr.
    Pool* PoolOf(Engine::SceneObject* copy) const;
    /// The live pool of this key. Throws std::out_of_range when absent.
    Pool& PoolAt(const std::string& typeAsString) const;

    std::vector<Engine::ObjectTemplate> _objectsForPooling;
    int _initialCountPerType = 4;
    std::map<std::string, Engine::Ref<Pool>> _pools;
};

}  // namespace AppCore
