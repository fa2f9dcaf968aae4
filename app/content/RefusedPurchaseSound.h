#pragma once
#include "engine/Component.h"

namespace Content {

/// On a purchase button: a press on it while it is disabled (the balance does not reach the
/// price, or the board is full) plays the refused-purchase sound. An enabled button's press is
/// a click and a purchase, which sound elsewhere. Added by GameSoundEvents.
class RefusedPurchaseSound : public Engine::Component {
protected:
    void OnPointerClick() override;
};

}  // namespace Content
