/*
 * Runs a tween from zero to an amount and writes each step into a text in compact form. Starting a
 * new count or destroying the component first stops the running one, so two counts never write to
 * the same text.
 */
#include "game/interface/EarnedMoneyView.h"

#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/interface/IntExtensions.h"
#include "game/level/SaturatingInt.h"
#include "toolkit/TweenExtensions.h"

namespace Game {

void EarnedMoneyView::SetEarndeDisplay(Engine::Text* text) { _earndeDisplay = text; }

void EarnedMoneyView::OnCreate() {
    if (!_earndeDisplay) _earndeDisplay = GetObject().GetComponentInChildren<Engine::Text>(true);
}

void EarnedMoneyView::OnDestroy() { QuickPrototyping::TweenExtensions::KillIfActiveAndPlaying(_animTween, false); }

void EarnedMoneyView::AnimateTo(int earned) {
    QuickPrototyping::TweenExtensions::KillIfActiveAndPlaying(_animTween, false);
    Engine::Ref<Engine::Text> ref(_earndeDisplay);
    auto show = [ref](int value) {
        if (auto* text = ref.Get()) text->SetText(IntExtensions::ToStringWithAbbreviations(value));
    };
    // The largest int, 2,147,483,647, becomes 2,147,483,648 as a float, which no longer fits an
    // int, so steps go through SaturatingTruncate instead of a plain cast.
    _animTween = Engine::Tween::Value(this, 0.0f, static_cast<float>(earned), _duration,
                                      [show](float v) { show(SaturatingTruncate(v)); })
                     // A float cannot hold every large amount: the count ends on the exact one.
                     .OnComplete([show, earned] { show(earned); });
}

}  // namespace Game
