#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

/// The type a key was last written with. The numbers are stored in save files: never renumber.
enum class PrefType { Int = 0, Float = 1, String = 2 };

/// The game's save store: ints, floats and strings by key, with a default on read.
/// Every key is kept in memory, so reads never touch the disk; every Set writes through to a
/// SQLite file (WAL journal) before it returns, so a completed write survives the process being
/// killed. Use it from one thread (the game thread).
class PreferenceStore {
public:
    /// One stored key, copied out. Only the value field matching type is meaningful.
    struct Entry {
        std::string key;
        PrefType type;
        std::int64_t intValue;
        double floatValue;
        std::string stringValue;
    };

    /// Opens (creating folders and file as needed) the store at path. Never fails: a file that
    /// cannot be opened or read (garbage bytes, not a database, wrong schema) is renamed aside to
    /// "<path>.corrupt-<unix seconds>" (with its -wal/-shm files), one error line is logged naming
    /// both paths, and a fresh store is created at path. If even that fails, logs an error and
    /// continues in memory (IsPersistent() false). The caller owns the store.
    static std::unique_ptr<PreferenceStore> OpenFile(const std::string& path);
    /// A store that lives in memory only (tests, fallback). The caller owns the store.
    static std::unique_ptr<PreferenceStore> OpenInMemory();
    /// $XDG_DATA_HOME/ropeteam/prefs.sqlite, else $HOME/.local/share/ropeteam/prefs.sqlite.
    static std::string DefaultPath();

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    /// The int at key; defaultValue when absent, stored with another type, or out of int range.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    /// The float at key; defaultValue when absent, stored with another type, or out of float range.
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    /// The string at key (bytes as written); defaultValue when absent or stored with another type.
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

    /// Stores value at key (replacing any type) and writes it to the file before returning.
    void SetInt(const std::string& key, int value);
    /// Stores value at key (replacing any type) and writes it to the file before returning.
    void SetFloat(const std::string& key, float value);
    /// Stores value at key (replacing any type) and writes it to the file before returning.
    void SetString(const std::string& key, const std::string& value);

    /// True when key holds a value of any type.
    bool HasKey(const std::string& key) const;
    /// Removes key (no-op when absent), in memory and in the file.
    void DeleteKey(const std::string& key);
    /// Removes every key, in memory and in the file.
    void DeleteAll();

    /// Every key with its value, sorted by key (byte order).
    std::vector<Entry> Entries() const;
    /// One line per key, sorted by key: "<key> <int|float|string> <value>". Strings are quoted
    /// with escapes for quotes, backslashes and control bytes; a key that is empty or holds a
    /// space, quote, backslash or control byte is quoted the same way, so a line is always one line.
    std::string Dump() const;

    /// The file behind the store; "" when in memory.
    const std::string& Path() const { return _path; }
    /// False when the store lives in memory only.
    bool IsPersistent() const { return _db != nullptr; }

private:
    struct Value {
        PrefType type = PrefType::Int;
        std::int64_t intValue = 0;
        double floatValue = 0.0;
        std::string stringValue;
        // False for a row that does not fit its read type (hand-edited file); it reads as the
        // default and warns once.
        bool readable = true;
        mutable bool warned = false;
    };
    struct DatabaseCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

    PreferenceStore() = default;
    /// Opens, checks and loads the file; returns an SQLite result code and, on failure, why.
    int Attach(const std::string& path, std::string& why);
    void Detach();
    /// The value at key when it has this type; warns once when it is unreadable.
    const Value* Find(const std::string& key, PrefType type) const;
    void Set(const std::string& key, Value value);
    /// Runs a bound write statement and resets it; returns "" on success, else why it failed.
    std::string Run(sqlite3_stmt* statement);

    std::map<std::string, Value, std::less<>> _values;
    std::string _path;
    std::unique_ptr<sqlite3, DatabaseCloser> _db;  // null when in memory
    // Declared after _db so they are finalized before it closes.
    Statement _upsert;
    Statement _delete;
    Statement _deleteAll;
};

}  // namespace Engine
