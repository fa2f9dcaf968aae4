#pragma once
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/EngineObject.h"

namespace Engine {

/// Identifies one subscription for removal; 0 is none.
using ListenerId = std::uint64_t;

/// A multicast listener list, raised synchronously in subscription order.
/// Raising works on the list as it stood when raised: listeners added during the call are not
/// called, listeners removed during the call still are (except ones bound to destroyed objects,
/// which are never called). Raising allocates nothing.
template <class... Args>
class Event {
public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Adds a free function or lambda. Remove it with the returned id.
    ListenerId Add(std::function<void(Args...)> fn) { return Push(std::move(fn), {}, {}); }

    /// Adds a lambda that is skipped once `owner` is destroyed.
    ListenerId Add(const EngineObject* owner, std::function<void(Args...)> fn) {
        return Push(std::move(fn), owner ? owner->Id() : ObjectId{}, {});
    }

    /// Adds a member function; removable by identity with Remove(obj, method).
    template <class T>
    ListenerId Add(T* obj, void (T::*method)(Args...)) {
        return Push([obj, method](Args... a) { (obj->*method)(std::forward<Args>(a)...); }, OwnerOf(obj),
                    Key::Of(obj, method));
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

    void Clear() {
        for (auto& l : _listeners)
            if (!l.removed) MarkRemoved(l);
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
        ++_depth;
        for (size_t i = 0; i < size; ++i) {
            Listener& l = _listeners[i];
            const bool inSnapshot = l.added < stamp && (!l.removed || l.removedAt > stamp);
            if (!inSnapshot || !OwnerAlive(l)) continue;
            // Entries stay put while raising: a deque keeps references on push_back and
            // removals are only marked until the outermost raise ends.
            l.fn(args...);
        }
        if (--_depth == 0) Compact();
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
        std::function<void(Args...)> fn;
        ObjectId owner;
        Key key;
        ListenerId id;
        std::uint64_t added;
        std::uint64_t removedAt = 0;
        bool removed = false;
    };

    template <class T>
    static ObjectId OwnerOf(T* obj) {
        if constexpr (std::is_base_of_v<EngineObject, T>) return obj ? obj->Id() : ObjectId{};
        else return {};
    }
    static bool OwnerAlive(const Listener& l) {
        return l.owner.index == 0 || EngineObject::Resolve(l.owner) != nullptr;
    }
    ListenerId Push(std::function<void(Args...)> fn, ObjectId owner, Key key) {
        const ListenerId id = ++_nextId;
        _listeners.push_back(Listener{std::move(fn), owner, key, id, ++_clock});
        return id;
    }
    bool MarkRemoved(Listener& l) {
        l.removed = true;
        l.removedAt = ++_clock;
        if (_depth == 0) Compact();
        return true;
    }
    void Compact() {
        std::erase_if(_listeners, [](const Listener& l) { return l.removed; });
    }

    std::deque<Listener> _listeners;
    std::uint64_t _clock = 0;
    ListenerId _nextId = 0;
    int _depth = 0;
};

}  // namespace Engine
