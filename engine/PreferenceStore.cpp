#include "engine/PreferenceStore.h"

#include <fmt/format.h>
#include <pwd.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <cctype>
#include <cerrno>
#include <cfloat>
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

/// The shortest digits of value that read back as it (fmt's shortest round trip, which does not
/// depend on the C locale), laid out as printf's %f or %e would, whichever is shorter (%f on a
/// tie): "0.1", "100000", "1e+10", "1.5e-07".
template <typename T>
std::string ShortestText(T value) {
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    const std::string shortest = fmt::format("{}", value);
    // Split fmt's text into sign, digits and where the decimal point falls among them.
    std::string digits;
    bool negative = false;
    int point = 0;  // value = 0.<digits> x 10^point
    bool seenPoint = false;
    size_t i = 0;
    if (i < shortest.size() && shortest[i] == '-') {
        negative = true;
        ++i;
    }
    for (; i < shortest.size() && shortest[i] != 'e'; ++i) {
        if (shortest[i] == '.') {
            seenPoint = true;
        } else if (digits.empty() && shortest[i] == '0') {
            if (seenPoint) --point;  // a leading zero after the point
        } else {
            digits += shortest[i];
            if (!seenPoint) ++point;
        }
    }
    if (i < shortest.size()) point += std::atoi(shortest.c_str() + i + 1);
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    const std::string sign = negative ? "-" : "";
    if (digits.empty()) return sign + "0";
    const int count = static_cast<int>(digits.size());
    std::string fixed;
    if (point <= 0) {
        fixed = "0." + std::string(static_cast<size_t>(-point), '0') + digits;
    } else if (point < count) {
        fixed = digits.substr(0, static_cast<size_t>(point)) + "." + digits.substr(static_cast<size_t>(point));
    } else {
        // A whole number is written out exactly, as %f would (90282311680, not 90282310000).
        fixed = fmt::format("{:.0f}", std::fabs(value));
    }
    const int exponent = point - 1;
    const std::string scientific = digits.substr(0, 1) + (count > 1 ? "." + digits.substr(1) : "") +
                                   fmt::format("e{}{:02}", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    return sign + (scientific.size() < fixed.size() ? scientific : fixed);
}

/// Shortest text that reads back as the same value; as a float when the value is one, so 0.1f
/// prints as 0.1 rather than its double expansion.
std::string FormatFloat(double value) {
    if (std::isnan(value)) return "nan";
    if (FitsFloat(value) && static_cast<double>(static_cast<float>(value)) == value) {
        return ShortestText(static_cast<float>(value));
    }
    return ShortestText(value);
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
constexpr int kRestartFrames = 512;
constexpr int kHardLimitFrames = 768;
// A restarted log is cut back to this size (SQLite keeps the file otherwise, to reuse it).
constexpr int kJournalSizeLimitBytes = 1 << 20;
// A write that meets a lock tries again this often, this long apart (2 ms in all), then fails and
// stays pending: long enough for the helper's checkpoint to let go, too short to be seen.
constexpr int kBusyTries = 20;
constexpr int kBusyWaitMicros = 100;
// How long the game thread waits for the helper's checkpoint to let go in the hard case.
constexpr int kHardLimitWaitMs = 250;
#ifdef __EMSCRIPTEN__
// The web build has no threads: the helper's work happens on the game thread, in Tick, WriteSoon
// and Flush.
constexpr bool kHelperThread = false;
#else
constexpr bool kHelperThread = true;
#endif
#ifdef __EMSCRIPTEN__
// The browser's file system (kept in IndexedDB) has no shared memory, which a write-ahead log
// needs for its index between connections, and no locks between tabs. A rollback journal needs
// neither, and exclusive locking keeps the one connection's lock and page cache from commit to
// commit instead of probing locks the file system only pretends to have. A commit there is whole
// when its call returns; the page syncs the file to IndexedDB between frames (OnFileWritten), so
// a sync never meets half a transaction.
constexpr const char* kJournalModeSql = "PRAGMA journal_mode = DELETE";
constexpr const char* kJournalMode = "delete";
constexpr const char* kLockingModeSql = "PRAGMA locking_mode = EXCLUSIVE";
#else
constexpr const char* kJournalModeSql = "PRAGMA journal_mode = WAL";
constexpr const char* kJournalMode = "wal";
constexpr const char* kLockingModeSql = nullptr;
#endif
// Coalesced values wait at most this long on the game thread before they are handed to the
// helper; a batch that failed is tried again after as long.
constexpr auto kCoalesceDelay = std::chrono::seconds(1);
constexpr auto kRetryDelay = std::chrono::seconds(1);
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

/// The store's helper thread: writes the batches of coalesced values the game thread hands it
/// (through the store's main connection, holding the file mutex) and folds the journal back
/// into the file with a connection of its own when commits say it has grown. A passive
/// checkpoint never blocks a writer; the one that truncates the log holds the file mutex, so the
/// game's writes wait for it rather than fail.
class PreferenceStore::Writer {
public:
    static std::unique_ptr<Writer> Start(PreferenceStore& store, const std::string& path) {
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
        auto writer = std::unique_ptr<Writer>(new Writer(store, raw));
        writer->_thread = std::thread([w = writer.get()] { w->Run(); });
        return writer;
    }
    ~Writer() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _stop = true;
        }
        _wake.notify_one();
        _thread.join();
        sqlite3_close_v2(_db);
    }
    /// A batch is queued (call after releasing the file mutex, or holding it: never waits long).
    void RequestWrite() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _writeRequested = true;
        }
        _wake.notify_one();
    }
    void RequestCheckpoint() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _checkpointRequested = true;
        }
        _wake.notify_one();
    }

private:
    Writer(PreferenceStore& store, sqlite3* db) : _store(store), _db(db) {}
    void Run() {
        std::unique_lock<std::mutex> lock(_mutex);
        for (;;) {
            const auto work = [this] { return _stop || _writeRequested || _checkpointRequested; };
            // A batch that failed (full disk) is tried again a moment later, new values or not.
            if (_store._queuedCount.load(std::memory_order_relaxed) > 0) {
                if (!_wake.wait_for(lock, kRetryDelay, work)) _writeRequested = true;
            } else {
                _wake.wait(lock, work);
            }
            if (_stop) return;
            const bool write = std::exchange(_writeRequested, false);
            const bool checkpoint = std::exchange(_checkpointRequested, false);
            lock.unlock();
            if (write) {
                std::lock_guard<std::mutex> file(_store._fileMutex);
                _store.WriteQueue();
            }
            if (checkpoint || _store._checkpointWanted.exchange(false, std::memory_order_relaxed)) Checkpoint();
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
    bool _writeRequested = false;
    bool _checkpointRequested = false;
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

    if (kLockingModeSql && (rc = sqlite3_exec(db, kLockingModeSql, nullptr, nullptr, nullptr)) != SQLITE_OK) {
        return failWithSqlite(rc);
    }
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

    if ((rc = QueryText(db, kJournalModeSql, text)) != SQLITE_OK) return failWithSqlite(rc);
    if (text != kJournalMode) {
        Log::Warning(fmt::format("preferences: {} runs in journal mode {}, not {}", path, text, kJournalMode));
    }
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
    if constexpr (kHelperThread) _writer = Writer::Start(*this, path);
    if (_writer) {
        // The keys read from the file get their place in the helper's queue up front, as a new
        // key does when first set.
        std::lock_guard<std::mutex> file(_fileMutex);
        for (const auto& [key, value] : _values) MakeQueueSlot(key);
    }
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
    // Runs on whichever thread committed; the helper is asked by its owner's thread afterwards.
    if (pages >= kCheckpointFrames) store->_checkpointWanted.store(true, std::memory_order_relaxed);
    return SQLITE_OK;
}

void PreferenceStore::Detach() {
    _writer.reset();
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

PreferenceStore::Value& PreferenceStore::Slot(std::string_view key, PrefType type) {
    auto it = _values.find(key);
    if (it == _values.end()) {
        it = _values.emplace(std::string(key), Value{}).first;
        // Its place in the helper's queue too, now: the batch that carries its first change is
        // then made in a frame without an allocation (a new key is rare, a batch a second is not).
        if (_writer) {
            std::lock_guard<std::mutex> file(_fileMutex);
            MakeQueueSlot(it->first);
        }
    }
    Value& value = it->second;
    // Assigned in place, so that a key written again (the coins, every frame) allocates nothing.
    value.type = type;
    value.intValue = 0;
    value.floatValue = 0.0;
    value.stringValue.clear();
    value.readable = true;
    value.warned = false;
    return value;
}

bool PreferenceStore::SetInt(std::string_view key, int value, PrefWrite when) {
    Value& stored = Slot(key, PrefType::Int);
    stored.intValue = value;
    return Changed(stored, when);
}

bool PreferenceStore::SetFloat(std::string_view key, float value, PrefWrite when) {
    Value& stored = Slot(key, PrefType::Float);
    stored.floatValue = value;
    return Changed(stored, when);
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value, PrefWrite when) {
    Value& stored = Slot(key, PrefType::String);
    stored.stringValue.assign(value);
    return Changed(stored, when);
}

void PreferenceStore::MarkDirty(Value& value) {
    if (value.dirty) return;
    value.dirty = true;
    if (_dirtyCount++ == 0) _dirtySince = std::chrono::steady_clock::now();
}

bool PreferenceStore::Changed(Value& value, PrefWrite when) {
    if (!_db) return !_unsaved;
    MarkDirty(value);
    if (InTransaction()) return true;
    if (when == PrefWrite::Coalesced) return _reportedFailures.empty();
    return WritePending();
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

bool PreferenceStore::HasPendingWrites() const {
    return _dirtyCount > 0 || !_deleted.empty() || _deleteAllPending ||
           _queuedCount.load(std::memory_order_relaxed) > 0;
}

bool PreferenceStore::DeleteKey(const std::string& key) {
    const auto it = _values.find(key);
    if (it == _values.end()) return !_unsaved;
    if (it->second.dirty) --_dirtyCount;
    _values.erase(it);
    if (!_db) return !_unsaved;
    _deleted.insert(key);
    return InTransaction() || WritePending();
}

bool PreferenceStore::DeleteAll() {
    _values.clear();
    _dirtyCount = 0;
    if (!_db) return !_unsaved;
    _deleted.clear();
    _deleteAllPending = true;
    return InTransaction() || WritePending();
}

void PreferenceStore::Tick() {
    if (!_db) return;
    if (_reportsWaiting.load(std::memory_order_acquire)) {
        std::unique_lock<std::mutex> file(_fileMutex, std::try_to_lock);
        if (file) DeliverReports(file);
    }
    if (InTransaction()) return;
    if (_dirtyCount == 0 && _deleted.empty() && !_deleteAllPending) {
        _handOffWanted = false;
        return;
    }
    if (!_handOffWanted && std::chrono::steady_clock::now() - _dirtySince < kCoalesceDelay) return;
    HandOff();
}

void PreferenceStore::WriteSoon() {
    if (!_db) return;
    _handOffWanted = true;
    if (!InTransaction()) HandOff();
}

PreferenceStore::Queued& PreferenceStore::MakeQueueSlot(const std::string& key) {
    auto it = _queue.find(key);
    if (it == _queue.end()) it = _queue.emplace(key, Queued{}).first;
    return it->second;
}

void PreferenceStore::HandOff() {
    if (!_writer) {
        // No helper thread (the web build, or it could not start): its work happens here.
        WritePending();
        _handOffWanted = false;
        return;
    }
    // The helper holds the mutex while it writes a batch: then try again at the next step
    // rather than wait for it.
    std::unique_lock<std::mutex> file(_fileMutex, std::try_to_lock);
    if (!file) return;
    if (_deleteAllPending) {
        // Everything queued before the deletion of every key is void.
        for (auto& [key, queued] : _queue) queued.queued = false;
        _queueDeleteAll = true;
        _deleteAllPending = false;
    }
    // Every key has its slot already (made when it was first set or read from the file); this
    // makes one only for a key that came by another way.
    auto slot = [this](const std::string& key) -> Queued& { return MakeQueueSlot(key); };
    for (const std::string& key : _deleted) {
        Queued& queued = slot(key);
        queued.erased = true;
        queued.queued = true;
    }
    _deleted.clear();
    if (_dirtyCount > 0) {
        for (auto& [key, value] : _values) {
            if (!value.dirty) continue;
            Queued& queued = slot(key);
            queued.type = value.type;
            queued.intValue = value.intValue;
            queued.floatValue = value.floatValue;
            queued.stringValue.assign(value.stringValue);  // into the capacity it already has
            queued.erased = false;
            queued.queued = true;
            value.dirty = false;
        }
        _dirtyCount = 0;
    }
    int count = _queueDeleteAll ? 1 : 0;
    for (const auto& [key, queued] : _queue) count += queued.queued ? 1 : 0;
    _queuedCount.store(count, std::memory_order_relaxed);
    _handOffWanted = false;
    file.unlock();
    if (count > 0) _writer->RequestWrite();
}

void PreferenceStore::Reclaim() {
    if (_queuedCount.load(std::memory_order_relaxed) == 0) return;
    // Memory holds the newest value of every key: the game thread writes that instead.
    if (_queueDeleteAll) _deleteAllPending = true;
    for (auto& [key, queued] : _queue) {
        if (!queued.queued) continue;
        queued.queued = false;
        if (_deleteAllPending && _queueDeleteAll) continue;  // written after the deletion if in memory
        const auto it = _values.find(key);
        if (it != _values.end()) {
            MarkDirty(it->second);
        } else if (!_deleteAllPending) {
            _deleted.insert(key);
        }
    }
    if (_queueDeleteAll) {
        // Every key in memory was set after the deletion that is still to be written.
        for (auto& [key, value] : _values) MarkDirty(value);
    }
    _queueDeleteAll = false;
    _queuedCount.store(0, std::memory_order_relaxed);
}

int PreferenceStore::Run(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int PreferenceStore::WriteRow(const std::string& key, const Value* value) {
    if (!value) {
        sqlite3_bind_text64(_delete.get(), 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        return Run(_delete.get());
    }
    sqlite3_stmt* s = _upsert.get();
    sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(s, 2, static_cast<int>(value->type));
    switch (value->type) {
        case PrefType::Int: sqlite3_bind_int64(s, 3, value->intValue); break;
        case PrefType::Float: sqlite3_bind_double(s, 3, value->floatValue); break;
        case PrefType::String:
            sqlite3_bind_text64(s, 3, value->stringValue.data(), value->stringValue.size(), SQLITE_STATIC,
                                SQLITE_UTF8);
            break;
    }
    return Run(s);
}

template <typename EachChange>
int PreferenceStore::WriteChanges(int changes, bool deleteAll, EachChange&& eachChange, std::string& firstKey,
                                  std::string& error) {
    sqlite3* db = _db.get();
    // One change is one statement; several go in one transaction, so a kill keeps all or none.
    const bool several = changes + (deleteAll ? 1 : 0) > 1;
    int rc = several ? sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) : SQLITE_OK;
    if (rc == SQLITE_OK && deleteAll) rc = Run(_deleteAll.get());
    if (rc == SQLITE_OK) rc = eachChange(firstKey);
    if (rc == SQLITE_OK && several) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    error = rc == SQLITE_OK ? "" : sqlite3_errmsg(db);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    // On POSIX, writes to a deleted or renamed file still succeed, into a file no one will open again.
    int moved = 0;
    if (rc == SQLITE_OK && sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) {
        rc = kMovedFailure;
        error = "the file was removed or moved while open";
    }
    return rc;
}

bool PreferenceStore::WritePending() {
    if (!_db) return !_unsaved && !HasPendingWrites();
    if (!HasPendingWrites() && !_reportsWaiting.load(std::memory_order_acquire)) return true;
    // Waits for a batch the helper is writing, so the newer values here land after it.
    std::unique_lock<std::mutex> file(_fileMutex);
    Reclaim();
    if (!HasPendingWrites()) {
        DeliverReports(file);
        return true;
    }
    std::string firstKey, error;
    const int rc = WriteChanges(
        _dirtyCount + static_cast<int>(_deleted.size()), _deleteAllPending,
        [this](std::string& first) {
            for (const std::string& key : _deleted) {
                if (first.empty()) first = key;
                if (const int rc = WriteRow(key, nullptr); rc != SQLITE_OK) return rc;
            }
            if (_dirtyCount == 0) return SQLITE_OK;
            for (const auto& [key, value] : _values) {
                if (!value.dirty) continue;
                if (first.empty()) first = key;
                if (const int rc = WriteRow(key, &value); rc != SQLITE_OK) return rc;
            }
            return SQLITE_OK;
        },
        firstKey, error);
    if (rc == SQLITE_OK) {
        LimitJournal();
        if (_writer && _checkpointWanted.exchange(false, std::memory_order_relaxed)) _writer->RequestCheckpoint();
        for (auto& [key, value] : _values) value.dirty = false;
        _dirtyCount = 0;
        _deleted.clear();
        _deleteAllPending = false;
    }
    // The helper's results first: they came before this write.
    DeliverReports(file);
    if (rc == SQLITE_OK) {
        Succeeded();
    } else {
        Failed(rc == kMovedFailure ? rc : (rc & 0xff),
               firstKey.empty() && _deleteAllPending ? "the deletion of every key" : "key " + Quote(firstKey), error);
    }
    return rc == SQLITE_OK;
}

void PreferenceStore::WriteQueue() {
    // Helper thread, holding the file mutex.
    const int count = _queuedCount.load(std::memory_order_relaxed);
    if (count == 0 || !_db) return;
    std::string firstKey, error;
    const int rc = WriteChanges(
        count - (_queueDeleteAll ? 1 : 0), _queueDeleteAll,
        [this](std::string& first) {
            Value row;
            for (const auto& [key, queued] : _queue) {
                if (!queued.queued) continue;
                if (first.empty()) first = key;
                int rc;
                if (queued.erased) {
                    rc = WriteRow(key, nullptr);
                } else {
                    row.type = queued.type;
                    row.intValue = queued.intValue;
                    row.floatValue = queued.floatValue;
                    row.stringValue = queued.stringValue;
                    rc = WriteRow(key, &row);
                }
                if (rc != SQLITE_OK) return rc;
            }
            return SQLITE_OK;
        },
        firstKey, error);
    if (rc == SQLITE_OK) {
        for (auto& [key, queued] : _queue) queued.queued = false;
        _queueDeleteAll = false;
        _queuedCount.store(0, std::memory_order_relaxed);
        _events.push_back(Event{0, "", ""});
    } else {
        _events.push_back(Event{rc == kMovedFailure ? rc : (rc & 0xff),
                                firstKey.empty() && _queueDeleteAll ? "the deletion of every key" : "key " + Quote(firstKey),
                                error});
    }
    _reportsWaiting.store(true, std::memory_order_release);
}

void PreferenceStore::DeliverReports(std::unique_lock<std::mutex>& file) {
    // Logs and calls back outside the lock: a callback may write again.
    if (!_reportsWaiting.exchange(false, std::memory_order_acq_rel)) {
        file.unlock();
        return;
    }
    std::vector<Event> events;
    events.swap(_events);
    file.unlock();
    for (const Event& event : events) {
        if (event.failure == 0) {
            Succeeded();
        } else {
            Failed(event.failure, event.what, event.error);
        }
    }
}

void PreferenceStore::Succeeded() {
    if (!_reportedFailures.empty()) {
        Log::Info(fmt::format("preferences: writing to {} works again; every value is saved", _path));
        _reportedFailures.clear();
    }
    if (_onFileWritten) _onFileWritten();
}

void PreferenceStore::Failed(int kind, const std::string& what, const std::string& error) {
    // A full disk fails every write until there is room: one line per kind, not one per write.
    if (!_reportedFailures.insert(kind).second) return;
    Log::Error(fmt::format("preferences: could not write {} to {}: {}; keeping it in memory and writing it again "
                           "with the next write",
                           what, _path, error));
}

void PreferenceStore::SetOnFileWritten(std::function<void()> callback) { _onFileWritten = std::move(callback); }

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
        // The helper first: its batch is taken back and written here, with everything else.
        _writer.reset();
        if (!Flush()) {
            Log::Error(fmt::format("preferences: closing {} with {} unsaved change(s)", _path,
                                   _dirtyCount + _deleted.size() + (_deleteAllPending ? 1 : 0)));
        }
        for (auto& [key, value] : _values) value.dirty = false;
        _dirtyCount = 0;
        _deleted.clear();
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
