// What one series of dice rolls decided, collected by the rule that rolled
// and written to the game log: purpose, die range, number needed, who rolled
// against whom, the modifiers and each value with its outcome.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace replay
{

enum class RandomValuePurpose : uint32_t {
    None,
    AmmoRecovery,
    RecoverFromSuppressed,
    RollToHit,
    RollToSave,
    RollToDestroy,
    RollForDamage,
    GlancingHitConsequences,
    PenetratingHitConsequences,
    CloseAssaultSkillTest,
    CloseAssault,
    BlastEffect,
    AntiAircraft,
    AntiAircraftDespiteLowAmmo,
    COUNT
};

// "COUNT" for COUNT, "[Unknown RandomValuePurpose]" beyond.
std::string randomValuePurposeName(RandomValuePurpose purpose);

// A value of a whole-number roll as written: the nearest integer, halves to even; nothing
// for a value that is not finite or lies beyond 64 bits.
std::optional<int64_t> roundRandomValue(float value);

struct RandomValuesRecord {
    struct Modifier {
        float value = 0.0f;
        bool multiplies = false;
        // The value applies to the roll; otherwise to the number needed.
        bool modifiesRoll = false;
        std::string description;
        bool operator==(const Modifier&) const = default;
    };
    struct RandomValue {
        float value = 0.0f;
        std::string outcome;
        bool operator==(const RandomValue&) const = default;
    };

    void addModifier(bool multiplies, bool modifiesRoll, std::string description, float value)
    {
        modifiers.push_back({ value, multiplies, modifiesRoll, std::move(description) });
    }
    void addRandomValue(std::string outcome, float value)
    {
        randomValues.push_back({ value, std::move(outcome) });
    }
    void reset() { *this = RandomValuesRecord {}; }
    bool operator==(const RandomValuesRecord&) const = default;

    bool floatingPoint = false;
    float rangeMin = 1.0f;
    float rangeMax = 6.0f;
    uint32_t rollingSide = 0xFFFFFFFFu;
    bool higherAdvantagesRollingSide = true;
    float threshold = 0.0f;
    RandomValuePurpose purpose = RandomValuePurpose::None;
    uint32_t rollingSideEntity = 0xFFFFFFFFu;
    uint32_t nonRollingSideEntity = 0xFFFFFFFFu;
    std::string weapon;
    std::vector<Modifier> modifiers;
    std::vector<RandomValue> randomValues;
};

} // namespace replay
