#include "game/interface/EarningTextView.h"

#include "appcore/pools/Pool.h"
#include "engine/SceneObject.h"

namespace Game {
namespace {
// Seconds a label stays up before it goes back to its pool.
constexpr float kShowDuration = 1.0f;
}  // namespace

void EarningTextView::Show(Engine::Transform* posPivot, int earnCount, AppCore::Pool* pool) {
    _earnCount = earnCount;
    if (posPivot) GetTransform().SetPosition(posPivot->Position());
    StartRoutine(ReturnLater(Engine::Ref<AppCore::Pool>(pool)));
}

Engine::Routine EarningTextView::ReturnLater(Engine::Ref<AppCore::Pool> pool) {
    co_await Engine::WaitSeconds{kShowDuration};
    if (auto* p = pool.Get()) p->Return(&GetObject());
}

}  // namespace Game
