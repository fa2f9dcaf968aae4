#pragma once
#include <functional>
#include <string>

namespace Engine {

class SceneObject;

/// Authored content for scene objects: a name and a build step that fills a fresh object with
/// components, children and values. Instantiating builds the whole tree first and only then
/// runs creation steps, in hierarchy order. Copyable; cheap to keep by value.
class ObjectTemplate {
public:
    using Builder = std::function<void(SceneObject&)>;
    ObjectTemplate() = default;
    ObjectTemplate(std::string name, Builder build) : _name(std::move(name)), _build(std::move(build)) {}

    const std::string& Name() const { return _name; }
    bool IsValid() const { return static_cast<bool>(_build); }
    void Build(SceneObject& root) const {
        if (_build) _build(root);
    }

private:
    std::string _name;
    Builder _build;
};

}  // namespace Engine
