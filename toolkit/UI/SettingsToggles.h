#pragma once
#include <memory>
#include <utility>

#include "appcore/audio/AudioGroupManager.h"
#include "appcore/audio/IAudioGroup.h"
#include "appcore/vibration/VibroManager.h"
#include "appcore/vibration/VibroType.h"
#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/audio/SoundClip.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "toolkit/UI/AnimationTriggers.h"
#include "toolkit/UI/SettingsButtons.h"

namespace QuickPrototyping::UI {

// Every toggle below takes the Toggle of its own object on creation and acts on a click only
// while that toggle is enabled and interactable. The toggle control handles the click first
// (it flips its own state), then these components.

/// Shows and flips the mute flag of an audio group: on = not muted. The group's settings are
/// persisted by the audio settings service, so the toggle shows the stored flag after a relaunch.
class AudioGroupMuteToggle : public Engine::Component {
public:
    void OnCreate() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnPointerClick() override;

    void UpdateToggle();

protected:
    virtual void OnMuteChanged(bool mute);
    /// The group this toggle drives, read anew from the service every time.
    virtual AppCore::IAudioGroup* GroupOf(AppCore::IAudioGroupManager& groups) const = 0;
    AppCore::IAudioGroup* Group() const;

    Engine::Ref<Engine::Toggle> _toggle;

private:
    // The service whose group it listens to, to stop listening only while that still lives.
    Engine::Ref<AppCore::AudioGroupManager> _listenedTo;
};

/// Mutes and unmutes the music.
class MusicToggle : public AudioGroupMuteToggle {
protected:
    AppCore::IAudioGroup* GroupOf(AppCore::IAudioGroupManager& groups) const override;
};

/// Mutes and unmutes the sound effects (the default group).
class SoundToggle : public AudioGroupMuteToggle {
protected:
    AppCore::IAudioGroup* GroupOf(AppCore::IAudioGroupManager& groups) const override;
};

/// Shows and flips the haptics switch (stored by the haptics service).
class VibrationToggle : public Engine::Component {
public:
    void OnCreate() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnPointerClick() override;

    void UpdateToggle();

protected:
    virtual void OnVibroEnabled(bool enabled);

    Engine::Ref<Engine::Toggle> _toggle;

private:
    Engine::Ref<AppCore::VibroManager> _listenedTo;
};

/// Plays a sound on a click.
class SfxToggle : public Engine::Component {
public:
    void SetClip(std::shared_ptr<Engine::SoundClip> clip, float volume = 1.0f, float pitch = 1.0f) {
        _sound = {std::move(clip), volume, pitch};
    }
    void OnCreate() override;
    void OnPointerClick() override;

private:
    Engine::Ref<Engine::Toggle> _toggle;
    ClickSound _sound;
};

/// Gives a haptic pulse on a click.
class VibroToggle : public BaseAnimationTrigger {
public:
    void SetVibroType(AppCore::VibroType type) { _vibroType = type; }
    void OnCreate() override;
    void OnPointerClick() override;

private:
    Engine::Ref<Engine::Toggle> _toggle;
    AppCore::VibroType _vibroType = AppCore::VibroType::ImpactMedium;
};

/// Swaps an image between an on and an off sprite with its toggle's state.
class ImageToggle : public Engine::Component {
public:
    /// The image to swap; the one on its own object when none is set before creation.
    void SetTargetImage(Engine::Image* image) { _targetImage = image; }
    /// Sprites are owned by the atlas.
    void SetSprites(const Engine::Sprite* onSprite, const Engine::Sprite* offSprite) {
        _onSprite = onSprite;
        _offSprite = offSprite;
    }

    void OnCreate() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    void UpdateSprite();

protected:
    virtual void OnValueChanged(bool value);

private:
    Engine::Ref<Engine::Toggle> _toggle;
    Engine::Ref<Engine::Image> _targetImage;
    const Engine::Sprite* _onSprite = nullptr;
    const Engine::Sprite* _offSprite = nullptr;
};

}  // namespace QuickPrototyping::UI
