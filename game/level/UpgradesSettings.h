#pragma once
#include <string>

#include "engine/Resources.h"
#include "game/level/PurchaseKind.h"

namespace Game {

class Shop;

/// Upgrade tuning: the four price curves, the speed and safe-distance steps and the tiredness
/// constants. The purchase counters and the bought speed and safe distance are the shop's
/// (Game::Shop); the stored properties here reach them through a shop over the runtime's save. Loaded from "UpgradesSettings.json"; fields the file leaves
/// out keep their construction defaults. Keys are the field names without a leading
/// underscore ("climbersBaseCost", "TirednessReduce").
class UpgradesSettings : public Engine::Asset {
public:
    // Prices: base + step × purchases, held at the 32-bit limits.
    int CurrentClimbersPrice() const;
    int CurrentMergePrice() const;
    int CurrentSpeedPrice() const;
    int CurrentStaminaPrice() const;

    /// Maximum climbing speed bought for a level (world units per second); _baseSpeed until
    /// the first speed upgrade of that level.
    float GetCurrentMaxSpeed(int currentLvl) const;
    void IncreaseMaxSpeed(int currentLvl);
    /// Extra safe distance bought for a level (world units); 0 until the first upgrade.
    float GetSafeDistance(int currentLevel) const;
    void IncreseSafeDistance(int currentLevel);

    // Purchase counters, stored under "bought_climbers_level", "merge_level", "speed_level",
    // "stamina_level" (default 0).
    int ClimbersLevel() const;
    void SetClimbersLevel(int value);
    int MergeLevel() const;
    void SetMergeLevel(int value);
    int SpeedLevel() const;
    void SetSpeedLevel(int value);
    int StaminaLevel() const;
    void SetStaminaLevel(int value);

    /// The price curve of a purchase: the first price and the increase per purchase.
    int BaseCost(PurchaseKind kind) const;
    int ExtraCostPerLvl(PurchaseKind kind) const;
    /// Maximum climbing speed before any upgrade, and the step of one upgrade (units per second).
    float BaseSpeed() const { return _baseSpeed; }
    float ExtraSpeedPerUpgrade() const { return _extraSpeedPerUpgrade; }
    /// Our caps: a bought speed past kMaxSpeed would win a level in a frame; a safe distance
    /// past kMaxSafeDistance is no longer a distance anyone climbs.
    static constexpr float kMaxSpeed = 50.0f;
    static constexpr float kMaxSafeDistance = 1.0e6f;

    /// Tiredness a resting climber loses per second.
    float TirednessReduce() const { return _tirednessReduce; }
    float TirednessExponentialMultiplier() const { return _tirednessExponentialMultiplier; }
    float TirednessExponent() const { return _tirednessExponent; }
    /// Safe distance added by one stamina upgrade, world units.
    float SafeDistanceByUpgrade() const { return _safeDistanceByUpgrade; }
    float MaxTirednessIncrese() const { return _maxTirednessIncrese; }
    float MinTirednessIncrese() const { return _minTirednessIncrese; }

    /// Fields from the file, each then held in its range (one warning per field replaced).
    void ReadJson(const nlohmann::json& json) override;

private:
    void Validate();
    Shop StoredShop() const;
    int Priced(PurchaseKind kind) const;
    int _climbersBaseCost = 100;
    int _climbersExtraCostPerLvl = 250;
    int _mergeBaseCost = 300;
    int _mergeExtraCostPerLvl = 750;
    float _baseSpeed = 0.4f;
    float _extraSpeedPerUpgrade = 0.05f;
    int _speedBaseCost = 250;
    int _speedExtraCostPerLvl = 250;
    float _tirednessReduce = 1.4f;
    float _tirednessExponentialMultiplier = 0.05f;
    float _tirednessExponent = 2.0f;
    float _safeDistanceByUpgrade = 10.0f;
    float _maxTirednessIncrese = 3.0f;
    float _minTirednessIncrese = 0.1f;
    int _staminaBaseCost = 250;
    int _staminaExtraCostPerLvl = 250;
};

}  // namespace Game
