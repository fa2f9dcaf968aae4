#pragma once
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <typeinfo>
#include <type_traits>

#include "engine/EngineObject.h"

namespace Engine {

/// A typed, named piece of authored data (settings, tuning, back-end choices).
/// Loaded from "<name>.json" under the resource root; owned by Resources.
class Asset : public EngineObject {
public:
    const std::string& Name() const { return _name; }
    /// Fills fields from the file's JSON object. Throw AssetError (or let a JSON type error
    /// escape) for values of the wrong shape; the loader reports it and treats the asset as missing.
    virtual void ReadJson(const nlohmann::json& json);

protected:
    /// Names an asset made outside the store (copies, assets built in code).
    void SetAssetName(std::string name) { _name = std::move(name); }

private:
    friend class Resources;
    std::string _name;
};

struct AssetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The packaged resources: assets looked up by name. A file may name its concrete type with
/// "type" (registered with RegisterType); otherwise the requested type itself is built.
class Resources {
public:
    using Factory = std::function<std::unique_ptr<Asset>()>;

    Resources();
    ~Resources();

    /// Folder holding the "<name>.json" files.
    void SetRoot(std::string root) { _root = std::move(root); }
    const std::string& Root() const { return _root; }
    /// Adds an in-memory file (tests and built-in content); it wins over the folder.
    void AddText(const std::string& name, std::string jsonText);

    /// Makes "type": typeName in a file build a T.
    template <class T>
    static void RegisterType(const std::string& typeName) {
        Factories()[typeName] = [] { return std::unique_ptr<Asset>(std::make_unique<T>()); };
    }

    /// The asset of this name, loaded on first use; nullptr when missing, malformed or not a T.
    template <class T>
    T* Load(const std::string& name) {
        return dynamic_cast<T*>(LoadAsset(name, [] { return MakeDefault<T>(); }, typeid(T).name()));
    }

    /// A new, unsaved asset with construction defaults, owned by the store.
    template <class T>
    T* CreateInstance(const std::string& name = {}) {
        auto asset = std::make_unique<T>();
        T* raw = asset.get();
        Adopt(std::move(asset), name, false);
        return raw;
    }

    /// Frees an asset now; Refs to it read empty, the next Load reads the file again.
    void Unload(Asset* asset);

private:
    template <class T>
    static std::unique_ptr<Asset> MakeDefault() {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) return std::make_unique<T>();
        else return nullptr;
    }
    static std::map<std::string, Factory>& Factories();
    Asset* LoadAsset(const std::string& name, const Factory& makeDefault, const char* typeName);
    void Adopt(std::unique_ptr<Asset> asset, const std::string& name, bool cached);
    bool ReadSource(const std::string& name, std::string& text, std::string& file) const;

    std::string _root;
    std::map<std::string, std::string> _texts;
    std::map<std::string, Asset*> _cache;
    std::vector<std::unique_ptr<Asset>> _owned;
};

}  // namespace Engine
