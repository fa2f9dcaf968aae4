/*
 * Builds copies of a template under the pool's own object and moves them between a ready list and
 * a handed-out list, while a third list holds both kinds until removal. Get takes the last ready
 * copy or builds a new one, Return moves a copy back, and Remove drops it from the lists and
 * destroys it. The bulk calls walk a snapshot, because the single-copy calls edit the lists being
 * walked. Listeners are told last, so they see the copy in its new list and active state.
 */
#include "appcore/pools/Pool.h"

#include <algorithm>

#include "appcore/pools/PoolableElement.h"
#include "engine/Log.h"
#include "engine/Runtime.h"

namespace AppCore {
namespace {
using ItemList = std::vector<Engine::Ref<Engine::SceneObject>>;

// Removes the first match and keeps the order of the rest. The result doubles as the ownership
// test: Return and Remove give up when the copy is not in the list they expect.
bool Erase(ItemList& list, Engine::SceneObject* object) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& ref) { return ref.Get() == object; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

void NotifyActivated(Engine::SceneObject& copy) {
    Pool::CallOn<IPoolControl>(copy, [](IPoolControl& c) { c.CallOnActivated(); });
}

void NotifyDeactivated(Engine::SceneObject& copy) {
    Pool::CallOn<IPoolControl>(copy, [](IPoolControl& c) { c.CallOnDeactivated(); });
}
}  // namespace

Pool::Pool(Engine::ObjectTemplate objectTemplate, int initialCount)
    : _template(std::move(objectTemplate)), _initialCount(initialCount) {}

Pool* Pool::Create(const Engine::ObjectTemplate& objectTemplate, int initialCount, const std::string& name) {
    Engine::SceneObject* object = Engine::Runtime::Current().CreateObject(name);
    Pool* pool = object->AddComponent<Pool>();
    pool->_template = objectTemplate;
    pool->_initialCount = initialCount;
    // The copies are made here because the template was still unset when the component was added.
    // InitializeItems only makes what is missing, so a second run does not double the pool.
    pool->InitializeItems();
    return pool;
}

void Pool::OnCreate() { InitializeItems(); }

void Pool::InitializeItems() {
    if (!_template.IsValid()) return;
    // Handed-out copies count too: with _initialCount 4 and 1 copy owned, 3 are made. Zero or a
    // negative difference makes none.
    const int missing = _initialCount - static_cast<int>(_allItemsList.size());
    // Room for every copy in each list up front: a frame that hands out the last ready copy
    // then grows no list.
    if (missing > 0) {
        const std::size_t room = _allItemsList.size() + static_cast<std::size_t>(missing);
        _allItemsList.reserve(room);
        _activeItemsList.reserve(room);
        _inactiveItemsList.reserve(room);
    }
    for (int i = 0; i < missing; ++i)
        if (!GetTemplateInstance(false)) break;
}

Engine::SceneObject* Pool::GetTemplateInstance(bool activeAfterAdding) {
    if (!_template.IsValid()) {
        Engine::Log::Error("Pool '" + GetObject().Name() + "' has no template to copy");
        return nullptr;
    }
    Engine::SceneObject* copy = GetRuntime().Instantiate(_template, &GetTransform());
    if (!copy) return nullptr;  // destroyed by its own creation step
    // The number is read before the copy is listed, so the first copy ends in _0 and, with three
    // owned, the next ends in _3. Numbers can repeat after a Remove.
    copy->SetName("Pooled_" + _template.Name() + "_" + std::to_string(_allItemsList.size()));
    copy->AddComponent<PoolableElement>()->SetPool(this);
    _allItemsList.emplace_back(copy);
    (activeAfterAdding ? _activeItemsList : _inactiveItemsList).emplace_back(copy);
    if (copy->ActiveSelf() != activeAfterAdding) copy->SetActive(activeAfterAdding);
    return copy;
}

Engine::SceneObject* Pool::Get() {
    Engine::SceneObject* copy = nullptr;
    if (!_inactiveItemsList.empty() && _inactiveItemsList.back()) {
        copy = _inactiveItemsList.back().Get();
        _inactiveItemsList.pop_back();
        _activeItemsList.emplace_back(copy);
        copy->SetActive(true);
    } else {
        copy = GetTemplateInstance(true);
        if (!copy) return nullptr;
    }
    NotifyActivated(*copy);
    return copy;
}

bool Pool::Return(Engine::SceneObject* copy) {
    // A second Return of the same copy fails here, which keeps it from entering the ready list
    // twice and being handed out to two callers.
    if (!copy || !Erase(_activeItemsList, copy)) return false;
    _inactiveItemsList.emplace_back(copy);
    copy->SetActive(false);
    NotifyDeactivated(*copy);
    return true;
}

void Pool::ReturnAll() {
    const ItemList snapshot = _activeItemsList;
    for (const auto& ref : snapshot)
        if (Engine::SceneObject* copy = ref.Get()) Return(copy);
}

bool Pool::Remove(Engine::SceneObject* copy) {
    if (!copy || !Erase(_allItemsList, copy)) return false;
    // A handed-out copy goes through Return first, so its listeners hear the take-back before it
    // is destroyed. For a ready copy this does nothing, and the next line finds it in the ready
    // list either way.
    Return(copy);
    Erase(_inactiveItemsList, copy);
    GetRuntime().Destroy(copy);
    return true;
}

void Pool::RemoveAll() {
    const ItemList snapshot = _allItemsList;
    for (const auto& ref : snapshot)
        if (Engine::SceneObject* copy = ref.Get()) Remove(copy);
}

}  // namespace AppCore
