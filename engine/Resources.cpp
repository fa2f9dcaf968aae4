/*
 * Loads named JSON assets and owns them. LoadAsset tries the cache, then gets text from
 * ReadSource, parses it, builds an object through a factory, lets it read its fields and hands it
 * to Adopt. The owned list controls lifetime, while the cache holds plain pointers into it, so
 * both must change together.
 */
#include "engine/Resources.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/JsonText.h"
#include "engine/Log.h"

namespace Engine {

void Asset::ReadJson(const nlohmann::json&) {}

Resources::Resources() = default;
Resources::~Resources() = default;

// One registry shared by all stores; the local static is built on first use, so types can be
// registered during static initialization.
std::map<std::string, Resources::Factory>& Resources::Factories() {
    static std::map<std::string, Factory> factories;
    return factories;
}

void Resources::AddText(const std::string& name, std::string jsonText) { _texts[name] = std::move(jsonText); }

namespace {
// Names stay inside the resource root: no absolute paths, no parent steps.
bool IsSafeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
    std::stringstream parts(name);
    std::string part;
    // Checks each step: "a/b" passes, while "a//b" and "../a" fail.
    while (std::getline(parts, part, '/'))
        if (part.empty() || part == "." || part == "..") return false;
    return true;
}

}  // namespace

bool Resources::ReadSource(const std::string& name, std::string& text, std::string& file) const {
    // In-memory names skip the path check, since no file is opened for them.
    if (auto it = _texts.find(name); it != _texts.end()) {
        text = it->second;
        file = name + ".json";
        return true;
    }
    if (_root.empty() || !IsSafeName(name)) return false;
    file = _root + "/" + name + ".json";
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

Asset* Resources::LoadAsset(const std::string& name, const Factory& makeDefault, const char* typeName) {
    // The key is the name alone. A cached asset of another type is still returned here, and the
    // cast in Load turns it into nullptr.
    if (auto it = _cache.find(name); it != _cache.end()) return it->second;

    std::string text, file;
    // A missing source is not logged, unlike a malformed one. Failures are not cached, so the next
    // call tries again.
    if (!ReadSource(name, text, file)) return nullptr;

    nlohmann::json json;
    try {
        json = JsonText::Parse(text);
    } catch (const JsonError& e) {
        // The line goes up front, after the file name, where editors look for it.
        std::string what = e.what();
        const std::string linePrefix = "line " + std::to_string(e.line) + ": ";
        if (what.rfind(linePrefix, 0) == 0) what.erase(0, linePrefix.size());
        Log::Error(file + ":" + std::to_string(e.line > 0 ? e.line : 1) + ": malformed resource: " + what);
        return nullptr;
    }
    if (!json.is_object()) {
        Log::Error(file + ":1: malformed resource: the top level must be an object");
        return nullptr;
    }

    std::unique_ptr<Asset> asset;
    if (auto type = json.find("type"); type != json.end() && type->is_string()) {
        auto f = Factories().find(type->get<std::string>());
        if (f == Factories().end()) {
            Log::Error(file + ": unknown resource type '" + type->get<std::string>() + "'");
            return nullptr;
        }
        asset = f->second();
    } else {
        asset = makeDefault();
    }
    // The default factory yields null when the requested type is abstract or has no default
    // constructor.
    if (!asset) {
        Log::Error(file + ": resource cannot be built as " + typeName);
        return nullptr;
    }
    try {
        asset->ReadJson(json);
    } catch (const std::exception& e) {
        Log::Error(file + ": malformed resource: " + e.what());
        return nullptr;
    }
    Asset* raw = asset.get();
    // Adopted only after ReadJson succeeds; on a throw the unique_ptr frees the half-filled asset.
    Adopt(std::move(asset), name, true);
    return raw;
}

void Resources::Adopt(std::unique_ptr<Asset> asset, const std::string& name, bool cached) {
    asset->_name = name;
    // Must come before the move below, which leaves asset null.
    if (cached) _cache[name] = asset.get();
    _owned.push_back(std::move(asset));
}

void Resources::Unload(Asset* asset) {
    if (!asset) return;
    // The cache entry goes first, so no name is left pointing at a freed asset.
    std::erase_if(_cache, [&](const auto& kv) { return kv.second == asset; });
    std::erase_if(_owned, [&](const auto& a) { return a.get() == asset; });
}

}  // namespace Engine
