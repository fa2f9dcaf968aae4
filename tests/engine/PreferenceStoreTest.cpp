/*
 * Exercises PreferenceStore against real SQLite files: round trips, damaged or unwritable saves, a
 * second opener, killed writers, transactions and delayed writes. The usual path is to open a
 * store, change it, let it go so that its file is released, then open it again or take a
 * ReadSnapshot and compare the disk with what memory said. The fixture gives each test its own
 * folder and a log capture, and the number of lines logged is part of what is expected. Scoped
 * guards make writes fail for a while and undo that afterwards. The kill tests fork a child that
 * reports each write through a pipe after it returned, so the parent knows what must have
 * survived.
 */
#include "engine/PreferenceStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <charconv>
#include <clocale>
#include <cstring>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include <fmt/format.h>

#include "AllocationCounter.h"
#include "CommaLocale.h"
#include "engine/Log.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, just as an empty file does. A caller that
// must tell the two apart checks for existence first, as the set-aside test does for the journal.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The stream is a temporary, so it is closed by the end of the statement and whoever opens the
// file next sees all the bytes. Earlier content is replaced, and a failed write is not reported.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// Runs SQL straight on a file, as a player editing their save by hand would.
void ExecSql(const fs::path& path, const char* sql) {
    // sqlite3_open creates a missing file, so this one helper both builds databases from nothing
    // and edits an existing save. A failing ASSERT returns from this helper alone; the test that
    // called it goes on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    // sqlite3_exec allocated the message, so it is given back through sqlite3_free, which also
    // accepts the null left when there was no error.
    sqlite3_free(error);
    sqlite3_close(db);
}

/// Files in dir whose name starts with prefix.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        // rfind with position 0 can match at the very start only, which makes it a prefix test
        // rather than a search. Companions match too: the prefix "prefs.sqlite.corrupt-" also
        // finds "prefs.sqlite.corrupt-12-wal". The order of the result is whatever the directory
        // iterator gives.
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    return found;
}

// Holds the folder and the captured log of one test; gtest builds a new fixture object for each
// test, so neither carries over. Stores are locals of the test bodies, not members, and are
// therefore destroyed before TearDown removes the folder they live in.
class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X in place, so it needs a writable string, and the folder's
        // name can be taken from that string only after the call.
        std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
    }
    void TearDown() override {
        // The error_code overload keeps a cleanup that fails from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }
    fs::path Dir() const { return _dir; }
    std::string Path(const std::string& name = "prefs.sqlite") const { return (_dir / name).string(); }
    // Opens the same file again on every call with the same name. An earlier store on it must be
    // closed or destroyed first, or the new one comes up as an in-memory copy, which is what the
    // second-copy test relies on.
    std::unique_ptr<PreferenceStore> Open(const std::string& name = "prefs.sqlite") const {
        return PreferenceStore::OpenFile(Path(name));
    }

    LogCapture _log;

private:
    fs::path _dir;
};

TEST_F(PreferenceStoreTest, ValuesOfEveryTypeSurviveReopen) {
    const std::map<std::string, int> ints = {
        {"zero", 0}, {"minus", -1}, {"min", INT_MIN}, {"max", INT_MAX}};
    // Values that a careless round trip loses: a zero with a sign, the smallest subnormal, both
    // infinities, and NaN, which SQLite turns into NULL when it is bound as a double.
    const std::map<std::string, float> floats = {
        {"tenth", 0.1f},           {"negativeZero", -0.0f},
        {"largest", FLT_MAX},      {"smallestSubnormal", std::numeric_limits<float>::denorm_min()},
        {"infinity", INFINITY},    {"minusInfinity", -INFINITY},
        {"nan", std::numeric_limits<float>::quiet_NaN()}};
    // The length 3 is passed because a plain literal would end at its nul. The literal is split
    // before the "e" because a hex escape takes every hex digit that follows, so \x9fe would be
    // read as one escape.
    const std::map<std::string, std::string> strings = {
        {"empty", ""},
        {"utf8", "Gr\xc3\xbc\xc3\x9f" "e \xe2\x9b\xb0"},
        {"nul", std::string("a\0b", 3)},
        {"quotes and lines", "say \"hi\"\n\\ end"},
        {"", "the empty key"},
        {"long", std::string(200000, 'x')}};
    {
        // The block ends the first store's life, so the Open after it reads the file and is not
        // refused it because the first store still holds it.
        auto store = Open();
        ASSERT_TRUE(store->IsPersistent());
        EXPECT_EQ(store->Path(), Path());
        for (const auto& [key, value] : ints) store->SetInt(key, value);
        for (const auto& [key, value] : floats) store->SetFloat(key, value);
        for (const auto& [key, value] : strings) store->SetString(key, value);
        // Rewriting a key with another type replaces the row rather than adding one.
        store->SetString("switch", "first a string");
        store->SetFloat("switch", 2.5f);
    }
    auto store = Open();
    // The default 12345 is none of the stored values, so a lost row cannot pass for a kept one.
    for (const auto& [key, value] : ints) EXPECT_EQ(store->GetInt(key, 12345), value) << key;
    for (const auto& [key, value] : floats) {
        const float read = store->GetFloat(key, 12345.0f);
        // NaN is unequal even to itself and needs its own check. The rest are compared by their
        // bits, because == would accept 0.0 in place of -0.0.
        if (std::isnan(value)) {
            EXPECT_TRUE(std::isnan(read)) << key;
        } else {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(value)) << key;
        }
    }
    for (const auto& [key, value] : strings) EXPECT_EQ(store->GetString(key, "default"), value) << key;
    EXPECT_EQ(store->GetFloat("switch"), 2.5f);
    // 4 ints, 7 floats and 6 strings plus the one "switch" row make 18. A second row left over
    // from the string once stored under "switch" would make it 19.
    EXPECT_EQ(store->Entries().size(), ints.size() + floats.size() + strings.size() + 1);
    EXPECT_TRUE(_log.Lines().empty());
}

TEST_F(PreferenceStoreTest, ReadOfAnotherTypeOrMissingKeyReturnsTheDefaultSilently) {
    auto store = PreferenceStore::OpenInMemory();
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_EQ(store->Path(), "");
    store->SetInt("int", 7);
    store->SetFloat("float", 1.5f);
    store->SetString("string", "12");
    // Each stored key goes through the two getters that do not match its type, and "missing" goes
    // through all three. The string "12" looks like a number but GetInt must still give -3: no
    // value is converted from one type to another.
    for (const char* key : {"int", "float", "string", "missing"}) {
        SCOPED_TRACE(key);
        const std::string k = key;
        if (k != "int") {
            EXPECT_EQ(store->GetInt(key, -3), -3);
        }
        if (k != "float") {
            EXPECT_EQ(store->GetFloat(key, -3.5f), -3.5f);
        }
        if (k != "string") {
            EXPECT_EQ(store->GetString(key, "dflt"), "dflt");
        }
    }
    EXPECT_FALSE(store->HasKey("missing"));
    EXPECT_TRUE(store->HasKey("string"));
    EXPECT_TRUE(_log.Lines().empty());
}

TEST_F(PreferenceStoreTest, DeletesSurviveReopen) {
    {
        auto store = Open();
        store->SetInt("a", 1);
        store->SetFloat("b", 2.0f);
        store->SetString("c", "3");
        store->DeleteKey("b");
        // Deleting a key that does not exist is allowed and must leave no line in the log, which
        // is checked at the end.
        store->DeleteKey("never there");
        EXPECT_FALSE(store->HasKey("b"));
    }
    {
        auto store = Open();
        // Comparing the whole dump catches a row that should be gone as well as one that should
        // have stayed.
        EXPECT_EQ(store->Dump(), "a int 1\nc string \"3\"\n");
        store->DeleteAll();
        EXPECT_TRUE(store->Entries().empty());
        // The store keeps working after a DeleteAll.
        store->SetInt("after", 4);
    }
    auto store = Open();
    EXPECT_EQ(store->Dump(), "after int 4\n");
    EXPECT_TRUE(_log.Lines().empty());
}

TEST_F(PreferenceStoreTest, DumpIsSortedByteWiseWithOneLinePerKey) {
    auto store = PreferenceStore::OpenInMemory();
    store->SetString("name", "Ann \"the\" \\climber\\\n\t\r\x01\x7f\xc3\xa9");
    store->SetInt("b", -42);
    store->SetInt("B", 1);
    store->SetFloat("speed", 0.1f);
    store->SetFloat("big", 1e30f);
    store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store->SetFloat("inf", -INFINITY);
    store->SetInt("key with space", 2);
    store->SetInt("line\nbreak", 3);
    store->SetInt("", 4);
    // Order is by byte value, so the empty key comes first and "B" (0x42) before "b" (0x62). A key
    // is quoted when it is empty or holds a space or a line break. In strings, control bytes
    // become escapes so that each entry keeps to one line, while the two UTF-8 bytes of the last
    // letter pass through unchanged.
    EXPECT_EQ(store->Dump(),
              "\"\" int 4\n"
              "B int 1\n"
              "b int -42\n"
              "big float 1e+30\n"
              "inf float -inf\n"
              "\"key with space\" int 2\n"
              "\"line\\nbreak\" int 3\n"
              "name string \"Ann \\\"the\\\" \\\\climber\\\\\\n\\t\\r\\x01\\x7f\xc3\xa9\"\n"
              "nan float nan\n"
              "speed float 0.1\n");
    std::vector<std::string> keys;
    for (const auto& entry : store->Entries()) keys.push_back(entry.key);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(keys.size(), 10u);
}

TEST_F(PreferenceStoreTest, CreatesMissingFoldersAndTakesAnEmptyFileAsAFreshStore) {
    const std::string nested = Path("a/b/prefs.sqlite");
    // Neither a nor a/b exists yet. The store is a temporary that dies with the statement, so the
    // next line opens a file that has been released.
    PreferenceStore::OpenFile(nested)->SetInt("gold", 5);
    EXPECT_EQ(PreferenceStore::OpenFile(nested)->GetInt("gold"), 5);

    // A file of no bytes is a valid new database to SQLite, so it must be filled in place and not
    // set aside as damaged.
    WriteFile(Path("empty.sqlite"), "");
    {
        auto store = Open("empty.sqlite");
        EXPECT_TRUE(store->Entries().empty());
        store->SetInt("gold", 6);
    }
    EXPECT_EQ(Open("empty.sqlite")->GetInt("gold"), 6);
    EXPECT_TRUE(FilesStartingWith(Dir(), "empty.sqlite.corrupt").empty());
    EXPECT_TRUE(_log.Lines().empty());
}

/// A valid store with enough rows to span many pages.
void WriteBigStore(const std::string& path) {
    // 300 values of 300 bytes are about 90,000 bytes, more than 20 pages of 4096. The damage cases
    // overwrite the fourth page, so the store has to be well longer than that. It is closed on
    // return, which leaves a finished file to damage.
    auto store = PreferenceStore::OpenFile(path);
    for (int i = 0; i < 300; ++i) store->SetString("key" + std::to_string(i), std::string(300, char('a' + i % 26)));
}

TEST_F(PreferenceStoreTest, UnreadableFileIsSetAsideAndAFreshStoreTakesOver) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
    };
    std::string garbage;
    // A fixed formula gives the same garbage in every run. The multiplier is odd, so 256 steps in
    // a row go through all byte values once: i = 0 gives 13 and i = 1 gives 7932 % 256 = 252.
    for (int i = 0; i < 5000; ++i) garbage += static_cast<char>((i * 7919 + 13) % 256);
    const Case cases[] = {
        {"garbage bytes",
         [&](const std::string& path) {
             WriteFile(path, garbage);
             // A journal left beside it must go along, or it could be replayed into the fresh store.
             WriteFile(path + "-wal", "stale journal");
         }},
        {"database header then garbage",
         [&](const std::string& path) { WriteFile(path, std::string("SQLite format 3\0", 16) + garbage); }},
        {"another program's database",
         [](const std::string& path) { ExecSql(path, "CREATE TABLE scores(name TEXT, points INTEGER)"); }},
        {"prefs table without a unique key",
         [](const std::string& path) { ExecSql(path, "CREATE TABLE prefs(key TEXT, type INTEGER, value)"); }},
        {"damaged pages",
         [](const std::string& path) {
             WriteBigStore(path);
             std::string bytes = ReadFile(path);
             ASSERT_GT(bytes.size(), 8u * 4096);
             // 2000 bytes replace 2000 bytes at offset 12288, so the file keeps its length and its
             // header stays valid. The damage shows only when that page is looked at, not from the
             // first bytes of the file.
             bytes.replace(3 * 4096, 2000, std::string(2000, '\x5a'));
             WriteFile(path, bytes);
         }},
        {"damaged pages under a live journal",
         [](const std::string& path) {
             // A session that ended without a checkpoint: the newest rows are only in the journal.
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
             sqlite3_exec(db, "PRAGMA journal_mode = WAL; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, "
                              "type INTEGER NOT NULL, value) WITHOUT ROWID", nullptr, nullptr, nullptr);
             for (int i = 0; i < 300; ++i) {
                 const std::string sql = "INSERT INTO prefs VALUES('key" + std::to_string(i) + "', 2, '" +
                                         std::string(300, 'a') + "')";
                 sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
                 // Rows 0 to 200 are folded into the database file here, which gives it enough
                 // pages to damage. Rows 201 to 299 come later and stay in the journal.
                 if (i == 200) sqlite3_wal_checkpoint(db, nullptr);
             }
             // The last connection to close normally checkpoints and deletes the journal. Turning
             // that off leaves the -wal file behind, as a session that was cut off would.
             sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
             sqlite3_close(db);
             ASSERT_GT(fs::file_size(path + "-wal"), 0u);
             std::string bytes = ReadFile(path);
             bytes.replace(3 * 4096, 2000, std::string(2000, '\x5a'));
             WriteFile(path, bytes);
         }},
        {"cut short",
         [](const std::string& path) {
             WriteBigStore(path);
             // The header still speaks of the full number of pages, while half of the file is
             // gone.
             fs::resize_file(path, fs::file_size(path) / 2);
         }},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a folder of its own, so the search for set-aside files below cannot find
        // those of an earlier case.
        const fs::path dir = Dir() / std::to_string(index++);
        fs::create_directories(dir);
        const std::string path = (dir / "prefs.sqlite").string();
        c.make(path);
        // The bytes are taken before the store opens the file, because afterwards the path holds
        // the fresh store and the original is found only under its new name.
        const std::string original = ReadFile(path);
        const std::string originalWal = fs::exists(path + "-wal") ? ReadFile(path + "-wal") : "";
        _log.Clear();

        const auto before = std::chrono::system_clock::now();
        auto store = PreferenceStore::OpenFile(path);
        ASSERT_TRUE(store->IsPersistent());
        EXPECT_TRUE(store->Entries().empty());

        std::vector<fs::path> aside;
        // The journal files moved along share the prefix, so they are filtered out, and exactly
        // one database must remain.
        for (const auto& p : FilesStartingWith(dir, "prefs.sqlite.corrupt-")) {
            const std::string name = p.filename().string();
            if (!name.ends_with("-wal") && !name.ends_with("-shm")) aside.push_back(p);
        }
        ASSERT_EQ(aside.size(), 1u);
        const fs::path& asidePath = aside[0];
        // The name carries the unix time of the move.
        const std::string suffix = asidePath.string().substr(path.size() + std::string(".corrupt-").size());
        // stoll stops at the first character that is not a digit, so the number is turned back
        // into text and compared: a suffix such as "12-x" would give "12" and fail. The lower
        // bound has one second of slack.
        const long long seconds = std::stoll(suffix);
        EXPECT_EQ(std::to_string(seconds), suffix);
        EXPECT_GE(seconds, std::chrono::duration_cast<std::chrono::seconds>(before.time_since_epoch()).count() - 1);
        EXPECT_TRUE(ReadFile(asidePath) == original) << "the set-aside file must be left as it was";
        if (!originalWal.empty()) {
            EXPECT_TRUE(ReadFile(asidePath.string() + "-wal") == originalWal) << "its journal goes along as it was";
        }

        ASSERT_EQ(_log.Lines().size(), 1u);
        const LogLine& line = _log.Lines()[0];
        EXPECT_EQ(line.level, LogLevel::Error);
        EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
        // The space after the path matters. The set-aside name also begins with the path but goes
        // on with ".corrupt-", so without the space that name alone would satisfy this check.
        EXPECT_NE(line.text.find(path + " "), std::string::npos) << line.text;
        EXPECT_NE(line.text.find(asidePath.string()), std::string::npos) << line.text;

        // The replacement must be a working store: it takes a value, and once it is released the
        // next open finds that value and has nothing to log.
        store->SetInt("gold", 7);
        store.reset();
        _log.Clear();
        EXPECT_EQ(PreferenceStore::OpenFile(path)->GetInt("gold"), 7);
        EXPECT_TRUE(_log.Lines().empty());
    }
}

TEST_F(PreferenceStoreTest, SecondSetAsideKeepsTheFirst) {
    WriteFile(Path(), "first garbage");
    // The unnamed store dies at once, so the next WriteFile can overwrite the fresh file. Both
    // moves can happen within the same second, so the time in the name is not enough to keep the
    // two apart, and the second must not replace the first.
    Open();
    WriteFile(Path(), "second garbage");
    Open();
    std::set<std::string> contents;
    for (const auto& p : FilesStartingWith(Dir(), "prefs.sqlite.corrupt-")) contents.insert(ReadFile(p));
    EXPECT_EQ(contents, (std::set<std::string>{"first garbage", "second garbage"}));
    EXPECT_EQ(_log.Count(LogLevel::Error), 2u);
}

TEST_F(PreferenceStoreTest, HandEditedValuesThatDoNotFitTheirTypeReadAsTheDefaultWithOneWarning) {
    struct Case {
        const char* key;
        const char* sqlValue;
        PrefType type;
        bool fits;
    };
    // The misfits come in two kinds. Some are out of range: 1099511627776 is 2^40, -2147483649 is
    // one below INT_MIN, and 1e300 is past FLT_MAX. The others are held by SQLite as another type,
    // such as the text '1.5' under a float. A double like 0.1 only loses precision and is
    // accepted, and so is an integer under a float.
    const Case cases[] = {
        {"past32Bits", "1099511627776", PrefType::Int, false},
        {"below32Bits", "-2147483649", PrefType::Int, false},
        {"textInInt", "'abc'", PrefType::Int, false},
        {"realInInt", "2.0", PrefType::Int, false},
        {"pastFloat", "1e300", PrefType::Float, false},
        {"textInFloat", "'1.5'", PrefType::Float, false},
        {"numberInString", "5", PrefType::String, false},
        {"edgeOf32Bits", "-2147483648", PrefType::Int, true},
        {"doubleInFloat", "0.1", PrefType::Float, true},
        {"intInFloat", "3", PrefType::Float, true},
    };
    // Opening a store and letting it go at once creates the prefs table that the SQL below fills.
    Open()->SetInt("placeholder", 0);
    std::string sql = "DELETE FROM prefs;";
    for (const Case& c : cases) {
        // The value is pasted in as an SQL literal, because the way it is written decides the type
        // SQLite gives it: 'abc' with quotes is text and 2.0 is a real.
        sql += "INSERT INTO prefs VALUES('" + std::string(c.key) + "', " +
               std::to_string(static_cast<int>(c.type)) + ", " + c.sqlValue + ");";
    }
    // A type number from some future version cannot be read at all.
    sql += "PRAGMA ignore_check_constraints = 1; INSERT INTO prefs VALUES('fromTheFuture', 7, 1);";
    ExecSql(Path(), sql.c_str());

    auto store = Open();
    EXPECT_FALSE(store->HasKey("fromTheFuture"));
    EXPECT_TRUE(_log.ContainsFragment("fromTheFuture"));
    _log.Clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(store->HasKey(c.key));
        // Each key is read twice, and the count after the loop must still be one warning, so the
        // store has to remember that it has complained about this key.
        for (int read = 0; read < 2; ++read) {
            switch (c.type) {
                case PrefType::Int:
                    // One line covers both outcomes: a value that does not fit must come back as
                    // the default 99, and one that fits must not. This works because no stored
                    // value equals a default.
                    EXPECT_EQ(store->GetInt(c.key, 99) == 99, !c.fits);
                    break;
                case PrefType::Float:
                    EXPECT_EQ(store->GetFloat(c.key, 99.0f) == 99.0f, !c.fits);
                    break;
                case PrefType::String:
                    EXPECT_EQ(store->GetString(c.key, "dflt") == "dflt", !c.fits);
                    break;
            }
        }
        EXPECT_EQ(_log.Count(LogLevel::Warning), c.fits ? 0u : 1u);
        EXPECT_EQ(_log.ContainsFragment(std::string("\"") + c.key + "\""), !c.fits);
        _log.Clear();
    }
    EXPECT_EQ(store->GetInt("edgeOf32Bits"), INT_MIN);
    EXPECT_EQ(store->GetFloat("doubleInFloat"), 0.1f);
    EXPECT_EQ(store->GetFloat("intInFloat"), 3.0f);
    EXPECT_EQ(_log.Count(LogLevel::Error), 0u);
}

/// Every file in dir (recursively) with its size and a hash of its bytes: what a test compares to
/// show that nothing changed.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(entry.path(), dir).string();
        // Only regular files are read. Anything else is recorded by its type, since reading a
        // named pipe that has no writer would block the test. Times are not compared, only names,
        // sizes and content.
        if (entry.is_regular_file()) {
            const std::string bytes = ReadFile(entry.path());
            files[name] = std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
        } else {
            files[name] = "type " + std::to_string(static_cast<int>(entry.status().type()));
        }
    }
    return files;
}

/// Limits the size any file of this process may grow to, the way a full disk stops writes
/// (a write past the limit fails instead of raising SIGXFSZ). Restores both on destruction.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &_saved);
        // By default SIGXFSZ ends the process. Once it is ignored, the write returns EFBIG and the
        // store gets to handle the failure.
        _handler = signal(SIGXFSZ, SIG_IGN);
        rlimit limited = _saved;
        // Only the soft limit is lowered. The hard one keeps its value, so Lift can raise the soft
        // limit again without special rights. The limit is for the whole process and therefore
        // also reaches writes made by the store's helper thread.
        limited.rlim_cur = bytes;
        _active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() { Lift(); }
    bool Active() const { return _active; }
    void Lift() {
        // The flag makes this run once, so a Lift called early is not repeated by the destructor,
        // which might otherwise undo settings made in between.
        if (!_active) return;
        setrlimit(RLIMIT_FSIZE, &_saved);
        signal(SIGXFSZ, _handler);
        _active = false;
    }

private:
    rlimit _saved{};
    void (*_handler)(int) = nullptr;
    bool _active = false;
};

TEST_F(PreferenceStoreTest, FullDiskAtLaunchLeavesTheSaveUntouchedAndPlaysOnInMemory) {
    {
        auto store = Open();
        store->SetInt("gold", 41);
        store->SetString("name", "Ann");
    }
    // Taken after the store has closed, so the folder is at rest and any later difference comes
    // from the opens below.
    const auto before = Snapshot(Dir());
    ASSERT_TRUE(before.count("prefs.sqlite"));
    struct Case {
        const char* name;
        const char* file;
        bool hasValues;
    };
    for (const Case& c : {Case{"existing save", "prefs.sqlite", true}, Case{"new save", "fresh.sqlite", false}}) {
        SCOPED_TRACE(c.name);
        _log.Clear();
        std::unique_ptr<PreferenceStore> store;
        {
            // With a limit of 0 no file can take a single byte, while reading still works. That is
            // why the existing save can supply its values although nothing can be written.
            FileSizeLimit full(0);
            ASSERT_TRUE(full.Active());
            store = Open(c.file);
            EXPECT_FALSE(store->SetInt("gold", 42)) << "a write that cannot reach the file reports it";
        }
        EXPECT_FALSE(store->IsPersistent());
        // The write returned false, yet its value counts for the rest of the session: 42 in memory
        // against 41 in the file.
        EXPECT_EQ(store->GetInt("gold"), 42);
        if (c.hasValues) {
            EXPECT_EQ(store->GetString("name"), "Ann");
        }
        ASSERT_EQ(_log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(_log.ContainsFragment(Path(c.file))) << _log.Lines()[0].text;
        EXPECT_TRUE(_log.ContainsFragment("will not be kept")) << _log.Lines()[0].text;
        store.reset();
        EXPECT_EQ(Snapshot(Dir()), before) << "neither set aside nor left half-created";
    }
    // With room again, the save is all there.
    _log.Clear();
    auto store = Open();
    EXPECT_EQ(store->GetInt("gold"), 41);
    EXPECT_TRUE(_log.Lines().empty());
}

TEST_F(PreferenceStoreTest, WriteThatFailsStaysPendingAndReachesTheFileOnceThereIsRoom) {
    auto store = Open();
    ASSERT_TRUE(store->SetInt("gold", 1));
    const std::string big(2 * 1024 * 1024, 'm');
    {
        FileSizeLimit full(256 * 1024);
        ASSERT_TRUE(full.Active());
        // The 2 MiB value is over the 256 KiB limit and stays pending. The small writes after it
        // would fit by themselves but are expected to fail too, because what is pending goes along
        // with them. Setting, deleting and setting "gold" again must leave only the last state, 3.
        EXPECT_FALSE(store->SetString("map", big));
        EXPECT_FALSE(store->SetInt("gold", 2));
        EXPECT_FALSE(store->DeleteKey("gold"));
        EXPECT_FALSE(store->SetInt("gold", 3));
        EXPECT_TRUE(store->HasPendingWrites());
        EXPECT_FALSE(store->Flush());
    }
    ASSERT_EQ(_log.Count(LogLevel::Error), 1u) << "one line per kind of failure, not one per write";
    EXPECT_TRUE(_log.ContainsFragment(Path()));
    EXPECT_EQ(store->GetString("map"), big);
    EXPECT_EQ(store->GetInt("gold"), 3);

    // A later retry with no new write brings everything to the file.
    _log.Clear();
    EXPECT_TRUE(store->Flush());
    EXPECT_FALSE(store->HasPendingWrites());
    // The recovery is announced by exactly one Info line, to match the one Error line that
    // announced the failure.
    EXPECT_EQ(_log.Count(LogLevel::Info), 1u);
    EXPECT_EQ(_log.Count(LogLevel::Error), 0u);
    std::string error;
    // The store is still open, so this separate reader shows what has reached the disk and not
    // what the store keeps in memory.
    auto disk = PreferenceStore::ReadSnapshot(Path(), error);
    ASSERT_TRUE(disk) << error;
    EXPECT_EQ(disk->GetString("map"), big);
    EXPECT_EQ(disk->GetInt("gold"), 3);

    // The next write does the same without a Flush.
    {
        FileSizeLimit full(256 * 1024);
        EXPECT_FALSE(store->SetString("map2", big));
    }
    EXPECT_TRUE(store->SetInt("gems", 1));
    store.reset();
    store = Open();
    EXPECT_EQ(store->GetString("map2"), big);
    EXPECT_EQ(store->GetInt("gems"), 1);
}

/// Makes paths unwritable in a way that holds for root too (the immutable attribute; for other
/// users, the mode), and undoes it on destruction.
class Unwritable {
public:
    // Undone last to first. This has to happen before the fixture removes its folder, since an
    // immutable file or folder cannot be deleted; a guard that is a local of the test body is
    // destroyed in time.
    ~Unwritable() {
        for (auto it = _done.rbegin(); it != _done.rend(); ++it) Apply(*it, false);
    }
    /// False when this file system cannot make it unwritable for this user.
    bool Add(const fs::path& path) {
        // Only paths that were really changed are remembered, so the destructor leaves alone any
        // path where the change failed.
        if (!Apply(path, true)) return false;
        _done.push_back(path);
        return true;
    }

private:
    static bool Apply(const fs::path& path, bool on) {
        std::error_code ec;
        // Permission bits do not stop root, so root takes the ioctl route below. For other users a
        // folder keeps its execute bits (0555), without which the files inside could not be opened
        // even for reading. Undoing sets the fixed modes 0755 and 0644, not the ones found before.
        if (getuid() != 0) {
            const bool dir = fs::is_directory(path);
            fs::permissions(path, on ? (dir ? fs::perms(0555) : fs::perms(0444)) : (dir ? fs::perms(0755) : fs::perms(0644)), ec);
            return !ec;
        }
        // A read-only descriptor is enough to change the attributes and can still be had while the
        // file is immutable, which is what makes undoing possible. O_NONBLOCK keeps the open from
        // waiting on a pipe.
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return false;
        int flags = 0;
        // The flags are read, changed in one bit and written back, so the file's other attributes
        // survive. If reading them fails nothing is written, because flags would then be a made-up
        // 0.
        bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        close(fd);
        return ok;
    }
    std::vector<fs::path> _done;
};

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper
// function it would end the helper and not the test. The path is held in the if statement, so the
// target expression is evaluated once.
#define SKIP_UNLESS_UNWRITABLE(guard_, target_)                                                              \
    if (const fs::path unwritable_ = (target_); !(guard_).Add(unwritable_)) {                                \
        std::fprintf(stderr, "SKIPPED: cannot make %s unwritable here (no immutable attribute on this file " \
                             "system, or no right to set it)\n",                                             \
                     unwritable_.c_str());                                                                   \
        GTEST_SKIP() << "cannot make " << unwritable_ << " unwritable here";                                 \
    }

TEST_F(PreferenceStoreTest, ReadOnlySaveIsPlayedFromItsValuesAndLeftUntouched) {
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "read-only folder" : "read-only file");
        const fs::path dir = Dir() / (folder ? "folder" : "file");
        fs::create_directories(dir);
        const std::string path = (dir / "prefs.sqlite").string();
        {
            auto store = PreferenceStore::OpenFile(path);
            store->SetInt("gold", 12);
            store->SetFloat("volume", 0.5f);
        }
        // Declared inside the loop, so the first case is made writable again before the second
        // starts. The store above has already closed, which means the snapshot below shows a save
        // at rest.
        Unwritable guard;
        SKIP_UNLESS_UNWRITABLE(guard, folder ? dir : fs::path(path));
        const auto before = Snapshot(dir);
        _log.Clear();
        {
            auto store = PreferenceStore::OpenFile(path);
            EXPECT_FALSE(store->IsPersistent());
            EXPECT_EQ(store->GetInt("gold"), 12);
            EXPECT_EQ(store->GetFloat("volume"), 0.5f);
            EXPECT_FALSE(store->SetInt("gold", 13));
            EXPECT_EQ(store->GetInt("gold"), 13);
            // There is one line for the whole episode: the failed SetInt adds no second one to
            // what the open has logged.
            ASSERT_EQ(_log.Count(LogLevel::Error), 1u);
            EXPECT_TRUE(_log.ContainsFragment(path)) << _log.Lines()[0].text;
            EXPECT_TRUE(_log.ContainsFragment("with its saved values")) << _log.Lines()[0].text;
            EXPECT_TRUE(_log.ContainsFragment("progress will not be kept")) << _log.Lines()[0].text;
        }
        EXPECT_EQ(Snapshot(dir), before);
    }
}

TEST_F(PreferenceStoreTest, SomethingOtherThanAFileAtThePathIsLeftAloneAndPlayedFromDefaults) {
    fs::create_directories(Dir() / "Documents" / "letters");
    WriteFile(Dir() / "Documents" / "letters" / "a.txt", "dear");
    // Opening a pipe for reading waits until somebody opens it for writing, so the store has to
    // look at what is there before it opens it; otherwise this test would hang.
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0644), 0);
    struct Case {
        std::string path;
        const char* says;
    };
    const Case cases[] = {
        {Path("Documents"), "is a folder"},
        {Path("pipe"), "device or other special file"},
        {"/dev/null", "device or other special file"},
        {"", "no save file path"},
    };
    const auto before = Snapshot(Dir());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        _log.Clear();
        auto store = PreferenceStore::OpenFile(c.path);
        EXPECT_FALSE(store->IsPersistent());
        EXPECT_TRUE(store->Entries().empty());
        EXPECT_FALSE(store->SetInt("gold", 3));
        EXPECT_EQ(store->GetInt("gold"), 3);
        ASSERT_EQ(_log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(_log.ContainsFragment(c.path + " ")) << _log.Lines()[0].text;
        EXPECT_TRUE(_log.ContainsFragment(c.says)) << _log.Lines()[0].text;
    }
    EXPECT_EQ(Snapshot(Dir()), before);
    // The device lies outside the test folder, so the snapshot does not cover it. This makes sure
    // it was not renamed away or replaced by a regular file.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(PreferenceStoreTest, SecondCopyOfTheGameOnOneSaveRunsOnAnInMemoryCopy) {
    auto first = Open();
    ASSERT_TRUE(first->SetInt("gold", 5));
    ASSERT_TRUE(first->SetString("name", "Ann"));

    auto second = Open();
    EXPECT_FALSE(second->IsPersistent());
    EXPECT_EQ(second->GetInt("gold"), 5);
    EXPECT_EQ(second->GetString("name"), "Ann");
    ASSERT_EQ(_log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(_log.ContainsFragment("in use by another running copy of the game"));
    EXPECT_TRUE(_log.ContainsFragment(Path()));
    EXPECT_FALSE(second->SetInt("gold", 900));

    // The first store must go on saving both while the second exists and after it is gone.
    // Destroying the second may neither release the first one's hold on the file nor write its 900
    // there.
    ASSERT_TRUE(first->SetInt("gems", 2));
    second.reset();
    ASSERT_TRUE(first->SetInt("gold", 6));
    first->Close();
    EXPECT_FALSE(first->IsPersistent());
    EXPECT_FALSE(first->SetInt("gold", 7)) << "after Close, writes stay in memory";

    // Once the first has closed, the save is free again, with the first copy's progress.
    _log.Clear();
    auto third = Open();
    EXPECT_TRUE(third->IsPersistent());
    EXPECT_EQ(third->GetInt("gold"), 6);
    EXPECT_EQ(third->GetInt("gems"), 2);
    EXPECT_TRUE(_log.Lines().empty());
}

TEST_F(PreferenceStoreTest, SetAsideThatFailsKeepsWhatCouldBeRead) {
    const fs::path dir = Dir() / "locked";
    fs::create_directories(dir);
    const std::string path = (dir / "prefs.sqlite").string();
    // Rows that read fine in a table that cannot take our writes (no unique key).
    ExecSql(path, "CREATE TABLE prefs(key TEXT, type INTEGER, value); INSERT INTO prefs VALUES('gold', 0, 8);"
                  "INSERT INTO prefs VALUES('name', 2, 'Ann')");
    Unwritable guard;
    SKIP_UNLESS_UNWRITABLE(guard, dir);
    const auto before = Snapshot(dir);
    // Both ways out are closed: the table cannot take the store's writes, and the unwritable
    // folder does not let the file be renamed. What remains is to play from the two rows that
    // could be read.
    auto store = PreferenceStore::OpenFile(path);
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_EQ(store->GetInt("gold"), 8);
    EXPECT_EQ(store->GetString("name"), "Ann");
    ASSERT_EQ(_log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(_log.ContainsFragment("nor move it")) << _log.Lines()[0].text;
    store.reset();
    EXPECT_EQ(Snapshot(dir), before);
}

TEST_F(PreferenceStoreTest, SnapshotReadsWithoutChangingTheDisk) {
    {
        auto store = Open();
        store->SetInt("gold", 5);
    }
    WriteFile(Path("garbage.sqlite"), "not a database at all");
    fs::create_directories(Dir() / "folder");
    struct Case {
        const char* name;
        std::string path;
        std::string dump;  // "" expects an error
        const char* error;
    };
    const Case cases[] = {
        {"closed save", Path(), "gold int 5\n", ""},
        {"missing file", Path("missing.sqlite"), "", "no save file"},
        {"garbage", Path("garbage.sqlite"), "", "garbage.sqlite"},
        {"folder", Path("folder"), "", "a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case and compared after the snapshot store is gone, so files it
        // created only for a while would have to be cleaned up and files it left behind are
        // noticed.
        const auto before = Snapshot(Dir());
        std::string error;
        auto store = PreferenceStore::ReadSnapshot(c.path, error);
        // An empty expected dump marks a case that must fail: no store comes back, and the error
        // text has to contain the given fragment.
        if (c.dump.empty()) {
            EXPECT_FALSE(store);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        } else {
            ASSERT_TRUE(store) << error;
            EXPECT_EQ(store->Dump(), c.dump);
        }
        store.reset();
        EXPECT_EQ(Snapshot(Dir()), before);
    }
    // While the game plays, the snapshot sees its latest writes through the journal.
    auto game = Open();
    game->SetInt("gold", 6);
    std::string error;
    auto snapshot = PreferenceStore::ReadSnapshot(Path(), error);
    ASSERT_TRUE(snapshot) << error;
    EXPECT_EQ(snapshot->GetInt("gold"), 6);
    EXPECT_TRUE(game->SetInt("gold", 7)) << "a reader does not block the game";
    EXPECT_TRUE(_log.Lines().empty());
}

TEST_F(PreferenceStoreTest, WriteAfterTheFileWasRemovedIsLoggedAndKeptInMemory) {
    auto store = Open();
    store->SetInt("gold", 1);
    // On Linux a removed file lives on for whoever has it open, so SQLite could go on writing
    // without an error into files that no longer have a name. The store has to notice for itself
    // that its path is gone.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(Path() + suffix);
    store->SetInt("gold", 2);
    ASSERT_EQ(_log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(_log.ContainsFragment("\"gold\""));
    EXPECT_TRUE(_log.ContainsFragment("removed"));
    EXPECT_EQ(store->GetInt("gold"), 2);
}

TEST_F(PreferenceStoreTest, DefaultPathFollowsXdgDataHome) {
    // An empty optional means the variable was not set, which is different from being set to an
    // empty text, so the test can put back exactly what it found. The environment belongs to the
    // whole process and would otherwise leak into later tests.
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    Saved saved[] = {{"XDG_DATA_HOME", {}}, {"HOME", {}}};
    for (Saved& s : saved) {
        // The text is copied at once, because the pointer from getenv may no longer be valid after
        // the setenv calls below.
        if (const char* v = getenv(s.name)) s.value = v;
    }
    struct Case {
        const char* xdg;  // nullptr: unset
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/data", "/home/ann", "/data/ropeteam/prefs.sqlite"},
        {"/data/", "/home/ann", "/data/ropeteam/prefs.sqlite"},
        {nullptr, "/home/ann", "/home/ann/.local/share/ropeteam/prefs.sqlite"},
        {"", "/home/ann", "/home/ann/.local/share/ropeteam/prefs.sqlite"},
        {"relative/data", "/home/ann", "/home/ann/.local/share/ropeteam/prefs.sqlite"},
    };
    // An unset, empty or relative XDG_DATA_HOME falls back to .local/share under HOME, and a
    // trailing slash must not be doubled. The loop uses EXPECT and not ASSERT, so a wrong path
    // does not return before the variables are restored.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        if (c.xdg) {
            setenv("XDG_DATA_HOME", c.xdg, 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        setenv("HOME", c.home, 1);
        EXPECT_EQ(PreferenceStore::DefaultPath(), c.expected);
    }
    for (const Saved& s : saved) {
        if (s.value) {
            setenv(s.name, s.value->c_str(), 1);
        } else {
            unsetenv(s.name);
        }
    }
}

/// Forks a child that opens the store at path and runs body(store, reportFd) until it is killed;
/// returns the child's pid (negative on failure) with the read end of its report pipe in readFd.
pid_t ForkWriter(const std::string& path, const std::function<void(PreferenceStore&, int)>& body, int& readFd) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        // Each side closes the end it does not use. If the child kept the read end, its writes
        // would not fail once the parent is gone, and it would go on forever.
        close(fds[0]);
        // The store is opened in the child because an SQLite connection must not be carried across
        // a fork. The callers hold no store on the path at this point, so the child gets the file
        // for itself.
        auto store = PreferenceStore::OpenFile(path);
        body(*store, fds[1]);
        // _exit leaves without running destructors or exit handlers, so the child does not
        // continue as a second copy of the test program.
        _exit(1);
    }
    // While the parent held a write end of its own, reading after the child's death would block
    // and not report the end of the pipe.
    close(fds[1]);
    readFd = fds[0];
    return child;
}

// The kill test: a child process writes as fast as it can and reports each write after Set
// returned; the parent kills it at random moments and checks that no reported write was lost.
constexpr int kKillKeys = 48;

// Write 50 goes to "k2", since 50 % 48 = 2. 48 is even, so the writes that share a key are either
// all even or all odd and the key keeps one type.
std::string KillKey(std::uint32_t write) { return "k" + std::to_string(write % kKillKeys); }

/// Write number n: ints and strings of varying length (some span several pages) on rotating keys.
void KillWrite(PreferenceStore& store, std::uint32_t n) {
    if (n % 2 == 0) {
        store.SetInt(KillKey(n), static_cast<int>(n));
    } else {
        store.SetString(KillKey(n), "v" + std::to_string(n) + std::string(n % 5000, 'x'));
    }
}

// The expected value is worked out again from n, so nobody has to record what was written. The
// value contains n itself, so writes 7 and 55, which share "k7", cannot be mistaken for each
// other.
bool HoldsWrite(const PreferenceStore& store, std::uint32_t n) {
    if (n % 2 == 0) return store.HasKey(KillKey(n)) && store.GetInt(KillKey(n), -1) == static_cast<int>(n);
    return store.GetString(KillKey(n)) == "v" + std::to_string(n) + std::string(n % 5000, 'x');
}

TEST_F(PreferenceStoreTest, KilledWriterLosesNoCompletedWriteAndTheFileReopens) {
    // Every run uses another seed, and the trace prints it on failure so that the same delays can
    // be drawn again.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(1, 40);

    std::map<std::string, std::uint32_t> lastReported;  // per key
    std::vector<std::uint32_t> inFlight;                 // per round: the write that may or may not have landed
    size_t reportedTotal = 0;
    constexpr int kRounds = 6;
    for (int round = 0; round < kRounds; ++round) {
        // Each round counts from its own million, so the numbers of different rounds never meet
        // and a higher number is always the later write. Six rounds stay far below the range of an
        // int.
        const std::uint32_t first = static_cast<std::uint32_t>(round) * 1000000u;
        int fds[1];
        const pid_t child = ForkWriter(Path(), [first](PreferenceStore& store, int report) {
            for (std::uint32_t n = first;; ++n) {
                KillWrite(store, n);
                // A failed report means the parent is gone: stop.
                if (write(report, &n, sizeof n) != sizeof n) return;
            }
        }, fds[0]);
        ASSERT_GE(child, 0);
        std::vector<std::uint32_t> reports;
        std::uint32_t n = 0;
        // Every other round waits for a first write, so some kills land mid-write rather than
        // all of them during the open.
        if (round % 2 == 1) {
            // This blocks until the child has opened the store and finished one write, so the
            // delay that follows starts while it is writing.
            ASSERT_EQ(read(fds[0], &n, sizeof n), static_cast<ssize_t>(sizeof n));
            reports.push_back(n);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Only a death by this signal counts, as a child that stopped for another reason would say
        // nothing about kills. The pipe keeps what was written before the death, so the remaining
        // reports are read afterwards until the read comes back short.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped on its own";
        while (read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) reports.push_back(n);
        close(fds[0]);

        for (size_t i = 0; i < reports.size(); ++i) ASSERT_EQ(reports[i], first + i);
        for (std::uint32_t r : reports) lastReported[KillKey(r)] = r;
        // The first number without a report may still have been saved, because the kill can fall
        // between the write and its report. With 10 reports in a round that starts at 2000000, the
        // last reported is 2000009 and the open one is 2000010.
        inFlight.push_back(first + static_cast<std::uint32_t>(reports.size()));
        reportedTotal += reports.size();
    }
    ASSERT_GT(reportedTotal, 0u);

    auto store = Open();
    ASSERT_TRUE(store->IsPersistent());
    EXPECT_EQ(_log.Count(LogLevel::Error), 0u);
    EXPECT_TRUE(FilesStartingWith(Dir(), "prefs.sqlite.corrupt").empty());
    for (int k = 0; k < kKillKeys; ++k) {
        const std::string key = "k" + std::to_string(k);
        SCOPED_TRACE(key);
        // The last reported write to the key, or a later one that finished just before its kill.
        const auto reported = lastReported.find(key);
        // A key with no report at all should be absent. If it has one, the file must hold that
        // write; the loop below also accepts an unreported write to the same key, but only when it
        // is later than the reported one.
        bool ok = reported == lastReported.end() ? !store->HasKey(key) : HoldsWrite(*store, reported->second);
        for (std::uint32_t w : inFlight) {
            if (KillKey(w) == key && (reported == lastReported.end() || w > reported->second)) {
                ok = ok || HoldsWrite(*store, w);
            }
        }
        EXPECT_TRUE(ok) << store->Dump().substr(0, 2000);
    }
}

}  // namespace
}  // namespace Engine

namespace Engine {
namespace {

TEST_F(PreferenceStoreTest, TransactionWritesAllOfItsChangesTogetherOrNone) {
    auto store = Open();
    store->SetInt("balance", 500);
    std::string error;
    {
        PreferenceStore::Transaction outer(*store);
        store->SetInt("balance", 100);
        {
            PreferenceStore::Transaction inner(*store);
            store->SetInt("merge_level", 3);
            EXPECT_TRUE(inner.Commit());  // nested: nothing reaches the file yet
        }
        store->SetString("place_2", "climber");
        EXPECT_EQ(store->GetInt("balance"), 100);  // reads see the change at once
        // A separate reader looks at the file while the outer transaction is open. It must still
        // see 500 and no "merge_level", although the inner transaction has said that its commit
        // succeeded.
        auto onDisk = PreferenceStore::ReadSnapshot(Path(), error);
        ASSERT_NE(onDisk, nullptr) << error;
        EXPECT_EQ(onDisk->GetInt("balance"), 500);
        EXPECT_FALSE(onDisk->HasKey("merge_level"));
        EXPECT_TRUE(outer.Commit());
        // A second Commit on the same transaction has nothing left to do and still returns true.
        EXPECT_TRUE(outer.Commit());
    }
    auto onDisk = PreferenceStore::ReadSnapshot(Path(), error);
    ASSERT_NE(onDisk, nullptr) << error;
    EXPECT_EQ(onDisk->GetInt("balance"), 100);
    EXPECT_EQ(onDisk->GetInt("merge_level"), 3);
    EXPECT_EQ(onDisk->GetString("place_2"), "climber");

    // Killed inside a transaction: none of its changes are in the file.
    store.reset();
    // The parent has just let go of its store. It must not carry an open SQLite connection into
    // the child, and the child can write to the file only when no other store holds it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto killed = PreferenceStore::OpenFile(Path());
        PreferenceStore::Transaction purchase(*killed);
        killed->SetInt("balance", 0);
        killed->SetInt("merge_level", 4);
        // The signal ends the child on the spot, so the destructors of the transaction and the
        // store do not run and cannot finish the purchase. The parent then checks that a signal
        // was the cause.
        raise(SIGKILL);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    store = Open();
    EXPECT_EQ(store->GetInt("balance"), 100);
    EXPECT_EQ(store->GetInt("merge_level"), 3);
}

}  // namespace
}  // namespace Engine

namespace Engine {
namespace {

TEST_F(PreferenceStoreTest, JournalStaysSmallWhileEveryWriteCommitsAndAFlushEmptiesIt) {
    // A coin written on every frame is a commit per frame: the journal must be folded back and
    // started over while the writes keep coming, not only at quit.
    auto store = Open();
    const std::string wal = Path() + "-wal";
    std::uintmax_t largest = 0;
    std::map<std::string, int> ints;
    size_t boardSize = 0;
    for (int i = 0; i < 20000; ++i) {
        // Every hundredth write is one larger string whose length varies: 99 bytes at i = 99, 8999
        // at i = 8999 and 99 again at i = 9099. The journal thus has to cope with commits of
        // different sizes and not only with small ints.
        if (i % 100 == 99) {
            boardSize = static_cast<size_t>(i % 9000);
            ASSERT_TRUE(store->SetString("board", std::string(boardSize, 'b')))
                << (_log.Lines().empty() ? "" : _log.Lines().back().text);
        } else {
            const std::string key = "coin" + std::to_string(i % 40);
            ints[key] = i;
            ASSERT_TRUE(store->SetInt(key, i)) << (_log.Lines().empty() ? "" : _log.Lines().back().text);
        }
        std::error_code ec;
        // With an error_code, file_size returns the largest possible number when the file is
        // missing, so a journal that disappeared during the writes would break the upper bound
        // checked below.
        largest = std::max(largest, fs::file_size(wal, ec));
    }
    EXPECT_LE(largest, 4u * 1024 * 1024) << "the journal grew past 4 MB";
    EXPECT_GT(largest, 0u);
    EXPECT_TRUE(store->Flush());
    std::error_code ec;
    EXPECT_EQ(fs::file_size(wal, ec), 0u) << "a flush at a quiet moment cuts the journal to nothing";
    store.reset();
    store = Open();
    for (const auto& [key, value] : ints) EXPECT_EQ(store->GetInt(key), value) << key;
    EXPECT_EQ(store->GetString("board").size(), boardSize);
    EXPECT_EQ(_log.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace Engine

namespace Engine {
namespace {

TEST_F(PreferenceStoreTest, WritesPastAFileSizeLimitStayPendingWithOneLineAndAFlushSavesThemOnceTheLogIsCut) {
    // The game ignores SIGXFSZ, so a write past `ulimit -f` fails with EFBIG instead of killing it.
    auto store = Open();
    // Saved before the limit applies, so the table and its first row exist and the writes below
    // only have to append to the log.
    ASSERT_TRUE(store->SetInt("Money", 0));
    int failed = 0;
    {
        FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.Active());
        // Even a small commit appends at least one whole page to the log. At 4096 bytes a page, 64
        // KiB is used up after about 15 commits, so 200 of them are sure to meet the limit.
        for (int i = 1; i <= 200; ++i) failed += store->SetInt("Money", i) ? 0 : 1;
        EXPECT_GT(failed, 0) << "the log should have met the limit";
        EXPECT_TRUE(store->HasPendingWrites());
        ASSERT_EQ(_log.Count(LogLevel::Error), 1u) << "one line, not one per write";
        EXPECT_TRUE(_log.ContainsFragment(Path())) << _log.Lines()[0].text;
        EXPECT_EQ(store->GetInt("Money"), 200);
        // Still under the limit: a flush cuts the log the writes were appended to, then they fit.
        EXPECT_TRUE(store->Flush());
        EXPECT_FALSE(store->HasPendingWrites());
    }
    EXPECT_EQ(_log.Count(LogLevel::Info), 1u);
    store.reset();
    store = Open();
    // The log was cut and the pending value written while the limit was still in force, so the
    // file holds the last value and not the one from before the first failure.
    EXPECT_EQ(store->GetInt("Money"), 200);
}

}  // namespace
}  // namespace Engine

namespace Engine {
namespace {

/// Ticks the store (as the runtime does every step) until done() or the time is up.
bool TickUntil(PreferenceStore& store, const std::function<bool()>& done, std::chrono::milliseconds limit) {
    // Tick runs on the calling thread, which is also where the callback set with SetOnFileWritten
    // is expected to arrive. A condition that always returns false turns this into ticking for a
    // fixed time.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        store.Tick();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST_F(PreferenceStoreTest, CoalescedValuesReachTheFileInABatchAboutASecondLaterOffTheGameThread) {
    auto store = Open();
    ASSERT_TRUE(store->SetInt("Money", 0));
    const std::thread::id gameThread = std::this_thread::get_id();
    int written = 0;
    bool calledOnGameThread = true;
    // The callback records its thread, and a single call from elsewhere leaves the flag false for
    // good. The test changes the counter without a lock, which is correct only as long as the
    // callback stays on this thread.
    store->SetOnFileWritten([&] {
        ++written;
        calledOnGameThread = calledOnGameThread && std::this_thread::get_id() == gameThread;
    });
    // Each call reads the file afresh. The fallback comes back both when the file cannot be read
    // and when the key is missing, so callers pass -1, which is never stored.
    auto onDisk = [&](const char* key, int fallback) {
        std::string error;
        auto disk = PreferenceStore::ReadSnapshot(Path(), error);
        return disk ? disk->GetInt(key, fallback) : fallback;
    };
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= 1000; ++i) {
        EXPECT_TRUE(store->SetInt("Money", i, PrefWrite::Coalesced));
        EXPECT_TRUE(store->SetFloat("height", static_cast<float>(i) * 0.5f, PrefWrite::Coalesced));
        store->Tick();
    }
    EXPECT_EQ(store->GetInt("Money"), 1000) << "memory has the value at once";
    EXPECT_TRUE(store->HasPendingWrites());
    // On a slow machine the loop above may itself take a second, and the batch could then rightly
    // be in the file already. The old value is therefore demanded only while less than half a
    // second has passed.
    if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500)) {
        EXPECT_EQ(onDisk("Money", -1), 0) << "the file lags by about a second";
    }
    EXPECT_EQ(written, 0);
    ASSERT_TRUE(TickUntil(*store, [&] { return onDisk("Money", -1) == 1000 && written > 0; }, std::chrono::seconds(5)));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // 900 ms leaves a little slack below the full second the store is expected to wait.
    EXPECT_GE(elapsed, std::chrono::milliseconds(900)) << "written before its second was up";
    EXPECT_TRUE(calledOnGameThread);
    EXPECT_EQ(written, 1) << "one batch for every coalesced value";
    EXPECT_FALSE(store->HasPendingWrites());
    std::string error;
    EXPECT_EQ(PreferenceStore::ReadSnapshot(Path(), error)->GetFloat("height"), 500.0f);

    // WriteSoon hands the batch over at once; Flush writes it on this thread.
    store->SetInt("Money", 1001, PrefWrite::Coalesced);
    store->WriteSoon();
    // The limit of 800 ms is shorter than the usual wait of about a second, so success shows that
    // WriteSoon started the write and the timer did not.
    EXPECT_TRUE(TickUntil(*store, [&] { return onDisk("Money", -1) == 1001; }, std::chrono::milliseconds(800)));
    store->SetInt("Money", 1002, PrefWrite::Coalesced);
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(onDisk("Money", -1), 1002);
    EXPECT_EQ(_log.Count(LogLevel::Error), 0u);
}

// The coins go to the helper about once a second from inside a frame: handing a batch over
// allocates nothing, not even for a key's first batch, whether the key was read from the file
// or set for the first time this session.
TEST_F(PreferenceStoreTest, HandingABatchToTheHelperAllocatesNothingEvenForAKeysFirstBatch) {
    // Without active counting the number would prove nothing, so the test reports itself as
    // skipped and does not pass.
    if (!AllocationCounter::Active()) {
        std::fprintf(stderr, "\n*** NOT TESTED: allocation counting is not active in this build ***\n\n");
        GTEST_SKIP() << "allocation counting is not active in this build";
    }
    // This first store puts Money into the file and is gone at once, so the second one meets the
    // key by reading it, while "height" is new to it. Both kinds of key are in the first batch.
    ASSERT_TRUE(Open()->SetInt("Money", 5));
    auto store = Open();
    int written = 0;
    store->SetOnFileWritten([&] { ++written; });
    ASSERT_TRUE(store->SetFloat("height", 0.5f, PrefWrite::Coalesced));  // new this session
    for (int batch = 1; batch <= 3; ++batch) {
        ASSERT_TRUE(store->SetInt("Money", 5 + batch, PrefWrite::Coalesced));  // read from the file
        ASSERT_TRUE(store->SetFloat("height", static_cast<float>(batch), PrefWrite::Coalesced));
        std::size_t made = 0;
        {
            // The scope encloses the handover alone. Setting the values before it and waiting
            // after it may allocate.
            const AllocationCounter::Scope scope;
            store->WriteSoon();
            made = scope.Allocations();
        }
        EXPECT_EQ(made, 0u) << "batch " << batch;
        // Waiting for each batch to be written gives every handover the same start, with the one
        // before it finished. The counter equals the batch number only if each handover causes
        // exactly one callback.
        ASSERT_TRUE(TickUntil(*store, [&] { return written == batch; }, std::chrono::seconds(5))) << "batch " << batch;
    }
    std::string error;
    auto disk = PreferenceStore::ReadSnapshot(Path(), error);
    ASSERT_NE(disk, nullptr) << error;
    EXPECT_EQ(disk->GetInt("Money"), 8);
    EXPECT_EQ(disk->GetFloat("height"), 3.0f);
    EXPECT_EQ(_log.Count(LogLevel::Error), 0u);
}

TEST_F(PreferenceStoreTest, ANowWriteOrACommitTakesThePendingCoalescedValuesAlong) {
    auto store = Open();
    std::string error;
    struct Case {
        const char* name;
        std::function<void(PreferenceStore&)> write;
    };
    const Case cases[] = {
        {"a Now write", [](PreferenceStore& s) { s.SetInt("speed_level", 2); }},
        {"a transaction", [](PreferenceStore& s) {
             // Commit is not called here. The purchase has to reach the file when the transaction
             // goes out of scope, since the disk is compared right after this returns: 700 less
             // 100 leaves 600.
             PreferenceStore::Transaction purchase(s);
             s.SetInt("Money", s.GetInt("Money") - 100, PrefWrite::Coalesced);
             s.SetInt("speed_level", 2);
         }},
        {"a deletion", [](PreferenceStore& s) { s.DeleteKey("old"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store->SetString("old", "x"));
        ASSERT_TRUE(store->SetInt("Money", 500, PrefWrite::Coalesced));
        // Handed to the helper but perhaps not written yet: the write below must not be overtaken.
        store->WriteSoon();
        // There are now two generations on their way: 500 with the helper and 700 still in memory.
        // The write that follows must bring 700 to the file, and the helper must not put 500 back
        // on top of it.
        store->SetInt("Money", 700, PrefWrite::Coalesced);
        c.write(*store);
        auto disk = PreferenceStore::ReadSnapshot(Path(), error);
        ASSERT_TRUE(disk) << error;
        EXPECT_EQ(disk->GetInt("Money"), store->GetInt("Money"));
        EXPECT_EQ(disk->Dump(), store->Dump()) << "the file holds the store as it stood";
        // Whatever the helper still does, it never puts an older value back.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        store->Tick();
        disk = PreferenceStore::ReadSnapshot(Path(), error);
        EXPECT_EQ(disk->Dump(), store->Dump());
        // Empties the store so that the next case starts from the same state.
        store->DeleteAll();
    }
}

TEST_F(PreferenceStoreTest, CoalescedBatchThatFailsIsLoggedOnceAndWrittenWhenThereIsRoom) {
    auto store = Open();
    ASSERT_TRUE(store->SetInt("Money", 1));
    {
        FileSizeLimit full(0);
        ASSERT_TRUE(full.Active());
        for (int i = 2; i <= 50; ++i) store->SetInt("Money", i, PrefWrite::Coalesced);
        store->WriteSoon();
        EXPECT_TRUE(TickUntil(*store, [&] { return _log.Count(LogLevel::Error) > 0; }, std::chrono::seconds(3)));
        // Retried every second meanwhile, reported once.
        TickUntil(*store, [] { return false; }, std::chrono::milliseconds(1300));
        EXPECT_EQ(_log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(store->HasPendingWrites());
        // The value is taken into memory although the answer is false, and it is this 51 that must
        // be in the file at the end.
        EXPECT_FALSE(store->SetInt("Money", 51, PrefWrite::Coalesced)) << "a failing store says so";
    }
    // No new write and no Flush happens here. Ticking alone has to carry the retry that succeeds,
    // and the single Info line tells of it.
    EXPECT_TRUE(TickUntil(*store, [&] { return !store->HasPendingWrites() && _log.Count(LogLevel::Info) == 1; },
                          std::chrono::seconds(4)));
    store.reset();
    EXPECT_EQ(Open()->GetInt("Money"), 51);
}

// A kill -9 loses at most the last second or so of coalesced values, never a Now write or a
// committed transaction, and the file is always one moment of the store: here the balance is
// always what was earned less what was spent.
TEST_F(PreferenceStoreTest, KilledGameLosesAtMostTheLastSecondOfCoalescedValuesAndNoPurchase) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // At least 1.5 seconds, so that a coalesced batch, due about a second after its first value,
    // has had time to reach the file before the kill.
    std::uniform_int_distribution<int> runMs(1500, 2500);
    constexpr int kPrice = 7;
    for (int round = 0; round < 2; ++round) {
        int fds[1];
        const pid_t child = ForkWriter(Path(), [](PreferenceStore& store, int reportFd) {
            // The second round works on the same file, so the child goes on from the saved totals
            // and does not start at zero.
            int earned = store.GetInt("earned"), bought = store.GetInt("bought");
            for (std::int32_t n = 0;; ++n) {
                ++earned;
                store.SetInt("earned", earned, PrefWrite::Coalesced);
                // The rule under test is Money = earned - 7 * bought; with 98 earned and 2 bought
                // it is 84. Both values are set before the Tick below, so a batch that held only
                // one of them would break the sum.
                store.SetInt("Money", earned - kPrice * bought, PrefWrite::Coalesced);
                // The second number is -1 unless this step made a purchase, and the parent skips
                // negative ones. The report goes out only after Commit has returned, so a reported
                // purchase must be in the file.
                std::int32_t report[2] = {earned, -1};
                if (n % 97 == 0) {
                    PreferenceStore::Transaction purchase(store);
                    ++bought;
                    store.SetInt("Money", earned - kPrice * bought);
                    store.SetInt("bought", bought);
                    purchase.Commit();
                    report[1] = bought;
                }
                store.Tick();
                if (write(reportFd, report, sizeof report) != sizeof report) return;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }, fds[0]);
        ASSERT_GE(child, 0);
        // The reports as they arrive, with the time each was seen.
        std::vector<std::pair<std::chrono::steady_clock::time_point, std::array<std::int32_t, 2>>> reports;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(runMs(random));
        // Without blocking, the loop can stamp reports as they arrive and still stop on time when
        // the child is slow.
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        while (std::chrono::steady_clock::now() < end) {
            std::array<std::int32_t, 2> r{};
            while (read(fds[0], r.data(), sizeof r) == static_cast<ssize_t>(sizeof r)) {
                reports.emplace_back(std::chrono::steady_clock::now(), r);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(kill(child, SIGKILL), 0);
        const auto killedAt = std::chrono::steady_clock::now();
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // What was still in the pipe at the kill is stamped with the time of the kill. Such
        // reports count as recent and do not raise the amount that must have survived.
        std::array<std::int32_t, 2> r{};
        while (read(fds[0], r.data(), sizeof r) == static_cast<ssize_t>(sizeof r)) reports.emplace_back(killedAt, r);
        close(fds[0]);
        ASSERT_FALSE(reports.empty());

        auto store = Open();
        ASSERT_TRUE(store->IsPersistent());
        const int earned = store->GetInt("earned"), bought = store->GetInt("bought"), money = store->GetInt("Money");
        EXPECT_EQ(money, earned - kPrice * bought) << "a purchase without its price, or a price without it";
        int lastBought = 0, earnedLongBefore = 0;
        for (const auto& [at, report] : reports) {
            if (report[1] >= 0) lastBought = report[1];
            // Ends up as the amount in the last report older than two seconds: one second that a
            // batch may wait, and another for the write itself and a busy machine.
            if (killedAt - at > std::chrono::milliseconds(2000)) earnedLongBefore = report[0];
        }
        // The file may be ahead of the reports, because the kill can fall between a commit and its
        // report. That is why purchases may be more than the last one reported, and earned may be
        // one higher than the last report.
        EXPECT_GE(bought, lastBought) << "a committed purchase was lost";
        EXPECT_LE(earned, reports.back().second[0] + 1);
        EXPECT_GE(earned, earnedLongBefore) << "lost more than the last second or so of coins";
        store->Close();
    }
}

}  // namespace
}  // namespace Engine

namespace Engine {
namespace {

std::string ShortestByCharconv(double value, bool asFloat) {
    // The type decides which text is the shortest: 0.1f is "0.1" as a float, but the same number
    // as a double needs "0.10000000149011612". to_chars writes no terminator, so the string ends
    // at result.ptr.
    char buffer[64];
    const auto result = asFloat ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value))
                                : std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The dump's numbers are made without std::to_chars (missing in the web build's library) and
// without the C locale: the same text as the shortest to_chars gives, and reading back exactly.
TEST_F(PreferenceStoreTest, DumpedFloatsAreTheShortestTextThatReadsBackUnderAnyLocale) {
    // The fixed seed makes every run check the same values.
    std::mt19937 random(7);
    std::vector<double> doubles = {0.0, -0.0, 0.1, 1.0, 100000.0, 1e10, 1e16, 1e-5, 123.456, 3.4028234663852886e38,
                                   1.4e-45, -2.5, 65536.0, 1e21, 5e-324, 1.7976931348623157e308, 0.3, 1e100};
    for (int i = 0; i < 3000; ++i) {
        float f;
        // Random bit patterns reach very small and very large magnitudes as often as ordinary
        // ones, which drawing from a range would not. Patterns that are infinite or NaN are left
        // out, as they have no digits to compare.
        const std::uint32_t bits = static_cast<std::uint32_t>(random());
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(f)) doubles.push_back(f);
        double d;
        const std::uint64_t bits64 = (static_cast<std::uint64_t>(random()) << 32) | random();
        std::memcpy(&d, &bits64, sizeof d);
        if (std::isfinite(d)) doubles.push_back(d);
    }
    {
        auto store = Open();
        store->SetInt("x", 0);
    }
    // SetFloat takes a float, so real doubles can get into a save only by way of SQL. The store
    // above has created the table and closed before this connection opens.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Path().c_str(), &db), SQLITE_OK);
    // One transaction around all rows saves a separate commit for each of several thousand
    // inserts.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, 1, ?2)", -1, &insert, nullptr);
    for (size_t i = 0; i < doubles.size(); ++i) {
        // The number is padded to five digits, as in "k00017", so the check below can cut it out
        // of the dump line at a fixed place and find the value it came from.
        const std::string key = fmt::format("k{:05}", i);
        // SQLITE_TRANSIENT makes SQLite take its own copy of the key, so the binding does not
        // depend on how long this string lives.
        sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 2, doubles[i]);
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    std::string error;
    auto store = PreferenceStore::ReadSnapshot(Path(), error);
    ASSERT_TRUE(store) << error;
    std::string dump;
    {
        // The locale applies to Dump alone. The strtof and strtod calls below follow the locale
        // too and would stop at the point in "3.2" if it were still set.
        CommaLocale comma;  // one that writes "3,2"
        ASSERT_EQ(comma.Failure(), "") << "cannot test under a decimal-comma locale here";
        dump = store->Dump();
    }
    std::istringstream lines(dump);
    std::string line;
    size_t checked = 0;
    while (std::getline(lines, line)) {
        // Skips the row "x", which is only there because a store had to create the table.
        if (line.rfind("k", 0) != 0 || line[1] < '0' || line[1] > '9') continue;
        const size_t index = std::stoul(line.substr(1, 5));
        const std::string text = line.substr(line.rfind(' ') + 1);
        const double value = doubles[index];
        // A double that a float holds exactly is expected in the float's shorter text, and any
        // other in the double's. The range is tested first, because converting a double past
        // FLT_MAX to a float is undefined.
        const bool asFloat = std::fabs(value) <= FLT_MAX && static_cast<double>(static_cast<float>(value)) == value;
        ASSERT_EQ(text, ShortestByCharconv(value, asFloat)) << "value " << ShortestByCharconv(value, false);
        if (asFloat) {
            EXPECT_EQ(std::strtof(text.c_str(), nullptr), static_cast<float>(value)) << text;
        } else {
            EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
        }
        ++checked;
    }
    // Without this count, a dump that left out lines or named keys differently would pass with
    // little or nothing compared.
    EXPECT_EQ(checked, doubles.size());
}

}  // namespace
}  // namespace Engine
