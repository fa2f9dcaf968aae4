#pragma once
#include "engine/Event.h"
#include "engine/ui/Selectable.h"

namespace Engine {

/// An on/off control: a click while interactable flips it; every change of the on state raises
/// OnValueChanged with the new state. The on-graphic is shown only while on.
class Toggle : public Selectable {
public:
    Event<bool> OnValueChanged;

    bool IsOn() const { return _isOn; }
    /// Raises OnValueChanged when the state changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    /// Shown (enabled) while on, hidden while off. Not owned.
    CanvasElement* Graphic() const { return _graphic.Get(); }
    void SetGraphic(CanvasElement* graphic);

    void Click() override;

private:
    void ShowGraphic();

    bool _isOn = true;
    Ref<CanvasElement> _graphic;
};

}  // namespace Engine
