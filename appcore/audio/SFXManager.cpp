/*
 * Fills the sound holder's clips and settles which holder is the live one.
 */
#include "appcore/audio/SFXManager.h"

#include "appcore/audio/GameSounds.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"

namespace Game {

void SFXManager::UseBuiltInClips() {
    _buttonClick = GameSounds::ButtonClick();
    _mergeButtonClick = GameSounds::MergeButtonClick();
    _fallClip = GameSounds::FallClip();
}

void SFXManager::OnCreate() {
    // Returning early leaves _instance on the first holder, and the duplicate is never marked
    // persistent.
    if (SFXManager* live = _instance.Get(); live && live != this) {
        GetRuntime().Destroy(&GetObject());
        return;
    }
    _instance = this;
    GetObject().MarkPersistent();
}

}  // namespace Game
