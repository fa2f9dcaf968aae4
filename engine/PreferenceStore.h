#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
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

/// When a Set reaches the file. Now: before the Set returns. Coalesced: memory at once, the file
/// within about a second, in one batch with every other coalesced value, written on the store's
/// helper thread (for values written every frame: the coins).
enum class PrefWrite { Now, Coalesced };

/// The type a key was last written with. The numbers are stored in save files: never renumber.
enum class PrefType { Int = 0, Float = 1, String = 2 };

/// The game's save store: ints, floats and strings by key, with a default on read.
/// Every key is kept in memory, so reads never touch the disk. A Set with PrefWrite::Now writes
/// through to a SQLite file (WAL journal) before it returns, so a completed write survives the
/// process being killed; a coalesced Set reaches the file within about a second (Tick), so a kill
/// loses at most that last second of coalesced values. Every write to the file takes every
/// pending value along, coalesced ones included, so the file always holds the whole store as it
/// stood at one moment: never a newer purchase beside an older balance. A write that fails (full
/// disk, I/O error) stays pending and is written again with the next write, the next batch or
/// Flush. Use it from one thread (the game thread); a helper thread of its own writes the
/// coalesced batches and folds the journal back into the file, so that no Set pays for that.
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

    /// Stores value at key (replacing any type). Reads see the value at once either way.
    /// PrefWrite::Now writes it, with every pending write, to the file before returning; returns
    /// false when it did not reach the file: the write failed (it stays pending) or the store
    /// plays in memory after an open that failed. PrefWrite::Coalesced leaves the file to the next
    /// batch (Tick, WriteSoon, a Now write, a Transaction's commit, Flush): no disk access and,
    /// for a key that already exists, no heap allocation; returns false only when the store
    /// cannot save (in memory after a failed open, closed) or a write is failing. Inside a
    /// Transaction either kind waits for its commit. A store opened in memory always returns true.
    bool SetInt(std::string_view key, int value, PrefWrite when = PrefWrite::Now);
    /// As SetInt.
    bool SetFloat(std::string_view key, float value, PrefWrite when = PrefWrite::Now);
    /// As SetInt.
    bool SetString(std::string_view key, std::string_view value, PrefWrite when = PrefWrite::Now);

    /// Called by the runtime once per frame step: hands the coalesced values to the helper thread
    /// once the oldest has waited about a second, and reports what the helper did (its failures
    /// in the log, OnFileWritten). Never waits for the disk. What reaches the file when depends on
    /// the clock, but what the game reads never does: memory is the truth.
    void Tick();
    /// Hands every pending write to the helper thread now and returns at once (a stage change).
    void WriteSoon();
    /// callback is called on the game thread (from a Set, Tick, Flush ...) after changes reached
    /// the file, once per write that did (the web build batches its own sync on it).
    void SetOnFileWritten(std::function<void()> callback);

    /// True when key holds a value of any type.
    bool HasKey(std::string_view key) const;
    /// Removes key (no-op when absent), in memory and in the file (with every pending write);
    /// returns as SetInt with PrefWrite::Now.
    bool DeleteKey(const std::string& key);
    /// Removes every key, in memory and in the file; returns as SetInt.
    bool DeleteAll();

    /// Writes pending values (coalesced ones too, taking back a batch the helper has not written)
    /// and folds the journal into the file, on this thread: may take tens
    /// of milliseconds, so call it where a pause cannot be seen (scene change, going to the
    /// background, quit). Returns false when some write is still pending.
    bool Flush();
    /// Flush, then closes the file and releases it for another copy of the game (quit, window
    /// closed). Later writes are kept in memory only and return false. Safe to call twice.
    void Close();
    /// True while a Transaction is open.
    bool InTransaction() const { return _transactionDepth > 0; }
    /// True when some change has not reached the file yet: coalesced, with the helper, or failed
    /// and waiting to be written again.
    bool HasPendingWrites() const;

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
        // The file is behind this value, and the helper has not been handed it.
        bool dirty = false;
    };
    /// A key's newest value as handed to the helper thread (kept after it is written, so that the
    /// next batch reuses the node and the string's capacity).
    struct Queued {
        PrefType type = PrefType::Int;
        std::int64_t intValue = 0;
        double floatValue = 0.0;
        std::string stringValue;
        bool erased = false;  // the key was deleted: delete its row
        bool queued = false;  // part of the batch to write
    };
    /// What a write did, for the game thread to report: failure 0 is success, else the kind.
    struct Event {
        int failure = 0;
        std::string what;
        std::string error;
    };
    using ValueMap = std::map<std::string, Value, std::less<>>;
    struct DatabaseCloser {
        void operator()(sqlite3* db) const;
    };
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;
    class Writer;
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
    /// The value at key, made of type with its fields cleared (created when absent).
    Value& Slot(std::string_view key, PrefType type);
    void MarkDirty(Value& value);
    /// After a Set: marks value pending and writes it as when says.
    bool Changed(Value& value, PrefWrite when);
    /// Moves every pending change to the helper's queue and wakes it (without a helper: writes).
    void HandOff();
    /// The helper's queue entry for key, made when it has none. Holding _fileMutex.
    Queued& MakeQueueSlot(const std::string& key);
    /// Takes the helper's unwritten queue back into the pending changes. Holding _fileMutex.
    void Reclaim();
    /// Writes every pending change (the helper's queue too) in one transaction, on this thread;
    /// false (logged once per kind) on failure.
    bool WritePending();
    /// Helper thread, holding _fileMutex: writes the queue in one transaction.
    void WriteQueue();
    /// Writes value at key (nullptr: deletes the row).
    int WriteRow(const std::string& key, const Value* value);
    template <typename EachChange>
    int WriteChanges(int changes, bool deleteAll, EachChange&& eachChange, std::string& firstKey, std::string& error);
    /// Logs the helper's results and calls OnFileWritten; takes file held, leaves it released.
    void DeliverReports(std::unique_lock<std::mutex>& file);
    /// A write reached the file: says so when writes failed before, calls OnFileWritten.
    void Succeeded();
    /// A write failed: one error line per kind of failure until a write succeeds.
    void Failed(int kind, const std::string& what, const std::string& error);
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
    // Pending on the game thread: values marked dirty, rows to delete, the deletion of all.
    int _dirtyCount = 0;
    std::chrono::steady_clock::time_point _dirtySince;  // when the oldest dirty value was set
    std::set<std::string, std::less<>> _deleted;
    bool _deleteAllPending = false;
    bool _handOffWanted = false;  // WriteSoon met a busy helper: hand off at the next Tick
    std::function<void()> _onFileWritten;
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
    std::atomic<bool> _checkpointWanted{false};
    // Shared with the helper, under _fileMutex: its queue and what its writes did.
    std::map<std::string, Queued, std::less<>> _queue;
    bool _queueDeleteAll = false;
    std::atomic<int> _queuedCount{0};  // queued changes, the deletion of all counting one
    std::vector<Event> _events;
    std::atomic<bool> _reportsWaiting{false};
    int _hardLimitRetryFrames = 0;
    std::unique_ptr<Writer> _writer;  // before _db closes: it has a connection of its own
};

}  // namespace Engine
