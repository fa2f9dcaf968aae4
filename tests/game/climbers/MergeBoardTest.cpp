/*
 * Checks the board where climbers are bought and merged: which place and level a purchase gets,
 * which group merges first, and how stored levels, climbers, events and ropes stay in step.
 * LoadBoard writes levels to the preferences, loads the game and records the board's add and merge
 * events from loading onwards. Tests then act on the board and compare the stored levels with the
 * climbers standing on it. A level of 0 means an empty place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GameTestScene.h"

namespace {

using Game::LevelStage;

std::string LevelJson(int unitsForMerge) {
    return R"({"UnitsForMerge": )" + std::to_string(unitsForMerge) + R"(, "ChunksInLevel": 5,
      "Units": ["TestClimber1", "TestClimber2", "TestClimber3"],
      "Levels": [{"FinishChunk": "TestFinishChunk", "Chunks": ["TestChunk"]}]})";
}

class MergeBoardTest : public GameTest::GameSceneFixture {
protected:
    std::vector<std::string> events;
    /// Prepares a board of `places`, stores the given levels and loads the game.
    void LoadBoard(int places, int unitsForMerge, const std::vector<int>& saved) {
        Prepare(LevelJson(unitsForMerge), GameTest::kRestfulUpgradesJson, places);
        // Set before LoadGame so the listeners are in place when a first climber is added during
        // loading; subscribing afterwards would miss that event.
        onBoard = [this](Game::UnitsMergeController& board) {
            board.OnAddUnit.AddUnowned([this] { events.push_back("add"); });
            board.OnMergeUnit.AddUnowned([this] { events.push_back("merge"); });
        };
        for (size_t i = 0; i < saved.size(); ++i)
            Prefs().SetInt("Place" + std::to_string(i + 1) + "_saved_unit_lvl", saved[i]);
        LoadGame();
    }
    // Reads the climbers themselves, while SavedLevels reads the store, so comparing both with one
    // list catches a change made to one alone.
    std::vector<int> UnitLevels() {
        std::vector<int> out;
        for (const auto& p : Board().Places()) out.push_back(p->CurrentUnit() ? p->CurrentUnit()->Level() : 0);
        return out;
    }
};

TEST_F(MergeBoardTest, AFirstRunPutsOneLevelOneClimberOnTheFirstPlace) {
    LoadBoard(6, 3, {});
    EXPECT_EQ(SavedLevels(), (std::vector<int>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Prefs().GetInt("Place1_saved_unit_lvl"), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"add"}));
    ASSERT_EQ(Board().GetUnits().size(), 1u);
    EXPECT_EQ(Board().GetUnits()[0], Place(1).CurrentUnit());
    EXPECT_EQ(Place(1).CurrentUnit()->LevelView()->Text(), "Lvl 1");
}

TEST_F(MergeBoardTest, PurchasesAndMergesFollowTheBoardRules) {
    struct Case {
        const char* what;
        int places, unitsForMerge;
        std::vector<int> saved;
        bool merge;  // otherwise buy one level-1 climber
        std::vector<int> after;
        std::vector<std::string> events;
    };
    // A merge puts one climber a level higher on the group's first place and empties the others:
    // 1, 1, 1, 1 with a size of 3 becomes 2, 0, 0, 1. A purchase with fewer free places than the
    // merge size takes the weakest level present: two free beside 4, 3, 5 buys a 3, but three free
    // buys a 1.
    const std::vector<Case> cases = {
        {"lowest level with enough climbers", 4, 2, {2, 0, 2, 1}, true, {3, 0, 0, 1}, {"add", "merge"}},
        {"level 1 before level 2", 6, 3, {1, 1, 1, 2, 2, 2}, true, {2, 0, 0, 2, 2, 2}, {"add", "merge"}},
        {"first three of four", 6, 3, {1, 1, 1, 1, 0, 0}, true, {2, 0, 0, 1, 0, 0}, {"add", "merge"}},
        {"nothing to merge", 6, 3, {1, 2, 3, 0, 0, 0}, true, {1, 2, 3, 0, 0, 0}, {}},
        {"few free places: weakest level", 5, 3, {4, 3, 5, 0, 0}, false, {4, 3, 5, 3, 0}, {"add"}},
        {"enough free places: level 1", 6, 3, {4, 3, 5, 0, 0, 0}, false, {4, 3, 5, 1, 0, 0}, {"add"}},
        {"full board", 6, 3, {1, 2, 1, 2, 1, 2}, false, {1, 2, 1, 2, 1, 2}, {}},
        {"first empty place", 6, 3, {0, 2, 0, 0, 0, 0}, false, {1, 2, 0, 0, 0, 0}, {"add"}},
    };
    for (const Case& c : cases) {
        FreshRuntime();
        events.clear();
        LoadBoard(c.places, c.unitsForMerge, c.saved);
        // Drops anything recorded while loading, so just the action's own events are compared.
        events.clear();
        if (c.merge) Board().TryMerge();
        else Board().TrySpawnUnit(1);
        EXPECT_EQ(SavedLevels(), c.after) << c.what;
        EXPECT_EQ(UnitLevels(), c.after) << c.what;
        EXPECT_EQ(events, c.events) << c.what;
    }
}

TEST_F(MergeBoardTest, MergeableGroupIsReadFromTheStoredLevels) {
    // Three 2s fill a group while there are just two 1s, so the 2s merge although level 1 is
    // lower. Afterwards 3, 1 and 1 remain: three climbers and no group.
    LoadBoard(6, 3, {2, 1, 2, 1, 2, 0});
    auto group = Board().GetMergablePlaces();
    ASSERT_TRUE(group.has_value());
    std::vector<std::string> names;
    for (auto* place : *group) names.push_back(place->GetObject().Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Place1", "Place3", "Place5"}));
    EXPECT_TRUE(Board().CanMerge());
    Board().TryMerge();
    EXPECT_FALSE(Board().CanMerge());
    EXPECT_EQ(Board().CurrentUnitsCount(), 3);
    EXPECT_TRUE(Board().HasEmptyPlace());
}

TEST_F(MergeBoardTest, TheRopeRunsInBoardOrderAcrossEmptyPlaces) {
    LoadBoard(6, 3, {0, 1, 0, 2, 0, 0});
    Game::Unit* leader = Place(2).CurrentUnit();
    Game::Unit* second = Place(4).CurrentUnit();
    EXPECT_EQ(Board().GetUnits(), (std::vector<Game::Unit*>{leader, second}));
    auto* leaderPhysic = leader->GetComponentInChildren<Game::CustomUnitRopePhysic>();
    auto* secondPhysic = second->GetComponentInChildren<Game::CustomUnitRopePhysic>();
    // The leader has no climber above, so it is tied to its own rope end, while the second is tied
    // to the leader's body; the empty place between them is skipped.
    EXPECT_EQ(leaderPhysic->ConnectedObject(), leader->Rope()->RopeEnd());
    EXPECT_EQ(second->Rope()->RopeEndTarget(), leader->Rope()->RopeStart());
    EXPECT_EQ(secondPhysic->ConnectedObject(), leader->RagdollControlle()->Body());

    Level().Play();
    EXPECT_EQ(Movement().FirstUnit(), leader);
    ASSERT_EQ(Movement().Units().size(), 2u);
    EXPECT_EQ(Movement().Units()[1].Get(), second);
}

TEST_F(MergeBoardTest, AStoredLevelPastTheTemplatesStillSpawnsAndKeepsItsLevel) {
    // Past the third and last template the last one is used, but the climber keeps its stored
    // level.
    LoadBoard(6, 3, {99, 0, 0, 0, 0, 0});
    Game::Unit* unit = Place(1).CurrentUnit();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetObject().Name(), "TestClimber3");
    EXPECT_EQ(unit->Level(), 99);
    EXPECT_EQ(Prefs().GetInt("Place1_saved_unit_lvl"), 99);
    EXPECT_EQ(events, std::vector<std::string>{});  // restored, not added
}

TEST_F(MergeBoardTest, ABoardSmallerThanTheMergeSizeKeepsTheRequestedLevel) {
    LoadBoard(2, 3, {});
    EXPECT_EQ(SavedLevels(), (std::vector<int>{1, 0}));
    Place(1).RemoveUnit();
    // An empty board has no weakest level to raise the purchase to, so the requested 2 stands even
    // though two free places are fewer than three.
    Board().TrySpawnUnit(2);
    EXPECT_EQ(SavedLevels(), (std::vector<int>{2, 0}));
    Board().TrySpawnUnit(1);  // one free place, weakest on the board is 2
    EXPECT_EQ(SavedLevels(), (std::vector<int>{2, 2}));
}

TEST_F(MergeBoardTest, MergedClimbersAndTheirLabelsAreGoneAfterTheStep) {
    LoadBoard(6, 3, {1, 1, 1, 0, 0, 0});
    // A Ref turns false when its object is destroyed, which a raw pointer could not tell. They are
    // taken before the merge, while the places still hold these climbers.
    std::vector<Engine::Ref<Engine::SceneObject>> labels;
    for (int i = 1; i <= 3; ++i) labels.emplace_back(&Place(i).CurrentUnit()->LevelView()->GetObject());
    Board().TryMerge();
    Frames(1);
    for (const auto& label : labels) EXPECT_FALSE(label);
    EXPECT_EQ(Place(1).CurrentUnit()->LevelView()->Text(), "Lvl 2");
}

TEST_F(MergeBoardTest, SlotMarkersShowTheBoardUntilTheRunStarts) {
    LoadBoard(6, 3, {1, 0, 0, 0, 0, 0});
    auto marker = [&](int place, const char* name) {
        return Place(place).GetObject().FindChild(name)->GetComponent<Engine::ParticleEffect>();
    };
    Frames(1);
    EXPECT_TRUE(marker(1, "Taken")->IsEmitting());
    EXPECT_FALSE(marker(1, "Empty")->IsEmitting());
    EXPECT_TRUE(marker(2, "Empty")->IsEmitting());
    // No frame runs between Play and the checks, so the markers must stop emitting within the
    // call.
    Level().Play();
    for (int i = 1; i <= 6; ++i) {
        EXPECT_FALSE(marker(i, "Taken")->IsEmitting()) << i;
        EXPECT_FALSE(marker(i, "Empty")->IsEmitting()) << i;
    }
}

}  // namespace
