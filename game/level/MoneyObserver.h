#pragma once
#include "engine/Event.h"
#include "game/level/ValueRange.h"

namespace Engine {
class PreferenceStore;
enum class PrefWrite;
}

namespace Game {

/// The player's wallet: one 32-bit balance under the store key "Money", never cached. Made by
/// LevelManager, one per scene load.
class MoneyObserver {
public:
    explicit MoneyObserver(Engine::PreferenceStore& store) : _store(store) {}
    MoneyObserver(const MoneyObserver&) = delete;
    MoneyObserver& operator=(const MoneyObserver&) = delete;

    /// The balance as stored (0 when missing); a stored balance below 0 reads 0 (warned once).
    int Money() const;

    /// Adds count (held at the 32-bit limits), then raises OnMoneyAdd(count) and
    /// OnMoneyCountChanged. Coins come with every hold: the balance reaches the file with the
    /// store's next batch (within about a second), not with every coin.
    void AddMoney(int count);
    /// Pays count when the balance allows it: OnMoneyTaken then OnMoneyCountChanged, true.
    /// Otherwise OnFailedTakeMoney only, false, balance untouched. A negative count (a broken
    /// price) is refused with a warning and no event: paying must never raise the balance.
    bool TryTakeMoney(int count);

    Engine::Event<> OnMoneyCountChanged;
    Engine::Event<int> OnMoneyAdd;
    Engine::Event<> OnMoneyTaken;
    Engine::Event<> OnFailedTakeMoney;

private:
    void SetMoney(int value, Engine::PrefWrite when);
    Engine::PreferenceStore& _store;
    ValueRange _range;
};

}  // namespace Game
