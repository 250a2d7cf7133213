// One troop type of the ancient close-combat rules: its modifiers against every
// ancient type, how far it makes each type retreat, and whether it is on foot.
#pragma once

#include "staticmodel/TroopType.h"

#include <array>
#include <vector>

namespace staticmodel
{

enum class AncientTroopType : int32_t {
    None,
    LightInfantry,
    MediumInfantry,
    HeavyInfantry,
    LightCavalry,
    MediumCavalry,
    HeavyCavalry,
    LightChariots,
    HeavyChariots,
    Artillery,
    Baggage,
    Beast,
    Monster
};
inline constexpr std::array<const char*, 13> kAncientTroopTypeNames
    = { "None", "LightInfantry", "MediumInfantry", "HeavyInfantry", "LightCavalry", "MediumCavalry",
          "HeavyCavalry", "LightChariots", "HeavyChariots", "Artillery", "Baggage", "Beast", "Monster" };

class AncientTroop : public TroopType
{
public:
    static constexpr size_t COUNT = kAncientTroopTypeNames.size();

    // modifiers and retreats hold COUNT entries each (missing ones count 0).
    AncientTroop(int32_t index, std::string description, std::string abbreviation,
        std::vector<float> modifiers, std::vector<int32_t> retreats, bool foot, bool terrainCapable);

    float getModifier(int32_t troopType) const override;
    std::string getAbbreviation() const override { return abbreviation_; }
    std::string getDescription() const override { return description_; }
    int32_t getIndex() const override { return index_; }

    // The retreat this troop inflicts on a defender of that type; a type the era
    // lacks is logged and read as LightInfantry.
    int32_t getRetreats(size_t defenderType) const;
    bool isMounted() const;
    bool isFoot() const { return foot_; }
    bool isTerrainCapable() const { return terrainCapable_; }

private:
    int32_t index_;
    std::string description_;
    std::string abbreviation_;
    std::array<float, COUNT> modifiers_ {};
    std::array<int32_t, COUNT> retreats_ {};
    bool foot_;
    bool terrainCapable_;
};

} // namespace staticmodel
