// The game screen measured, not looked at: on a phone, a tablet and a wide window, with the
// smallest and largest balances, levels and boards, every text shows whole inside its box and
// on the screen, and no text runs into another text or into a picture that is not its own
// background.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RuntimeFixture.h"
#include "ScreenBoxes.h"
#include "TextInk.h"
#include "app/Scenes.h"
#include "engine/PreferenceStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/DropShadow.h"
#include "engine/ui/TextOutline.h"
#include "game/climbers/Unit.h"
#include "game/climbers/UnitsMergeController.h"
#include "game/interface/UIManager.h"
#include "game/flow/LevelManager.h"
#include "game/level/LevelSettings.h"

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

Box FromScreen(const ScreenTests::ScreenBox& b) { return b.Empty() ? Box{} : Box{b.min, b.max}; }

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

    static Box InkOf(const Engine::Text& text, bool world) {
        const ScreenTests::Ink ink = ScreenTests::InkOf(text, world);
        return {ink.min, ink.max};
    }

    // The floating earnings that show now must not touch each other or the distance readout.
    // Returns how many show.
    int CheckEarnings(const std::string& what) {
        std::vector<std::pair<Box, std::string>> shown;
        const Engine::SceneObject* pool = R().ActiveScene().FindRoot("UI")->FindChild("EarningTexts");
        for (size_t i = 0; i < pool->ChildCount(); ++i) {
            const Engine::SceneObject& e = pool->Child(i);
            if (!e.ActiveInHierarchy()) continue;
            if (auto* group = e.GetComponent<Engine::CanvasGroup>(); group && group->Alpha() <= 0.0f) continue;
            const auto* text = e.GetComponent<Engine::Text>();
            if (text && text->Color().a > 0.0f) shown.emplace_back(InkOf(*text, false), text->GetText());
        }
        const Engine::SceneObject* distance = R().ActiveScene().FindRoot("DistanceLabel");
        const Engine::Text* readout = distance && distance->ActiveInHierarchy() ? distance->FindChild("Text")->GetComponent<Engine::Text>() : nullptr;
        for (size_t i = 0; i < shown.size(); ++i) {
            if (readout)
                EXPECT_FALSE(shown[i].first.Overlaps(InkOf(*readout, true)))
                    << what << ": \"" << shown[i].second << "\" " << shown[i].first << " covers \"" << readout->GetText() << "\"";
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i].first.Overlaps(shown[j].first))
                    << what << ": \"" << shown[i].second << "\" " << shown[i].first << " covers \"" << shown[j].second << "\" "
                    << shown[j].first;
        }
        return static_cast<int>(shown.size());
    }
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

// The call to tap on the start screen (its backing, its text and the pointing hand) keeps
// clear of the board's stepping discs and their sparks, of the team and its labels, of the
// distance readout, and of every other control and readout (the tutorial's pointer too), over
// a whole pulse: the board reaches lowest on the widest view (a tablet's 3:4, also a wide
// window's middle).
TEST_P(ScreenLayoutTest, TheCallToTapKeepsClearOfTheBoardTheTeamAndTheControls) {
    const struct {
        int climbers;
        const char* tutorial;  // where its pointer points, if it shows
    } cases[] = {{1, nullptr}, {6, nullptr}, {1, "at the buy-climber button"}, {3, "at the merge button"}};
    for (const auto& k : cases) {
        const std::string c = std::to_string(k.climbers) + " climbers on " + GetParam().name +
                              (k.tutorial ? std::string(", the tutorial pointing ") + k.tutorial : "");
        Load(1, 9'999, k.climbers, !k.tutorial, true);
        // Owning enough climbers for a merge moves the pointer on to the merge button.
        if (k.climbers >= 3) R().Prefs().SetInt("bought_climbers_level", k.climbers - 1);
        Frames(60);  // the marker sparks of the empty places are up
        if (k.tutorial)
            ASSERT_TRUE(R().ActiveScene().FindRoot("UI")->FindChild("StartPanel")->FindChild("TutorialPointer")->ActiveInHierarchy()) << c;
        Engine::SceneObject* ui = R().ActiveScene().FindRoot("UI");
        Engine::SceneObject* play = ui->FindChild("StartPanel")->FindChild("PlayButton");
        ASSERT_NE(play, nullptr);
        for (int phase = 0; phase < 6; ++phase) {
            const std::string when = c + ", +" + std::to_string(phase * 6) + " frames";
            R().GetModule<Engine::CanvasSystem>().UpdateLayout();
            // What the call is made of, as shown now.
            std::vector<Piece> call;
            Collect(*play, 1.0f, call);
            // The call's own hand gives way to the tutorial's.
            ASSERT_GE(call.size(), k.tutorial ? 2u : 3u) << when << ": the backing, the text and the hand";
            // What it must keep clear of.
            std::vector<std::pair<Box, std::string>> others;
            const Engine::SceneObject* board = R().ActiveScene().FindRoot("Board");
            for (size_t i = 0; i < board->ChildCount(); ++i) {
                const Engine::SceneObject& place = board->Child(i);
                others.emplace_back(FromScreen(ScreenTests::DiscBox(place)), place.Name() + "'s disc");
                for (const auto* unit : place.GetComponentsInChildren<Game::Unit>())
                    others.emplace_back(FromScreen(ScreenTests::ClimberBox(unit->GetObject())), place.Name() + "'s climber");
            }
            Engine::SceneObject* labels = ui->FindChild("WorldLabels");
            for (size_t i = 0; i < labels->ChildCount(); ++i)
                if (labels->Child(i).ActiveInHierarchy())
                    others.emplace_back(FromScreen(ScreenTests::RectBox(labels->Child(i))), "a level label");
            if (const Engine::SceneObject* distance = R().ActiveScene().FindRoot("DistanceLabel"))
                others.emplace_back(InkOf(*distance->FindChild("Text")->GetComponent<Engine::Text>(), true), "the distance readout");
            std::vector<Piece> rest;
            Collect(*ui, 1.0f, rest);
            const Box screen{{0.0f, 0.0f}, {static_cast<float>(R().GetModule<Engine::Screen>().Width()),
                                            static_cast<float>(R().GetModule<Engine::Screen>().Height())}};
            for (const Piece& p : rest)
                if (p.object != play && !IsAncestor(play, p.object) && p.box.Area() < 0.9f * screen.Area())
                    others.emplace_back(p.box, p.path);
            for (const Piece& a : call) {
                EXPECT_TRUE(a.box.min.x >= 0.0f && a.box.max.x <= screen.max.x && a.box.min.y >= 0.0f && a.box.max.y <= screen.max.y)
                    << when << ": " << a.path << " leaves the screen: " << a.box;
                for (const auto& [box, name] : others)
                    EXPECT_FALSE(a.box.Overlaps(box)) << when << ": " << a.path << " " << a.box << " covers " << name << " " << box;
            }
            if (HasFailure()) return;
            Frames(6);
        }
    }
}

// The longest amounts ("2.1b$") from the strongest climbers, one climber and a full team.
TEST_P(ScreenLayoutTest, FloatingEarningsNeverCoverEachOtherOrTheDistance) {
    for (int level : kLevels)
        for (int balance : {0, 2'147'483'647})
            for (int climbers : kClimbers) {
                const std::string c = Case(level, balance, climbers);
                Load(level, balance, 0);
                auto* board = Level().UnitsMergeController();
                const int strongest = static_cast<int>(Level().LevelSettings()->UnitCount());
                while (board->CurrentUnitsCount() < climbers && board->HasEmptyPlace())
                    board->TrySpawnUnit(level == 1 ? 1 : strongest);
                Frames(2);
                Level().Play();
                R().GetInput().SetKeyHeld(Engine::Key::Space, true);
                int shown = 0;
                for (int frame = 0; frame < 60 * 5; ++frame) {
                    Frames(1);
                    shown += CheckEarnings("climbing, " + c + ", frame " + std::to_string(frame));
                    if (HasFailure()) break;
                }
                R().GetInput().SetKeyHeld(Engine::Key::Space, false);
                EXPECT_GT(shown, 0) << c << ": no earning ever showed";
            }
}

// White texts and icons drawn straight over the scenery (snow, ice, fog) carry a dark ring or
// shadow; on a button, plate or card their own background gives the contrast.
TEST_P(ScreenLayoutTest, LightTextsAndIconsOverTheSceneryHaveAnOutline) {
    Load(1, 9'999, 1);
    Level().Play();
    Frames(30);
    const Engine::SceneObject* ui = R().ActiveScene().FindRoot("UI");
    int checked = 0;
    std::vector<const Engine::SceneObject*> stack{ui};
    while (!stack.empty()) {
        const Engine::SceneObject* o = stack.back();
        stack.pop_back();
        if (!o->ActiveInHierarchy() || Skipped(o->Name())) continue;
        for (size_t i = 0; i < o->ChildCount(); ++i) stack.push_back(&o->Child(i));
        glm::vec4 color{0.0f};
        bool icon = false;
        if (auto* text = o->GetComponent<Engine::Text>(); text && text->IsActiveAndEnabled() && !text->GetText().empty()) color = text->Color();
        // The gear is the one white glyph sprite over the scenery; the coin is gold.
        else if (auto* image = o->GetComponent<Engine::Image>(); image && image->IsActiveAndEnabled() && image->GetSprite() &&
                 image->GetSprite() == R().GetModule<Engine::CanvasSystem>().Atlas().Find("gear")) {
            color = image->Color();
            icon = true;
        }
        const float light = 0.299f * color.r + 0.587f * color.g + 0.114f * color.b;
        if (color.a < 0.5f || light < 0.7f) continue;
        bool onBackground = false;
        for (const Engine::SceneObject* p = o->Parent(); p && !onBackground; p = p->Parent())
            if (auto* image = p->GetComponent<Engine::Image>(); image && image->IsActiveAndEnabled() && image->Color().a >= 0.6f)
                onBackground = true;
        if (onBackground) continue;
        ++checked;
        const auto* ring = o->GetComponent<Engine::TextOutline>();
        const bool outlined = ring && ring->Width() >= 2.0f && ring->EffectColor().a >= 0.5f;
        EXPECT_TRUE(outlined) << PathOf(*o) << (icon ? " (icon)" : "") << " is light over the scenery without a dark outline";
    }
    EXPECT_GE(checked, 5) << "the top bar, the readouts and the gear were measured";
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
