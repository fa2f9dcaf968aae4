#pragma once
#include "RuntimeFixture.h"
#include "app/Scenes.h"
#include "game/flow/LevelManager.h"

/// The whole game scene, headless, with fast and untiring tuning so a climb takes seconds.
/// Set prefs in a subclass's SetUp before calling this one's.
class GameSceneFixture : public RuntimeFixture {
protected:
    void SetUp() override {
        R().GetResources().AddText(
            "UpgradesSettings",
            R"({"baseSpeed": 10, "TirednessExponentialMultiplier": 0, "MinTirednessIncrese": 0, "MaxTirednessIncrese": 1000})");
        RegisterScenes(R());
        R().LoadScene("Game");
        Frames(2);
    }
    Game::LevelManager& Level() { return *Game::LevelManager::Instance(); }
};
