/*
 * Holds the values a material is drawn with and reads them from JSON. Changes made through the
 * value setters advance the version, and ReadJson uses those setters, so loading counts as a
 * change too. A static initialiser registers the type with Resources.
 */
#include "engine/render/Material.h"

#include <nlohmann/json.hpp>

namespace Engine {

Material::Material(std::string name, const glm::vec4& color) : _color(color) { SetAssetName(std::move(name)); }

std::unique_ptr<Material> Material::Copy() const {
    auto copy = std::make_unique<Material>(Name() + " (Copy)", _color);
    // The flag travels with the colour, so a copy whose horizon was unset still follows its own
    // main colour. The copy's version starts at 0.
    copy->_horizon = _horizon;
    copy->_hasHorizon = _hasHorizon;
    copy->_shader = _shader;
    copy->_texture = _texture;
    return copy;
}

void Material::SetColor(const glm::vec4& color) {
    _color = color;
    ++_version;
}

void Material::SetHorizonColor(const glm::vec4& color) {
    _horizon = color;
    _hasHorizon = true;
    ++_version;
}

void Material::SetShader(std::string shader) {
    _shader = std::move(shader);
    ++_version;
}

void Material::SetTexture(std::string texture) {
    _texture = std::move(texture);
    ++_version;
}

namespace {
glm::vec4 ReadColor(const nlohmann::json& c, const char* key) {
    const std::string problem = std::string("\"") + key + "\" must be an array of 3 or 4 numbers";
    if (!c.is_array() || c.size() < 3 || c.size() > 4) throw AssetError(problem);
    // Starting from ones makes alpha optional: [0.2, 0.4, 0.6] gives (0.2, 0.4, 0.6, 1).
    glm::vec4 color(1.0f);
    for (size_t i = 0; i < c.size(); ++i) {
        if (!c[i].is_number()) throw AssetError(problem);
        color[static_cast<int>(i)] = c[i].get<float>();
    }
    return color;
}
}  // namespace

void Material::ReadJson(const nlohmann::json& json) {
    // An absent key keeps its current value. Keys are applied in turn, so those before a malformed
    // one are already set when AssetError is thrown.
    if (auto c = json.find("color"); c != json.end()) SetColor(ReadColor(*c, "color"));
    if (auto c = json.find("horizonColor"); c != json.end()) SetHorizonColor(ReadColor(*c, "horizonColor"));
    if (auto s = json.find("shader"); s != json.end()) {
        if (!s->is_string()) throw AssetError("\"shader\" must be a string");
        SetShader(s->get<std::string>());
    }
    if (auto t = json.find("texture"); t != json.end()) {
        if (!t->is_string()) throw AssetError("\"texture\" must be a string");
        SetTexture(t->get<std::string>());
    }
}

namespace {
// Lets a resource file say "type": "Material".
const bool g_materialType = [] {
    Resources::RegisterType<Material>("Material");
    return true;
}();
}  // namespace

}  // namespace Engine
