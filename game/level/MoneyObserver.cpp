#include "game/level/MoneyObserver.h"

#include "engine/PreferenceStore.h"
#include "game/level/SaturatingInt.h"

namespace Game {
namespace {
constexpr const char* kMoneyKey = "Money";
}

int MoneyObserver::Money() const { return _store.GetInt(kMoneyKey, 0); }
void MoneyObserver::SetMoney(int value) { _store.SetInt(kMoneyKey, value); }

void MoneyObserver::AddMoney(int count) {
    SetMoney(SaturatingAdd(Money(), count));
    OnMoneyAdd.Raise(count);
    OnMoneyCountChanged.Raise();
}

bool MoneyObserver::TryTakeMoney(int count) {
    if (Money() < count) {
        OnFailedTakeMoney.Raise();
        return false;
    }
    // Saturating too: a negative amount must not wrap a large balance round.
    SetMoney(SaturateToInt(std::int64_t{Money()} - count));
    OnMoneyTaken.Raise();
    OnMoneyCountChanged.Raise();
    return true;
}

}  // namespace Game
