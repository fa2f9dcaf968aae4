#include "game/level/UpgradesSettings.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "engine/JsonFields.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "game/level/SaturatingInt.h"

namespace Game {
namespace {
Engine::PreferenceStore& Store() { return Engine::Runtime::Current().Prefs(); }
}  // namespace

int UpgradesSettings::CurrentClimbersPrice() const {
    return SaturatingMultiplyAdd(_climbersBaseCost, _climbersExtraCostPerLvl, ClimbersLevel());
}
int UpgradesSettings::CurrentMergePrice() const {
    return SaturatingMultiplyAdd(_mergeBaseCost, _mergeExtraCostPerLvl, MergeLevel());
}
int UpgradesSettings::CurrentSpeedPrice() const {
    return SaturatingMultiplyAdd(_speedBaseCost, _speedExtraCostPerLvl, SpeedLevel());
}
int UpgradesSettings::CurrentStaminaPrice() const {
    return SaturatingMultiplyAdd(_staminaBaseCost, _staminaExtraCostPerLvl, StaminaLevel());
}

// The climb reads these keys every frame: one kept buffer spares a heap allocation per read.
const std::string& UpgradesSettings::LevelKey(const std::string& base, int level) const {
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, level);
    _keyBuffer.assign(base);
    _keyBuffer.append(digits, ec == std::errc() ? end : digits);
    return _keyBuffer;
}

float UpgradesSettings::GetCurrentMaxSpeed(int currentLvl) const {
    return Store().GetFloat(LevelKey(_currentMaxSpeedKey, currentLvl), _baseSpeed);
}
void UpgradesSettings::IncreaseMaxSpeed(int currentLvl) {
    const float speed = GetCurrentMaxSpeed(currentLvl) + _extraSpeedPerUpgrade;
    Store().SetFloat(LevelKey(_currentMaxSpeedKey, currentLvl), speed);
}
float UpgradesSettings::GetSafeDistance(int currentLevel) const {
    return Store().GetFloat(LevelKey(_safeDistanceKey, currentLevel), 0.0f);
}
void UpgradesSettings::IncreseSafeDistance(int currentLevel) {
    const float distance = GetSafeDistance(currentLevel) + _safeDistanceByUpgrade;
    Store().SetFloat(LevelKey(_safeDistanceKey, currentLevel), distance);
}

int UpgradesSettings::ClimbersLevel() const { return Store().GetInt("bought_climbers_level", 0); }
void UpgradesSettings::SetClimbersLevel(int value) { Store().SetInt("bought_climbers_level", value); }
int UpgradesSettings::MergeLevel() const { return Store().GetInt("merge_level", 0); }
void UpgradesSettings::SetMergeLevel(int value) { Store().SetInt("merge_level", value); }
int UpgradesSettings::SpeedLevel() const { return Store().GetInt("speed_level", 0); }
void UpgradesSettings::SetSpeedLevel(int value) { Store().SetInt("speed_level", value); }
int UpgradesSettings::StaminaLevel() const { return Store().GetInt("stamina_level", 0); }
void UpgradesSettings::SetStaminaLevel(int value) { Store().SetInt("stamina_level", value); }

void UpgradesSettings::ReadJson(const nlohmann::json& json) {
    nlohmann::json& node = const_cast<nlohmann::json&>(json);  // read mode never writes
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
        throw Engine::AssetError(e.what());
    }
}

}  // namespace Game
