#include "engine/EngineObject.h"

#include <vector>

namespace Engine {
namespace {
struct Slot {
    EngineObject* object = nullptr;
    std::uint32_t generation = 1;
};
// Slot 0 is never used, so a zero id always reads empty. Generations only grow, so an
// old Ref can never resolve to a newer object in a reused slot.
struct Registry {
    std::vector<Slot> slots{1};
    std::vector<std::uint32_t> free;
};
Registry& Reg() {
    static Registry registry;
    return registry;
}
}  // namespace

namespace {
thread_local std::vector<EngineObject*>* t_recorder = nullptr;
}  // namespace

void EngineObject::SetConstructionRecorder(std::vector<EngineObject*>* recorder) { t_recorder = recorder; }

EngineObject::EngineObject() {
    if (t_recorder) {
        t_recorder->push_back(this);
        return;
    }
    AcquireIdentity();
}

void EngineObject::AcquireIdentity() {
    Registry& r = Reg();
    std::uint32_t index;
    if (!r.free.empty()) {
        index = r.free.back();
        r.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(r.slots.size());
        r.slots.emplace_back();
    }
    r.slots[index].object = this;
    _id = ObjectId{index, r.slots[index].generation};
}

EngineObject::~EngineObject() {
    if (t_recorder) std::erase(*t_recorder, this);  // made and dropped again inside a parked build
    ReleaseIdentity();
}

void EngineObject::ReleaseIdentity() {
    if (_id.index == 0) return;
    StructureChanged();
    Registry& r = Reg();
    Slot& slot = r.slots[_id.index];
    slot.object = nullptr;
    ++slot.generation;
    r.free.push_back(_id.index);
    _id = {};
}

EngineObject* EngineObject::Resolve(ObjectId id) {
    if (id.index == 0) return nullptr;
    const Registry& r = Reg();
    if (id.index >= r.slots.size()) return nullptr;
    const Slot& slot = r.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

}  // namespace Engine
