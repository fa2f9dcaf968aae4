/*
 * Turns a click on a disabled button into the refused-purchase sound, and does nothing without a
 * button component or a GameAudio instance.
 */
#include "app/content/RefusedPurchaseSound.h"

#include "app/content/GameAudio.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"

namespace Content {

void RefusedPurchaseSound::OnPointerClick() {
    auto* button = GetObject().GetComponent<Engine::Button>();
    if (!button || button->IsInteractable()) return;
    if (GameAudio* audio = GameAudio::Instance()) audio->PlayRefusedPurchase();
}

}  // namespace Content
