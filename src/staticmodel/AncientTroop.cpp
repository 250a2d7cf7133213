/*
 * Keeps one troop's combat numbers in fixed arrays indexed by troop type, and gives a fallback for
 * an index outside them.
 */
#include "staticmodel/AncientTroop.h"

#include "t2d/utils/logger.h"

namespace staticmodel
{

AncientTroop::AncientTroop(int32_t index, std::string description, std::string abbreviation,
    std::vector<float> modifiers, std::vector<int32_t> retreats, bool foot, bool terrainCapable)
    : index_(index)
    , description_(std::move(description))
    , abbreviation_(std::move(abbreviation))
    , foot_(foot)
    , terrainCapable_(terrainCapable)
{
    // Stops at the shorter of the two sizes: surplus values are ignored, and entries not supplied
    // keep the zero the arrays start with.
    for (size_t i = 0; i < COUNT && i < modifiers.size(); ++i)
        modifiers_[i] = modifiers[i];
    for (size_t i = 0; i < COUNT && i < retreats.size(); ++i)
        retreats_[i] = retreats[i];
}

float AncientTroop::getModifier(int32_t troopType) const
{
    if (troopType < 0 || static_cast<size_t>(troopType) >= COUNT)
        return 0.0f;
    return modifiers_[static_cast<size_t>(troopType)];
}

int32_t AncientTroop::getRetreats(size_t defenderType) const
{
    // The parameter is unsigned, so a negative number converted to it becomes huge and also ends
    // up here.
    if (defenderType >= COUNT) {
        logger_log(3, "Invalid defender type %zu.", defenderType);
        defenderType = static_cast<size_t>(AncientTroopType::LightInfantry);
    }
    return retreats_[defenderType];
}

bool AncientTroop::isMounted() const
{
    // Decided by the type index alone; foot_ is not consulted, so a troop with foot_ false is not
    // mounted for that reason.
    switch (static_cast<AncientTroopType>(index_)) {
    case AncientTroopType::LightCavalry:
    case AncientTroopType::MediumCavalry:
    case AncientTroopType::HeavyCavalry:
    case AncientTroopType::LightChariots:
    case AncientTroopType::HeavyChariots:
    case AncientTroopType::Beast:
    case AncientTroopType::Monster:
        return true;
    default:
        return false;
    }
}

} // namespace staticmodel
