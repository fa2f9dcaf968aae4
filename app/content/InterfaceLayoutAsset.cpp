/*
 * Reads a layout from JSON into LayoutElement trees and throws AssetError, with the place in the
 * file, at the first thing it cannot accept. Each element is read recursively, with its image,
 * text and components checked on the spot; components are checked against the same kind table that
 * later builds them. Checks that need a whole tree follow: references are walked, then required
 * ids are counted. Elements and templates are stored as the last step, so the builder can rely on
 * known kinds, resolvable references and unique required ids.
 */
#include "app/content/InterfaceLayoutAsset.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "app/content/InterfaceLayoutKinds.h"

namespace Content {
namespace {

using Engine::AssetError;
using nlohmann::json;

// Deeper trees than this are a mistake in the file, not a layout (and would only cost stack).
constexpr int kMaxDepth = 32;

// Paths grow as the readers descend, so a bad height in the third top-level element reads
// "Elements[2](StartPanel).Size[1]: expected a number". Being noreturn, a call may end a function
// that has to return a value, as in Named.
[[noreturn]] void Fail(const std::string& path, const std::string& what) { throw AssetError(path + ": " + what); }

// Turns a misspelt field into an error; it would otherwise go unnoticed and leave the default in
// place. Give it an object: items() on an array yields indices as keys.
void OnlyKeys(const json& node, const std::string& path, std::initializer_list<const char*> keys) {
    for (const auto& [key, value] : node.items()) {
        bool known = false;
        for (const char* k : keys) known = known || key == k;
        if (!known) Fail(path, "unknown field '" + key + "'");
    }
}

const json& ObjectAt(const json& node, const std::string& path) {
    if (!node.is_object()) Fail(path, "expected an object");
    return node;
}

float Number(const json& v, const std::string& path) {
    if (!v.is_number()) Fail(path, "expected a number");
    const double d = v.get<double>();
    // The test is made on the double, before narrowing to float. Comparisons with NaN are false,
    // so isfinite has to catch it here; the narrower range checks in the callers rely on that. The
    // limits are inclusive: 1000000 passes.
    if (!std::isfinite(d) || std::abs(d) > 1e6) Fail(path, "number out of range");
    return static_cast<float>(d);
}

bool Bool(const json& v, const std::string& path) {
    if (!v.is_boolean()) Fail(path, "expected true or false");
    return v.get<bool>();
}

std::string String(const json& v, const std::string& path) {
    if (!v.is_string()) Fail(path, "expected a string");
    return v.get<std::string>();
}

glm::vec2 Vec2(const json& v, const std::string& path) {
    if (!v.is_array() || v.size() != 2) Fail(path, "expected two numbers, [x, y]");
    return {Number(v[0], path + "[0]"), Number(v[1], path + "[1]")};
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA", as the art direction writes colours.
glm::vec4 Color(const json& v, const std::string& path) {
    const std::string s = v.is_string() ? v.get<std::string>() : std::string();
    const bool shaped = (s.size() == 7 || s.size() == 9) && s[0] == '#';
    glm::vec4 c{1.0f};
    // Walks the digit pairs; i / 2 maps 1, 3, 5, 7 to the channels 0 to 3. For "#FF8000": 255 /
    // 255 = 1, 128 / 255 = about 0.5, then 0, and the alpha keeps its initial 1. The length of 7
    // or 9 guarantees that i + 1 is inside the string.
    for (size_t i = 1; shaped && i < s.size(); i += 2) {
        const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) Fail(path, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        c[static_cast<int>(i / 2)] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    if (!shaped) Fail(path, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    return c;
}

// Matches exactly, case included, while collecting the names passed over, so that a miss can list
// the choices: a wrong fill method says "expected one of Horizontal, Vertical, Radial360". A value
// that is not a string is treated as empty and matches none of the tables' names.
template <class E, size_t N>
E Named(const json& v, const std::string& path, const std::pair<const char*, E> (&names)[N]) {
    const std::string s = v.is_string() ? v.get<std::string>() : std::string();
    std::string all;
    for (const auto& [name, value] : names) {
        if (s == name) return value;
        all += all.empty() ? name : std::string(", ") + name;
    }
    Fail(path, "expected one of " + all);
}

constexpr std::pair<const char*, Engine::TextAnchor> kAnchors[] = {
    {"UpperLeft", Engine::TextAnchor::UpperLeft},     {"UpperCenter", Engine::TextAnchor::UpperCenter},
    {"UpperRight", Engine::TextAnchor::UpperRight},   {"MiddleLeft", Engine::TextAnchor::MiddleLeft},
    {"MiddleCenter", Engine::TextAnchor::MiddleCenter}, {"MiddleRight", Engine::TextAnchor::MiddleRight},
    {"LowerLeft", Engine::TextAnchor::LowerLeft},     {"LowerCenter", Engine::TextAnchor::LowerCenter},
    {"LowerRight", Engine::TextAnchor::LowerRight}};
constexpr std::pair<const char*, Engine::ImageType> kImageTypes[] = {
    {"Simple", Engine::ImageType::Simple}, {"Sliced", Engine::ImageType::Sliced}, {"Filled", Engine::ImageType::Filled}};
constexpr std::pair<const char*, Engine::FillMethod> kFillMethods[] = {{"Horizontal", Engine::FillMethod::Horizontal},
                                                                       {"Vertical", Engine::FillMethod::Vertical},
                                                                       {"Radial360", Engine::FillMethod::Radial360}};
constexpr std::pair<const char*, int> kFillOrigins[] = {{"Left", 0}, {"Right", 1}, {"Bottom", 0}, {"Top", 1}};

// The type is read before the aspect and the fill because both depend on it. Absent fields keep
// the defaults of ImagePart, and a null "Sprite" counts as absent.
LayoutElement::ImagePart ReadImage(const json& node, const std::string& path) {
    ObjectAt(node, path);
    OnlyKeys(node, path, {"Sprite", "Color", "Type", "Raycast", "PreserveAspect", "Fill", "Shadow", "Outline"});
    LayoutElement::ImagePart image;
    if (auto it = node.find("Sprite"); it != node.end() && !it->is_null()) image.sprite = String(*it, path + ".Sprite");
    if (auto it = node.find("Color"); it != node.end()) image.color = Color(*it, path + ".Color");
    if (auto it = node.find("Type"); it != node.end()) image.type = Named(*it, path + ".Type", kImageTypes);
    if (auto it = node.find("Raycast"); it != node.end()) image.raycast = Bool(*it, path + ".Raycast");
    if (auto it = node.find("Shadow"); it != node.end()) image.shadow = Bool(*it, path + ".Shadow");
    if (auto it = node.find("Outline"); it != node.end()) {
        image.outline = Number(*it, path + ".Outline");
        if (image.outline < 0.0f || image.outline > 32.0f) Fail(path + ".Outline", "expected a width of 0 to 32");
    }
    // A picture keeps its proportions unless it is a stretchable frame.
    image.preserveAspect = image.type == Engine::ImageType::Simple && !image.sprite.empty();
    // An explicit value wins over the rule: a Simple image with a sprite gets true, a Sliced one
    // or one without a sprite gets false, unless the file says otherwise.
    if (auto it = node.find("PreserveAspect"); it != node.end())
        image.preserveAspect = Bool(*it, path + ".PreserveAspect");
    if (auto it = node.find("Fill"); it != node.end()) {
        const std::string fp = path + ".Fill";
        ObjectAt(*it, fp);
        OnlyKeys(*it, fp, {"Method", "Origin", "Amount"});
        if (image.type != Engine::ImageType::Filled) Fail(fp, "only an image of Type \"Filled\" has a fill");
        if (auto m = it->find("Method"); m != it->end()) image.fillMethod = Named(*m, fp + ".Method", kFillMethods);
        if (auto o = it->find("Origin"); o != it->end()) image.fillOrigin = Named(*o, fp + ".Origin", kFillOrigins);
        if (auto a = it->find("Amount"); a != it->end()) {
            image.fillAmount = Number(*a, fp + ".Amount");
            if (image.fillAmount < 0.0f || image.fillAmount > 1.0f) Fail(fp + ".Amount", "expected 0 to 1");
        }
    }
    return image;
}

LayoutElement::TextPart ReadText(const json& node, const std::string& path) {
    ObjectAt(node, path);
    OnlyKeys(node, path, {"Text", "Size", "Bold", "Align", "Color", "Shadow", "Outline"});
    LayoutElement::TextPart text;
    if (auto it = node.find("Text"); it != node.end()) text.text = String(*it, path + ".Text");
    if (auto it = node.find("Size"); it != node.end()) {
        const float size = Number(*it, path + ".Size");
        // Sizes are stored as int, so a fraction is refused rather than cut: 36.0 passes, 36.5
        // does not, because its floor is 36. The range test before it also keeps the cast in
        // bounds.
        if (size < 1.0f || size > 400.0f || size != std::floor(size)) Fail(path + ".Size", "expected a whole number, 1 to 400");
        text.size = static_cast<int>(size);
    }
    if (auto it = node.find("Bold"); it != node.end()) text.bold = Bool(*it, path + ".Bold");
    if (auto it = node.find("Align"); it != node.end()) text.align = Named(*it, path + ".Align", kAnchors);
    if (auto it = node.find("Color"); it != node.end()) text.color = Color(*it, path + ".Color");
    if (auto it = node.find("Shadow"); it != node.end()) text.shadow = Bool(*it, path + ".Shadow");
    if (auto it = node.find("Outline"); it != node.end()) {
        text.outline = Number(*it, path + ".Outline");
        if (text.outline < 0.0f || text.outline > 32.0f) Fail(path + ".Outline", "expected a width of 0 to 32");
    }
    return text;
}

// Accepts the short form "Button" or the long form {"Type": "PulseScale", "Amount": 1.1}; in the
// long form the fields other than "Type" become parameters, here just "Amount". Parameters that
// are left out are not an error, as the kind's builder then supplies null or a default.
LayoutElement::ComponentPart ReadComponent(const json& node, const std::string& path) {
    LayoutElement::ComponentPart part;
    if (node.is_string()) {
        part.type = node.get<std::string>();
    } else if (node.is_object()) {
        auto type = node.find("Type");
        if (type == node.end()) Fail(path, "a component needs its \"Type\"");
        part.type = String(*type, path + ".Type");
        for (const auto& [key, value] : node.items())
            if (key != "Type") part.params[key] = value;
    } else {
        Fail(path, "expected a component kind name or an object with \"Type\"");
    }
    const LayoutKind* kind = FindLayoutKind(part.type);
    if (!kind) Fail(path, "unknown component kind '" + part.type + "'");
    // The conversions below are called only for their errors; the JSON value stays as it is in
    // params. A reference is tested here just for being a string, since the elements it may lead
    // to may not be read yet; CheckReferences walks it later.
    for (const auto& [key, value] : part.params.items()) {
        const std::string pp = path + "." + key;
        const auto it = std::find_if(kind->params.begin(), kind->params.end(), [&k = key](const auto& p) { return p.first == k; });
        if (it == kind->params.end()) Fail(pp, "'" + part.type + "' has no parameter '" + key + "'");
        switch (it->second) {
        case LayoutParam::Reference:
        case LayoutParam::Sprite: String(value, pp); break;
        case LayoutParam::Number: Number(value, pp); break;
        case LayoutParam::Bool: Bool(value, pp); break;
        }
    }
    return part;
}

LayoutElement ReadElement(const json& node, const std::string& path, int depth) {
    // Tested before anything else is read, so the recursion stops at the limit. Depth 32 is still
    // accepted; 33 fails.
    if (depth > kMaxDepth) Fail(path, "elements nest deeper than " + std::to_string(kMaxDepth));
    ObjectAt(node, path);
    OnlyKeys(node, path, {"Name", "Id", "Stretch", "Anchor", "AnchorMin", "AnchorMax", "Pivot", "Position", "Size",
                          "Active", "Image", "Text", "Components", "Children"});
    LayoutElement e;
    auto name = node.find("Name");
    if (name == node.end()) Fail(path, "an element needs its \"Name\"");
    e.name = String(*name, path + ".Name");
    // Follow splits paths at '/' and reads ".." as the parent, so an element with such a name
    // could not be referred to.
    if (e.name.empty() || e.name.find('/') != std::string::npos || e.name == "..")
        Fail(path + ".Name", "a name is not empty and has no '/'");
    const std::string at = path + "(" + e.name + ")";
    if (auto it = node.find("Id"); it != node.end()) {
        if (it->is_array()) {
            for (size_t i = 0; i < it->size(); ++i) e.ids.push_back(String((*it)[i], at + ".Id[" + std::to_string(i) + "]"));
        } else {
            e.ids.push_back(String(*it, at + ".Id"));
        }
    }
    // Anchors go from general to specific, and a later field overrides an earlier one: "Stretch":
    // true with "AnchorMin": [0, 0.5] gives min (0, 0.5) and max (1, 1). "Stretch": false changes
    // nothing.
    if (auto it = node.find("Stretch"); it != node.end() && Bool(*it, at + ".Stretch")) {
        e.anchorMin = glm::vec2(0.0f);
        e.anchorMax = glm::vec2(1.0f);
    }
    if (auto it = node.find("Anchor"); it != node.end()) e.anchorMin = e.anchorMax = Vec2(*it, at + ".Anchor");
    if (auto it = node.find("AnchorMin"); it != node.end()) e.anchorMin = Vec2(*it, at + ".AnchorMin");
    if (auto it = node.find("AnchorMax"); it != node.end()) e.anchorMax = Vec2(*it, at + ".AnchorMax");
    if (auto it = node.find("Pivot"); it != node.end()) e.pivot = Vec2(*it, at + ".Pivot");
    if (auto it = node.find("Position"); it != node.end()) e.position = Vec2(*it, at + ".Position");
    if (auto it = node.find("Size"); it != node.end()) e.size = Vec2(*it, at + ".Size");
    if (auto it = node.find("Active"); it != node.end()) e.active = Bool(*it, at + ".Active");
    if (auto it = node.find("Image"); it != node.end()) e.image = ReadImage(*it, at + ".Image");
    if (auto it = node.find("Text"); it != node.end()) e.text = ReadText(*it, at + ".Text");
    if (e.image && e.text) Fail(at, "an element draws an image or a text, not both (put the text on a child)");
    if (auto it = node.find("Components"); it != node.end()) {
        if (!it->is_array()) Fail(at + ".Components", "expected an array");
        for (size_t i = 0; i < it->size(); ++i)
            e.components.push_back(ReadComponent((*it)[i], at + ".Components[" + std::to_string(i) + "]"));
    }
    if (auto it = node.find("Children"); it != node.end()) {
        if (!it->is_array()) Fail(at + ".Children", "expected an array");
        std::set<std::string> names;
        for (size_t i = 0; i < it->size(); ++i) {
            e.children.push_back(ReadElement((*it)[i], at + ".Children[" + std::to_string(i) + "]", depth + 1));
            // References find children by name, so siblings must differ; the same name under
            // another parent is fine.
            if (!names.insert(e.children.back().name).second)
                Fail(at + ".Children[" + std::to_string(i) + "]", "a second child named '" + e.children.back().name + "'");
        }
    }
    return e;
}

// Follows a reference path from an element: names go down to a child, ".." up to the parent.
const LayoutElement* Follow(std::vector<const LayoutElement*> chain, const std::string& path) {
    // The chain lists the ancestors from the root down to the starting element and serves as the
    // way up. It is passed by value, so popping and pushing here leaves the caller's chain alone.
    // From {UI, StartPanel}, "../GamePanel" pops to UI, finds GamePanel there and returns it.
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (chain.size() <= 1) return nullptr;
            chain.pop_back();
        } else {
            const LayoutElement* here = chain.back();
            const auto it = std::find_if(here->children.begin(), here->children.end(),
                                         [&](const LayoutElement& c) { return c.name == part; });
            // An empty part, from an empty path or a trailing '/', ends here too, since no child
            // has an empty name.
            if (it == here->children.end()) return nullptr;
            chain.push_back(&*it);
        }
        start = end + 1;
    }
    return chain.back();
}

// Every reference of every component leads to an element of the same tree.
void CheckReferences(std::vector<const LayoutElement*>& chain, const std::string& path) {
    const LayoutElement& e = *chain.back();
    for (size_t c = 0; c < e.components.size(); ++c) {
        const auto& part = e.components[c];
        // ReadComponent has already refused unknown kinds, undeclared parameters and references
        // that are not strings, so kind and it are used below without a test.
        const LayoutKind* kind = FindLayoutKind(part.type);
        for (const auto& [key, value] : part.params.items()) {
            const auto it = std::find_if(kind->params.begin(), kind->params.end(), [&k = key](const auto& p) { return p.first == k; });
            if (it->second != LayoutParam::Reference) continue;
            if (!Follow(chain, value.get<std::string>()))
                Fail(path + ".Components[" + std::to_string(c) + "]." + key,
                     "no element at '" + value.get<std::string>() + "' from '" + e.name + "'");
        }
    }
    for (size_t i = 0; i < e.children.size(); ++i) {
        // Pushed and popped in step, so the chain ends with the element being checked and goes
        // back to the caller as it came. It holds pointers into the children vectors, which must
        // not change meanwhile.
        chain.push_back(&e.children[i]);
        CheckReferences(chain, path + "/" + e.children[i].name);
        chain.pop_back();
    }
}

// Counts uses instead of storing a set, so that an id given twice can be told from one given once;
// listing the same id twice on one element counts as 2.
void CollectIds(const LayoutElement& e, std::map<std::string, int>& ids) {
    for (const std::string& id : e.ids) ++ids[id];
    for (const LayoutElement& c : e.children) CollectIds(c, ids);
}

}  // namespace

// Must cover the ids that BuildInterface looks up, since its lookup throws on a missing one.
const std::vector<std::string>& InterfaceLayoutAsset::RequiredIds() {
    static const std::vector<std::string> ids{
        "LabelContainer", "EarningTexts", "StartPanel", "PlayButton", "TutorialPointer", "PurchaseButtons", "BuyClimberButton",
        "MergeButton", "SpeedButton", "StaminaButton", "GamePanel", "TapArea", "TapsPerSecond", "SpeedGauge",
        "LevelNumber", "CoinIcon", "Balance", "SettingsGear", "SettingsPanel", "MusicToggle", "SoundToggle",
        "VibrationToggle", "LosePanel", "RetryButton", "WinPanel", "EarnedMoney", "ContinueButton", "CloudsOverlay",
        "DebugPanel", "TirednessFigures"};
    return ids;
}

const std::vector<std::string>& InterfaceLayoutAsset::RequiredTemplates() {
    static const std::vector<std::string> names{"LevelLabel", "EarningText"};
    return names;
}

void InterfaceLayoutAsset::ReadJson(const json& source) {
    OnlyKeys(source, "layout", {"type", "ReferenceResolution", "ExpandToFit", "MatchWidthOrHeight", "Elements", "Templates"});
    if (auto it = source.find("ReferenceResolution"); it != source.end()) {
        _referenceResolution = Vec2(*it, "ReferenceResolution");
        if (_referenceResolution.x < 1.0f || _referenceResolution.y < 1.0f)
            Fail("ReferenceResolution", "expected a width and height of at least 1");
    }
    if (auto it = source.find("ExpandToFit"); it != source.end()) _expandToFit = Bool(*it, "ExpandToFit");
    if (auto it = source.find("MatchWidthOrHeight"); it != source.end()) {
        _match = Number(*it, "MatchWidthOrHeight");
        if (_match < 0.0f || _match > 1.0f) Fail("MatchWidthOrHeight", "expected 0 to 1");
    }

    // The canvas's elements are read as the children of one unnamed root, so the same rules
    // (unique names, references) hold at the top.
    LayoutElement root;
    root.name = "UI";
    auto elements = source.find("Elements");
    if (elements == source.end() || !elements->is_array()) Fail("Elements", "expected an array of elements");
    std::set<std::string> names;
    for (size_t i = 0; i < elements->size(); ++i) {
        const std::string at = "Elements[" + std::to_string(i) + "]";
        root.children.push_back(ReadElement((*elements)[i], at, 1));
        if (!names.insert(root.children.back().name).second)
            Fail(at, "a second element named '" + root.children.back().name + "'");
    }
    // Beginning at the root lets a top-level element reach its siblings through "..", as the
    // canvas object does in the built screen.
    std::vector<const LayoutElement*> chain{&root};
    CheckReferences(chain, "Elements");
    std::map<std::string, int> ids;
    CollectIds(root, ids);
    for (const std::string& id : RequiredIds()) {
        const int n = ids.count(id) ? ids[id] : 0;
        if (n != 1) Fail("Elements", "id '" + id + "' is given to " + std::to_string(n) + " elements (must be 1)");
    }

    std::map<std::string, LayoutElement> templates;
    if (auto it = source.find("Templates"); it != source.end()) {
        ObjectAt(*it, "Templates");
        for (const auto& [name, node] : it->items()) {
            // A template has no root above it, hence depth 0 and a chain of just itself: ".." from
            // its top element is refused, because where a copy will hang is not known yet. Its ids
            // are not counted, so they may match the screen's.
            LayoutElement t = ReadElement(node, "Templates." + name, 0);
            std::vector<const LayoutElement*> tchain{&t};
            CheckReferences(tchain, "Templates." + name);
            templates.emplace(name, std::move(t));
        }
    }
    for (const std::string& name : RequiredTemplates())
        if (!templates.count(name)) Fail("Templates", "the template '" + name + "' is missing");

    // Reached only if nothing above threw, so a refused file leaves the previous elements and
    // templates in place.
    _elements = std::move(root.children);
    _templates = std::move(templates);
}

}  // namespace Content
