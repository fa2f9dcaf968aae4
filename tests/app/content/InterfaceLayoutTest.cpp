// The interface layout as data: the shipped file is the built-in fallback, a layout file
// shapes the screen, and a missing or broken file is a clear log line and the shipped screen.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "RuntimeFixture.h"
#include "app/Scenes.h"
#include "app/content/GameContent.h"
#include "app/content/InterfaceLayout.h"
#include "app/content/InterfaceLayoutAsset.h"
#include "engine/JsonText.h"
#include "engine/TemplateRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/interface/EarnedMoneyView.h"
#include "game/flow/LevelManager.h"

namespace {

// Runs Content::BuildInterface on the shipped layout, an edited copy, a table of broken texts and
// a name with no resource behind it, then checks the screen it returns and the lines it logged. A
// test plants its own layout with AddText under a resource name and hands that name to
// BuildInterface, so the text has to be in place before the build. ExpectComplete is the shared
// check that a full screen came back. Since a bad layout still yields a full screen, the log is
// what tells a clean read from a fallback.
std::string ShippedText(Engine::Runtime& r) {
    // Binary mode keeps line endings as stored, which the exact comparison with the built-in text
    // relies on. If the file can't be opened, nothing is copied and the result is an empty string.
    std::ifstream in(r.GetResources().Root() + "/InterfaceLayout.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every piece the scene's wiring takes from the layout is there.
void ExpectComplete(const Content::InterfaceLayout& ui) {
    // The pieces have different types, so each is cast to a plain pointer to fit one list. A piece
    // newly added to the layout struct is checked only once it is listed here.
    for (const void* piece :
         {(const void*)ui.canvas, (const void*)ui.labelContainer, (const void*)ui.startPanel, (const void*)ui.playButton,
          (const void*)ui.tutorialPointer, (const void*)ui.buttonsContainer, (const void*)ui.gamePanel,
          (const void*)ui.tapArea, (const void*)ui.tapsPerSecond, (const void*)ui.speedGauge, (const void*)ui.levelNumber,
          (const void*)ui.coinIcon, (const void*)ui.balance, (const void*)ui.gear, (const void*)ui.settingsPanel,
          (const void*)ui.musicToggle, (const void*)ui.soundToggle, (const void*)ui.vibrationToggle,
          (const void*)ui.losePanel, (const void*)ui.retryButton, (const void*)ui.winPanel, (const void*)ui.earnedMoney,
          (const void*)ui.earnedMoneyView, (const void*)ui.continueButton, (const void*)ui.cloudsOverlay,
          (const void*)ui.debugPanel, (const void*)ui.tirednessFigures})
        EXPECT_NE(piece, nullptr);
    // The four purchase buttons share one struct; the list holds their addresses, so the originals
    // are checked without copying.
    for (const auto* b : {&ui.buyClimber, &ui.merge, &ui.speed, &ui.stamina}) {
        EXPECT_NE(b->root, nullptr);
        EXPECT_NE(b->button, nullptr);
        EXPECT_NE(b->background, nullptr);
        EXPECT_NE(b->level, nullptr);
        EXPECT_NE(b->price, nullptr);
    }
}

class InterfaceLayoutTest : public RuntimeFixture {};

TEST_F(InterfaceLayoutTest, TheShippedLayoutReadsCleanAndIsTheBuiltInFallback) {
    const std::string shipped = ShippedText(R());
    // Stops here on an empty text, so a file that was not found is not also reported as differing
    // from the built-in copy.
    ASSERT_FALSE(shipped.empty()) << "assets/InterfaceLayout.json not found under " << R().GetResources().Root();
    EXPECT_EQ(shipped, Content::InterfaceLayoutAsset::BuiltInText())
        << "the built-in copy is made from the file at configure time: re-run CMake";
    // Loads the resource directly as well, because a complete screen alone could equally come from
    // the fallback.
    ASSERT_NE(R().GetResources().Load<Content::InterfaceLayoutAsset>("InterfaceLayout"), nullptr);
    const Content::InterfaceLayout ui = Content::BuildInterface(R());
    ExpectComplete(ui);
    // The fallback logs an error, so a count of zero also shows that the shipped file itself was
    // used.
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
    EXPECT_FALSE(log.ContainsFragment("Sprite not found")) << "every sprite the layout names exists";
    EXPECT_EQ(ui.levelNumber->GetText(), "Level 1");
    EXPECT_EQ(ui.playButton->GetObject().Name(), "PlayButton");
    // These two exist from the start but are inactive, so being non-null says nothing about being
    // visible.
    EXPECT_FALSE(ui.losePanel->ActiveSelf());
    EXPECT_FALSE(ui.tutorialPointer->ActiveSelf());
}

TEST_F(InterfaceLayoutTest, TheFileShapesTheScreen) {
    // The shipped layout with the level number moved and resized.
    nlohmann::json layout = Engine::JsonText::Parse(Content::InterfaceLayoutAsset::BuiltInText());
    // Iterates by reference so the edits land in the document. Only the top level of Elements is
    // searched, not the children.
    for (auto& e : layout["Elements"])
        if (e["Name"] == "LevelNumber") {
            e["Position"] = {10, -300};
            e["Size"] = {333, 77};
            e["Text"]["Size"] = 61;
        }
    R().GetResources().AddText("MovedLayout", layout.dump());
    const Content::InterfaceLayout ui = Content::BuildInterface(R(), "MovedLayout");
    ExpectComplete(ui);
    const auto& rect = Engine::RectTransform::On(ui.levelNumber->GetObject());
    // Exact comparison is fine here: these whole numbers have exact float values.
    EXPECT_EQ(rect.AnchoredPosition(), glm::vec2(10, -300));
    EXPECT_EQ(rect.SizeDelta(), glm::vec2(333, 77));
    EXPECT_EQ(ui.levelNumber->FontSize(), 61);
}

// A broken layout: the log names the file and the place, and the screen is the shipped one.
TEST_F(InterfaceLayoutTest, ABrokenLayoutIsReportedAndTheShippedScreenIsUsed) {
    const std::string shipped = Content::InterfaceLayoutAsset::BuiltInText();
    // Parses the shipped text anew on every call, so each case carries its own single defect and
    // edits never pile up.
    auto edited = [&](const std::function<void(nlohmann::json&)>& edit) {
        nlohmann::json j = Engine::JsonText::Parse(shipped);
        edit(j);
        return j.dump(2);
    };
    // Returns a reference into the document so callers can assign through it. An unknown name
    // throws, so renaming an element in the shipped layout fails the test instead of leaving a
    // case unedited.
    auto element = [](nlohmann::json& j, const char* name) -> nlohmann::json& {
        for (auto& e : j["Elements"])
            if (e["Name"] == name) return e;
        throw std::runtime_error("no element");
    };
    struct Case {
        const char* what;
        std::string text;
        const char* logged;  // a fragment of the resource's error line
    };
    // The expected fragments pin the place as well as the complaint: in the first text the doubled
    // comma sits after two newlines, hence "BrokenLayout.json:3". In the edits, nested braces
    // follow the JSON library's rule that a list of pairs starting with strings becomes an object,
    // so the triple braces make an array holding one component object.
    const Case cases[] = {
        {"not JSON", "{\n \"Elements\": [\n  {\"Name\": \"A\",,}\n ]\n}", "BrokenLayout.json:3: malformed resource"},
        {"not an object", "[1, 2]", "the top level must be an object"},
        {"no elements", "{}", "Elements: expected an array of elements"},
        {"a misspelt field", edited([&](auto& j) { element(j, "Balance")["Szie"] = {1, 2}; }), "unknown field 'Szie'"},
        {"a size of one number", edited([&](auto& j) { element(j, "Balance")["Size"] = {1}; }), "Size: expected two numbers"},
        {"a colour without #", edited([&](auto& j) { element(j, "Balance")["Text"]["Color"] = "FFF4D0"; }),
         "Text.Color: expected a colour"},
        {"an unknown alignment", edited([&](auto& j) { element(j, "Balance")["Text"]["Align"] = "Centre"; }),
         "Align: expected one of"},
        {"an icon's outline past 32", edited([&](auto& j) { element(j, "Coin")["Image"]["Outline"] = 40; }),
         "Image.Outline: expected a width of 0 to 32"},
        {"a font size of zero", edited([&](auto& j) { element(j, "Balance")["Text"]["Size"] = 0; }), "Text.Size"},
        {"an unknown component", edited([&](auto& j) { element(j, "Balance")["Components"] = {"MoneyCountVeiw"}; }),
         "unknown component kind 'MoneyCountVeiw'"},
        {"a parameter the kind has not",
         edited([&](auto& j) { element(j, "Balance")["Components"] = {{{"Type", "MoneyCountView"}, {"Icon", "../Coin"}}}; }),
         "has no parameter 'Icon'"},
        {"a reference to nothing",
         edited([&](auto& j) { element(j, "Balance")["Components"] = {{{"Type", "MoneyCountView"}, {"MoneyIcon", "../Coins"}}}; }),
         "no element at '../Coins'"},
        {"a required piece missing", edited([&](auto& j) { element(j, "Balance").erase("Id"); }), "id 'Balance'"},
        {"two elements of one name", edited([&](auto& j) { element(j, "Coin")["Name"] = "Balance"; }),
         "a second element named 'Balance'"},
        {"a missing template", edited([&](auto& j) { j["Templates"].erase("LevelLabel"); }), "'LevelLabel' is missing"},
        {"an image and a text on one element",
         edited([&](auto& j) { element(j, "Balance")["Image"] = {{"Sprite", "coin"}}; }), "not both"},
        {"a nest too deep", [] {
             std::string deep = "{\"Name\": \"X\"}";
             // Each pass wraps the previous text as the only child of a new element: one leaf and
             // 40 wraps give 41 nested elements, all well-formed JSON, so only the depth can be at
             // fault.
             for (int i = 0; i < 40; ++i) deep = "{\"Name\": \"X\", \"Children\": [" + deep + "]}";
             return "{\"Elements\": [" + deep + "]}";
         }(), "nest deeper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Relaunch();
        // Cleared after the relaunch, so neither an earlier case nor the start-up can supply the
        // lines expected below.
        log.Clear();
        R().GetResources().AddText("BrokenLayout", c.text);
        const Content::InterfaceLayout ui = Content::BuildInterface(R(), "BrokenLayout");
        // The first logged line is printed to show what came instead; the check for an empty log
        // guards the call to front().
        EXPECT_TRUE(log.ContainsFragment(c.logged)) << "log: " << (log.Lines().empty() ? "" : log.Lines().front().text);
        EXPECT_TRUE(log.ContainsFragment("BrokenLayout.json"));
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                                 "interface: the layout BrokenLayout.json is missing or malformed; using the built-in layout"));
        ExpectComplete(ui);
        // Many cases damage the Balance element, and one removes its Id, so an intact readout
        // shows that the whole built-in layout replaced the broken one.
        EXPECT_EQ(ui.balance->GetText(), "0") << "the shipped balance readout";
    }
}

TEST_F(InterfaceLayoutTest, AMissingLayoutIsReportedOnceAndTheGamePlaysOnTheShippedScreen) {
    // Registration and the build below both ask for the same absent name, which gives the error
    // two chances to be logged.
    Content::RegisterInterfaceContent(R(), "NoSuchLayout");
    const Content::InterfaceLayout ui = Content::BuildInterface(R(), "NoSuchLayout");
    ExpectComplete(ui);
    // Templates fall back too, not just the screen's elements: LevelLabel is registered although
    // the named layout does not exist.
    EXPECT_TRUE(R().GetModule<Engine::TemplateRegistry>().Has("LevelLabel"));
    size_t lines = 0;
    for (const auto& l : log.Lines())
        if (l.text.find("NoSuchLayout.json is missing or malformed") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1u) << "reported once per run, not at every build";

    // The whole game on a broken shipped name: the scene builds, the play control plays.
    Relaunch();
    // Planted under the shipped name before the scenes are registered and loaded, so the game
    // itself meets the broken text.
    R().GetResources().AddText("InterfaceLayout", "{ broken");
    RegisterScenes(R());
    R().LoadScene("Game");
    R().StepFrames(2);
    // Asserted rather than expected, because the instance is dereferenced at the end of the test.
    ASSERT_NE(Game::LevelManager::Instance(), nullptr);
    EXPECT_TRUE(log.ContainsFragment("InterfaceLayout.json:1: malformed resource"));
    auto* play = R().ActiveScene().FindRoot("UI")->FindChild("StartPanel")->FindChild("PlayButton");
    ASSERT_NE(play, nullptr);
    // Raises the click event directly, without pointer input, so this tests that the scene wired
    // the fallback's button to the level, not that a tap would hit it.
    play->GetComponent<Engine::Button>()->OnClick.Raise();
    R().StepFrames(2);
    EXPECT_EQ(Game::LevelManager::Instance()->Stage(), Game::LevelStage::Playing);
}

}  // namespace
