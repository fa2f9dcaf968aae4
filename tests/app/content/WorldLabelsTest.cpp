// The labels over the world in the real scene: a limp climber's level label stays over its
// body; labels never cover each other; at the summit they keep clear of every climber.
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
#include "engine/ui/Text.h"
#include "engine/ui/RectTransform.h"
#include "game/climbers/RagdollController.h"
#include "game/climbers/Unit.h"
#include "game/climbers/UnitsMergeController.h"
#include "game/climbers/UnitsMovementController.h"
#include "game/flow/LevelManager.h"
#include "game/interface/UnitLevelView.h"

namespace {

struct Box {
    glm::vec2 min{1e9f}, max{-1e9f};
    bool Overlaps(const Box& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

Box InkOf(Engine::Text& text, bool world) {
    const ScreenTests::Ink ink = ScreenTests::InkOf(text, world);
    return {ink.min, ink.max};
}

class WorldLabelsTest : public RuntimeFixture {
protected:
    void Load(int climbers) {
        LoadWith(climbers);
    }
    // With fast and untiring tuning a climb to the summit takes seconds.
    void LoadFast(int climbers) {
        R().GetResources().AddText(
            "UpgradesSettings",
            R"({"baseSpeed": 10, "TirednessExponentialMultiplier": 0, "MinTirednessIncrese": 0, "MaxTirednessIncrese": 1000})");
        LoadWith(climbers);
    }
    void LoadWith(int climbers) {
        R().Prefs().SetInt("tutorial_compliete", 1);
        R().Prefs().SetInt("tutorial_already_lost", 1);
        RegisterScenes(R());
        R().LoadScene("Game");
        Frames(2);
        auto* board = Level().UnitsMergeController();
        while (board->CurrentUnitsCount() < climbers && board->HasEmptyPlace()) board->TrySpawnUnit(1);
        Frames(30);
    }
    Game::LevelManager& Level() { return *Game::LevelManager::Instance(); }
    Engine::SceneObject& Ui(const char* name) { return *R().ActiveScene().FindRoot("UI")->FindChild(name); }

    struct Seen {
        Box box;
        float alpha;
    };
    std::vector<Seen> Labels() {
        std::vector<Seen> out;
        Engine::SceneObject& container = Ui("WorldLabels");
        for (size_t i = 0; i < container.ChildCount(); ++i) {
            Engine::SceneObject& o = container.Child(i);
            if (!o.ActiveInHierarchy()) continue;
            const auto c = Engine::RectTransform::On(o).WorldCorners();
            out.push_back({{glm::min(glm::vec2(c[0]), glm::vec2(c[2])), glm::max(glm::vec2(c[0]), glm::vec2(c[2]))},
                           o.GetComponent<Engine::CanvasGroup>()->Alpha()});
        }
        return out;
    }
    // The floating earnings that show (active, not faded out by a group).
    std::vector<Box> ShownEarnings() {
        std::vector<Box> out;
        Engine::SceneObject& earnings = Ui("EarningTexts");
        for (size_t i = 0; i < earnings.ChildCount(); ++i) {
            Engine::SceneObject& e = earnings.Child(i);
            if (!e.ActiveInHierarchy()) continue;
            if (auto* group = e.GetComponent<Engine::CanvasGroup>(); group && group->Alpha() <= 0.0f) continue;
            out.push_back(InkOf(*e.GetComponent<Engine::Text>(), false));
        }
        return out;
    }
    int ActiveEarnings() {
        Engine::SceneObject& earnings = Ui("EarningTexts");
        int n = 0;
        for (size_t i = 0; i < earnings.ChildCount(); ++i) n += earnings.Child(i).ActiveInHierarchy() ? 1 : 0;
        return n;
    }
    std::vector<Box> Readout() {
        std::vector<Box> out;
        Engine::SceneObject* distance = R().ActiveScene().FindRoot("DistanceLabel");
        if (distance && distance->ActiveInHierarchy())
            out.push_back(InkOf(*distance->FindChild("Text")->GetComponent<Engine::Text>(), true));
        return out;
    }
    // What labels must keep clear of: the floating earnings that show and the distance readout.
    std::vector<Box> Obstacles() {
        std::vector<Box> out = ShownEarnings();
        for (const Box& b : Readout()) out.push_back(b);
        return out;
    }
    // No label that shows covers another or an obstacle; returns how many show.
    int CheckClear(const std::string& when) {
        const std::vector<Seen> labels = Labels();
        const std::vector<Box> obstacles = Obstacles();
        int shown = 0;
        for (size_t i = 0; i < labels.size(); ++i) {
            if (labels[i].alpha <= 0.0f) continue;
            ++shown;
            for (const Box& o : obstacles) EXPECT_FALSE(labels[i].box.Overlaps(o)) << when << ": a label covers an earning or the distance";
            for (size_t j = i + 1; j < labels.size(); ++j)
                if (labels[j].alpha > 0.0f) EXPECT_FALSE(labels[i].box.Overlaps(labels[j].box)) << when << ": two labels overlap";
        }
        return shown;
    }
};

TEST_F(WorldLabelsTest, LabelsOnTheStartLineShowOnlyWhereTheyAreClear) {
    Load(6);
    Frames(30);
    const std::vector<Seen> labels = Labels();
    ASSERT_EQ(labels.size(), 6u);
    const int shown = CheckClear("start line");
    EXPECT_GE(shown, 2);
    // A label is hidden only when it would cover one that shows or the distance readout.
    const std::vector<Box> obstacles = Obstacles();
    for (const Seen& a : labels) {
        if (a.alpha > 0.0f) continue;
        bool covered = std::any_of(obstacles.begin(), obstacles.end(), [&](const Box& o) { return a.box.Overlaps(o); });
        for (const Seen& b : labels) covered = covered || (b.alpha > 0.0f && a.box.Overlaps(b.box));
        EXPECT_TRUE(covered) << "a label hidden for nothing";
    }
}

TEST_F(WorldLabelsTest, WhileClimbingLabelsGiveWayToEarningsAndComeBack) {
    Load(3);
    Level().Play();
    R().GetInput().SetKeyHeld(Engine::Key::Space, true);
    int labelFrames = 0, shownFrames = 0, earningFrames = 0;
    for (int frame = 0; frame < 60 * 8; ++frame) {
        Frames(1);
        shownFrames += CheckClear("frame " + std::to_string(frame));
        labelFrames += static_cast<int>(Labels().size());
        earningFrames += static_cast<int>(ShownEarnings().size());
    }
    R().GetInput().SetKeyHeld(Engine::Key::Space, false);
    EXPECT_GT(earningFrames, 60) << "the climb floated earnings";
    // Earnings float up several times a second around the team (more often on the tuned climb,
    // whose holds come faster); labels still show a good share.
    EXPECT_GT(shownFrames, labelFrames / 4) << "labels hardly ever show";
}

// With the whole team climbing, holds come several times a second: the earnings that show
// never cover each other or the distance readout, the others stay hidden, and some still show.
TEST_F(WorldLabelsTest, EarningsThatShowNeverCoverEachOtherOrTheReadout) {
    for (int climbers : {1, 6}) {
        SCOPED_TRACE(std::to_string(climbers) + " climbers");
        Load(climbers);
        Level().Play();
        R().GetInput().SetKeyHeld(Engine::Key::Space, true);
        int shownFrames = 0, activeFrames = 0, crowdedFrames = 0;
        for (int frame = 0; frame < 60 * 8; ++frame) {
            Frames(1);
            const std::vector<Box> shown = ShownEarnings();
            const std::vector<Box> readout = Readout();
            ASSERT_EQ(readout.size(), 1u);
            for (size_t i = 0; i < shown.size(); ++i) {
                EXPECT_FALSE(shown[i].Overlaps(readout[0])) << "frame " << frame << ": an earning covers the distance";
                for (size_t j = i + 1; j < shown.size(); ++j)
                    EXPECT_FALSE(shown[i].Overlaps(shown[j])) << "frame " << frame << ": two earnings overlap";
            }
            shownFrames += static_cast<int>(shown.size());
            activeFrames += ActiveEarnings();
            crowdedFrames += ActiveEarnings() > static_cast<int>(shown.size()) ? 1 : 0;
        }
        R().GetInput().SetKeyHeld(Engine::Key::Space, false);
        EXPECT_GT(shownFrames, 60) << "earnings hardly ever show";
        if (climbers == 6) EXPECT_GT(crowdedFrames, 0) << "six climbers never crowded an earning out: the case is not shown";
        (void)activeFrames;
    }
}

// A climber out of the view (a limp one hanging below a wide view after a loss): its label
// hides rather than wait at the edge of the screen over nothing, and comes back with it.
TEST_F(WorldLabelsTest, ALabelWhoseClimberIsOffTheScreenHides) {
    Load(1);
    const std::vector<Seen> before = Labels();
    ASSERT_EQ(before.size(), 1u);
    ASSERT_GE(before[0].alpha, 0.99f);
    Engine::Transform& place = R().ActiveScene().FindRoot("Board")->Child(0).GetTransform();
    const glm::vec3 home = place.LocalPosition();
    for (const glm::vec3 away : {glm::vec3(0.0f, -40.0f, 0.0f), glm::vec3(-60.0f, 0.0f, 0.0f)}) {
        place.SetLocalPosition(home + away);
        Frames(2);
        ASSERT_EQ(Labels().size(), 1u);
        EXPECT_EQ(Labels()[0].alpha, 0.0f) << "a label at the edge for a climber out of the view";
        place.SetLocalPosition(home);
        Frames(30);
        EXPECT_GE(Labels()[0].alpha, 0.99f) << "the label came back with its climber";
    }
}

TEST_F(WorldLabelsTest, ALimpClimbersLabelStaysOverItsBody) {
    Load(3);
    Level().Play();
    R().GetInput().SetKeyHeld(Engine::Key::Space, true);
    Seconds(3.0);
    auto& units = Level().UnitsMovementController()->Units();
    ASSERT_EQ(units.size(), 3u);
    Game::Unit* back = units.back().Get();
    ASSERT_NE(back, nullptr);
    auto* view = back->LevelView<Game::UnitLevelView>();
    ASSERT_NE(view, nullptr);
    Engine::Transform* body = back->RagdollControlle()->Body();
    const glm::vec3 standing = back->LevelUiPivot().Position() - body->Position();
    back->Fall();
    Frames(1);
    ASSERT_NE(view->Target(), nullptr);
    // Beside and above the body about as it stood beside the standing climber.
    const glm::vec3 offset = view->Target()->Position() - body->Position();
    EXPECT_NEAR(offset.x, standing.x, 0.2f);
    EXPECT_NEAR(offset.z, 0.0f, 1e-4f);
    EXPECT_NEAR(offset.y, standing.y, 0.2f);
    // The team climbs on and drags the limp body below the place the climber held.
    float farthest = 0.0f;
    for (int frame = 0; frame < 180; ++frame) {
        Frames(1);
        Engine::Transform* target = view->Target();
        ASSERT_NE(target, nullptr);
        const glm::vec3 over = body->Position() + offset;
        EXPECT_NEAR(glm::distance(target->Position(), over), 0.0f, 1e-3f) << "frame " << frame;
        // Where a label riding on the climber's own transform would have been.
        const glm::vec3 onRoot = back->GetTransform().Position() + glm::vec3(0.0f, 2.1f, 0.0f);
        farthest = std::max(farthest, glm::distance(onRoot, over));
    }
    EXPECT_GT(farthest, 0.5f) << "the body never left its climber's place: the case is not shown";
    R().GetInput().SetKeyHeld(Engine::Key::Space, false);
}

// A portrait phone of 19.5:9, a 3:4 tablet and a wide window (the 3:4 view in its middle).
struct ScreenSize {
    const char* name;
    int width, height;
};

class WorldLabelsAtTheSummitTest : public WorldLabelsTest, public ::testing::WithParamInterface<ScreenSize> {};

// After the win the team climbs over the top, walks onto the ledge and stands there side by
// side, waving, the leader planting its flag, until the clouds cover the view. Every label
// that shows meanwhile is clear of every climber (its skinned body as drawn, its flag) and of
// the other labels and on the screen; while the team stands, every label shows.
TEST_P(WorldLabelsAtTheSummitTest, LabelsKeepClearOfEveryClimberAndOfEachOther) {
    for (int climbers : {1, 6}) {
        const std::string c = std::to_string(climbers) + " climbers on " + GetParam().name;
        Relaunch();
        R().GetModule<Engine::Screen>().FitSurface(GetParam().width, GetParam().height);
        LoadFast(climbers);
        Level().Play();
        R().GetInput().SetKeyHeld(Engine::Key::Space, true);
        for (int i = 0; i < 60 * 60 && Level().Stage() == Game::LevelStage::Playing; ++i) Frames(1);
        R().GetInput().SetKeyHeld(Engine::Key::Space, false);
        ASSERT_EQ(Level().Stage(), Game::LevelStage::Finish) << c;
        const auto& view = R().GetModule<Engine::Screen>();
        const Box screen{{0.0f, 0.0f}, {static_cast<float>(view.Width()), static_cast<float>(view.Height())}};
        Engine::SceneObject& clouds = Ui("CloudsOverlay");
        int checked = 0, allShown = 0;
        for (int frame = 0; frame < 60 * 12 && !clouds.ActiveInHierarchy(); frame += 3) {
            Frames(3);
            const std::string when = c + ", " + std::to_string(frame / 60.0f) + " s after the win";
            std::vector<std::pair<ScreenTests::ScreenBox, std::string>> bodies;
            for (const auto& unit : Level().UnitsMovementController()->Units())
                if (unit) bodies.emplace_back(ScreenTests::ClimberBox(unit->GetObject()), "the climber of Lvl " + std::to_string(unit->Level()));
            const std::vector<Seen> labels = Labels();
            ASSERT_EQ(labels.size(), static_cast<size_t>(climbers)) << when;
            allShown += std::all_of(labels.begin(), labels.end(), [](const Seen& l) { return l.alpha >= 0.99f; }) ? 1 : 0;
            for (size_t i = 0; i < labels.size(); ++i) {
                const Seen& a = labels[i];
                if (a.alpha <= 0.0f) continue;
                ++checked;
                EXPECT_TRUE(a.box.min.x >= 0.0f && a.box.min.y >= 0.0f && a.box.max.x <= screen.max.x && a.box.max.y <= screen.max.y)
                    << when << ": a label leaves the screen";
                const ScreenTests::ScreenBox box{a.box.min, a.box.max};
                for (const auto& [body, name] : bodies)
                    EXPECT_FALSE(box.Overlaps(body)) << when << ": a label " << box << " covers " << name << " " << body;
                for (size_t j = i + 1; j < labels.size(); ++j)
                    if (labels[j].alpha > 0.0f) EXPECT_FALSE(a.box.Overlaps(labels[j].box)) << when << ": two labels overlap";
            }
            if (HasFailure()) return;
        }
        // The team stands for a while before the clouds (the walk in takes 8 to 10 s).
        EXPECT_GE(allShown, 20) << c << ": not one second with every label showing";
        EXPECT_GT(checked, 100) << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, WorldLabelsAtTheSummitTest,
                         ::testing::Values(ScreenSize{"Phone", 1080, 2340}, ScreenSize{"Tablet", 1536, 2048},
                                           ScreenSize{"Wide", 960, 540}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
