#pragma once
#include <functional>

#include "engine/EngineObject.h"
#include "game/level/PurchaseKind.h"
#include "game/level/ValueRange.h"

namespace Engine {
class PreferenceStore;
}

namespace Game {

class MoneyObserver;
class PrefsContainer;
class UpgradesSettings;

/// Where purchases live: the four purchase counters ("bought_climbers_level", "merge_level",
/// "speed_level", "stamina_level"), their prices (base + step × count, from the upgrade tuning),
/// whether one is affordable, and the purchase itself, which pays the wallet, counts and applies
/// it as one save transaction. Also the bought maximum speed and safe distance, keyed by the
/// level number. The purchase buttons and the autoplayer both buy through it.
///
/// Holds nothing of its own: every value is read from the store when asked. The store, wallet
/// and progress must outlive it (the level context owns all of them).
class Shop {
public:
    Shop(Engine::PreferenceStore& store, MoneyObserver* wallet, PrefsContainer* progress);
    Shop(const Shop&) = delete;
    Shop& operator=(const Shop&) = delete;

    /// The upgrade tuning prices and steps come from; without one nothing can be bought.
    void SetUpgradesSettings(const UpgradesSettings* tuning);
    const UpgradesSettings* Tuning() const;

    /// Store key of a purchase counter.
    static const char* CounterKey(PurchaseKind kind);
    /// How many times this was bought (0 before the first); a stored count below 0 reads 0.
    int Count(PurchaseKind kind) const;
    void SetCount(PurchaseKind kind, int value);
    /// The next price: base + step × count, held at the 32-bit limit; 0 without tuning.
    int Price(PurchaseKind kind) const;
    /// The price is at most the balance (an exact balance suffices).
    bool CanAfford(PurchaseKind kind) const;
    /// Pays the price, adds 1 to the count and applies the purchase, as one save transaction
    /// (a kill leaves all of it or none). Speed and stamina apply to the saved level here;
    /// a climber or a merge applies through apply (the board's part). False, with nothing
    /// changed, when the wallet refuses or there is no tuning.
    bool TryBuy(PurchaseKind kind, const std::function<void()>& apply = {});

    /// Maximum climbing speed bought for a level, world units per second (the tuning's base
    /// speed before the first upgrade); the saved level when no level is given.
    float GetCurrentMaxSpeed(int level) const;
    float GetCurrentMaxSpeed() const;
    void IncreaseMaxSpeed(int level);
    /// Extra safe distance bought for a level, world units (0 before the first upgrade).
    float GetSafeDistance(int level) const;
    float GetSafeDistance() const;
    void IncreseSafeDistance(int level);

private:
    int SavedLevel() const;

    Engine::PreferenceStore& _store;
    MoneyObserver* _wallet;
    PrefsContainer* _progress;
    Engine::Ref<const UpgradesSettings> _tuning;
    ValueRange _range;
};

}  // namespace Game
