/*
 * Checks that number texts keep a decimal point when the process runs under a locale that writes a
 * comma. The first test calls the formatting functions directly. The second loads the game scene
 * with extra readouts and reads their texts after some taps and a short climb. Both set the locale
 * before any text is made, and both are skipped with a printed notice if it cannot be set.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../InterfaceTestScene.h"
#include "CommaLocale.h"
#include "game/interface/ClimbedDistanceView.h"
#include "game/interface/NumberFormat.h"
#include "game/interface/TapsPerSecondView.h"
#include "game/interface/UnitsTirednessIncreseView.h"

// The readouts write "3.2" whatever the process's locale: a library or a platform layer may set
// one that writes "3,2", and the texts once came out as "3,20000004768371582031250000000000.3m".
namespace {

// This is a macro because GTEST_SKIP returns from the function it stands in. In a helper function
// it would leave the helper and the test would run on without the locale. The notice also goes to
// stderr, so that a skipped run is noticed.
#define REQUIRE_COMMA_LOCALE(locale)                                                                       \
    if (!(locale).Failure().empty()) {                                                                     \
        std::fprintf(stderr, "\n*** NOT TESTED: %s ***\n\n", (locale).Failure().c_str());                 \
        GTEST_SKIP() << (locale).Failure();                                                                \
    }

TEST(NumberLocaleTest, FixedPointTextsIgnoreADecimalCommaLocale) {
    // The object is declared first and lives to the end of the test, so the texts below are all
    // made with it in place.
    CommaLocale locale;
    REQUIRE_COMMA_LOCALE(locale);
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {{3.2f, 1, "3.2"}, {2.125, 2, "2.13"}, {-2.125, 2, "-2.13"}, {999.96, 1, "1000.0"},
                          {0.285, 2, "0.28"}, {12345.678, 0, "12346"}, {-0.04, 1, "0.0"}};
    for (const Case& c : cases) EXPECT_EQ(Game::NumberFormat::Fixed(c.value, c.decimals), c.text) << c.value;
    EXPECT_EQ(Game::ClimbedDistanceView::FormatDistance(3.2f), "3.2m");
    EXPECT_EQ(Game::ClimbedDistanceView::FormatDistance(2345.0f), "2.35km");
}

class NumberLocaleReadoutsTest : public GameTest::InterfaceSceneFixture {
protected:
    NumberLocaleReadoutsTest() {
        // The function is only stored here, in the constructor, so that it is ready before the
        // test prepares the interface. The distance text gets a world space canvas of its own,
        // which is why the test looks it up from the scene's roots.
        moreInterface = [](Engine::SceneObject& canvas) {
            Engine::SceneObject* tiredness = GameTest::AddElement(canvas, "Tiredness", {0, 500}, {400, 200});
            tiredness->AddComponent<Engine::Text>();
            tiredness->AddComponent<Game::UnitsTirednessIncreseView>();
            Engine::SceneObject* world = canvas.GetRuntime().CreateObject("WorldCanvas");
            world->AddComponent<Engine::Canvas>()->SetRenderMode(Engine::CanvasRenderMode::WorldSpace);
            Engine::SceneObject* distance = world->CreateChild("Distance");
            distance->AddComponent<Engine::Text>();
            distance->AddComponent<Game::ClimbedDistanceView>();
        };
    }
};

TEST_F(NumberLocaleReadoutsTest, TheReadoutsWriteAPointUnderADecimalCommaLocale) {
    CommaLocale locale;
    REQUIRE_COMMA_LOCALE(locale);
    PrepareInterface();
    LoadWithTutorialDone(0);
    auto* tpsText = Find("Hud/Tps").AddComponent<Engine::Text>();
    auto* taps = Find("Hud/Tps").GetComponent<Game::TapsPerSecondView>();
    taps->SetTextDisplay(tpsText);
    // Time counted while loading is cleared, so the rate comes from the one long frame: 5 taps /
    // 1.2 seconds = 4.1667, written as 4.17.
    taps->timePassed = 0.0f;
    for (int i = 0; i < 5; ++i) taps->AddTap();
    Frames(1, 1.2f);
    EXPECT_EQ(tpsText->GetText(), "TPS: 4.17");

    Level().Play();
    HoldSpace(true);
    Frames(40);
    const std::string distance =
        R().ActiveScene().FindRoot("WorldCanvas")->FindChild("Distance")->GetComponent<Engine::Text>()->GetText();
    // The distance depends on the run, so its form is checked and not its value: no comma, a
    // point, and at most 8 characters, which a long tail of digits would exceed.
    EXPECT_EQ(distance.find(','), std::string::npos) << distance;
    EXPECT_NE(distance.find('.'), std::string::npos) << distance;
    EXPECT_LE(distance.size(), 8u) << distance;
    const std::string tiredness = TextOf("Tiredness");
    EXPECT_EQ(tiredness.find(','), std::string::npos) << tiredness;
    EXPECT_NE(tiredness.find("safe distance: 5.00\n"), std::string::npos) << tiredness;
}
}  // namespace
