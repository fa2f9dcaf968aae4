#include "game/level/PrefsContainer.h"

#include "engine/PreferenceStore.h"

namespace Game {

int PrefsContainer::Level() const { return _store.GetInt(level_key, 0); }
void PrefsContainer::SetLevel(int value) { _store.SetInt(level_key, value); }
bool PrefsContainer::TutorialComplete() const { return _store.GetInt(tutorial_complete_key, 0) == 1; }
void PrefsContainer::SetTutorialComplete(bool value) { _store.SetInt(tutorial_complete_key, value ? 1 : 0); }
float PrefsContainer::HighScore() const { return _store.GetFloat(high_score_key, 0.0f); }
void PrefsContainer::SetHighScore(float value) { _store.SetFloat(high_score_key, value); }
int PrefsContainer::EarnedMoney() const { return _store.GetInt(earned_money_key, 0); }
void PrefsContainer::SetEarnedMoney(int value) { _store.SetInt(earned_money_key, value); }

}  // namespace Game
