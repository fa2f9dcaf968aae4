#pragma once
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/CallbackGuard.h"
#include "engine/EngineObject.h"

namespace Engine {

/// Identifies one subscription for removal; 0 is none.
using ListenerId = std::uint64_t;

/// A multicast listener list, raised synchronously in subscription order.
///
/// The short forms bind a listener to an engine object (usually the component that adds it):
///   `OnFoo.Add(this, [this](int v) { ... });`   `OnFoo.Add(this, &MyComponent::HandleFoo);`
/// A bound listener is never called once its owner is destroyed, and is dropped from the list
/// the next time the list is compacted, so a long-lived service's event never calls into a
/// freed scene and never grows with scene reloads. Anything else is unowned and says so:
///   `OnFoo.AddUnowned(fn)`, `OnFoo.AddUnowned(plainObject, &Plain::HandleFoo)`;
/// whoever adds an unowned listener removes it (by id, by identity, or `RemoveAll(owner)`)
/// before what it captures dies.
///
/// Raising works on the list as it stood when raised: listeners added during the call are not
/// called, listeners removed during the call still are (except ones bound to destroyed objects,
/// which are never called). A listener that throws is logged ("Event listener failed on ...")
/// and the others still run. Raising allocates nothing.
template <class... Args>
class Event {
public:
    using Function = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Adds a lambda bound to `owner`: skipped once it is destroyed, then dropped. A missing or
    /// destroyed owner adds nothing and returns 0.
    ListenerId Add(const EngineObject* owner, Function fn) {
        if (!owner || !owner->IsAlive()) return 0;
        return Push(std::move(fn), owner->Id(), nullptr, {});
    }
    ListenerId Add(const EngineObject& owner, Function fn) { return Add(&owner, std::move(fn)); }

    /// Adds a member function of an engine object, bound to it; removable by identity with
    /// Remove(obj, method). For an object the engine does not track use AddUnowned.
    template <class T>
    ListenerId Add(T* obj, void (T::*method)(Args...)) {
        static_assert(std::is_base_of_v<EngineObject, T>,
                      "Add binds to an engine object; use AddUnowned for any other object");
        if (!obj || !obj->IsAlive()) return 0;
        return Push(Call(obj, method), static_cast<const EngineObject*>(obj)->Id(), obj, Key::Of(obj, method));
    }

    /// Adds a free function or lambda that no object owns. Remove it with the returned id.
    ListenerId AddUnowned(Function fn) { return Push(std::move(fn), {}, nullptr, {}); }

    /// Adds a member function of an object the engine does not track. The caller removes it
    /// (Remove(obj, method) or RemoveAll(obj)) before the object dies.
    template <class T>
    ListenerId AddUnowned(T* obj, void (T::*method)(Args...)) {
        if (!obj) return 0;
        return Push(Call(obj, method), {}, obj, Key::Of(obj, method));
    }

    /// Removes the first subscription of this object and method (later ones stay).
    template <class T>
    bool Remove(T* obj, void (T::*method)(Args...)) {
        const Key key = Key::Of(obj, method);
        for (auto& l : _listeners)
            if (!l.removed && l.key == key) return MarkRemoved(l);
        return false;
    }

    bool Remove(ListenerId id) {
        for (auto& l : _listeners)
            if (!l.removed && l.id == id) return MarkRemoved(l);
        return false;
    }

    /// Removes everything `owner` added: bound lambdas and member functions of an engine
    /// object, or the unowned member functions of any other object. Returns how many.
    template <class T>
    size_t RemoveAll(const T* owner) {
        if (!owner) return 0;
        size_t n = 0;
        if constexpr (std::is_base_of_v<EngineObject, T>) {
            const ObjectId id = static_cast<const EngineObject*>(owner)->Id();
            const void* key = owner;
            for (auto& l : _listeners)
                if (!l.removed && ((id.index != 0 && l.owner == id) || l.object == key)) n += MarkRemoved(l, false);
        } else {
            for (auto& l : _listeners)
                if (!l.removed && l.object == static_cast<const void*>(owner)) n += MarkRemoved(l, false);
        }
        if (_depth == 0) Compact();
        return n;
    }

    void Clear() {
        for (auto& l : _listeners)
            if (!l.removed) MarkRemoved(l, false);
        if (_depth == 0) Compact();
    }

    /// Live subscriptions.
    size_t Count() const {
        size_t n = 0;
        for (const auto& l : _listeners) n += (!l.removed && OwnerAlive(l)) ? 1 : 0;
        return n;
    }

    void Raise(Args... args) {
        const std::uint64_t stamp = ++_clock;
        const size_t size = _listeners.size();
        DepthScope scope(*this);
        for (size_t i = 0; i < size; ++i) {
            Listener& l = _listeners[i];
            const bool inSnapshot = l.added < stamp && (!l.removed || l.removedAt > stamp);
            if (!inSnapshot || !OwnerAlive(l)) continue;
            // Entries stay put while raising: a deque keeps references on push_back and
            // removals are only marked until the outermost raise ends.
            RunGuarded(EngineObject::Resolve(l.owner), "Event listener", [&] { l.fn(args...); });
        }
    }
    void operator()(Args... args) { Raise(std::forward<Args>(args)...); }

private:
    struct Key {
        const void* object = nullptr;
        unsigned char method[sizeof(void (Key::*)())] = {};
        bool operator==(const Key& o) const {
            return object == o.object && std::memcmp(method, o.method, sizeof(method)) == 0;
        }
        template <class T, class M>
        static Key Of(T* obj, M m) {
            static_assert(sizeof(M) <= sizeof(method));
            Key k;
            k.object = obj;
            std::memcpy(k.method, &m, sizeof(M));
            return k;
        }
    };
    struct Listener {
        Function fn;
        ObjectId owner;               // engine owner, or {} when unowned
        const void* object = nullptr; // the object of a member function, for RemoveAll
        Key key;
        ListenerId id;
        std::uint64_t added;
        std::uint64_t removedAt = 0;
        bool removed = false;
    };
    // Ends a raise on every path, so the list compacts again after the outermost one.
    struct DepthScope {
        Event& e;
        explicit DepthScope(Event& ev) : e(ev) { ++e._depth; }
        ~DepthScope() {
            if (--e._depth == 0) e.Compact();
        }
    };

    template <class T>
    static Function Call(T* obj, void (T::*method)(Args...)) {
        return [obj, method](Args... a) { (obj->*method)(std::forward<Args>(a)...); };
    }
    static bool OwnerAlive(const Listener& l) {
        return l.owner.index == 0 || EngineObject::Resolve(l.owner) != nullptr;
    }
    ListenerId Push(Function fn, ObjectId owner, const void* object, Key key) {
        // Adding is also when bound listeners of destroyed owners go, so an event that is
        // subscribed on every scene load but seldom raised does not grow either.
        if (_depth == 0) Compact();
        const ListenerId id = ++_nextId;
        _listeners.push_back(Listener{std::move(fn), owner, object, key, id, ++_clock});
        return id;
    }
    bool MarkRemoved(Listener& l, bool compact = true) {
        l.removed = true;
        l.removedAt = ++_clock;
        if (compact && _depth == 0) Compact();
        return true;
    }
    void Compact() {
        std::erase_if(_listeners, [](const Listener& l) { return l.removed || !OwnerAlive(l); });
    }

    std::deque<Listener> _listeners;
    std::uint64_t _clock = 0;
    ListenerId _nextId = 0;
    int _depth = 0;
};

}  // namespace Engine
