/*
 * Opens and closes a settings panel by building one tween sequence per transition. Creation
 * records the items' sizes and then closes the panel at once; after that a click flips the shown
 * flag, plays the gear animation and runs ShowAnimation or HideAnimation. Both share
 * `_cascadeSequence`: they kill the one still playing before replacing it, so two transitions
 * never drive the same sizes together. Neither changes `_isShown`, which OnCreate and OnClick set
 * themselves.
 */
#include "toolkit/UI/SimpleSettingsButton.h"

#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "toolkit/TweenExtensions.h"
#include "toolkit/UI/SettingsButtons.h"

namespace QuickPrototyping::UI {
namespace {

// Takes only the end size; the start is read from the rect through the getter, so a transition
// that was cut short continues from the size it had reached.
Engine::Tween SizeDeltaTo(Engine::RectTransform& rt, glm::vec2 end, float duration, Engine::Ease ease) {
    Engine::RectTransform* p = &rt;
    // The handle is linked to rt, so the getter and setter never outlive it.
    return Engine::Tween::To(
               Engine::Ref<Engine::EngineObject>(p), [p] { return p->SizeDelta(); },
               [p](glm::vec2 v) { p->SetSizeDelta(v); }, end, duration)
        .SetEase(ease);
}

void WarnNoRect(const Engine::SceneObject& o) {
    Engine::Log::Warning("Settings panel element '" + o.Name() + "' has no RectTransform; it is not animated");
}

// The object and its active descendants, depth first, the object itself first.
void CollectActive(Engine::SceneObject& o, std::vector<Engine::SceneObject*>& out) {
    // Parents go in before their children, so walking the list backwards in HideAnimation reaches
    // each element before its parent.
    out.push_back(&o);
    for (size_t i = 0; i < o.ChildCount(); ++i) {
        Engine::SceneObject& c = o.Child(i);
        if (c.IsAlive() && c.ActiveInHierarchy()) CollectActive(c, out);
    }
}

void StopAnimation(const Engine::Ref<UITweenAnimation>& a) {
    if (UITweenAnimation* p = a.Get()) p->Stop();
}
void PlayAnimation(const Engine::Ref<UITweenAnimation>& a) {
    if (UITweenAnimation* p = a.Get()) p->Play();
}

}  // namespace

void SimpleSettingsButton::SetGearAnimations(UITweenAnimation* click, UITweenAnimation* open,
                                             UITweenAnimation* close) {
    _gearClickAnimation = click;
    _gearOpenAnimation = open;
    _gearCloseAnimation = close;
}

void SimpleSettingsButton::SetOpenSound(std::shared_ptr<Engine::SoundClip> clip, float volume, float pitch) {
    _openSound = {std::move(clip), volume, pitch};
}

void SimpleSettingsButton::SetCloseSound(std::shared_ptr<Engine::SoundClip> clip, float volume, float pitch) {
    _closeSound = {std::move(clip), volume, pitch};
}

void SimpleSettingsButton::OnCreate() {
    _rt = GetComponent<Engine::RectTransform>();
    _button = GetComponent<Engine::Button>();
    // These sizes must be recorded before the HideAnimation call below shrinks the items to zero;
    // ShowAnimation has no other source for them.
    _startSizeDeltas.clear();
    if (Engine::RectTransform* bg = _backgroundRt.Get()) {
        Engine::SceneObject& panel = bg->GetObject();
        for (size_t i = 0; i < panel.ChildCount(); ++i) {
            Engine::SceneObject& child = panel.Child(i);
            if (auto* rt = child.GetComponent<Engine::RectTransform>())
                _startSizeDeltas[rt] = rt->SizeDelta();
            else
                WarnNoRect(child);
        }
    } else {
        Engine::Log::Warning("SimpleSettingsButton on '" + GetObject().Name() + "' has no panel to open");
    }
    HideAnimation(true);
    _isShown = false;
}

void SimpleSettingsButton::OnEnable() {
    if (Engine::Button* b = _button.Get()) b->OnClick.Add(this, &SimpleSettingsButton::OnClick);
}

void SimpleSettingsButton::OnDisable() {
    if (Engine::Button* b = _button.Get()) b->OnClick.Remove(this, &SimpleSettingsButton::OnClick);
    TweenExtensions::KillIfActiveAndPlaying(_cascadeSequence, false);
}

// A sequence paused by hand would otherwise outlive the button.
void SimpleSettingsButton::OnDestroy() { _cascadeSequence.Kill(); }

void SimpleSettingsButton::OnClick() {
    // Flipped first because the choice of animation and of sound below reads the new state.
    // IsShown() therefore reports the target of a transition from its first moment, not from its
    // end.
    _isShown = !_isShown;
    PlayAnimation(_gearClickAnimation);
    if (_isShown)
        ShowAnimation(false);
    else
        HideAnimation(false);
    const ClickSound& sound = _isShown ? _openSound : _closeSound;
    // A volume of zero or a missing clip skips the call, so no stream is asked for.
    if (sound.volume > 0.0f && sound.clip) sound.Play();
}

void SimpleSettingsButton::ShowAnimation(bool immediate) {
    // Killed without completing, so the panel stays at the sizes reached instead of jumping to the
    // end of the old transition.
    TweenExtensions::KillIfActiveAndPlaying(_cascadeSequence, false);
    _cascadeSequence = Engine::Sequence::Create();
    StopAnimation(_gearCloseAnimation);
    PlayAnimation(_gearOpenAnimation);
    if (Engine::RectTransform* bg = _backgroundRt.Get()) {
        _cascadeSequence.Insert(0.0f, Engine::Tween::Scale(bg->GetTransform(), glm::vec3(1.0f),
                                                           _timing.backgroundScaleUpDuration)
                                          .SetEase(_timing.backgroundScaleUpEase));
        Engine::SceneObject& panel = bg->GetObject();
        // Start time of the next item. With the default step and duration of 0.1, three items
        // start at 0, 0.1 and 0.2 and the last ends at 0.3. A child without a RectTransform takes
        // no slot, but one without a recorded size still does.
        float t = 0.0f;
        for (size_t i = 0; i < panel.ChildCount(); ++i) {
            auto* rt = panel.Child(i).GetComponent<Engine::RectTransform>();
            if (!rt) continue;
            // An item added after creation has no size to grow back to; it is left as it is.
            auto start = _startSizeDeltas.find(rt);
            if (start != _startSizeDeltas.end())
                _cascadeSequence.Insert(t, SizeDeltaTo(*rt, start->second, _timing.elementScaleUpDuration,
                                                       _timing.elementScaleUpEase));
            t += _timing.cascadeScaleUpDelay;
        }
    }
    if (immediate) {
        // Completing the sequence applies the final scale and sizes now, without waiting for
        // frames.
        TweenExtensions::KillIfActiveAndPlaying(_cascadeSequence, true);
        if (UITweenAnimation* open = _gearOpenAnimation.Get()) open->Complete();
    }
}

void SimpleSettingsButton::HideAnimation(bool immediate) {
    TweenExtensions::KillIfActiveAndPlaying(_cascadeSequence, false);
    _cascadeSequence = Engine::Sequence::Create();
    StopAnimation(_gearOpenAnimation);
    PlayAnimation(_gearCloseAnimation);
    if (Engine::RectTransform* bg = _backgroundRt.Get()) {
        std::vector<Engine::SceneObject*> elements;
        CollectActive(bg->GetObject(), elements);
        float t = 0.0f;
        // For a panel with items A and B, where A has a child C, the list is panel, A, C, B.
        // Reversed with the default step, B starts at 0, C at 0.1, A at 0.2 and the panel itself
        // at 0.3.
        for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
            auto* rt = (*it)->GetComponent<Engine::RectTransform>();
            if (!rt) {
                WarnNoRect(**it);
                continue;
            }
            _cascadeSequence.Insert(t, SizeDeltaTo(*rt, glm::vec2(0.0f), _timing.elementScaleDownDuration,
                                                   _timing.elementScaleDownEase));
            t += _timing.cascadeScaleDownDelay;
        }
        // Inserted at time 0, so the background scales down alongside the first shrinking element
        // although it is added last.
        _cascadeSequence.Insert(0.0f, Engine::Tween::Scale(bg->GetTransform(), glm::vec3(0.0f),
                                                           _timing.backgroundScaleDownDuration)
                                          .SetEase(_timing.backgroundScaleDownEase));
    }
    if (immediate) {
        TweenExtensions::KillIfActiveAndPlaying(_cascadeSequence, true);
        StopAnimation(_gearCloseAnimation);
    }
}

}  // namespace QuickPrototyping::UI
