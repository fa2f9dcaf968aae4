#include "game/level/PrefsContainer.h"

#include <limits>

#include "engine/PreferenceStore.h"

namespace Game {

namespace {
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr float kFloatMax = std::numeric_limits<float>::max();
}  // namespace

// Levels count from 0, the high score is a height and the earned money a sum of additions
// (never negative): a stored value outside that is a hand-edited or damaged save.
int PrefsContainer::Level() const { return _range.ReadInt(_store, level_key, 0, 0, kIntMax); }
void PrefsContainer::SetLevel(int value) { _store.SetInt(level_key, value); }
bool PrefsContainer::TutorialComplete() const { return _store.GetInt(tutorial_complete_key, 0) == 1; }
void PrefsContainer::SetTutorialComplete(bool value) { _store.SetInt(tutorial_complete_key, value ? 1 : 0); }
float PrefsContainer::HighScore() const { return _range.ReadFloat(_store, high_score_key, 0.0f, 0.0f, kFloatMax, 0.0f); }
void PrefsContainer::SetHighScore(float value) { _store.SetFloat(high_score_key, value); }
int PrefsContainer::EarnedMoney() const { return _range.ReadInt(_store, earned_money_key, 0, 0, kIntMax); }
void PrefsContainer::SetEarnedMoney(int value) { _store.SetInt(earned_money_key, value); }
void PrefsContainer::SetEarnedMoney(int value, Engine::PrefWrite when) { _store.SetInt(earned_money_key, value, when); }

}  // namespace Game
