#include "engine/PreferenceStore.h"

#include <fmt/format.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/Log.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

// No CHECK on type: quick_check enforces it, so one hand-edited row would condemn the whole file;
// the loader skips unknown types instead.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";

const char* TypeName(PrefType type) {
    switch (type) {
        case PrefType::Int: return "int";
        case PrefType::Float: return "float";
        case PrefType::String: return "string";
    }
    return "?";
}

/// Text in double quotes, with quotes, backslashes and control bytes escaped.
std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    out += fmt::format("\\x{:02x}", byte);
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}

/// A key as it appears in a dump: bare when that is unambiguous, else quoted.
std::string DumpKey(std::string_view key) {
    bool bare = !key.empty();
    for (char c : key) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == ' ' || c == '"' || c == '\\' || byte < 0x20 || byte == 0x7f) bare = false;
    }
    return bare ? std::string(key) : Quote(key);
}

bool FitsFloat(double value) { return !std::isfinite(value) || std::fabs(value) <= FLT_MAX; }

/// Shortest text that reads back as the same value; as a float when the value is one, so 0.1f
/// prints as 0.1 rather than its double expansion.
std::string FormatFloat(double value) {
    if (std::isnan(value)) return "nan";
    char buffer[64];
    std::to_chars_result result;
    if (FitsFloat(value) && static_cast<double>(static_cast<float>(value)) == value) {
        result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
    } else {
        result = std::to_chars(buffer, buffer + sizeof buffer, value);
    }
    return std::string(buffer, result.ptr);
}

/// The first column of the first row of sql as text ("" when there is no row).
int QueryText(sqlite3* db, const char* sql, std::string& text) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            text.assign(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            text.clear();
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return rc;
}

/// "<path>.corrupt-<unix seconds>", with a counter when that name is already taken.
std::string AsideName(const std::string& path) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    std::string base = fmt::format("{}.corrupt-{}", path, seconds);
    std::string name = base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(name, ec)); ++n) name = fmt::format("{}.{}", base, n);
    return name;
}

}  // namespace

void PreferenceStore::DatabaseCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void PreferenceStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

PreferenceStore::~PreferenceStore() = default;

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
    return std::unique_ptr<PreferenceStore>(new PreferenceStore());
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenFile(const std::string& path) {
    auto store = std::unique_ptr<PreferenceStore>(new PreferenceStore());
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    // A failure here shows up below as the open failing, with SQLite's reason.
    if (!parent.empty()) fs::create_directories(parent, ec);

    std::string why;
    int rc = store->Attach(path, why);
    if (rc == SQLITE_OK) return store;

    const int primary = rc & 0xff;
    // A locked file belongs to another live process, and a missing one has nothing to set aside.
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || !fs::exists(fs::symlink_status(path, ec))) {
        Log::Error(fmt::format("preferences: could not open {}: {}; playing on with an in-memory store",
                               path, why));
        return store;
    }

    const std::string aside = AsideName(path);
    fs::rename(path, aside, ec);
    if (ec) {
        Log::Error(fmt::format("preferences: could not read {} ({}) nor move it to {} ({}); playing on with an "
                               "in-memory store",
                               path, why, aside, ec.message()));
        return store;
    }
    // The journal files belong to the old content; left in place, they could be replayed into the
    // fresh store.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (fs::exists(fs::symlink_status(path + suffix, ec))) fs::rename(path + suffix, aside + suffix, ec);
    }
    Log::Error(fmt::format("preferences: could not read {} ({}); moved it to {} and started a fresh store",
                           path, why, aside));

    rc = store->Attach(path, why);
    if (rc != SQLITE_OK) {
        Log::Error(fmt::format("preferences: could not create a fresh store at {}: {}; playing on with an "
                               "in-memory store",
                               path, why));
    }
    return store;
}

std::string PreferenceStore::DefaultPath() {
    fs::path base;
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* user = getpwuid(getuid());
            home = user && user->pw_dir ? user->pw_dir : ".";
        }
        base = fs::path(home) / ".local" / "share";
    }
    return (base / "ropeteam" / "prefs.sqlite").string();
}

int PreferenceStore::Attach(const std::string& path, std::string& why) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    _db.reset(raw);  // SQLite hands out a handle even on failure; it must be closed too
    auto fail = [&](int code, std::string message) {
        why = std::move(message);
        Detach();
        return code;
    };
    auto failWithSqlite = [&](int code) { return fail(code, sqlite3_errmsg(_db.get())); };
    if (rc != SQLITE_OK) return _db ? failWithSqlite(rc) : fail(rc, sqlite3_errstr(rc));
    sqlite3* db = _db.get();
    sqlite3_extended_result_codes(db, 1);
    // Closing checkpoints the journal into the file and deletes it; a file we are about to set
    // aside must keep both as they are. Turned back on once the file has proved good.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Only another process holding the file makes SQLite wait; give it a moment before giving up.
    sqlite3_busy_timeout(db, 1000);
    if (sqlite3_db_readonly(db, "main") == 1) return fail(SQLITE_READONLY, "the file is read-only");

    // Everything up to the switch to WAL only reads (or creates the table in an empty file), so a
    // file that turns out not to be ours is set aside exactly as it was. The first statement reads
    // the header: a non-database fails here.
    std::string text;
    // Saves are small, so a full structural check on every open is cheap and catches damaged pages
    // before a write lands on them.
    if ((rc = QueryText(db, "PRAGMA quick_check", text)) != SQLITE_OK) return failWithSqlite(rc);
    if (text != "ok") {
        // The report spans several lines; a log line must stay one.
        std::replace(text.begin(), text.end(), '\n', ' ');
        return fail(SQLITE_CORRUPT, "damaged database: " + text);
    }
    if ((rc = QueryText(db, "SELECT count(*) FROM sqlite_master WHERE name = 'prefs'", text)) != SQLITE_OK) {
        return failWithSqlite(rc);
    }
    if (text == "0") {
        if ((rc = QueryText(db, "SELECT count(*) FROM sqlite_master", text)) != SQLITE_OK) return failWithSqlite(rc);
        // Never add our table to some other program's database.
        if (text != "0") return fail(SQLITE_NOTADB, "a database without a prefs table");
        // IF NOT EXISTS: another instance may be creating the same fresh file right now.
        if ((rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr)) != SQLITE_OK) return failWithSqlite(rc);
    }

    auto prepare = [&](const char* sql, Statement& statement) {
        sqlite3_stmt* prepared = nullptr;
        const int result = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
        statement.reset(prepared);
        return result;
    };
    // Preparing against the table is the schema check: a prefs table without these columns or
    // without a unique key fails here.
    Statement select;
    if ((rc = prepare("SELECT key, type, value FROM prefs", select)) != SQLITE_OK ||
        (rc = prepare("INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) ON CONFLICT(key) DO UPDATE "
                      "SET type = excluded.type, value = excluded.value",
                      _upsert)) != SQLITE_OK ||
        (rc = prepare("DELETE FROM prefs WHERE key = ?1", _delete)) != SQLITE_OK ||
        (rc = prepare("DELETE FROM prefs", _deleteAll)) != SQLITE_OK) {
        select.reset();
        return fail(SQLITE_NOTADB, std::string("not a preference store: ") + sqlite3_errmsg(db));
    }

    sqlite3_stmt* s = select.get();
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* keyBytes = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        std::string key(keyBytes ? keyBytes : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        const std::int64_t type = sqlite3_column_int64(s, 1);
        if (type < 0 || type > 2) {
            Log::Warning(fmt::format("preferences: ignoring key {} of unknown type {}", Quote(key), type));
            continue;
        }
        Value value;
        value.type = static_cast<PrefType>(type);
        const int storage = sqlite3_column_type(s, 2);
        switch (value.type) {
            case PrefType::Int:
                value.intValue = sqlite3_column_int64(s, 2);
                value.readable = storage == SQLITE_INTEGER && value.intValue >= INT_MIN && value.intValue <= INT_MAX;
                break;
            case PrefType::Float:
                // SQLite stores a NaN as NULL.
                value.floatValue = storage == SQLITE_NULL ? std::numeric_limits<double>::quiet_NaN()
                                                          : sqlite3_column_double(s, 2);
                value.readable = (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER || storage == SQLITE_NULL) &&
                                 FitsFloat(value.floatValue);
                break;
            case PrefType::String: {
                const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
                value.stringValue.assign(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(s, 2)));
                value.readable = storage == SQLITE_TEXT;
                break;
            }
        }
        _values.insert_or_assign(std::move(key), std::move(value));
    }
    if (rc != SQLITE_DONE) {
        select.reset();
        return failWithSqlite(rc);
    }
    select.reset();

    if ((rc = QueryText(db, "PRAGMA journal_mode = WAL", text)) != SQLITE_OK) return failWithSqlite(rc);
    if (text != "wal") Log::Warning(fmt::format("preferences: {} runs in journal mode {}, not wal", path, text));
    // In WAL mode, NORMAL keeps every committed write through a process kill and never corrupts the
    // file; FULL would add an fsync per write, which only guards against power loss.
    if ((rc = sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK) {
        return failWithSqlite(rc);
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    _path = path;
    return SQLITE_OK;
}

void PreferenceStore::Detach() {
    _upsert.reset();
    _delete.reset();
    _deleteAll.reset();
    _db.reset();
    _values.clear();
    _path.clear();
}

const PreferenceStore::Value* PreferenceStore::Find(const std::string& key, PrefType type) const {
    const auto it = _values.find(key);
    if (it == _values.end() || it->second.type != type) return nullptr;
    const Value& value = it->second;
    if (!value.readable) {
        if (!value.warned) {
            Log::Warning(fmt::format("preferences: the stored value of key {} is out of range for {}; reading "
                                     "the default",
                                     Quote(key), TypeName(type)));
            value.warned = true;
        }
        return nullptr;
    }
    return &value;
}

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
    const Value* value = Find(key, PrefType::Int);
    return value ? static_cast<int>(value->intValue) : defaultValue;
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    const Value* value = Find(key, PrefType::Float);
    return value ? static_cast<float>(value->floatValue) : defaultValue;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
    const Value* value = Find(key, PrefType::String);
    return value ? value->stringValue : defaultValue;
}

void PreferenceStore::SetInt(const std::string& key, int value) {
    Value stored;
    stored.type = PrefType::Int;
    stored.intValue = value;
    Set(key, std::move(stored));
}

void PreferenceStore::SetFloat(const std::string& key, float value) {
    Value stored;
    stored.type = PrefType::Float;
    stored.floatValue = value;
    Set(key, std::move(stored));
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    Value stored;
    stored.type = PrefType::String;
    stored.stringValue = value;
    Set(key, std::move(stored));
}

void PreferenceStore::Set(const std::string& key, Value value) {
    const Value& stored = _values.insert_or_assign(key, std::move(value)).first->second;
    if (!_db) return;
    sqlite3_stmt* s = _upsert.get();
    sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(s, 2, static_cast<int>(stored.type));
    switch (stored.type) {
        case PrefType::Int: sqlite3_bind_int64(s, 3, stored.intValue); break;
        case PrefType::Float: sqlite3_bind_double(s, 3, stored.floatValue); break;
        case PrefType::String:
            sqlite3_bind_text64(s, 3, stored.stringValue.data(), stored.stringValue.size(), SQLITE_STATIC,
                                SQLITE_UTF8);
            break;
    }
    if (const std::string error = Run(s); !error.empty()) {
        Log::Error(fmt::format("preferences: could not write key {} to {}: {}; keeping it in memory", Quote(key),
                               _path, error));
    }
}

bool PreferenceStore::HasKey(const std::string& key) const { return _values.count(key) != 0; }

void PreferenceStore::DeleteKey(const std::string& key) {
    if (_values.erase(key) == 0 || !_db) return;
    sqlite3_stmt* s = _delete.get();
    sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (const std::string error = Run(s); !error.empty()) {
        Log::Error(fmt::format("preferences: could not delete key {} from {}: {}; deleted in memory only",
                               Quote(key), _path, error));
    }
}

void PreferenceStore::DeleteAll() {
    _values.clear();
    if (!_db) return;
    if (const std::string error = Run(_deleteAll.get()); !error.empty()) {
        Log::Error(fmt::format("preferences: could not delete all keys from {}: {}; deleted in memory only", _path,
                               error));
    }
}

std::string PreferenceStore::Run(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    std::string error = rc == SQLITE_DONE ? "" : sqlite3_errmsg(_db.get());
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (!error.empty()) return error;
    // On POSIX, writes to a deleted or renamed file still succeed, into a file no one will open again.
    int moved = 0;
    if (sqlite3_file_control(_db.get(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) {
        return "the file was removed or moved while open";
    }
    return "";
}

std::vector<PreferenceStore::Entry> PreferenceStore::Entries() const {
    std::vector<Entry> entries;
    entries.reserve(_values.size());
    for (const auto& [key, value] : _values) {
        entries.push_back(Entry{key, value.type, value.intValue, value.floatValue, value.stringValue});
    }
    return entries;
}

std::string PreferenceStore::Dump() const {
    std::string out;
    for (const auto& [key, value] : _values) {
        out += DumpKey(key);
        out += ' ';
        out += TypeName(value.type);
        out += ' ';
        switch (value.type) {
            case PrefType::Int: out += std::to_string(value.intValue); break;
            case PrefType::Float: out += FormatFloat(value.floatValue); break;
            case PrefType::String: out += Quote(value.stringValue); break;
        }
        out += '\n';
    }
    return out;
}

}  // namespace Engine
