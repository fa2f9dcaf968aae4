/*
 * Shows the wallet's balance and reacts to its two events, which Start subscribes to after writing
 * the first value. A change punches the icon and rewrites the text; a refused payment pulses and
 * flashes the text. Each effect has its own tween field, killed before a restart and on
 * destruction.
 */
#include "game/interface/MoneyCountView.h"

#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/interface/IntExtensions.h"
#include "game/level/LevelContext.h"
#include "toolkit/TweenExtensions.h"

namespace Game {

using QuickPrototyping::TweenExtensions;

void MoneyCountView::SetCountDisplay(Engine::Text* text) { _countDisplay = text; }

Game::MoneyObserver* MoneyCountView::_moneyObserver() const {
    LevelContext* level = Context();
    return level ? &level->MoneyObserver() : nullptr;
}

void MoneyCountView::OnCreate() {
    if (!_countDisplay) _countDisplay = GetObject().GetComponentInChildren<Engine::Text>(true);
}

void MoneyCountView::Start() {
    // Taken once, before a flash can tint the text: every warning starts from this colour, and
    // reading it in mid-flash would keep a mixture as the default.
    if (auto* text = _countDisplay.Get()) _bgDefaultColor = text->Color();
    UpdateCountDisplay();
    if (Game::MoneyObserver* wallet = _moneyObserver()) {
        wallet->OnMoneyCountChanged.Add(this, &MoneyCountView::OnCountChanged);
        wallet->OnFailedTakeMoney.Add(this, &MoneyCountView::NoEnoughMoneyWarning);
    }
}

void MoneyCountView::OnDestroy() {
    TweenExtensions::KillIfActiveAndPlaying(_iconScaleTweener, false);
    TweenExtensions::KillIfActiveAndPlaying(_bgColorTweener, false);
}

void MoneyCountView::UpdateCountDisplay() {
    Game::MoneyObserver* wallet = _moneyObserver();
    if (auto* text = _countDisplay.Get(); text && wallet)
        text->SetText(IntExtensions::ToStringWithAbbreviations(wallet->Money()));
}

void MoneyCountView::OnCountChanged() {
    TweenExtensions::KillIfActiveAndPlaying(_iconScaleTweener, false);
    // Two yoyo loops of 0.1 s shrink the icon to 0.85 and bring it back. Starting from 1 keeps a
    // punch that interrupts another from beginning at a shrunken size.
    if (auto* icon = _moneyIcon.Get())
        _iconScaleTweener = Engine::Tween::Scale(icon->GetTransform(), 0.85f, 0.1f)
                                .From(1.0f)
                                .SetEase(Engine::Ease::Linear)
                                .SetLoops(2, Engine::LoopType::Yoyo);
    UpdateCountDisplay();
}

void MoneyCountView::NoEnoughMoneyWarning() {
    TweenExtensions::KillIfActiveAndPlaying(_bgColorTweener, false);
    Engine::Text* text = _countDisplay.Get();
    if (!text) return;
    _bgColorTweener = Engine::Sequence::Create();
    _bgColorTweener.Append(Engine::Tween::Scale(text->GetTransform(), 1.2f, 0.1f).From(1.0f).SetLoops(2, Engine::LoopType::Yoyo));
    // A quarter of the pulse per flash, four flashes: default, warning, default, warning, default.
    const float flash = _bgColorTweener.Duration() * 0.25f;
    // The tween may outlive the text, so its callbacks go through a reference they can check.
    Engine::Ref<Engine::Text> ref(text);
    Engine::Tween color = Engine::Tween::To(
        text, [ref] { return ref ? ref->Color() : glm::vec4(0.0f); },
        [ref](glm::vec4 c) {
            if (auto* t = ref.Get()) t->SetColor(c);
        },
        _noMoneyWarningColor, flash);
    // An even number of loops ends on the default colour. With a pulse of 2 x 0.1 s, each flash
    // lasts 0.05 s.
    color.From(_bgDefaultColor).SetLoops(4, Engine::LoopType::Yoyo);
    // Inserted at 0 to run alongside the pulse; appending would play it afterwards.
    _bgColorTweener.Insert(0.0f, color);
    _bgColorTweener.SetTarget(&text->GetObject());
}

}  // namespace Game
