#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/EngineObject.h"

namespace Engine {

class Runtime;
class SceneObject;

/// One built copy of an object template kept out of the scene, so that placing the template
/// again during play costs neither a build nor the heap (see Runtime::BuildParked, Unpark and
/// Park). While parked its objects have no identity: they read as absent, run nothing and take
/// part in nothing (no physics, no drawing, no state hash). Unpark hands the tree to the scene
/// as a fresh Instantiate would; Park takes it back, at the end of that frame step, after the
/// same callbacks a Destroy makes.
///
/// Owned by whoever pools it; neither copyable nor movable (the runtime keeps its address
/// while a Park is under way). Freed parked; a tree out in the scene belongs to the scene.
class ParkedTree {
public:
    enum class State {
        Empty,      ///< holds nothing: build it (Runtime::BuildParked)
        Parked,     ///< ready for Runtime::Unpark
        Live,       ///< out in the scene as Root()
        Returning,  ///< parked this step; ready once the step ends
    };

    ParkedTree() = default;
    ~ParkedTree();
    ParkedTree(const ParkedTree&) = delete;
    ParkedTree& operator=(const ParkedTree&) = delete;

    State GetState() const { return _state; }
    bool IsParked() const { return _state == State::Parked; }
    /// The tree's root while it is out in the scene (Live), else nullptr. Transient.
    SceneObject* Root() const;
    /// Objects and components the template's build made (the tree's own parts).
    size_t PartCount() const { return _parts.size(); }
    /// Parts that are a T (a scene object or component type).
    template <class T>
    size_t PartsOfType() const {
        size_t n = 0;
        for (const Part& p : _parts) n += dynamic_cast<const T*>(p.object) != nullptr ? 1 : 0;
        return n;
    }

private:
    friend class Runtime;

    /// One object or component the build made, in the order it was made.
    struct Part {
        EngineObject* object;
        SceneObject* owner;  // a scene object's parent in the tree (nullptr for the root); a component's object
        bool isObject;
        ObjectId id;         // while live
    };
    /// A scene object's values as the build left them (its fresh state).
    struct Pose {
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
        bool active;
        std::uint32_t childIndex;      // its place among its parent's children
        std::uint32_t componentCount;  // its own components (they come first, in order)
    };

    void Free();
    /// Forgets a tree the scene owns now (it is not freed here).
    void Disown();

    Runtime* _runtime = nullptr;
    State _state = State::Empty;
    std::unique_ptr<SceneObject> _root;  // while parked
    SceneObject* _tree = nullptr;        // the root, parked or not
    std::vector<Part> _parts;
    std::vector<Pose> _poses;            // one per scene object part, in part order
    std::vector<bool> _enabled;          // one per component part, in part order
    size_t _objectCount = 0;
    bool _broken = false;                // parked this step but no longer whole: freed at the step's end
};

}  // namespace Engine
