/*
 * Records a scripted session to a text file, plays it back on a fresh runtime and checks that both
 * end in the same state. Record() fills the store, starts the writer, builds the scene and runs
 * Script; Play() sets up seed, store and scene from the parsed file and then lets
 * ReplayPlayer::Run() drive the frames. Walker makes its position depend on the recorded input, so
 * a lost or shifted record shows. Other tests give the reader damaged text, special files and
 * values at its bounds, and check that the writer stops before writing what the reader would
 * refuse.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CommaLocale.h"
#include "RuntimeFixture.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/replay/ReplayPlayer.h"
#include "engine/replay/ReplayReader.h"
#include "engine/replay/ReplayWriter.h"
#include "engine/replay/StateHash.h"

using namespace Engine;

namespace {
// A small game: a press moves the walker to the pointer plus a random nudge, holding Right
// walks it at `speed`, every press counts in the store, and the "jump" action lifts it.
class Walker : public Component {
public:
    static inline float speed = 2.0f;  // the tuning value a changed build alters
    // The position depends on pointer, random numbers, held key, frame time and window width, and
    // the store on presses, so playback that misses one of them ends with another position or
    // store. p is read once and written once, so a press and a held key in the same frame add up.
    void Update() override {
        Input& in = GetRuntime().GetInput();
        Transform& t = GetObject().GetTransform();
        glm::vec3 p = t.LocalPosition();
        if (in.PointerWentDown()) {
            // The random draw happens only on a press, so one press more or less in playback would
            // shift the later random numbers too.
            p = {in.PointerPosition().x * 0.01f + Random::Range(-0.5f, 0.5f), in.PointerPosition().y * 0.01f, 0.0f};
            GetRuntime().Prefs().SetInt("presses", GetRuntime().Prefs().GetInt("presses") + 1);
        }
        if (in.KeyHeld(Key::Right)) p.x += speed * GetRuntime().GetTime().DeltaTime();
        // The width reaches the position as z: after the resize to 720 it is 0.72.
        p.z = static_cast<float>(GetRuntime().GetModule<Screen>().Width()) * 0.001f;
        t.SetLocalPosition(p);
    }
};

// Recording and playback both build the scene here, since a difference in the objects would part
// the two sessions from the start.
void BuildScene(Runtime& r) {
    SceneObject* walker = r.CreateObject("walker");
    walker->AddComponent<Walker>();
    walker->CreateChild("hat")->GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
}

// What a player does in the first five seconds, frame by frame; fed through the runtime's
// input as the desktop back end does, with uneven frame times as a window gives.
struct Script {
    std::vector<std::string> actions;
    // writer may be null, in which case the jump is performed without being recorded. The input of
    // a frame is fed before its Step(), so the components see it in that same step.
    void Play(Runtime& r, ReplayWriter* writer) {
        Input& in = r.GetInput();
        // 110 steps of 1/60 s and 220 of 1/57.3 s add up to about 5.7 s, so five full seconds pass
        // and each can get a hash.
        for (int frame = 0; frame < 330; ++frame) {
            if (frame == 10) in.PressPointer({300.0f, 400.0f});
            if (frame == 11) in.ReleasePointer();
            if (frame == 40) {  // press and release inside one frame, moves in between
                in.MovePointer({10.0f, 20.0f});
                in.MovePointer({11.0f, 21.0f});
                in.PressPointer({500.0f, 500.0f});
                in.ReleasePointer();
            }
            if (frame == 60) r.GetModule<Screen>().SetSize(720, 1280);
            if (frame == 100) in.SetKeyHeld(Key::Right, true);
            if (frame == 160) in.SetKeyHeld(Key::Right, false);
            if (frame == 200) {  // the app performs its own input and records it
                // To the writer an action is only a name. What it does is up to the app, so Play()
                // has to make the same move in onAction.
                if (writer) writer->RecordAction("jump");
                r.ActiveScene().FindRoot("walker")->GetTransform().SetLocalPosition({0, 5, 0});
            }
            if (frame == 250) in.PressPointer({900.0f, 100.0f});
            if (frame == 251) in.ReleasePointer();
            // Every third step is 1/60 s and the others are longer, so a playback that used one
            // fixed step would drift from the recording.
            r.Step(frame % 3 == 0 ? 1.0f / 60.0f : 1.0f / 57.3f);
        }
    }
};

class ReplayTest : public RuntimeFixture {
protected:
    ReplayTest() {
        // Process id and test name keep tests that run at the same time from sharing a file.
        path = ::testing::TempDir() + "ropeteam_replay_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
        // speed is static and outlives a test, so a value changed by one test is put back for the
        // next.
        Walker::speed = 2.0f;
    }
    // Setting KEEP in the environment leaves the file behind for inspection.
    ~ReplayTest() override { if (!getenv("KEEP")) std::remove(path.c_str()); }

    // Records the script on the fixture's runtime, starting from a store with one key of each type.
    void Record() {
        R().Prefs().SetInt("level", 3);
        R().Prefs().SetFloat("volume", 0.1f);
        // Quotes, a newline, a backslash and a control byte have to survive the quoting in the
        // file. The space after \x01 matters: without it the e of end would be read as another hex
        // digit.
        R().Prefs().SetString("odd \"key\"\n", "two words \\ \x01 end");
        // Finish() is not called here: the writer completes the file when it is destroyed at the
        // end of this function, so the file is whole only after Record() returns.
        ReplayWriter writer;
        std::string why;
        // Started after the keys are set, since the header carries the store, and before the scene
        // is built and the first step runs.
        ASSERT_TRUE(writer.Start(R(), path, "1.2.3", why)) << why;
        BuildScene(R());
        Script{}.Play(R(), &writer);
        // Taken after the last step, as the values playback has to reach.
        recordedHash = StateHash(R());
        recordedPrefs = R().Prefs().Dump();
        walkerAt = R().ActiveScene().FindRoot("walker")->GetTransform().LocalPosition();
    }

    // Plays the file back on a fresh runtime with the recorded seed, as the game does.
    ReplayPlayer::Status Play(const Replay& replay) {
        // The seed goes in before Relaunch(), so that the new runtime starts with it.
        options.seed = replay.seed;
        Relaunch();
        R().Prefs().SetInt("players_own_progress", 99);  // must not survive into the replay
        // Replaces what the store holds rather than adding to it, so the stray key above
        // disappears. It comes before BuildScene() because the recorded session also had its keys
        // in place by then.
        ReplayPlayer::FillStore(R().Prefs(), replay);
        BuildScene(R());
        // Kept in a member so that tests can ask for its message, frames and seconds after Run()
        // has returned.
        player = std::make_unique<ReplayPlayer>(R(), replay);
        // Set before Run(), which calls it when playback reaches a recorded action.
        player->onAction = [this](const std::string& name) {
            actions.push_back(name);
            if (name == "jump") R().ActiveScene().FindRoot("walker")->GetTransform().SetLocalPosition({0, 5, 0});
        };
        return player->Run();
    }

    // Binary mode gives the bytes as written, with no newline translation.
    std::string ReadText() const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string path;
    std::uint64_t recordedHash = 0;
    std::string recordedPrefs;
    glm::vec3 walkerAt{0.0f};
    std::unique_ptr<ReplayPlayer> player;
    std::vector<std::string> actions;
};

TEST_F(ReplayTest, PlaybackReproducesTheRecordedSessionExactly) {
    Record();
    std::string error;
    const auto replay = ReplayReader::ReadFile(path, "1.2.3", error);
    ASSERT_TRUE(replay) << error;
    EXPECT_TRUE(replay->complete);
    EXPECT_EQ(replay->seed, 12345u);
    EXPECT_EQ(replay->version, "1.2.3");

    options.seed = 777;  // playback takes the recorded seed, not the one it would boot with
    EXPECT_EQ(Play(*replay), ReplayPlayer::Status::Ended) << player->Message();
    EXPECT_EQ(actions, std::vector<std::string>{"jump"});
    EXPECT_EQ(player->Frames(), 330);
    // The comparison has no tolerance, here or for the position: playback must repeat the same
    // arithmetic on the same input.
    EXPECT_EQ(StateHash(R()), recordedHash);
    EXPECT_EQ(R().Prefs().Dump(), recordedPrefs) << "the player's own keys leaked in, or a value changed";
    EXPECT_EQ(R().ActiveScene().FindRoot("walker")->GetTransform().LocalPosition(), walkerAt);
    EXPECT_NE(player->Message().find("ended as recorded"), std::string::npos) << player->Message();
}

TEST_F(ReplayTest, AChangedTuningValueReportsTheSecondTheGamesParted) {
    Record();
    std::string error;
    // With an empty version the file is accepted although it names 1.2.3.
    const auto replay = ReplayReader::ReadFile(path, "", error);
    ASSERT_TRUE(replay) << error;
    ASSERT_GE(replay->hashes.size(), 5u);
    // Right is first held at frame 100 (about 1.7 s): seconds 1 still match, second 2 does not.
    Walker::speed = 2.5f;
    EXPECT_EQ(Play(*replay), ReplayPlayer::Status::Parted);
    // By second 2 Right has been held for about 0.28 s, and half a unit per second more puts the
    // walker about 0.14 units off. That is the first hash taken after the two sessions differ.
    EXPECT_EQ(player->PartedAt(), 2);
    EXPECT_NE(player->Message().find("parted at second 2"), std::string::npos) << player->Message();
    EXPECT_LT(player->Frames(), 330) << "it should stop where the games parted";
}

TEST_F(ReplayTest, AKilledGameLeavesAReplayUpToItsLastSecond) {
    Record();
    // As if killed: the end mark never written and the last line half out.
    std::string text = ReadText();
    // The newline in the pattern ties the match to the start of a line, so an h inside other text
    // is not found.
    const size_t lastHash = text.rfind("\nh ");
    ASSERT_NE(lastHash, std::string::npos);
    // Searching from one past the match skips that newline and finds the one ending the hash line;
    // adding 1 keeps it in the text.
    const size_t cut = text.find('\n', lastHash + 1) + 1;
    // The added line has an x and no y. With a newline after it this would be refused as a damaged
    // record; as an unfinished last line it is dropped.
    text = text.substr(0, cut) + "f p 12";
    std::string error;
    const auto replay = ReplayReader::Parse(text, "killed.txt", error);
    ASSERT_TRUE(replay) << error;
    EXPECT_FALSE(replay->complete);
    EXPECT_EQ(Play(*replay), ReplayPlayer::Status::Ended) << player->Message();
    // Nothing follows the last hash once the half line is dropped, so playback ends at that hash's
    // second.
    EXPECT_EQ(player->Seconds(), replay->hashes.back().second);
    EXPECT_NE(player->Message().find("cut short"), std::string::npos) << player->Message();
}

TEST_F(ReplayTest, BadFilesAreAClearMessage) {
    const std::string header = "ropeteam-replay 1\nversion 1.2.3\nseed 5\n";
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"empty", "", "is not a replay"},
        {"another file", "SQLite format 3\0\n", "is not a replay"},
        {"newer format", "ropeteam-replay 2\n", "this game reads format 1"},
        {"cut inside the first line", "ropeteam-rep", "ends inside its header"},
        {"cut inside the header", header + "p i \"level\" 3\n", "ends inside its header"},
        {"no seed", "ropeteam-replay 1\nversion 1\nbegin\n", "line 3: the header lacks"},
        {"bad preference", header + "p i \"level\" three\nbegin\n", "line 4: bad preference value"},
        {"bad key quoting", header + "p i \"le\"vel\" 3\nbegin\n", "line 4: bad preference key"},
        {"step before frame time", header + "begin\ns 3\n", "line 5: a step before any frame time"},
        {"bad frame time", header + "begin\nd fast\n", "line 5: bad frame time"},
        {"bad press", header + "begin\nd 0.5\nf p 1\n", "line 6: input 'p' is missing"},
        {"unknown input", header + "begin\nd 0.5\nf q\n", "line 6: unknown input 'q'"},
        {"seconds out of order", header + "begin\nd 1\ns 1\nh 1 ab\ns 1\nh 1 ab\n", "line 9: seconds out of order"},
        {"unknown record", header + "begin\nwhat\n", "line 5: unknown record"},
        {"after the end", header + "begin\nend 0 00\nd 1\n", "line 6: text after the end mark"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ReplayReader::Parse(c.text, "r.txt", error)) << c.what;
        // Only a fragment is compared, so the wording around it may change, but the name passed to
        // Parse() has to appear as well.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find("r.txt"), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(ReplayTest, AReplayOfAnotherVersionOrAMissingFileIsRefused) {
    Record();
    std::string error;
    EXPECT_FALSE(ReplayReader::ReadFile(path, "1.2.4", error));
    EXPECT_NE(error.find("recorded by version 1.2.3; this is version 1.2.4"), std::string::npos) << error;
    // The empty version leaves the missing file as the one reason to refuse.
    EXPECT_FALSE(ReplayReader::ReadFile(path + ".missing", "", error));
    EXPECT_NE(error.find("cannot read the replay"), std::string::npos) << error;
}

TEST_F(ReplayTest, AnUnwritablePathIsRefusedAndNothingIsAttached) {
    ReplayWriter writer;
    std::string why;
    EXPECT_FALSE(writer.Start(R(), ::testing::TempDir() + "no/such/folder/r.txt", "1", why));
    EXPECT_NE(why.find("cannot write the replay"), std::string::npos) << why;
    // A failed Start() must leave both hooks empty, or the runtime would keep pointers to a writer
    // that is destroyed when this test ends.
    EXPECT_EQ(R().GetStepObserver(), nullptr);
    EXPECT_EQ(R().GetInput().FeedObserver(), nullptr);
}
}  // namespace

namespace {
// Files that would hang the player, eat memory or play garbage: each is refused at once, as a
// damaged line, and the bounds still let the extremes of a real recording through.
TEST(ReplayBounds, HostileLinesAreRefusedAsDamaged) {
    const std::string head = "ropeteam-replay 1\nversion 1\nseed 5\nbegin\n";  // lines 1 to 4
    std::string taps = "f";
    // The <= adds one tap more than the bound allows, 16385 in all.
    for (size_t i = 0; i <= kReplayMaxInputsPerFrame; ++i) taps += " a tap";
    struct Case {
        const char* what;
        std::string body;
        const char* message;
    };
    const Case cases[] = {
        {"a huge frame time", "d 1e30\n", "line 5: frame time 1e30 outside 0 to 1 s"},
        {"a frame time past the bound", "d 1.5\n", "line 5: frame time"},
        {"a negative frame time", "d -0.5\n", "line 5: frame time"},
        {"a NaN frame time", "d nan\n", "line 5: bad frame time"},
        {"an infinite frame time", "d inf\n", "line 5: bad frame time"},
        {"10^9 steps with no hash", "d 0.0166666675\ns 1000000000\n", "line 6: steps run past second 1"},
        {"10^9 steps after the last hash", "d 0.5\ns 2\nh 1 ab\ns 1000000000\n", "line 8: steps run past second 2"},
        {"endless steps of no time", "d 0\ns 1000000000\n", "line 6: more than 1000 steps in second 1"},
        {"endless steps of almost no time", "d 1e-30\ns 5000\n", "line 6: more than 1000 steps"},
        {"an end mark of other frames", "d 0.5\ns 1\nend 1000000000 00\n", "line 7: the end mark counts 1000000000 frames"},
        {"a missing hash", "d 1\ns 1\ns 1\n", "line 7: no state hash for second 1"},
        {"an end mark before the hash", "d 1\ns 1\nend 1 00\n", "line 7: no state hash for second 1"},
        {"a hash of a second not reached", "d 0.5\ns 1\nh 1 ab\n", "line 7: a state hash for second 1"},
        {"a hash of another second", "d 1\ns 1\nh 2 ab\n", "line 7: a state hash for second 2"},
        {"too many inputs in a frame", "d 0.5\n" + taps + "\n", "line 6: more than 16384 inputs in one frame"},
        {"a NaN pointer", "d 0.5\nf p nan 3\n", "line 6: bad pointer position"},
        {"a huge pointer", "d 0.5\nf p 1e30 3\n", "line 6: bad pointer position"},
        {"an infinite move", "d 0.5\nf m 3 -inf\n", "line 6: bad pointer position"},
        {"a pointer past the bound", "d 0.5\nf r p 3 -2e6\n", "line 6: bad pointer position"},
        {"a line past 1 MiB", "d 0.5\nf a " + std::string(kReplayMaxLineBytes, 'x') + "\n", "line 6: a line longer than 1 MiB"},
        {"a long action name", "d 0.5\nf a " + std::string(49, 'x') + "\n", "line 6: an action name longer than 48"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ReplayReader::Parse(head + c.body, "r.txt", error)) << c.what;
        // The whole opening of the message is compared, so the right complaint at the wrong line
        // fails too.
        EXPECT_NE(error.find("the replay r.txt is damaged at " + std::string(c.message)), std::string::npos)
            << c.what << ": " << error;
    }

    // The extremes a recording may hold are read.
    std::string edge = head + "d 1\ns 1\nh 1 ab\nd 0\ns 997\nd 0.5\nf p 1e6 -1e6 m -1e6 1e6\n";
    // Cutting six characters takes off one " a tap" and leaves exactly 16384 inputs. Each f line
    // is a frame of its own, so 1 + 997 + 2 gives the 1000 frames in the end mark. The last two
    // take 0.5 s each and reach second 2 after 999 steps, within the limit of 1000.
    edge += taps.substr(0, taps.size() - 6) + "\nh 2 cd\ne a report\nend 1000 ef\n";
    std::string error;
    const auto replay = ReplayReader::Parse(edge, "edge.txt", error);
    ASSERT_TRUE(replay) << error;
    EXPECT_TRUE(replay->complete);
    EXPECT_EQ(replay->hashes.size(), 2u);
}

// The file itself: only a regular file of bounded size is read, and nothing blocks.
TEST(ReplayBounds, OnlyRegularFilesOfBoundedSizeAreRead) {
    const std::string dir = ::testing::TempDir() + "ropeteam_replay_files_" + std::to_string(::getpid());
    // Leftovers are cleared first because mkfifo fails on a name that already exists.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string fifo = dir + "/fifo", big = dir + "/big.txt";
    // Opening a FIFO for reading normally waits for a writer, and there is none here, so a reader
    // that did so would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    {
        std::ofstream out(big, std::ios::binary);
        // The file begins as a proper replay, which leaves its size as the reason to refuse it.
        out << "ropeteam-replay 1\nversion 1\nseed 5\nbegin\nd 0.5\n";
    }
    std::filesystem::resize_file(big, kReplayMaxFileBytes + 1);  // sparse: costs no disk
    struct Case {
        std::string path;
        const char* message;
    };
    // /dev/zero has no end, so a reader has to look at the kind of file before it starts to read.
    const Case cases[] = {
        {"/dev/zero", "is not a regular file"},
        {fifo, "is not a regular file"},
        {dir, "is not a regular file"},
        {big, "is larger than 64 MiB"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ReplayReader::ReadFile(c.path, "", error)) << c.path;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.path << ": " << error;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
    }
    std::string error;
    // Text already in memory has the same limit as a file.
    EXPECT_FALSE(ReplayReader::Parse(std::string(kReplayMaxFileBytes + 1, 'x'), "r.txt", error));
    EXPECT_NE(error.find("is larger than 64 MiB"), std::string::npos) << error;

    // Nor is a replay written into anything but a new or a regular file.
    for (const std::string& path : {fifo, std::string("/dev/null"), dir}) {
        // Each path gets a new headless runtime, so an observer left by one attempt cannot show up
        // in the next.
        Runtime::Options options;
        options.headless = true;
        Runtime runtime(options);
        ReplayWriter writer;
        std::string why;
        EXPECT_FALSE(writer.Start(runtime, path, "1", why)) << path;
        EXPECT_NE(why.find("not a regular file"), std::string::npos) << path << ": " << why;
        EXPECT_EQ(runtime.GetStepObserver(), nullptr);
    }
    std::filesystem::remove_all(dir);
}
}  // namespace

// A recording never writes what it could not play back: past a bound it stops, and the file
// plays up to there.
TEST_F(ReplayTest, ARecordingStopsAtABoundAndPlaysUpToIt) {
    ReplayWriter writer;
    std::string why;
    ASSERT_TRUE(writer.Start(R(), path, "1", why)) << why;
    BuildScene(R());
    R().Step(std::nanf(""));  // the runtime steps it as 0, and so does the recording
    Frames(90);
    // A frame of 5 s is past the 1 s a replay allows, so the writer stops by itself. The 90 frames
    // before it have passed second 1 but not second 2, which is why playback ends at 1.
    R().Step(5.0f);
    EXPECT_FALSE(writer.IsRecording());
    EXPECT_TRUE(log.ContainsFragment("longer than a replay holds")) << "no line said why the recording stopped";
    Frames(30);
    // After such a stop Finish() adds no end mark, so complete is false below although the file
    // can still be played.
    writer.Finish();
    std::string error;
    const auto replay = ReplayReader::ReadFile(path, "1", error);
    ASSERT_TRUE(replay) << error;
    EXPECT_FALSE(replay->complete);
    // The NaN step reaches the file as a plain 0; written as nan it would be refused as a bad
    // frame time.
    EXPECT_EQ(replay->frames.front().dt, 0.0f);
    EXPECT_EQ(Play(*replay), ReplayPlayer::Status::Ended) << player->Message();
    EXPECT_EQ(player->Seconds(), 1);
}

// A replay is the same file whatever locale the recording process had: its numbers are written
// and read with a ".", so one recorded under a decimal-comma locale plays anywhere.
TEST_F(ReplayTest, AReplayRecordedUnderADecimalCommaLocalePlaysAnywhere) {
    {
        // The locale lasts for this block, so the recording is made with a decimal comma while
        // reading and playback happen after it has ended.
        CommaLocale locale;
        if (!locale.Failure().empty()) {
            std::fprintf(stderr, "\n*** NOT TESTED: %s ***\n\n", locale.Failure().c_str());
            GTEST_SKIP() << locale.Failure();
        }
        Record();
    }
    const std::string text = ReadText();
    // Nine significant digits bring a float back exactly, and seventeen a double: 0.1f widened to
    // double is 0.10000000149011612. A comma in either number would make these searches fail.
    EXPECT_NE(text.find("\nd 0.0166666675\n"), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("p f \"volume\" 0.10000000149011612\n"), std::string::npos) << text.substr(0, 400);
    std::string error;
    const auto replay = ReplayReader::ReadFile(path, "1.2.3", error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(Play(*replay), ReplayPlayer::Status::Ended) << player->Message();
    // An equal hash shows that the numbers came back with the same values and were not merely
    // readable.
    EXPECT_EQ(StateHash(R()), recordedHash);
}
