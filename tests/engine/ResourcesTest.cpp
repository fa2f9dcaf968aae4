/*
 * Exercises asset loading and some neighbouring engine services: random numbers, URL opening, the
 * debug console and input. The loading tests register JSON text under a name, load it as a typed
 * asset and read the fixture's captured log to see how a failure was reported. Because the log
 * gathers lines across calls, tests that count them clear it first. One test swaps the fixture's
 * runtime for its own, and the input test steps frames, since its results show only after a step.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RuntimeFixture.h"
#include "engine/Random.h"

using namespace Engine;

namespace {
// Each key falls back to the member's present value, so a file without "label" leaves "none". A
// value of the wrong JSON type makes value() throw, which is what the WrongShape case relies on.
struct Tuning : Asset {
    int speed = 1;
    std::string label = "none";
    void ReadJson(const nlohmann::json& j) override {
        speed = j.value("speed", speed);
        label = j.value("label", label);
    }
};
// Abstract, so loading as Base can succeed only by building a concrete type that the file names.
struct Base : Asset {
    virtual int Kind() const = 0;
};
struct Fancy : Base {
    int Kind() const override { return 7; }
};
using ResourcesTest = RuntimeFixture;
}  // namespace

TEST_F(ResourcesTest, LoadsByNameCachesAndBuildsNamedTypes) {
    Resources& res = R().GetResources();
    res.AddText("Tuning", R"({"speed": 4, "label": "fast"})");
    Tuning* t = res.Load<Tuning>("Tuning");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->speed, 4);
    EXPECT_EQ(t->Name(), "Tuning");
    // The same pointer comes back, so everyone who loads this name shares one instance.
    EXPECT_EQ(res.Load<Tuning>("Tuning"), t);

    // The registered name has to match the "type" string in the JSON. The load then asks for Base
    // and gets a Fancy, which Kind() shows by returning 7.
    Resources::RegisterType<Fancy>("Fancy");
    res.AddText("Client", R"({"type": "Fancy"})");
    Base* b = res.Load<Base>("Client");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Kind(), 7);
}

TEST_F(ResourcesTest, MalformedFileIsReportedWithFileAndLineAndCountsAsMissing) {
    Resources& res = R().GetResources();
    res.AddText("Broken", "{\n  \"speed\": 4,\n  \"label\": \n}");
    EXPECT_EQ(res.Load<Tuning>("Broken"), nullptr);
    EXPECT_TRUE(log.ContainsFragment("Broken.json:4:"));

    // This text parses; the failure comes later, when ReadJson converts a string to int. Only the
    // file name is expected in the log here, not a line.
    res.AddText("WrongShape", R"({"speed": "fast"})");
    EXPECT_EQ(res.Load<Tuning>("WrongShape"), nullptr);
    EXPECT_TRUE(log.ContainsFragment("WrongShape.json"));

    EXPECT_EQ(res.Load<Tuning>("Missing"), nullptr);
    EXPECT_EQ(res.Load<Tuning>("../etc/passwd"), nullptr);
}

TEST_F(ResourcesTest, EveryJsonLibraryErrorIsAMalformedFileNamingItsLine) {
    struct Case {
        const char* name;
        std::string text;
        const char* where;
    };
    const Case cases[] = {
        {"HugeNumber", "{\n  \"label\": \"x\",\n  \"speed\": 1e999\n}", "HugeNumber.json:3:"},
        {"HugeNegative", "{\"speed\": -1e999}", "HugeNegative.json:1:"},
        {"BadUtf8", "{\n\"label\": \"caf\xc3\"\n}", "BadUtf8.json:2:"},
        {"NotANumber", "{\"speed\": NaN}", "NotANumber.json:1:"},
    };
    Resources& res = R().GetResources();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the count of one error below would include those of earlier cases.
        log.Clear();
        res.AddText(c.name, c.text);
        EXPECT_EQ(res.Load<Tuning>(c.name), nullptr);
        ASSERT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.ContainsFragment(c.where)) << log.Lines()[0].text;
        EXPECT_TRUE(log.ContainsFragment("malformed resource")) << log.Lines()[0].text;
    }
}

TEST_F(ResourcesTest, MissingAssetFolderIsOneWarningNamingIt) {
    const char* missing = "/nonexistent/ropeteam-assets";
    struct Case {
        const char* name;
        const char* option;  // runtime option, or nullptr to take ROPETEAM_ASSET_DIR
        const char* source;
    };
    const char* saved = getenv("ROPETEAM_ASSET_DIR");
    // Copied before the loop, because a later setenv may invalidate the pointer that getenv
    // returned. The pointer itself is used afterwards only to tell unset from set.
    const std::string savedValue = saved ? saved : "";
    for (const Case& c : {Case{"option", missing, "options"}, Case{"environment", nullptr, "ROPETEAM_ASSET_DIR"}}) {
        SCOPED_TRACE(c.name);
        // Set in both cases, to the same path as the option, so only the source named in the
        // warning tells which setting was used. With both present, the option wins.
        setenv("ROPETEAM_ASSET_DIR", missing, 1);
        // The old runtime ends before the log is cleared, so nothing it writes on the way out
        // counts towards the single line expected below.
        runtime.reset();
        log.Clear();
        Runtime::Options options;
        if (c.option) options.assetDir = c.option;
        runtime = std::make_unique<Runtime>(options);
        EXPECT_EQ(R().GetResources().Load<Tuning>("Tuning"), nullptr);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_TRUE(log.ContainsFragment(missing)) << log.Lines()[0].text;
        EXPECT_TRUE(log.ContainsFragment(c.source)) << log.Lines()[0].text;
    }
    if (saved) {
        setenv("ROPETEAM_ASSET_DIR", savedValue.c_str(), 1);
    } else {
        unsetenv("ROPETEAM_ASSET_DIR");
    }
}

TEST_F(ResourcesTest, UnloadedAssetReadsEmptyAndCreateInstanceHasDefaults) {
    Resources& res = R().GetResources();
    Tuning* made = res.CreateInstance<Tuning>();
    EXPECT_EQ(made->speed, 1);
    Ref<Tuning> ref(made);
    // The Ref was bound while the asset lived and tests false once Destroy has run.
    R().Destroy(made);
    EXPECT_FALSE(ref);
}

TEST_F(ResourcesTest, RandomIsSeededAndInRange) {
    Random::InitState(42);
    int a[5];
    for (int& v : a) v = Random::Range(0, 3);
    // The same seed restarts the sequence, so the five draws repeat exactly.
    Random::InitState(42);
    for (int v : a) EXPECT_EQ(Random::Range(0, 3), v);
    for (int i = 0; i < 1000; ++i) {
        // The integer upper bound is exclusive: Range(-2, 2) gives -2 to 1. The float form below
        // may return its upper bound.
        const int n = Random::Range(-2, 2);
        EXPECT_GE(n, -2);
        EXPECT_LT(n, 2);
        const float f = Random::Range(1.5f, 2.5f);
        EXPECT_GE(f, 1.5f);
        EXPECT_LE(f, 2.5f);
    }
    // An empty integer range returns its lower bound.
    EXPECT_EQ(Random::Range(3, 3), 3);
    EXPECT_NEAR(glm::length(Random::RotationUniform()), 1.0f, 1e-5f);
}

TEST_F(ResourcesTest, ApplicationOpensOnlyWebAddresses) {
    std::vector<std::string> opened;
    R().App().SetUrlOpener([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    EXPECT_TRUE(R().App().OpenURL("https://example.org/page?a=1"));
    EXPECT_FALSE(R().App().OpenURL("file:///etc/passwd"));
    EXPECT_FALSE(R().App().OpenURL("https://example.org/ --version"));
    EXPECT_FALSE(R().App().OpenURL("javascript:alert(1)"));
    // One entry proves that the refused addresses never reached the opener, beyond the calls
    // having returned false.
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(ResourcesTest, DebugConsoleDropsContainersOfDestroyedOwners) {
    bool value = false;
    SceneObject* o = R().CreateObject("cheats");
    R().Console().AddOptionContainer(*o, "Cheats",
                                     {DebugOption{"DebugPanelEnabled", [&] { return value; }, [&](bool v) { value = v; }}});
    EXPECT_TRUE(R().Console().SetOption("DebugPanelEnabled", true));
    EXPECT_TRUE(value);
    // The container goes with its owner, so the option can no longer be found and SetOption
    // returns false.
    R().Destroy(o);
    EXPECT_FALSE(R().Console().SetOption("DebugPanelEnabled", false));
    EXPECT_TRUE(R().Console().Containers().empty());
}

TEST_F(ResourcesTest, InputLatchesQuickTapsBetweenSteps) {
    Input& in = R().GetInput();
    // Press and release both happen before a step, so the pointer is already up when the frame
    // runs. Both edges must still be seen in that frame, and be gone in the next.
    in.PressPointer({10, 20});
    in.ReleasePointer();
    Frames(1);
    EXPECT_TRUE(in.PointerWentDown());
    EXPECT_TRUE(in.PointerWentUp());
    EXPECT_EQ(in.PointerPosition(), glm::vec2(10, 20));
    Frames(1);
    EXPECT_FALSE(in.PointerWentDown());
    EXPECT_FALSE(in.PointerHeld());
    in.SetKeyHeld(Key::Space, true);
    Frames(1);
    EXPECT_TRUE(in.KeyHeld(Key::Space));
}
