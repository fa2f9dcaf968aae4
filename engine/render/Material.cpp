#include "engine/render/Material.h"

#include <nlohmann/json.hpp>

namespace Engine {

Material::Material(std::string name, const glm::vec4& color) : _color(color) { SetAssetName(std::move(name)); }

std::unique_ptr<Material> Material::Copy() const {
    auto copy = std::make_unique<Material>(Name() + " (Copy)", _color);
    copy->_shader = _shader;
    copy->_texture = _texture;
    return copy;
}

void Material::SetColor(const glm::vec4& color) {
    _color = color;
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

void Material::ReadJson(const nlohmann::json& json) {
    if (auto c = json.find("color"); c != json.end()) {
        if (!c->is_array() || c->size() < 3 || c->size() > 4)
            throw AssetError("\"color\" must be an array of 3 or 4 numbers");
        glm::vec4 color(1.0f);
        for (size_t i = 0; i < c->size(); ++i) {
            if (!(*c)[i].is_number()) throw AssetError("\"color\" must be an array of 3 or 4 numbers");
            color[static_cast<int>(i)] = (*c)[i].get<float>();
        }
        SetColor(color);
    }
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
