// One Napoleonic close-combat modifier of the mod (terrain, formation, quality,
// generals ...), shared by every close combat that applies it.
#pragma once

#include "gamerules/CloseModifier.h"

#include <array>
#include <cstdint>

namespace gamerules
{

// The number behind each value is the key into the mod's modifier table and into the name array
// below, so a new value needs a new name at the same place.
enum class NapoleonicCloseModifierType : int32_t {
    Uphill,
    InBuilding,
    BehindDefensiveHexEdgeTerrain,
    BehindFarmWall,
    BehindFence,
    BehindHedge,
    AttackingFlank,
    InDitchOrStream,
    Levy,
    Raw,
    Veteran,
    Elite,
    AdjacentGeneral,
    WithGeneral,
    InfantryUnformed,
    CavalryNotInOpen,
    CavalryVsSquare,
    CavalryVsLine,
    ColumnVsSquare,
    ColumnVsLine,
    LineVsSquare,
    CavalryVsInfantryInBuilding,
    WithGeneralPoor,
    WithGeneralVeteran,
    WithGeneralElite,
    AdjacentGeneralVeteran,
    AdjacentGeneralElite,
    General2AwayVeteran,
    General2AwayElite,
    General3AwayElite,
    InWoods
};
// Must follow the enum's order, one name for each of its 31 values: AttackingFlank is 6, and so is
// its name's index. With a name too few the last entry would be a null pointer; one too many does
// not compile.
inline constexpr std::array<const char*, 31> kNapoleonicCloseModifierTypeNames = { "Uphill", "InBuilding",
    "BehindDefensiveHexEdgeTerrain", "BehindFarmWall", "BehindFence", "BehindHedge", "AttackingFlank",
    "InDitchOrStream", "Levy", "Raw", "Veteran", "Elite", "AdjacentGeneral", "WithGeneral",
    "InfantryUnformed", "CavalryNotInOpen", "CavalryVsSquare", "CavalryVsLine", "ColumnVsSquare",
    "ColumnVsLine", "LineVsSquare", "CavalryVsInfantryInBuilding", "WithGeneralPoor", "WithGeneralVeteran",
    "WithGeneralElite", "AdjacentGeneralVeteran", "AdjacentGeneralElite", "General2AwayVeteran",
    "General2AwayElite", "General3AwayElite", "InWoods" };

// Has no setters, so one instance can serve many fights, which hold plain pointers to it.
class NapoleonicCloseModifier final : public CloseModifier
{
public:
    NapoleonicCloseModifier(
        NapoleonicCloseModifierType type, int amount, std::string description, std::string icon);

    int getAmount() const override { return amount_; }
    const std::string& getDescription() const override { return description_; }
    std::string getTypeName() const override;
    // Returns a copy, unlike getDescription, whose reference is good only while the modifier
    // lives.
    std::string getIcon() const override { return icon_; }
    NapoleonicCloseModifierType getType() const { return type_; }

private:
    NapoleonicCloseModifierType type_;
    int amount_;
    std::string description_;
    std::string icon_;
};

} // namespace gamerules
