#pragma once
#include "engine/Component.h"
#include "engine/EngineObject.h"
#include "engine/Routine.h"

namespace AppCore {
class Pool;
}

namespace Game {

/// A pooled label that floats an earned amount up from a hold, then goes back to its pool.
class EarningTextView : public Engine::Component {
public:
    void Show(Engine::Transform* posPivot, int earnCount, AppCore::Pool* pool);
    int EarnCount() const { return _earnCount; }

private:
    Engine::Routine ReturnLater(Engine::Ref<AppCore::Pool> pool);
    int _earnCount = 0;
};

}  // namespace Game
