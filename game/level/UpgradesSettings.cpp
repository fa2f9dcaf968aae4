/*
 * Loads the upgrade tuning, holds it in range and gives access to the saved purchase values.
 * ReadJson fills the fields in place and then has Validate replace what lies out of range. The
 * saved counters, speeds and distances are not kept here: each call builds a short-lived Shop over
 * the current runtime's save, so these calls need a runtime. Prices and upgrade steps depend on
 * both sides, so the shop is handed this tuning before it is asked.
 */
#include "game/level/UpgradesSettings.h"

#include <nlohmann/json.hpp>

#include "engine/JsonFields.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "game/level/Shop.h"
#include "game/level/ValueRange.h"

namespace Game {
namespace {
// Our ranges (the tuning leaves them open): prices and steps are amounts of money, so never
// below 0; speeds in world units per second, a bought speed never past kMaxSpeed (higher wins a
// level in a frame); distances in world units; the tiredness constants are rates per second.
constexpr int kMaxCost = 1'000'000'000;
// Lower limit for baseSpeed only; the step per upgrade may be 0, since the base speed alone still
// moves a climber.
constexpr float kMinBaseSpeed = 0.01f;
// Shared upper limit of the four tiredness fields that are not the exponent.
constexpr float kMaxRate = 1000.0f;
constexpr float kMaxExponent = 10.0f;
// Leads each range warning, as in "UpgradesSettings: speedBaseCost is -5, out of range; using 0".
constexpr const char* kOwner = "UpgradesSettings";
}  // namespace

// The stored properties are the shop's, over the runtime's save (kept for the callers that
// reach them through the tuning).
Shop UpgradesSettings::StoredShop() const { return Shop(Engine::Runtime::Current().Prefs(), nullptr, nullptr); }

// With the default tuning and two climbers bought, the price is 100 + 250 × 2 = 600.
int UpgradesSettings::CurrentClimbersPrice() const { return Priced(PurchaseKind::Climber); }
int UpgradesSettings::CurrentMergePrice() const { return Priced(PurchaseKind::Merge); }
int UpgradesSettings::CurrentSpeedPrice() const { return Priced(PurchaseKind::Speed); }
int UpgradesSettings::CurrentStaminaPrice() const { return Priced(PurchaseKind::Stamina); }
// The shop joins the saved count to this object's price curve. It has no wallet or progress, so it
// serves for reading prices and not for buying.
int UpgradesSettings::Priced(PurchaseKind kind) const {
    Shop shop = StoredShop();
    // Without this the shop has no tuning and the price would read 0.
    shop.SetUpgradesSettings(this);
    return shop.Price(kind);
}

// The tuning is needed even for a plain read: before a level's first upgrade the answer is the
// base speed, which is not in the save.
float UpgradesSettings::GetCurrentMaxSpeed(int currentLvl) const {
    Shop shop = StoredShop();
    shop.SetUpgradesSettings(this);
    return shop.GetCurrentMaxSpeed(currentLvl);
}
// Const is left off although no field here changes: the call alters the save, where the shop keeps
// the bought speed under the level number.
void UpgradesSettings::IncreaseMaxSpeed(int currentLvl) {
    Shop shop = StoredShop();
    shop.SetUpgradesSettings(this);
    shop.IncreaseMaxSpeed(currentLvl);
}
// No tuning is handed over, because the value before the first upgrade is 0 and not a tuned
// number.
float UpgradesSettings::GetSafeDistance(int currentLevel) const { return StoredShop().GetSafeDistance(currentLevel); }
void UpgradesSettings::IncreseSafeDistance(int currentLevel) {
    Shop shop = StoredShop();
    // The length of the step, SafeDistanceByUpgrade, comes from this tuning.
    shop.SetUpgradesSettings(this);
    shop.IncreseSafeDistance(currentLevel);
}

int UpgradesSettings::ClimbersLevel() const { return StoredShop().Count(PurchaseKind::Climber); }
// Sets the saved count directly, with no payment. The climber price follows at its next reading,
// since it is worked out from this count each time.
void UpgradesSettings::SetClimbersLevel(int value) { StoredShop().SetCount(PurchaseKind::Climber, value); }
int UpgradesSettings::MergeLevel() const { return StoredShop().Count(PurchaseKind::Merge); }
void UpgradesSettings::SetMergeLevel(int value) { StoredShop().SetCount(PurchaseKind::Merge, value); }
int UpgradesSettings::SpeedLevel() const { return StoredShop().Count(PurchaseKind::Speed); }
void UpgradesSettings::SetSpeedLevel(int value) { StoredShop().SetCount(PurchaseKind::Speed, value); }
int UpgradesSettings::StaminaLevel() const { return StoredShop().Count(PurchaseKind::Stamina); }
void UpgradesSettings::SetStaminaLevel(int value) { StoredShop().SetCount(PurchaseKind::Stamina, value); }

// First price of the curve, before the count adds anything. A kind outside the four cases gives 0.
int UpgradesSettings::BaseCost(PurchaseKind kind) const {
    switch (kind) {
        case PurchaseKind::Climber: return _climbersBaseCost;
        case PurchaseKind::Merge: return _mergeBaseCost;
        case PurchaseKind::Speed: return _speedBaseCost;
        case PurchaseKind::Stamina: return _staminaBaseCost;
    }
    return 0;
}

// Must cover the same kinds as BaseCost: a kind missing from one switch would get half a price
// curve, with 0 for the other half.
int UpgradesSettings::ExtraCostPerLvl(PurchaseKind kind) const {
    switch (kind) {
        case PurchaseKind::Climber: return _climbersExtraCostPerLvl;
        case PurchaseKind::Merge: return _mergeExtraCostPerLvl;
        case PurchaseKind::Speed: return _speedExtraCostPerLvl;
        case PurchaseKind::Stamina: return _staminaExtraCostPerLvl;
    }
    return 0;
}

// Reads straight into the members, so a failure part-way can leave earlier fields changed; the
// exception then skips Validate.
void UpgradesSettings::ReadJson(const nlohmann::json& json) {
    nlohmann::json& node = const_cast<nlohmann::json&>(json);  // read mode never writes
    // Lenient reading lets a file name only the fields it changes; the others keep the values they
    // had before the call.
    Engine::JsonFields f(node, Engine::JsonFields::Mode::ReadLenient);
    try {
        f.Field("climbersBaseCost", _climbersBaseCost);
        f.Field("climbersExtraCostPerLvl", _climbersExtraCostPerLvl);
        f.Field("mergeBaseCost", _mergeBaseCost);
        f.Field("mergeExtraCostPerLvl", _mergeExtraCostPerLvl);
        f.Field("baseSpeed", _baseSpeed);
        f.Field("extraSpeedPerUpgrade", _extraSpeedPerUpgrade);
        f.Field("speedBaseCost", _speedBaseCost);
        f.Field("speedExtraCostPerLvl", _speedExtraCostPerLvl);
        f.Field("TirednessReduce", _tirednessReduce);
        f.Field("TirednessExponentialMultiplier", _tirednessExponentialMultiplier);
        f.Field("TirednessExponent", _tirednessExponent);
        f.Field("SafeDistanceByUpgrade", _safeDistanceByUpgrade);
        f.Field("MaxTirednessIncrese", _maxTirednessIncrese);
        f.Field("MinTirednessIncrese", _minTirednessIncrese);
        f.Field("staminaBaseCost", _staminaBaseCost);
        f.Field("staminaExtraCostPerLvl", _staminaExtraCostPerLvl);
    } catch (const Engine::JsonError& e) {
        // Turns the JSON error into the asset error, keeping its text, so that callers of the load
        // need not know about JSON.
        throw Engine::AssetError(e.what());
    }
    // Has to follow the reading, as it checks the members and not the JSON.
    Validate();
}

// Checks each field on its own, so one bad value leaves the others as they were read.
void UpgradesSettings::Validate() {
    const UpgradesSettings d;  // construction defaults, for values that are not numbers
    // Whole numbers need no fallback, only the two limits: -5 becomes 0 and 2,000,000,000 becomes
    // 1,000,000,000.
    auto cost = [](const char* field, int& v) { v = ValueRange::Clamp(kOwner, field, v, 0, kMaxCost); };
    // A finite value goes to the nearer limit, a non-finite one to the fallback. For baseSpeed, 0
    // becomes 0.01, 80 becomes 50 and NaN becomes the default 0.4.
    auto rate = [](const char* field, float& v, float lo, float hi, float fallback) {
        v = ValueRange::Clamp(kOwner, field, v, lo, hi, fallback);
    };
    // The names passed here repeat the JSON keys, so a warning points at the entry in the file.
    cost("climbersBaseCost", _climbersBaseCost);
    cost("climbersExtraCostPerLvl", _climbersExtraCostPerLvl);
    cost("mergeBaseCost", _mergeBaseCost);
    cost("mergeExtraCostPerLvl", _mergeExtraCostPerLvl);
    cost("speedBaseCost", _speedBaseCost);
    cost("speedExtraCostPerLvl", _speedExtraCostPerLvl);
    cost("staminaBaseCost", _staminaBaseCost);
    cost("staminaExtraCostPerLvl", _staminaExtraCostPerLvl);
    // A climb needs some speed: 0 or less never reaches the top.
    rate("baseSpeed", _baseSpeed, kMinBaseSpeed, kMaxSpeed, d._baseSpeed);
    rate("extraSpeedPerUpgrade", _extraSpeedPerUpgrade, 0.0f, kMaxSpeed, d._extraSpeedPerUpgrade);
    rate("TirednessReduce", _tirednessReduce, 0.0f, kMaxRate, d._tirednessReduce);
    rate("TirednessExponentialMultiplier", _tirednessExponentialMultiplier, 0.0f, kMaxRate,
         d._tirednessExponentialMultiplier);
    rate("TirednessExponent", _tirednessExponent, 0.0f, kMaxExponent, d._tirednessExponent);
    rate("SafeDistanceByUpgrade", _safeDistanceByUpgrade, 0.0f, kMaxSafeDistance, d._safeDistanceByUpgrade);
    rate("MaxTirednessIncrese", _maxTirednessIncrese, 0.0f, kMaxRate, d._maxTirednessIncrese);
    rate("MinTirednessIncrese", _minTirednessIncrese, 0.0f, kMaxRate, d._minTirednessIncrese);
}

}  // namespace Game
