#include "game/level/Shop.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

#include "engine/PreferenceStore.h"
#include "game/level/MoneyObserver.h"
#include "game/level/PrefsContainer.h"
#include "game/level/SaturatingInt.h"
#include "game/level/UpgradesSettings.h"

namespace Game {
namespace {
constexpr const char* kCurrentMaxSpeedKey = "current_max_speed";
constexpr const char* kSafeDistanceKey = "safe_distance_key";
constexpr int kIntMax = std::numeric_limits<int>::max();

// base followed by the decimal digits of level, in a buffer kept per thread: the climb reads
// these keys every frame, and a kept buffer spares a heap allocation per read.
const std::string& LevelKey(const char* base, int level) {
    thread_local std::string key;
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, level);
    key.assign(base);
    key.append(digits, ec == std::errc() ? end : digits);
    return key;
}
}  // namespace

Shop::Shop(Engine::PreferenceStore& store, MoneyObserver* wallet, PrefsContainer* progress)
    : _store(store), _wallet(wallet), _progress(progress) {}

void Shop::SetUpgradesSettings(const UpgradesSettings* tuning) { _tuning = tuning; }
const UpgradesSettings* Shop::Tuning() const { return _tuning.Get(); }

const char* Shop::CounterKey(PurchaseKind kind) {
    switch (kind) {
        case PurchaseKind::Climber: return "bought_climbers_level";
        case PurchaseKind::Merge: return "merge_level";
        case PurchaseKind::Speed: return "speed_level";
        case PurchaseKind::Stamina: return "stamina_level";
    }
    return "";
}

// Counters count purchases: a stored one below 0 reads 0, so a price never drops below its base.
int Shop::Count(PurchaseKind kind) const { return _range.ReadInt(_store, CounterKey(kind), 0, 0, kIntMax); }
void Shop::SetCount(PurchaseKind kind, int value) { _store.SetInt(CounterKey(kind), value); }

int Shop::Price(PurchaseKind kind) const {
    const UpgradesSettings* tuning = Tuning();
    if (!tuning) return 0;
    return SaturatingMultiplyAdd(tuning->BaseCost(kind), tuning->ExtraCostPerLvl(kind), Count(kind));
}

bool Shop::CanAfford(PurchaseKind kind) const {
    if (!_wallet || !Tuning()) return false;
    const int price = Price(kind);
    return price >= 0 && price <= _wallet->Money();
}

bool Shop::TryBuy(PurchaseKind kind, const std::function<void()>& apply) {
    if (!_wallet || !Tuning()) return false;
    // Money, counter and effect (the board's places, the bought speed) reach the file together.
    Engine::PreferenceStore::Transaction purchase(_store);
    if (!_wallet->TryTakeMoney(Price(kind))) return false;
    SetCount(kind, SaturatingAdd(Count(kind), 1));
    switch (kind) {
        case PurchaseKind::Speed: IncreaseMaxSpeed(SavedLevel()); break;
        case PurchaseKind::Stamina: IncreseSafeDistance(SavedLevel()); break;
        case PurchaseKind::Climber:
        case PurchaseKind::Merge:
            if (apply) apply();
            break;
    }
    return true;
}

int Shop::SavedLevel() const { return _progress ? _progress->Level() : 0; }

// Purchases only add to the bought speed, so a stored one below the base speed (or not a
// number) is damage and reads the base speed; one past the cap reads the cap.
float Shop::GetCurrentMaxSpeed(int level) const {
    const UpgradesSettings* tuning = Tuning();
    const float base = tuning ? tuning->BaseSpeed() : 0.0f;
    const float cap = std::max(UpgradesSettings::kMaxSpeed, base);
    return _range.ReadFloat(_store, LevelKey(kCurrentMaxSpeedKey, level), base, base, cap, base);
}
float Shop::GetCurrentMaxSpeed() const { return GetCurrentMaxSpeed(SavedLevel()); }

void Shop::IncreaseMaxSpeed(int level) {
    const UpgradesSettings* tuning = Tuning();
    if (!tuning) return;
    const float cap = std::max(UpgradesSettings::kMaxSpeed, tuning->BaseSpeed());
    const float speed = std::min(GetCurrentMaxSpeed(level) + tuning->ExtraSpeedPerUpgrade(), cap);
    _store.SetFloat(LevelKey(kCurrentMaxSpeedKey, level), speed);
}

float Shop::GetSafeDistance(int level) const {
    return _range.ReadFloat(_store, LevelKey(kSafeDistanceKey, level), 0.0f, 0.0f, UpgradesSettings::kMaxSafeDistance,
                            0.0f);
}
float Shop::GetSafeDistance() const { return GetSafeDistance(SavedLevel()); }

void Shop::IncreseSafeDistance(int level) {
    const UpgradesSettings* tuning = Tuning();
    if (!tuning) return;
    const float distance =
        std::min(GetSafeDistance(level) + tuning->SafeDistanceByUpgrade(), UpgradesSettings::kMaxSafeDistance);
    _store.SetFloat(LevelKey(kSafeDistanceKey, level), distance);
}

}  // namespace Game
