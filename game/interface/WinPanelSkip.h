#pragma once
#include "engine/Component.h"

namespace Game {

/// On the win panel (and the clouds that come before it): a tap there once the leader has
/// planted the flag skips the rest of the finish to the win panel and its count-up (see
/// ClimbFeedback::SkipToWinPanel, found on the interface above it).
class WinPanelSkip : public Engine::Component {
protected:
    void OnPointerClick() override;
};

}  // namespace Game
