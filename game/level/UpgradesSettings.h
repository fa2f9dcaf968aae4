#pragma once
#include <string>

#include "engine/Resources.h"

namespace Game {

/// Upgrade tuning: the four price curves, the speed and safe-distance steps and the tiredness
/// constants, with the purchase counters and the bought speed and safe distance kept in the
/// preference store (never cached). Loaded from "UpgradesSettings.json"; fields the file leaves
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

    /// Tiredness a resting climber loses per second.
    float TirednessReduce() const { return _tirednessReduce; }
    float TirednessExponentialMultiplier() const { return _tirednessExponentialMultiplier; }
    float TirednessExponent() const { return _tirednessExponent; }
    /// Safe distance added by one stamina upgrade, world units.
    float SafeDistanceByUpgrade() const { return _safeDistanceByUpgrade; }
    float MaxTirednessIncrese() const { return _maxTirednessIncrese; }
    float MinTirednessIncrese() const { return _minTirednessIncrese; }

    void ReadJson(const nlohmann::json& json) override;

private:
    int _climbersBaseCost = 100;
    int _climbersExtraCostPerLvl = 250;
    int _mergeBaseCost = 300;
    int _mergeExtraCostPerLvl = 750;
    float _baseSpeed = 0.4f;
    float _extraSpeedPerUpgrade = 0.05f;
    int _speedBaseCost = 250;
    int _speedExtraCostPerLvl = 250;
    const std::string _currentMaxSpeedKey = "current_max_speed";
    float _tirednessReduce = 1.4f;
    float _tirednessExponentialMultiplier = 0.05f;
    float _tirednessExponent = 2.0f;
    float _safeDistanceByUpgrade = 10.0f;
    float _maxTirednessIncrese = 3.0f;
    float _minTirednessIncrese = 0.1f;
    int _staminaBaseCost = 250;
    int _staminaExtraCostPerLvl = 250;
    const std::string _safeDistanceKey = "safe_distance_key";
    /// base followed by the level number, in _keyBuffer (valid until the next call).
    const std::string& LevelKey(const std::string& base, int level) const;
    mutable std::string _keyBuffer;
};

}  // namespace Game
