#pragma once
#include <string>

#include "game/level/ValueRange.h"

namespace Engine {
class PreferenceStore;
enum class PrefWrite;
}

namespace Game {

/// Typed access to the level progress that outlives a scene load. Holds nothing itself: every
/// read is one store lookup, every write goes straight to the store. Made by LevelManager, one
/// per scene load; the store is the runtime's and outlives it.
class PrefsContainer {
public:
    explicit PrefsContainer(Engine::PreferenceStore& store) : _store(store) {}

    const std::string level_key = "level";
    const std::string tutorial_complete_key = "tutorialComplete";
    const std::string high_score_key = "highScore";
    const std::string earned_money_key = "earnedMoney";

    /// Level being played, counted from 0; default 0. A stored value below 0 reads 0 (warned once).
    int Level() const;
    void SetLevel(int value);
    /// Stored as 1 or 0; reads true only for exactly 1.
    bool TutorialComplete() const;
    void SetTutorialComplete(bool value);
    /// Best height of a lost attempt at this level, world units; default 0. A negative or
    /// non-finite stored value reads 0 (warned once).
    float HighScore() const;
    void SetHighScore(float value);
    /// Money added to the wallet since the last win; default 0. Below 0 reads 0 (warned once).
    int EarnedMoney() const;
    void SetEarnedMoney(int value);
    /// As SetEarnedMoney, written when the store says (the count that follows every coin goes
    /// with the coins' batch).
    void SetEarnedMoney(int value, Engine::PrefWrite when);

private:
    Engine::PreferenceStore& _store;
    ValueRange _range;
};

}  // namespace Game
