#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

/// Generation-checked identity of an engine object; {0,0} is no object.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
};

/// Base of everything a Ref<T> may point at (scene objects, components, assets).
/// Its identity is released the moment it is destroyed, so Refs read empty at once,
/// even though the memory itself is freed later.
class EngineObject {
public:
    EngineObject();
    virtual ~EngineObject();
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    ObjectId Id() const { return _id; }
    /// False once destruction has begun (the object counts as absent from then on).
    bool IsAlive() const { return _id.index != 0; }

    /// Resolves an id to its live object, or nullptr.
    static EngineObject* Resolve(ObjectId id);

    /// Moves on whenever an identity is released or a component joins or leaves an object, so
    /// a lookup remembered against it is known to be still right while it reads the same.
    static std::uint64_t StructureEpoch() { return s_structureEpoch; }
    static void StructureChanged() { ++s_structureEpoch; }

protected:
    /// Releases the identity; called when destruction begins. Idempotent.
    void ReleaseIdentity();

private:
    friend class Runtime;  // parks template trees (Runtime::BuildParked, Park, Unpark)

    /// While a recorder is set, objects constructed on this thread take no identity (they read
    /// as absent) and are appended to it in construction order; nullptr ends the recording.
    static void SetConstructionRecorder(std::vector<EngineObject*>* recorder);
    /// Takes the next identity, exactly as construction does. Precondition: it has none.
    void AcquireIdentity();

    ObjectId _id;
    // Objects live on their runtime's thread, as the identity registry does.
    inline static std::uint64_t s_structureEpoch = 1;
};

/// Weak reference to an engine object; reads empty once the object is destroyed.
/// Cheap to copy (8 bytes), safe to keep anywhere.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _id(object ? static_cast<const EngineObject*>(object)->Id() : ObjectId{}) {}
    Ref(T& object) : Ref(&object) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : _id(other.Id()) {}

    T* Get() const { return static_cast<T*>(EngineObject::Resolve(_id)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return _id == other._id; }
    bool operator==(const T* other) const { return Get() == other; }
    ObjectId Id() const { return _id; }
    void Reset() { _id = {}; }

private:
    ObjectId _id;
    // Objects live on their runtime's thread, as the identity registry does.
    inline static std::uint64_t s_structureEpoch = 1;
};

}  // namespace Engine
