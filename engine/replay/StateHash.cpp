/*
 * Folds the state of a running game into one 64-bit number by feeding raw bytes to a running
 * digest. StateHash starts a Digest, walks both scenes through AddScene and AddObject, then adds
 * the clock, the random state and the preferences. The result depends on order, so adding,
 * dropping or moving a field changes it and breaks comparison with hashes already recorded.
 */
#include "engine/replay/StateHash.h"

#include <string>

#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"

namespace Engine {
namespace {
// FNV-1a over exact bytes.
struct Digest {
    std::uint64_t value = 1469598103934665603ull;
    void Add(const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) value = (value ^ bytes[i]) * 1099511628211ull;
    }
    // Hashes the bytes as they lie in memory, so T must have no padding and hold no pointers; 0.0f
    // and -0.0f give different digests.
    template <class T>
    void AddValue(const T& v) {
        Add(&v, sizeof v);
    }
    // Length first, so "ab"+"c" and "a"+"bc" differ.
    void Add(const std::string& s) {
        AddValue(s.size());
        Add(s.data(), s.size());
    }
};

void AddObject(Digest& d, const SceneObject& o) {
    d.Add(o.Name());
    d.AddValue(o.ActiveSelf());
    const Transform& t = o.GetTransform();
    const glm::vec3 p = t.LocalPosition(), s = t.LocalScale();
    const glm::quat r = t.LocalRotation();
    d.AddValue(p);
    d.AddValue(r);
    d.AddValue(s);
    const size_t children = o.ChildCount();
    // The count goes in before the children, so the same object hashes differently as a child than
    // as a next sibling.
    d.AddValue(children);
    for (size_t i = 0; i < children; ++i) AddObject(d, o.Child(i));
}

void AddScene(Digest& d, const Scene& scene) {
    d.Add(scene.Name());
    for (size_t i = 0; i < scene.RootCount(); ++i) {
        const SceneObject& root = scene.Root(i);
        if (root.IsAlive()) AddObject(d, root);
    }
}
}  // namespace

std::uint64_t StateHash(Runtime& runtime) {
    Digest d;
    AddScene(d, runtime.ActiveScene());
    AddScene(d, runtime.PersistentScene());
    d.AddValue(runtime.GetTime().GameTime());
    d.AddValue(runtime.GetTime().FrameCount());
    std::uint32_t random[4];
    Random::GetState(random);
    d.Add(random, sizeof random);
    for (const PreferenceStore::Entry& e : runtime.Prefs().Entries()) {
        d.Add(e.key);
        // With the type in first, an int and a float that share the same bits still differ.
        d.AddValue(e.type);
        switch (e.type) {
            case PrefType::Int: d.AddValue(e.intValue); break;
            case PrefType::Float: d.AddValue(e.floatValue); break;
            case PrefType::String: d.Add(e.stringValue); break;
        }
    }
    return d.value;
}

}  // namespace Engine
