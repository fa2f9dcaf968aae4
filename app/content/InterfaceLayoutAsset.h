#pragma once
#include <glm/glm.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Content {

/// One element of a described interface tree: its rectangle, what it draws, the behaviours it
/// carries and its children. Read from a layout asset; plain data.
struct LayoutElement {
    struct ImagePart {
        std::string sprite;  ///< atlas name; empty for a plain rectangle
        glm::vec4 color{1.0f};
        Engine::ImageType type = Engine::ImageType::Simple;
        bool raycast = false;
        bool preserveAspect = false;
        Engine::FillMethod fillMethod = Engine::FillMethod::Horizontal;
        int fillOrigin = 0;
        float fillAmount = 1.0f;
        bool shadow = false;   ///< a soft drop shadow, as texts have
        float outline = 0.0f;  ///< dark ring width, canvas units; 0 for none
    };
    struct TextPart {
        std::string text;
        int size = 40;
        bool bold = false;
        Engine::TextAnchor align = Engine::TextAnchor::MiddleCenter;
        glm::vec4 color{1.0f};
        bool shadow = true;
        float outline = 0.0f;  ///< ring width in canvas units; 0 for none
    };
    /// A behaviour by kind name with its parameters (checked against the kind when read).
    struct ComponentPart {
        std::string type;
        nlohmann::json params = nlohmann::json::object();
    };

    std::string name;
    /// The names under which the scene's wiring finds this element (may be empty).
    std::vector<std::string> ids;
    glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, position{0.0f}, size{0.0f};
    bool active = true;
    std::optional<ImagePart> image;
    std::optional<TextPart> text;
    std::vector<ComponentPart> components;
    std::vector<LayoutElement> children;
};

/// An interface described as a tree in a JSON asset: the screen canvas with its elements, and
/// object templates built the same way. Reading checks everything a build relies on (shapes
/// and ranges of values, component kinds and their parameters, references between elements,
/// unique names among siblings, the ids a caller requires) and throws AssetError naming the
/// place, so a layout that loads is one that builds.
class InterfaceLayoutAsset : public Engine::Asset {
public:
    void ReadJson(const nlohmann::json& json) override;

    glm::vec2 ReferenceResolution() const { return _referenceResolution; }
    /// The canvas scales so that the whole reference stays on screen (see Canvas::SetExpandToFit).
    bool ExpandToFit() const { return _expandToFit; }
    float MatchWidthOrHeight() const { return _match; }
    /// The canvas's elements, in draw order.
    const std::vector<LayoutElement>& Elements() const { return _elements; }
    /// Templates by name; each is the root element of its template.
    const std::map<std::string, LayoutElement>& Templates() const { return _templates; }

    /// Ids that must be present in Elements (each exactly once); checked while reading.
    static const std::vector<std::string>& RequiredIds();
    /// Templates that must be present; checked while reading.
    static const std::vector<std::string>& RequiredTemplates();

    /// The layout the game ships (assets/InterfaceLayout.json), built into the binary: what the
    /// game falls back on when the file is missing or malformed.
    static const char* BuiltInText();

private:
    glm::vec2 _referenceResolution{1080.0f, 1920.0f};
    bool _expandToFit = true;
    float _match = 0.0f;
    std::vector<LayoutElement> _elements;
    std::map<std::string, LayoutElement> _templates;
};

}  // namespace Content
