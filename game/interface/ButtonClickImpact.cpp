/*
 * Subscribes to the click of a Button on the same object and answers with a vibration followed by
 * a sound.
 */
#include "game/interface/ButtonClickImpact.h"

#include "appcore/audio/AudioClipExtensions.h"
#include "appcore/audio/SFXManager.h"
#include "appcore/vibration/VibroManager.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"

namespace Game {

void ButtonClickImpact::OnCreate() {
    if (auto* button = GetObject().GetComponent<Engine::Button>()) button->OnClick.Add(this, [this] { Play(); });
}

std::shared_ptr<Engine::SoundClip> ButtonClickImpact::Clip() const {
    SFXManager* sfx = SFXManager::Instance();
    // Being virtual, this lets a derived class change the sound while Play keeps the same
    // vibration.
    return sfx ? sfx->ButtonClick() : nullptr;
}

void ButtonClickImpact::Play() {
    AppCore::VibroManager::Instance()->Call(AppCore::VibroType::ImpactMedium);
    AudioClipExtensions::Play(Clip(), 1.0f, 1.0f);
}

}  // namespace Game
