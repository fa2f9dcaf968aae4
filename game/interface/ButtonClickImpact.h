#pragma once
#include <memory>

#include "engine/Component.h"

namespace Engine {
class SoundClip;
}

namespace Game {

/// Click feedback of the button on the same scene object: a medium haptic impact and the
/// button-click sound. Without a Button on its object it does nothing.
class ButtonClickImpact : public Engine::Component {
public:
    /// The impact, then the clip at volume 1 and pitch 1.
    void Play();

protected:
    void OnCreate() override;
    /// The clip this feedback plays; empty without an SFXManager.
    virtual std::shared_ptr<Engine::SoundClip> Clip() const;
};

}  // namespace Game
