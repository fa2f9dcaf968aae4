#pragma once
#include <string_view>

#include "appcore/input/IInputController.h"
#include "appcore/settings/Service.h"

namespace AppCore {

/// The pointer service. On creation it turns multi-touch off; every frame it turns the primary
/// pointer into touched, hold and released events.
class InputController final : public Service<InputController, IInputController> {
public:
    static constexpr std::string_view ServiceName = "InputController";

    AppCore::MouseData MouseData() const override { return _mouseData; }

    void Update() override;

protected:
    void OnServiceCreate() override;

private:
    AppCore::MouseData _mouseData;
};

}  // namespace AppCore
