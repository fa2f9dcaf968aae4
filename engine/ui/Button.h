#pragma once
#include "engine/Event.h"
#include "engine/ui/Selectable.h"

namespace Engine {

/// A clickable control: OnClick is raised for a press and a release on it while it is
/// interactable (its own switch and every canvas group above it).
class Button : public Selectable {
public:
    Event<> OnClick;

    void Click() override;
};

}  // namespace Engine
