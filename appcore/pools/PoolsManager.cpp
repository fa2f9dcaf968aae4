/*
 * Builds pools from the authored templates at creation and files each under the type key that a
 * built copy reports, not under the template's name. Get and GetTemplate look a key up and throw
 * when it is unknown or its pool is gone, while Return and Remove read the key from the copy and
 * answer false instead. The map only refers to the pools, which live on root objects of their own,
 * so a reference can turn empty and is checked before a pool is used.
 */
#include "appcore/pools/PoolsManager.h"

#include <optional>
#include <stdexcept>

#include "appcore/pools/ITypedElement.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace AppCore {
namespace {
// The key is read from a built copy: a template is only a recipe until it is built. A pool asked
// for no copies has none to read, so a throwaway copy is built outside the pool and destroyed
// again: the pool stays empty and its hand-out and take-back listeners hear nothing.
std::optional<std::string> TypeKeyOf(Pool& pool) {
    // The first live child decides for the whole pool, since its copies share one template. If
    // that child has no ITypedElement the pool has no key, and no throwaway is built.
    for (size_t i = 0; i < pool.GetObject().ChildCount(); ++i) {
        Engine::SceneObject& copy = pool.GetObject().Child(i);
        if (!copy.IsAlive()) continue;
        const ITypedElement* typed = copy.GetComponent<ITypedElement>();
        return typed ? std::optional<std::string>(typed->TypeAsString()) : std::nullopt;
    }
    if (!pool.Template().IsValid()) return std::nullopt;
    Engine::Runtime& runtime = pool.GetRuntime();
    Engine::SceneObject* throwaway = runtime.Instantiate(pool.Template());
    if (!throwaway) return std::nullopt;
    const ITypedElement* typed = throwaway->GetComponent<ITypedElement>();
    // The key is copied into a string before the throwaway is destroyed, because typed points into
    // that object.
    std::optional<std::string> key = typed ? std::optional<std::string>(typed->TypeAsString()) : std::nullopt;
    runtime.Destroy(throwaway);
    return key;
}
}  // namespace

PoolsManager::PoolsManager(std::vector<Engine::ObjectTemplate> objectsForPooling, int initialCountPerType)
    : _objectsForPooling(std::move(objectsForPooling)), _initialCountPerType(initialCountPerType) {}

void PoolsManager::OnCreate() {
    if (GetObject().ChildCount() > 0) {
        // Stopping here leaves _pools empty, so later lookups by key throw and AvailableTypes
        // returns an empty list.
        SetEnabled(false);
        Engine::Log::Error("Remove all children from this game object: " + GetObject().Name());
        return;
    }
    for (const Engine::ObjectTemplate& entry : _objectsForPooling) {
        if (_pools.count(entry.Name()) != 0) {
            Engine::Log::Error("PoolsManager: template '" + entry.Name() + "' is listed twice");
            continue;
        }
        Pool* pool = Pool::Create(entry, _initialCountPerType, "Pool");
        const std::optional<std::string> key = TypeKeyOf(*pool);
        // emplace does not replace an existing entry, so when two templates report the same key
        // the first one keeps it and the second is logged.
        if (!key || !_pools.emplace(*key, Engine::Ref<Pool>(pool)).second)
            Engine::Log::Error("PoolsManager: template '" + entry.Name() + "' has no type key of its own");
    }
}

std::vector<std::string> PoolsManager::AvailableTypes() const {
    std::vector<std::string> keys;
    for (const auto& [key, pool] : _pools) keys.push_back(key);
    return keys;
}

Pool& PoolsManager::PoolAt(const std::string& typeAsString) const {
    // at() throws std::out_of_range for an unknown key, and the next line uses the same type for a
    // destroyed pool, so callers have one exception to handle.
    Pool* pool = _pools.at(typeAsString).Get();
    if (!pool) throw std::out_of_range("PoolsManager: the pool of '" + typeAsString + "' is gone");
    return *pool;
}

Engine::SceneObject* PoolsManager::Get(const std::string& typeAsString) { return PoolAt(typeAsString).Get(); }

const Engine::ObjectTemplate& PoolsManager::GetTemplate(const std::string& typeAsString) const {
    return PoolAt(typeAsString).Template();
}

// The key only selects a pool. Whether the copy belongs to it is settled by that pool's own lists,
// so an unrelated object with a known key still gets false from Return and Remove.
Pool* PoolsManager::PoolOf(Engine::SceneObject* copy) const {
    if (!copy) return nullptr;
    const ITypedElement* typed = copy->GetComponent<ITypedElement>();
    if (!typed) return nullptr;
    auto it = _pools.find(typed->TypeAsString());
    return it == _pools.end() ? nullptr : it->second.Get();
}

bool PoolsManager::Remove(Engine::SceneObject* copy) {
    Pool* pool = PoolOf(copy);
    return pool && pool->Remove(copy);
}

bool PoolsManager::Return(Engine::SceneObject* copy) {
    Pool* pool = PoolOf(copy);
    return pool && pool->Return(copy);
}

void PoolsManager::RemoveAll() {
    for (auto& [key, pool] : _pools)
        if (pool) pool->RemoveAll();
}

void PoolsManager::ReturnAll() {
    for (auto& [key, pool] : _pools)
        if (pool) pool->ReturnAll();
}

}  // namespace AppCore
