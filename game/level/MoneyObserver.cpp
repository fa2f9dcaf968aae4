#include "game/level/MoneyObserver.h"

#include <algorithm>
#include <limits>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "game/level/SaturatingInt.h"

namespace Game {
namespace {
constexpr const char* kMoneyKey = "Money";
}

// A balance below 0 cannot be earned or paid into: it comes from a hand-edited or damaged save.
int MoneyObserver::Money() const { return _range.ReadInt(_store, kMoneyKey, 0, 0, std::numeric_limits<int>::max()); }
void MoneyObserver::SetMoney(int value, Engine::PrefWrite when) { _store.SetInt(kMoneyKey, value, when); }

void MoneyObserver::AddMoney(int count) {
    // A negative amount (never passed by the game) cannot take the balance below 0.
    SetMoney(std::max(0, SaturatingAdd(Money(), count)), Engine::PrefWrite::Coalesced);
    OnMoneyAdd.Raise(count);
    OnMoneyCountChanged.Raise();
}

bool MoneyObserver::TryTakeMoney(int count) {
    if (count < 0) {
        Engine::Log::Warning("MoneyObserver: refused a payment of " + std::to_string(count));
        return false;
    }
    if (Money() < count) {
        OnFailedTakeMoney.Raise();
        return false;
    }
    // Saturating too: a negative amount must not wrap a large balance round.
    SetMoney(SaturateToInt(std::int64_t{Money()} - count), Engine::PrefWrite::Now);
    OnMoneyTaken.Raise();
    OnMoneyCountChanged.Raise();
    return true;
}

}  // namespace Game
