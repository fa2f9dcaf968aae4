#pragma once
#include <memory>

#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/StaticReset.h"
#include "engine/audio/SoundClip.h"

namespace Game {

/// Holds the game's three sound effects; authored into the first scene, reached through
/// Instance(). The first holder created wins and survives scene changes; a later one removes
/// its own scene object. Owned by its scene object.
class SFXManager : public Engine::Component {
public:
    /// The live holder, or nullptr when none has been created (or it was destroyed).
    /// Transient, do not store.
    static SFXManager* Instance() { return _instance.Get(); }

    /// Button click.
    const std::shared_ptr<Engine::SoundClip>& ButtonClick() const { return _buttonClick; }
    /// Merge button click.
    const std::shared_ptr<Engine::SoundClip>& MergeButtonClick() const { return _mergeButtonClick; }
    /// A climber falls off the rock.
    const std::shared_ptr<Engine::SoundClip>& FallClip() const { return _fallClip; }

    // Authoring only: the scene sets these when it builds the holder; game code never writes them.
    void SetButtonClick(std::shared_ptr<Engine::SoundClip> clip) { _buttonClick = std::move(clip); }
    void SetMergeButtonClick(std::shared_ptr<Engine::SoundClip> clip) { _mergeButtonClick = std::move(clip); }
    void SetFallClip(std::shared_ptr<Engine::SoundClip> clip) { _fallClip = std::move(clip); }
    /// Authoring only: fills all three with the game's own synthesized sounds (GameSounds).
    void UseBuiltInClips();

protected:
    void OnCreate() override;

private:
    static inline Engine::Ref<SFXManager> _instance;
    static inline Engine::StaticReset _resetInstance{_instance};

    std::shared_ptr<Engine::SoundClip> _buttonClick;
    std::shared_ptr<Engine::SoundClip> _mergeButtonClick;
    std::shared_ptr<Engine::SoundClip> _fallClip;
};

}  // namespace Game
