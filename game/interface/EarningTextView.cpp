/*
 * Shows an earned amount at a projected world point, then moves it up and fades it in one
 * sequence. Show activates and places the object before it starts the animation, because the rise
 * is measured from the position at that moment. The sequence's completion hands the object back to
 * the pool and deactivates it.
 */
#include "game/interface/EarningTextView.h"

#include "appcore/pools/Pool.h"
#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/interface/IntExtensions.h"
#include "toolkit/TweenExtensions.h"

namespace Game {

void EarningTextView::SetTextDisplay(Engine::Text* text) { _textDisplay = text; }

void EarningTextView::OnCreate() {
    _rectTransform = &Engine::RectTransform::On(GetObject());
    if (!_textDisplay) _textDisplay = GetObject().GetComponentInChildren<Engine::Text>(true);
    // Kept from creation because each finished fade leaves the text at alpha zero.
    if (auto* text = _textDisplay.Get()) _textColor = text->Color();
}

void EarningTextView::OnDestroy() { QuickPrototyping::TweenExtensions::KillIfActiveAndPlaying(_animSequence, false); }

namespace {
// Shared by all labels and raised before use, so the first show gets 1 and 0 means never shown.
unsigned long long g_showSerial = 0;
}

void EarningTextView::Show(Engine::Transform* posPivot, int earnCount, AppCore::Pool* pool) {
    _earnCount = earnCount;
    _showSerial = ++g_showSerial;
    GetObject().SetActive(true);
    SetPosition(posPivot);
    if (auto* text = _textDisplay.Get()) text->SetText(IntExtensions::ToStringWithAbbreviations(earnCount) + "$");
    ShowAnimation(pool);
}

void EarningTextView::SetPosition(Engine::Transform* target) {
    Engine::Camera* camera = Engine::Camera::Main();
    // Without a target or main camera the label keeps its old position, and Show still animates it
    // from there.
    if (!target || !camera) return;
    const glm::vec3 s = camera->WorldToScreenPoint(target->Position());
    // The interface is drawn in screen space: its world units are screen pixels.
    GetTransform().SetPosition({s.x, s.y, 0.0f});
}

void EarningTextView::ShowAnimation(AppCore::Pool* pool) {
    QuickPrototyping::TweenExtensions::KillIfActiveAndPlaying(_animSequence, false);
    Engine::Transform& t = GetTransform();
    const glm::vec3 start = t.LocalPosition();
    // With the default height of 150, a label starting at local y 200 ends at 350.
    _riseEnd = start + glm::vec3(0.0f, _animMoveHeight, 0.0f);
    _animSequence = Engine::Sequence::Create();
    _animSequence.Append(Engine::Tween::LocalMove(t, _riseEnd, _animDuration));
    if (Engine::Text* text = _textDisplay.Get()) {
        Engine::Ref<Engine::Text> ref(text);
        // The fade takes its length from the sequence, which holds just the move so far, so both
        // end together. It must therefore be created after the move is appended.
        Engine::Tween fade = Engine::Tween::ToAlpha(
            text, [ref] { return ref ? ref->Color() : glm::vec4(0.0f); },
            [ref](glm::vec4 c) {
                if (auto* x = ref.Get()) x->SetColor(c);
            },
            0.0f, _animSequence.Duration());
        // From the creation colour, so a reused label is fully visible again.
        text->SetColor(_textColor);
        fade.From(_textColor.a);
        _animSequence.Insert(0.0f, fade);
    }
    Engine::Ref<AppCore::Pool> poolRef(pool);
    Engine::Ref<Engine::SceneObject> self(&GetObject());
    _animSequence.SetTarget(&GetObject());
    // Pool and object are held as references and checked here, since either may be gone when the
    // sequence ends.
    _animSequence.OnComplete([poolRef, self] {
        Engine::SceneObject* object = self.Get();
        if (!object) return;
        if (auto* p = poolRef.Get()) p->Return(object);
        object->SetActive(false);
    });
}

}  // namespace Game
