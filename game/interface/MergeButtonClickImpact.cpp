/*
 * Supplies the merge-click sound from the sound manager, or no clip while there is no manager.
 */
#include "game/interface/MergeButtonClickImpact.h"

#include "appcore/audio/SFXManager.h"

namespace Game {

std::shared_ptr<Engine::SoundClip> MergeButtonClickImpact::Clip() const {
    SFXManager* sfx = SFXManager::Instance();
    return sfx ? sfx->MergeButtonClick() : nullptr;
}

}  // namespace Game
