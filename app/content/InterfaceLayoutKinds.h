#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace Engine {
class SceneObject;
struct Sprite;
}  // namespace Engine

namespace Content {

/// What a behaviour's parameter in a layout holds.
enum class LayoutParam {
    Reference,  ///< a path to another element, relative to the carrying one ("Level", "../Coin")
    Sprite,     ///< an atlas sprite name
    Number,
    Bool,
};

/// A behaviour's parameters while it is built: references already resolved to objects.
/// Transient: valid during the build call only.
class LayoutParams {
public:
    LayoutParams(const nlohmann::json& params, std::function<Engine::SceneObject*(const std::string&)> resolve)
        : _params(params), _resolve(std::move(resolve)) {}
    /// The referenced object, nullptr when the parameter is absent.
    Engine::SceneObject* Object(const char* name) const;
    /// The named sprite (nullptr when absent or unknown to the atlas, which warns).
    const Engine::Sprite* Sprite(const char* name) const;
    float Number(const char* name, float fallback) const;
    bool Bool(const char* name, bool fallback) const;

private:
    const nlohmann::json& _params;
    std::function<Engine::SceneObject*(const std::string&)> _resolve;
};

/// A behaviour a layout may put on an element: its name in the layout, its parameters and
/// how it is added. The kinds are the interface's own (see InterfaceLayout.cpp).
struct LayoutKind {
    std::string name;
    std::vector<std::pair<std::string, LayoutParam>> params;
    std::function<void(Engine::SceneObject&, const LayoutParams&)> build;
};

/// The kind of this name, nullptr when there is none.
const LayoutKind* FindLayoutKind(const std::string& name);

}  // namespace Content
