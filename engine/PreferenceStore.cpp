#include "engine/PreferenceStore.h"

#include <fmt/format.h>
#include <pwd.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cmath>
#include <filesystem>
#include <limits>
#include <mutex>
#include <thread>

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


// The journal (write-ahead log) is kept small: a save is a few kilobytes, and a log that is never
// restarted grows by a page per commit for as long as the game plays. Counted in log frames (one
// page each, 4 KiB by default):
// - past kCheckpointFrames the helper thread folds the log back into the file without blocking
//   anyone; when it catches up, the next commit starts the log over from its beginning;
// - when commits come faster than that (every frame), the helper blocks the game's writes for the
//   short moment it takes to fold the rest and truncate the log, once it has passed kRestartFrames;
// - should the helper fall behind even so (a starved thread), the game thread truncates the log
//   itself once it passes kHardLimitFrames, a stall, but the log never outgrows a few megabytes.
constexpr int kCheckpointFrames = 128;
constexpr int kRestartFrames = 256;
constexpr int kHardLimitFrames = 640;
// A restarted log is cut back to this size (SQLite keeps the file otherwise, to reuse it).
constexpr int kJournalSizeLimitBytes = 1 << 20;
// A write that meets a lock tries again this often, this long apart (2 ms in all), then fails and
// stays pending: long enough for the helper's checkpoint to let go, too short to be seen.
constexpr int kBusyTries = 20;
constexpr int kBusyWaitMicros = 100;
// How long the game thread waits for the helper's checkpoint to let go in the hard case.
constexpr int kHardLimitWaitMs = 250;
// A kind of write failure that SQLite does not report: the file was deleted or renamed under us.
constexpr int kMovedFailure = -1;

bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

/// path as an SQLite URI ("file:" with every byte outside a safe set percent-encoded).
std::string UriOf(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
            uri += c;
        } else {
            uri += fmt::format("%{:02X}", byte);
        }
    }
    return uri;
}

}  // namespace

/// Folds the journal back into the file on a thread of its own, with its own connection, when
/// the game thread's commits say it has grown. A passive checkpoint never blocks a writer; the
/// one that truncates the log holds the store's file mutex, so the game's writes wait for it
/// rather than fail.
class PreferenceStore::Checkpointer {
public:
    static std::unique_ptr<Checkpointer> Start(PreferenceStore& store, const std::string& path) {
        sqlite3* raw = nullptr;
        if (sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(raw);
            return nullptr;
        }
        // Never wait on a lock: a checkpoint that cannot run now runs at the next request.
        sqlite3_busy_timeout(raw, 0);
        // A connection finds the journal only when it first reads; until then a checkpoint
        // through it does nothing at all.
        std::string mode;
        if (QueryText(raw, "PRAGMA journal_mode", mode) != SQLITE_OK || mode != "wal") {
            sqlite3_close_v2(raw);
            return nullptr;
        }
        auto checkpointer = std::unique_ptr<Checkpointer>(new Checkpointer(store, raw));
        checkpointer->_thread = std::thread([c = checkpointer.get()] { c->Run(); });
        return checkpointer;
    }
    ~Checkpointer() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _stop = true;
        }
        _wake.notify_one();
        _thread.join();
        sqlite3_close_v2(_db);
    }
    void Request() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _requested = true;
        }
        _wake.notify_one();
    }

private:
    Checkpointer(PreferenceStore& store, sqlite3* db) : _store(store), _db(db) {}
    void Run() {
        std::unique_lock<std::mutex> lock(_mutex);
        for (;;) {
            _wake.wait(lock, [this] { return _stop || _requested; });
            if (_stop) return;
            _requested = false;
            lock.unlock();
            Checkpoint();
            lock.lock();
        }
    }
    void Checkpoint() {
        // A failure (full disk, a reader in another process) leaves the journal as it is; the
        // next request tries again.
        {
            std::lock_guard<std::mutex> checkpoint(_store._checkpointMutex);
            sqlite3_wal_checkpoint_v2(_db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
        // Folded up to where the log stood when it began. Commits that came in meanwhile keep the
        // log from starting over; when they come that fast, stop them for the moment it takes to
        // fold the rest and cut the log.
        if (_store._journalFrames.load(std::memory_order_relaxed) < kRestartFrames) return;
        std::lock_guard<std::mutex> file(_store._fileMutex);
        std::lock_guard<std::mutex> checkpoint(_store._checkpointMutex);
        if (sqlite3_wal_checkpoint_v2(_db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK) {
            _store._journalFrames.store(0, std::memory_order_relaxed);
        }
    }

    PreferenceStore& _store;
    sqlite3* _db;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _requested = false;
    bool _stop = false;
    std::thread _thread;
};

void PreferenceStore::DatabaseCloser::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void PreferenceStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

PreferenceStore::PreferenceStore() = default;
PreferenceStore::~PreferenceStore() { Close(); }

std::unique_ptr<PreferenceStore> PreferenceStore::OpenInMemory() {
    return std::unique_ptr<PreferenceStore>(new PreferenceStore());
}

std::unique_ptr<PreferenceStore> PreferenceStore::OpenFile(const std::string& path) {
    auto store = std::unique_ptr<PreferenceStore>(new PreferenceStore());
    store->_unsaved = true;  // until a file is attached
    auto playInMemory = [&](const std::string& what) {
        Log::Error(fmt::format("preferences: {}; left it untouched and playing on {} in memory: progress will not "
                               "be kept",
                               what, store->_values.empty() ? "from defaults" : "with its saved values"));
        return std::move(store);
    };
    if (path.empty()) return playInMemory("no save file path was given");

    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);  // follows a link to the real file
    const bool existed = fs::exists(status);
    if (existed && !fs::is_regular_file(status)) {
        return playInMemory(fmt::format("{} is {}, not a save file", path,
                                        fs::is_directory(status) ? "a folder" : "a device or other special file"));
    }
    const fs::path parent = fs::path(path).parent_path();
    // A failure here shows up below as the open failing, with SQLite's reason.
    if (!existed && !parent.empty()) fs::create_directories(parent, ec);

    std::string why;
    if (store->Lock(path) == LockResult::HeldElsewhere) {
        // Two copies writing one file would each overwrite the other's progress with their own.
        if (existed) store->ReadCopy(path, why);
        return playInMemory(fmt::format("{} is in use by another running copy of the game", path));
    }

    std::vector<std::string> absent;  // of the save and its journal files, the ones not there yet
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (!fs::exists(fs::symlink_status(path + suffix, ec))) absent.push_back(path + suffix);
    }
    const AttachResult result = store->Attach(path, why);
    if (result == AttachResult::Attached) {
        store->_unsaved = false;
        return store;
    }
    if (result == AttachResult::Unusable) {
        // Leave no empty file behind from an open that could not finish.
        for (const std::string& created : absent) {
            if (fs::is_regular_file(created, ec) && fs::file_size(created, ec) == 0) fs::remove(created, ec);
        }
        store->Unlock();
        if (existed && store->_values.empty()) {
            std::string readWhy;
            store->ReadCopy(path, readWhy);
        }
        return playInMemory(fmt::format("cannot save to {}: {}", path, why));
    }

    const std::string aside = AsideName(path);
    fs::rename(path, aside, ec);
    if (ec) {
        store->Unlock();
        return playInMemory(fmt::format("could not read {} ({}) nor move it to {} ({})", path, why, aside,
                                        ec.message()));
    }
    // The journal files belong to the old content; left in place, they could be replayed into the
    // fresh store.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (fs::exists(fs::symlink_status(path + suffix, ec))) fs::rename(path + suffix, aside + suffix, ec);
    }
    Log::Error(fmt::format("preferences: could not read {} ({}); moved it to {} and started a fresh store",
                           path, why, aside));
    // Whatever was read from the damaged file stays with it, aside.
    store->_values.clear();
    if (store->Attach(path, why) == AttachResult::Attached) {
        store->_unsaved = false;
        return store;
    }
    store->Unlock();
    return playInMemory(fmt::format("could not create a fresh store at {}: {}", path, why));
}

std::unique_ptr<PreferenceStore> PreferenceStore::ReadSnapshot(const std::string& path, std::string& error) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (path.empty()) {
        error = "no save file path was given";
    } else if (!fs::exists(status)) {
        error = fmt::format("there is no save file at {}", path);
    } else if (!fs::is_regular_file(status)) {
        error = fmt::format("{} is {}, not a save file", path,
                            fs::is_directory(status) ? "a folder" : "a device or other special file");
    } else {
        auto store = std::unique_ptr<PreferenceStore>(new PreferenceStore());
        store->_unsaved = true;
        std::string why;
        if (store->ReadCopy(path, why)) return store;
        error = fmt::format("could not read {}: {}", path, why);
    }
    return nullptr;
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

PreferenceStore::LockResult PreferenceStore::Lock(const std::string& path) {
    // A lock file beside the save rather than a lock on the save itself: closing any descriptor of
    // the save would drop SQLite's own locks on it.
    const std::string lockPath = path + "-lock";
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        // No lock file (read-only folder): the open of the save tells what can be done.
        if (fd < 0) return LockResult::Unavailable;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            close(fd);
            return error == EWOULDBLOCK ? LockResult::HeldElsewhere : LockResult::Unavailable;
        }
        // The holder before us may have removed the file between our open and our lock.
        struct stat opened {}, named {};
        if (fstat(fd, &opened) == 0 && stat(lockPath.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino) {
            _lockFd = fd;
            _lockPath = lockPath;
            return LockResult::Locked;
        }
        close(fd);
    }
    return LockResult::Unavailable;
}

void PreferenceStore::Unlock() {
    if (_lockFd < 0) return;
    unlink(_lockPath.c_str());  // while still holding it, so no one else can be relying on it
    close(_lockFd);
    _lockFd = -1;
    _lockPath.clear();
}

int PreferenceStore::LoadRows(sqlite3* db, ValueMap& values, bool& hasTable, std::string& why) {
    // The first statement reads the header: a non-database fails here.
    std::string text;
    int rc = QueryText(db, "SELECT count(*) FROM sqlite_master WHERE name = 'prefs'", text);
    if (rc != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        return rc;
    }
    hasTable = text != "0";
    if (!hasTable) return SQLITE_OK;
    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &s, nullptr);
    if (rc != SQLITE_OK) {
        why = std::string("not a preference store: ") + sqlite3_errmsg(db);
        sqlite3_finalize(s);
        return (rc & 0xff) == SQLITE_ERROR ? SQLITE_NOTADB : rc;
    }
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
        values.insert_or_assign(std::move(key), std::move(value));
    }
    if (rc != SQLITE_DONE) why = sqlite3_errmsg(db);
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool PreferenceStore::ReadCopy(const std::string& path, std::string& why) {
    // Without a journal beside it the file is read as it stands ("immutable"), which creates no
    // -wal/-shm files; with one, it is read through it, as the game that wrote it would.
    std::error_code ec;
    const bool journal = fs::exists(path + "-wal", ec);
    const std::string uri = UriOf(path) + (journal ? "?mode=ro" : "?mode=ro&immutable=1");
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    std::unique_ptr<sqlite3, DatabaseCloser> db(raw);
    if (rc != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc);
        return false;
    }
    // The other copy of the game may be in the middle of a write.
    sqlite3_busy_timeout(db.get(), 200);
    bool hasTable = false;
    rc = LoadRows(db.get(), _values, hasTable, why);
    if (rc == SQLITE_OK && !hasTable) {
        std::string count;
        if (QueryText(db.get(), "SELECT count(*) FROM sqlite_master", count) == SQLITE_OK && count != "0") {
            why = "a database without a prefs table";
            return false;
        }
    }
    return rc == SQLITE_OK;
}

PreferenceStore::AttachResult PreferenceStore::Attach(const std::string& path, std::string& why) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    _db.reset(raw);  // SQLite hands out a handle even on failure; it must be closed too
    auto fail = [&](AttachResult result, std::string message) {
        why = std::move(message);
        Detach();
        return result;
    };
    auto failWithSqlite = [&](int code) {
        return fail(IsDamage(code) ? AttachResult::Damaged : AttachResult::Unusable, sqlite3_errmsg(_db.get()));
    };
    if (rc != SQLITE_OK) {
        return _db ? failWithSqlite(rc) : fail(AttachResult::Unusable, sqlite3_errstr(rc));
    }
    sqlite3* db = _db.get();
    sqlite3_extended_result_codes(db, 1);
    // Closing checkpoints the journal into the file and deletes it; a file we are about to set
    // aside must keep both as they are. Turned back on once the file has proved good.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Only a program outside the game (we hold the lock file) makes SQLite wait here; opening
    // happens before the first frame, so a moment's wait shows nowhere.
    sqlite3_busy_timeout(db, 1000);
    if (sqlite3_db_readonly(db, "main") == 1) return fail(AttachResult::Unusable, "the file is read-only");

    // Everything up to the switch to WAL only reads (or creates the table in an empty file), so a
    // file that turns out not to be ours is set aside exactly as it was.
    bool hasTable = false;
    if ((rc = LoadRows(db, _values, hasTable, why)) != SQLITE_OK) {
        return fail(IsDamage(rc) ? AttachResult::Damaged : AttachResult::Unusable, why);
    }
    std::string text;
    // Saves are small, so a full structural check on every open is cheap and catches damaged pages
    // before a write lands on them.
    if ((rc = QueryText(db, "PRAGMA quick_check", text)) != SQLITE_OK) return failWithSqlite(rc);
    if (text != "ok") {
        // The report spans several lines; a log line must stay one.
        std::replace(text.begin(), text.end(), '\n', ' ');
        return fail(AttachResult::Damaged, "damaged database: " + text);
    }
    if (!hasTable) {
        if ((rc = QueryText(db, "SELECT count(*) FROM sqlite_master", text)) != SQLITE_OK) return failWithSqlite(rc);
        // Never add our table to some other program's database.
        if (text != "0") return fail(AttachResult::Damaged, "a database without a prefs table");
        if ((rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr)) != SQLITE_OK) return failWithSqlite(rc);
    }

    auto prepare = [&](const char* sql, Statement& statement) {
        sqlite3_stmt* prepared = nullptr;
        const int result = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
        statement.reset(prepared);
        return result;
    };
    // Preparing against the table is the schema check: a prefs table without a unique key fails here.
    if ((rc = prepare("INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) ON CONFLICT(key) DO UPDATE "
                      "SET type = excluded.type, value = excluded.value",
                      _upsert)) != SQLITE_OK ||
        (rc = prepare("DELETE FROM prefs WHERE key = ?1", _delete)) != SQLITE_OK ||
        (rc = prepare("DELETE FROM prefs", _deleteAll)) != SQLITE_OK) {
        return fail((rc & 0xff) == SQLITE_ERROR || IsDamage(rc) ? AttachResult::Damaged : AttachResult::Unusable,
                    std::string("not a preference store: ") + sqlite3_errmsg(db));
    }

    if ((rc = QueryText(db, "PRAGMA journal_mode = WAL", text)) != SQLITE_OK) return failWithSqlite(rc);
    if (text != "wal") Log::Warning(fmt::format("preferences: {} runs in journal mode {}, not wal", path, text));
    // NORMAL, not FULL: in WAL mode a commit then reaches the operating system before Set returns,
    // so it survives the game being killed, and the file is never corrupted. What NORMAL gives up
    // is the last few commits on a power loss (a phone whose battery dies), which roll back to an
    // earlier, whole state. FULL would fsync on every Set, and flash storage on phones takes
    // milliseconds to tens of milliseconds per fsync: a stalled frame for every coin earned. The
    // checkpoints (helper thread, Flush) fsync the file, so the window stays small.
    if ((rc = sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK) {
        return failWithSqlite(rc);
    }
    if ((rc = sqlite3_exec(db, fmt::format("PRAGMA journal_size_limit = {}", kJournalSizeLimitBytes).c_str(), nullptr,
                           nullptr, nullptr)) != SQLITE_OK) {
        return failWithSqlite(rc);
    }
    // The journal is folded back by the helper thread (or Flush), never inside a Set.
    sqlite3_wal_hook(db, &PreferenceStore::OnWalCommit, this);
    // A write must not hold a frame waiting for a lock: a busy file fails the write, which stays
    // pending and goes out with the next one. Only the helper's checkpoint, which holds a lock for
    // a moment, is worth a short wait.
    sqlite3_busy_handler(db, &PreferenceStore::OnBusy, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    _path = path;
    _checkpointer = Checkpointer::Start(*this, path);
    return AttachResult::Attached;
}

int PreferenceStore::OnBusy(void*, int tries) {
    if (tries >= kBusyTries) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(kBusyWaitMicros));
    return 1;
}

int PreferenceStore::OnWalCommit(void* self, sqlite3*, const char*, int pages) {
    auto* store = static_cast<PreferenceStore*>(self);
    store->_journalFrames = pages;
    if (pages >= kCheckpointFrames && store->_checkpointer) store->_checkpointer->Request();
    return SQLITE_OK;
}

void PreferenceStore::Detach() {
    _checkpointer.reset();
    _upsert.reset();
    _delete.reset();
    _deleteAll.reset();
    _db.reset();
    _path.clear();
}

const PreferenceStore::Value* PreferenceStore::Find(std::string_view key, PrefType type) const {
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

int PreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    const Value* value = Find(key, PrefType::Int);
    return value ? static_cast<int>(value->intValue) : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const Value* value = Find(key, PrefType::Float);
    return value ? static_cast<float>(value->floatValue) : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, const std::string& defaultValue) const {
    const Value* value = Find(key, PrefType::String);
    return value ? value->stringValue : defaultValue;
}

bool PreferenceStore::SetInt(const std::string& key, int value) {
    Value stored;
    stored.type = PrefType::Int;
    stored.intValue = value;
    return Set(key, std::move(stored));
}

bool PreferenceStore::SetFloat(const std::string& key, float value) {
    Value stored;
    stored.type = PrefType::Float;
    stored.floatValue = value;
    return Set(key, std::move(stored));
}

bool PreferenceStore::SetString(const std::string& key, const std::string& value) {
    Value stored;
    stored.type = PrefType::String;
    stored.stringValue = value;
    return Set(key, std::move(stored));
}

bool PreferenceStore::Set(const std::string& key, Value value) {
    _values.insert_or_assign(key, std::move(value));
    if (!_db) return !_unsaved;
    _pending.insert(key);
    return InTransaction() || WritePending();
}

PreferenceStore::Transaction::Transaction(PreferenceStore& store) : _store(&store) { ++_store->_transactionDepth; }

PreferenceStore::Transaction::~Transaction() { Commit(); }

bool PreferenceStore::Transaction::Commit() {
    if (!_open) return !_store->HasPendingWrites() && !_store->_unsaved;
    _open = false;
    if (--_store->_transactionDepth > 0) return true;
    return _store->WritePending();
}

bool PreferenceStore::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

bool PreferenceStore::DeleteKey(const std::string& key) {
    if (_values.erase(key) == 0 || !_db) return !_unsaved;
    _pending.insert(key);
    return InTransaction() || WritePending();
}

bool PreferenceStore::DeleteAll() {
    _values.clear();
    if (!_db) return !_unsaved;
    _pending.clear();
    _deleteAllPending = true;
    return InTransaction() || WritePending();
}

int PreferenceStore::Run(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool PreferenceStore::WritePending() {
    if (!_db) return !_unsaved && !HasPendingWrites();
    if (!HasPendingWrites()) return true;
    sqlite3* db = _db.get();
    // The helper thread truncates the journal holding this; a write waits for it rather than fail.
    std::unique_lock<std::mutex> file(_fileMutex);
    // One change is one statement; several (a retry after failures) go in one transaction.
    const bool several = _pending.size() + (_deleteAllPending ? 1 : 0) > 1;
    std::string firstKey;
    int rc = several ? sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) : SQLITE_OK;
    if (rc == SQLITE_OK && _deleteAllPending) rc = Run(_deleteAll.get());
    for (auto it = _pending.begin(); rc == SQLITE_OK && it != _pending.end(); ++it) {
        const std::string& key = *it;
        if (firstKey.empty()) firstKey = key;
        const auto found = _values.find(key);
        if (found == _values.end()) {
            sqlite3_bind_text64(_delete.get(), 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
            rc = Run(_delete.get());
            continue;
        }
        const Value& stored = found->second;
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
        rc = Run(s);
    }
    if (rc == SQLITE_OK && several) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    std::string error = rc == SQLITE_OK ? "" : sqlite3_errmsg(db);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    // On POSIX, writes to a deleted or renamed file still succeed, into a file no one will open again.
    int moved = 0;
    if (rc == SQLITE_OK && sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) {
        rc = kMovedFailure;
        error = "the file was removed or moved while open";
    }
    if (rc == SQLITE_OK) {
        LimitJournal();
        file.unlock();
        _pending.clear();
        _deleteAllPending = false;
        if (!_reportedFailures.empty()) {
            Log::Info(fmt::format("preferences: writing to {} works again; every value is saved", _path));
            _reportedFailures.clear();
        }
        return true;
    }
    // A full disk fails every write until there is room: one line per kind, not one per write.
    const int kind = rc == kMovedFailure ? rc : (rc & 0xff);
    if (_reportedFailures.insert(kind).second) {
        Log::Error(fmt::format("preferences: could not write {} to {}: {}; keeping it in memory and writing it "
                               "again with the next write",
                               firstKey.empty() && _deleteAllPending ? "the deletion of every key" : "key " + Quote(firstKey),
                               _path, error));
    }
    return false;
}

void PreferenceStore::LimitJournal() {
    const int frames = _journalFrames.load(std::memory_order_relaxed);
    if (frames < kHardLimitFrames) {
        _hardLimitRetryFrames = kHardLimitFrames;
        return;
    }
    if (frames < _hardLimitRetryFrames) return;
    sqlite3* db = _db.get();
    std::lock_guard<std::mutex> checkpoint(_checkpointMutex);  // the helper's checkpoint ends first
    sqlite3_busy_timeout(db, kHardLimitWaitMs);
    const int rc = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_busy_handler(db, &PreferenceStore::OnBusy, nullptr);
    if (rc == SQLITE_OK) {
        _journalFrames.store(0, std::memory_order_relaxed);
    } else {
        // Held by someone (a reader in another process): try again when the log has grown more,
        // not on every commit.
        _hardLimitRetryFrames = frames + kHardLimitFrames / 2;
    }
}

bool PreferenceStore::Flush() {
    if (!_db) return !_unsaved && !HasPendingWrites();
    // A write that failed for want of room (a full disk, a file-size limit) may fit once the log
    // it was appended to is cut.
    if (HasPendingWrites() && !_reportedFailures.empty()) CutJournal();
    const bool written = WritePending();
    CutJournal();
    return written;
}

void PreferenceStore::CutJournal() {
    // A quiet moment: fold the whole journal and cut it to nothing. With no wait for a lock, a
    // reader (the dump, the other copy of the game reading a copy) makes this fold what it can
    // and leave the log as it is, as a passive checkpoint would.
    std::lock_guard<std::mutex> file(_fileMutex);
    std::lock_guard<std::mutex> checkpoint(_checkpointMutex);
    if (sqlite3_wal_checkpoint_v2(_db.get(), "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK) {
        _journalFrames.store(0, std::memory_order_relaxed);
    }
}

void PreferenceStore::Close() {
    if (_db) {
        if (!Flush()) {
            Log::Error(fmt::format("preferences: closing {} with {} unsaved change(s)", _path,
                                   _pending.size() + (_deleteAllPending ? 1 : 0)));
        }
        _pending.clear();
        _deleteAllPending = false;
        // Closing the last connection folds the journal into the file and removes it.
        Detach();
        _unsaved = true;
    }
    Unlock();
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
