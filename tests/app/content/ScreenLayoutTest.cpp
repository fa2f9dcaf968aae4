// The game screen measured, not looked at: on a phone, a tablet and a wide window, with the
// smallest and largest balances, levels and boards, every text shows whole inside its box and
// on the screen, and no text runs into another text or into a picture that is not its own
// background.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "app/Scenes.h"
#include "engine/PreferenceStore.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/climbers/UnitsMergeController.h"
#include "game/interface/UIManager.h"
#include "game/flow/LevelManager.h"

namespace {

struct Box {
    glm::vec2 min{0.0f}, max{0.0f};
    bool Overlaps(const Box& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    float Area() const { return std::max(0.0f, max.x - min.x) * std::max(0.0f, max.y - min.y); }
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "(" << b.min.x << ", " << b.min.y << ")-(" << b.max.x << ", " << b.max.y << ")";
}

// One thing drawn on the screen, in screen pixels.
struct Piece {
    std::string path;
    const Engine::SceneObject* object = nullptr;
    Box box;
    bool isText = false;
    std::string text;
    bool fits = true;
};

std::string PathOf(const Engine::SceneObject& o) {
    std::string path = o.Name();
    for (const Engine::SceneObject* p = o.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}

bool IsAncestor(const Engine::SceneObject* a, const Engine::SceneObject* b) {
    for (const Engine::SceneObject* p = b->Parent(); p; p = p->Parent())
        if (p == a) return true;
    return false;
}

Box Transformed(const glm::mat4& m, glm::vec2 a, glm::vec2 b) {
    Box box{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (glm::vec2 c : {a, b, glm::vec2(a.x, b.y), glm::vec2(b.x, a.y)}) {
        const glm::vec2 p = glm::vec2(m * glm::vec4(c, 0.0f, 1.0f));
        box.min = glm::min(box.min, p);
        box.max = glm::max(box.max, p);
    }
    return box;
}

// Subtrees left out: the labels over the world (placed by the climb, measured with it) and
// the debug panel (a developer's tool).
bool Skipped(const std::string& name) { return name == "WorldLabels" || name == "EarningTexts" || name == "DebugPanel"; }

void Collect(const Engine::SceneObject& o, float alpha, std::vector<Piece>& out) {
    if (!o.ActiveInHierarchy() || Skipped(o.Name())) return;
    if (auto* group = o.GetComponent<Engine::CanvasGroup>()) alpha *= group->Alpha();
    if (alpha <= 0.01f) return;
    const glm::mat4& toScreen = o.GetTransform().LocalToWorld();
    if (auto* text = o.GetComponent<Engine::Text>(); text && text->IsActiveAndEnabled() && !text->GetText().empty()) {
        Piece p{PathOf(o), &o, {glm::vec2(1e9f), glm::vec2(-1e9f)}, true, text->GetText(), text->Fits()};
        for (const auto& q : text->Glyphs()) {
            const Box g = Transformed(toScreen, q.min, q.max);
            p.box.min = glm::min(p.box.min, g.min);
            p.box.max = glm::max(p.box.max, g.max);
        }
        if (p.box.Area() > 0.0f) out.push_back(p);
    }
    if (auto* image = o.GetComponent<Engine::Image>(); image && image->IsActiveAndEnabled() && image->Color().a > 0.01f) {
        const auto c = Engine::RectTransform::On(const_cast<Engine::SceneObject&>(o)).WorldCorners();
        Piece p{PathOf(o), &o, {glm::min(glm::vec2(c[0]), glm::vec2(c[2])), glm::max(glm::vec2(c[0]), glm::vec2(c[2]))}};
        if (p.box.Area() > 1.0f) out.push_back(p);
    }
    for (size_t i = 0; i < o.ChildCount(); ++i) Collect(o.Child(i), alpha, out);
}

// A portrait phone of 19.5:9, the 9:16 reference (the window and the screenshots), a 3:4
// tablet and a wide window (laid out in the portrait view in its middle).
struct ScreenSize {
    const char* name;
    int width, height;
};

class ScreenLayoutTest : public RuntimeFixture, public ::testing::WithParamInterface<ScreenSize> {
protected:
    void SetUp() override { RegisterScenes(R()); }

    // A fresh game scene on this screen with this saved progress.
    void Load(int level, int balance, int climbers, bool tutorialDone = true, bool alreadyLost = true,
              float best = 57.9f) {
        auto& prefs = R().Prefs();
        prefs.SetFloat("highScore", best);
        prefs.SetInt("level", level - 1);
        prefs.SetInt("Money", balance);
        prefs.SetInt("tutorial_compliete", tutorialDone ? 1 : 0);
        prefs.SetInt("tutorial_already_lost", alreadyLost ? 1 : 0);
        // A window shows the game in the portrait view it fits (a wide one in its middle).
        R().GetModule<Engine::Screen>().FitSurface(GetParam().width, GetParam().height);
        R().LoadScene("Game");
        Frames(2);
        auto* board = Game::LevelManager::Instance()->UnitsMergeController();
        while (board->CurrentUnitsCount() < climbers && board->HasEmptyPlace()) board->TrySpawnUnit(1);
        Frames(2);
    }

    // Measures the screen now; `what` names the moment in failures.
    void Check(const std::string& what) {
        SCOPED_TRACE(what + " on " + GetParam().name);
        R().GetModule<Engine::CanvasSystem>().UpdateLayout();
        std::vector<Piece> pieces;
        const Engine::SceneObject* ui = R().ActiveScene().FindRoot("UI");
        ASSERT_NE(ui, nullptr);
        Collect(*ui, 1.0f, pieces);
        const auto& view = R().GetModule<Engine::Screen>();
        const Box screen{{0.0f, 0.0f}, {static_cast<float>(view.Width()), static_cast<float>(view.Height())}};
        const float screenArea = screen.Area();
        int texts = 0;
        for (const Piece& a : pieces) {
            if (!a.isText) continue;
            ++texts;
            EXPECT_TRUE(a.fits) << a.path << " \"" << a.text << "\" does not fit its box";
            EXPECT_TRUE(a.box.min.x >= screen.min.x - 0.5f && a.box.min.y >= screen.min.y - 0.5f &&
                        a.box.max.x <= screen.max.x + 0.5f && a.box.max.y <= screen.max.y + 0.5f)
                << a.path << " \"" << a.text << "\" leaves the screen: " << a.box;
            for (const Piece& b : pieces) {
                if (&a == &b || (b.isText && &b < &a)) continue;
                // Its own background (a button, a plate, a card) and screen-wide veils are fine.
                if (IsAncestor(b.object, a.object) || b.object == a.object) continue;
                if (!b.isText && b.box.Area() > 0.9f * screenArea) continue;
                EXPECT_FALSE(a.box.Overlaps(b.box))
                    << a.path << " \"" << a.text << "\" " << a.box << " runs into " << b.path
                    << (b.isText ? " \"" + b.text + "\" " : " ") << b.box;
            }
        }
        EXPECT_GT(texts, 0) << "nothing measured";
    }

    // Checks over one period of the pulsing calls (the call to tap and the pointing hand).
    void CheckWhilePulsing(const std::string& what) {
        for (int i = 0; i < 4; ++i) {
            Check(what + " +" + std::to_string(i * 10) + " frames");
            Frames(10);
        }
    }

    Game::LevelManager& Level() { return *Game::LevelManager::Instance(); }
};

constexpr int kBalances[] = {0, 9'999, 999'999, 2'147'483'647};
constexpr int kLevels[] = {1, 999};
constexpr int kClimbers[] = {1, 6};

std::string Case(int level, int balance, int climbers) {
    return "level " + std::to_string(level) + ", balance " + std::to_string(balance) + ", " +
           std::to_string(climbers) + " climbers";
}

TEST_P(ScreenLayoutTest, TheStartScreenAndTheClimbStayCleanAtTheExtremes) {
    for (int level : kLevels)
        for (int balance : kBalances)
            for (int climbers : kClimbers) {
                const std::string c = Case(level, balance, climbers);
                Load(level, balance, climbers);
                CheckWhilePulsing("start screen, " + c);
                Level().Play();
                Frames(40);
                Check("climbing, " + c);
            }
}

TEST_P(ScreenLayoutTest, TheTutorialShowsOneHandAndItCoversNoText) {
    // After a first attempt the hand points at the buy-climber button, then at the merge button.
    Load(1, 2'147'483'647, 1, false, true);
    const Engine::SceneObject* pointer = R().ActiveScene().FindRoot("UI")->FindChild("StartPanel")->FindChild("TutorialPointer");
    ASSERT_TRUE(pointer->ActiveInHierarchy());
    CheckWhilePulsing("tutorial, buy climbers");
    int hands = 0;
    for (auto* image : R().ActiveScene().FindRoot("UI")->GetComponentsInChildren<Engine::Image>())
        if (image->IsActiveAndEnabled() && image->GetSprite() &&
            image->GetSprite() == R().GetModule<Engine::CanvasSystem>().Atlas().Find("hand"))
            ++hands;
    EXPECT_EQ(hands, 1) << "one pointing hand at a time";
}

TEST_P(ScreenLayoutTest, TheLoseAndWinPanelsShowTheirTitlesAndAmountsWhole) {
    for (int level : kLevels) {
        Load(level, 999'999, 6);
        Level().Play();
        Frames(10);
        Level().Lose();
        Frames(90);  // 1 s delay and 0.25 s fade
        Check("lose panel, level " + std::to_string(level));
    }
    for (int earned : kBalances) {
        Load(1, earned, 1);
        Level().Play();
        Frames(10);
        Level().UI()->OpenWinPanel(earned);
        Seconds(13.25 + 2.2);  // the panel's delay and fade, then the count-up
        Check("win panel, earned " + std::to_string(earned));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayoutTest,
                         ::testing::Values(ScreenSize{"Phone", 1080, 2340}, ScreenSize{"Reference", 1080, 1920},
                                           ScreenSize{"Tablet", 1536, 2048}, ScreenSize{"Wide", 960, 540}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
