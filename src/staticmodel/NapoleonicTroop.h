// One troop type of the Napoleonic close-combat rules: its modifiers against
// every Napoleonic type.
#pragma once

#include "staticmodel/TroopType.h"

#include <array>
#include <vector>

namespace staticmodel
{

// The values serve as indexes, from Infantry at 0 to LightCavalry at 8, so reordering them changes
// which modifier and name belong to a type.
enum class NapoleonicTroopType : int32_t {
    Infantry,
    Artillery,
    Wagons,
    Ships,
    Camps,
    ArmouredCavalry,
    HeavyCavalry,
    Lancers,
    LightCavalry
};
// Must keep the order of the enum. Its size also sets COUNT, and with it the length of each
// modifier table.
inline constexpr std::array<const char*, 9> kNapoleonicTroopTypeNames = { "Infantry", "Artillery", "Wagons",
    "Ships", "Camps", "ArmouredCavalry", "HeavyCavalry", "Lancers", "LightCavalry" };

class NapoleonicTroop : public TroopType
{
public:
    static constexpr size_t COUNT = kNapoleonicTroopTypeNames.size();

    // modifiers holds COUNT entries (missing ones count 0).
    NapoleonicTroop(
        int32_t index, std::string description, std::string abbreviation, std::vector<float> modifiers);

    // An index outside 0 to 8 gives 0, which the caller cannot tell from a stored 0.
    float getModifier(int32_t troopType) const override;
    std::string getAbbreviation() const override { return abbreviation_; }
    std::string getDescription() const override { return description_; }
    int32_t getIndex() const override { return index_; }

    bool isCavalry() const;

private:
    int32_t index_;
    std::string description_;
    std::string abbreviation_;
    // The braces zero the table first, so entries the constructor does not reach stay 0.
    std::array<float, COUNT> modifiers_ {};
};

} // namespace staticmodel
