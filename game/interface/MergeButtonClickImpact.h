#pragma once
#include "game/interface/ButtonClickImpact.h"

namespace Game {

/// Click feedback of the merge button: the medium impact and the merge-click sound.
class MergeButtonClickImpact : public ButtonClickImpact {
protected:
    std::shared_ptr<Engine::SoundClip> Clip() const override;
};

}  // namespace Game
