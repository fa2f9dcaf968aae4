#pragma once
#include <cstdint>
#include <functional>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

/// The type a key was last written with. The numbers are stored in save files: never renumber.
enum class PrefType { Int = 0, Float = 1, String = 2 };

/// The game's save store: ints, floats and strings by key, with a default on read.
/// Every key is kept in memory, so reads never touch the disk; every Set writes through to a
/// SQLite file (WAL journal) before it returns, so a completed write survives the process being
/// killed. A write that fails (full disk, I/O error) stays pending and is written again with the
/// next write or Flush. Use it from one thread (the game thread); a helper thread of its own folds
/// the journal back into the file so that no Set pays for that.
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

    /// Opens (creating folders and file as needed) the store at path. Never fails:
    /// - a regular file that SQLite reports as not a database, damaged or of another schema is
    ///   renamed aside to "<path>.corrupt-<unix seconds>" (with its -wal/-shm files), one error
    ///   line names both paths, and a fresh store takes over;
    /// - anything else that keeps the file from being written (read-only file or folder, full
    ///   disk, I/O error, a folder or device at path, another running copy of the game holding it)
    ///   leaves path untouched: one error line says why, and the store plays on in memory with
    ///   the values it could read (defaults otherwise). IsPersistent() is then false.
    /// The caller owns the store.
    static std::unique_ptr<PreferenceStore> OpenFile(const std::string& path);
    /// The values in the file at path, read without changing anything on disk: never creates,
    /// sets aside or locks a file. nullptr, with why in error, when there is no readable store.
    /// The store lives in memory (writes to it are not kept).
    static std::unique_ptr<PreferenceStore> ReadSnapshot(const std::string& path, std::string& error);
    /// A store that lives in memory only (tests). The caller owns the store.
    static std::unique_ptr<PreferenceStore> OpenInMemory();
    /// $XDG_DATA_HOME/ropeteam/prefs.sqlite, else $HOME/.local/share/ropeteam/prefs.sqlite.
    static std::string DefaultPath();

    /// Groups writes into one commit: every Set, DeleteKey and DeleteAll made while a transaction
    /// is open is kept pending and written in one SQLite transaction when the outermost one ends,
    /// so a kill leaves either all of them in the file or none (a purchase: price, counter, place).
    /// Reads see the new values at once. Nest freely; only the outermost end writes. Transient:
    /// keep it on the stack, never beyond the store.
    class Transaction {
    public:
        explicit Transaction(PreferenceStore& store);
        /// Commit()s when not yet done.
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        /// Ends this transaction (the outermost one writes); returns as SetInt. Safe to call twice.
        bool Commit();

    private:
        PreferenceStore* _store;
        bool _open = true;
    };

    /// Close()s the file.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Reads take a string view so that a key written as a literal in per-frame code builds no
    // temporary string (the value map looks keys up without converting them).
    /// The int at key; defaultValue when absent, stored with another type, or out of int range.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    /// The float at key; defaultValue when absent, stored with another type, or out of float range.
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    /// The string at key (bytes as written); defaultValue when absent or stored with another type.
    std::string GetString(std::string_view key, const std::string& defaultValue = "") const;

    /// Stores value at key (replacing any type) and writes it, with any pending write, to the
    /// file before returning. Reads see the value at once either way. Returns false when it did
    /// not reach the file: the write failed (it stays pending) or the store plays in memory after
    /// an open that failed. A store opened in memory always returns true.
    bool SetInt(const std::string& key, int value);
    /// As SetInt.
    bool SetFloat(const std::string& key, float value);
    /// As SetInt.
    bool SetString(const std::string& key, const std::string& value);

    /// True when key holds a value of any type.
    bool HasKey(std::string_view key) const;
    /// Removes key (no-op when absent), in memory and in the file; returns as SetInt.
    bool DeleteKey(const std::string& key);
    /// Removes every key, in memory and in the file; returns as SetInt.
    bool DeleteAll();

    /// Writes pending values and folds the journal into the file, on this thread: may take tens
    /// of milliseconds, so call it where a pause cannot be seen (scene change, going to the
    /// background, quit). Returns false when some write is still pending.
    bool Flush();
    /// Flush, then closes the file and releases it for another copy of the game (quit, window
    /// closed). Later writes are kept in memory only and return false. Safe to call twice.
    void Close();
    /// True while a Transaction is open.
    bool InTransaction() const { return _transactionDepth > 0; }
    /// True when some write failed and waits to be written again.
    bool HasPendingWrites() const { return _deleteAllPending || !_pending.empty(); }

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
    using ValueMap = std::map<std::string, Value, std::less<>>;
    struct DatabaseCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;
    class Checkpointer;
    enum class AttachResult { Attached, Damaged, Unusable };
    enum class LockResult { Locked, HeldElsewhere, Unavailable };

    PreferenceStore();
    /// Opens, checks and loads the file; on failure says why and whether the file is damaged.
    /// Values read before a failure stay in _values.
    AttachResult Attach(const std::string& path, std::string& why);
    /// Closes the file (values stay).
    void Detach();
    /// Reads the file at path into _values without writing anything; false with why on failure.
    bool ReadCopy(const std::string& path, std::string& why);
    /// Reads the prefs table of db into values; rows read before a failure stay. hasTable is false
    /// for a database without one. Returns an SQLite result code, with why on failure; a prefs
    /// table without the columns we read is SQLITE_NOTADB.
    static int LoadRows(sqlite3* db, ValueMap& values, bool& hasTable, std::string& why);
    LockResult Lock(const std::string& path);
    void Unlock();
    /// The value at key when it has this type; warns once when it is unreadable.
    const Value* Find(std::string_view key, PrefType type) const;
    bool Set(const std::string& key, Value value);
    /// Writes every pending change in one transaction; false (logged once per kind) on failure.
    bool WritePending();
    /// Runs a bound write statement and resets it; returns the SQLite result code.
    int Run(sqlite3_stmt* statement);
    static int OnWalCommit(void* self, sqlite3* db, const char* name, int pages);
    static int OnBusy(void* unused, int tries);
    /// After a commit: truncates the journal on this thread when it has outgrown its hard limit.
    /// Call with _fileMutex held.
    void LimitJournal();
    /// Folds the whole journal into the file and truncates it, when no one else holds it.
    void CutJournal();

    ValueMap _values;
    int _transactionDepth = 0;
    // Keys whose row in the file is behind memory (absent from _values: delete the row).
    std::set<std::string, std::less<>> _pending;
    bool _deleteAllPending = false;
    std::set<int> _reportedFailures;  // kinds of write failure logged since the last success
    // True when the store was meant to keep a file but plays in memory.
    bool _unsaved = false;
    std::string _path;
    int _lockFd = -1;
    std::string _lockPath;
    std::unique_ptr<sqlite3, DatabaseCloser> _db;  // null when in memory
    // Declared after _db so they are finalized before it closes.
    Statement _upsert;
    Statement _delete;
    Statement _deleteAll;
    // Held for every use of _db that writes, and by the helper thread while it truncates the
    // journal.
    std::mutex _fileMutex;
    // Held for every checkpoint, so that one that must cut the log waits for another to end
    // (SQLite refuses a second checkpoint at once). Taken after _fileMutex, never before.
    std::mutex _checkpointMutex;
    std::atomic<int> _journalFrames{0};  // frames in the journal after the last commit
    int _hardLimitRetryFrames = 0;
    std::unique_ptr<Checkpointer> _checkpointer;  // before _db closes: it has a connection of its own
};

}  // namespace Engine
