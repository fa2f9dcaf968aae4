#pragma once
#include <glm/glm.hpp>
#include <map>
#include <memory>

#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/audio/SoundClip.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/UI/SettingsButtons.h"
#include "toolkit/UI/UIAnimation.h"

namespace QuickPrototyping::UI {

/// The gear button that opens and closes a settings panel with a cascade: the background
/// scales up while its direct children (the items) grow back to their sizes one after the
/// other; closing shrinks every active element from the last descendant back to the background
/// itself while the background scales down. A click during a transition stops it where it
/// stands and starts the other one from there.
///
/// Set it up on an inactive object, then activate it (creation reads the panel):
///
///     SimpleSettingsButton* gear = object->AddComponent<SimpleSettingsButton>();
///     gear->SetPanel(backgroundRt);
///     gear->SetGearAnimations(click, open, close);
///     gear->SetOpenSound(clip); gear->SetCloseSound(clip);
///     object->SetActive(true);   // the panel starts closed, without animation
///
/// The background and every element below an item should size by stretching to its parent:
/// only the items' own size deltas are restored when opening.
class SimpleSettingsButton : public Engine::Component {
public:
    struct Timing {
        float backgroundScaleUpDuration = 0.25f;
        Engine::Ease backgroundScaleUpEase = Engine::Ease::OutCirc;
        float backgroundScaleDownDuration = 0.25f;
        Engine::Ease backgroundScaleDownEase = Engine::Ease::OutCirc;
        float elementScaleDownDuration = 0.1f;
        Engine::Ease elementScaleDownEase = Engine::Ease::OutCirc;
        float elementScaleUpDuration = 0.1f;
        Engine::Ease elementScaleUpEase = Engine::Ease::OutCirc;
        /// Start-time step from one item to the next.
        float cascadeScaleUpDelay = 0.1f;
        float cascadeScaleDownDelay = 0.1f;
    };

    // Authored values; set before the object first becomes active.
    void SetPanel(Engine::RectTransform* backgroundRt) { _backgroundRt = backgroundRt; }
    /// Any of them may be null (no gear animation then).
    void SetGearAnimations(UITweenAnimation* click, UITweenAnimation* open, UITweenAnimation* close);
    void SetOpenSound(std::shared_ptr<Engine::SoundClip> clip, float volume = 1.0f, float pitch = 1.0f);
    void SetCloseSound(std::shared_ptr<Engine::SoundClip> clip, float volume = 1.0f, float pitch = 1.0f);
    Timing& GetTiming() { return _timing; }

    bool IsShown() const { return _isShown; }
    /// The open or close sequence started last.
    const Engine::Sequence& CascadeSequence() const { return _cascadeSequence; }

    void OnClick();
    /// Opens the panel; `immediate` jumps to the open state at once.
    void ShowAnimation(bool immediate);
    /// Closes the panel; `immediate` jumps to the closed state at once.
    void HideAnimation(bool immediate);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::RectTransform> _rt;
    Engine::Ref<Engine::Button> _button;
    bool _isShown = false;
    ClickSound _openSound;
    ClickSound _closeSound;
    Engine::Ref<UITweenAnimation> _gearClickAnimation;
    Engine::Ref<UITweenAnimation> _gearOpenAnimation;
    Engine::Ref<UITweenAnimation> _gearCloseAnimation;
    Engine::Ref<Engine::RectTransform> _backgroundRt;
    Timing _timing;
    std::map<const Engine::RectTransform*, glm::vec2> _startSizeDeltas;
    Engine::Sequence _cascadeSequence;
};

}  // namespace QuickPrototyping::UI
