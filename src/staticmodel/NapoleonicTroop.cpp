/*
 * Keeps a troop type's modifiers in a fixed table and answers look-ups by the other side's type
 * index.
 */
#include "staticmodel/NapoleonicTroop.h"

namespace staticmodel
{

NapoleonicTroop::NapoleonicTroop(
    int32_t index, std::string description, std::string abbreviation, std::vector<float> modifiers)
    : index_(index)
    , description_(std::move(description))
    , abbreviation_(std::move(abbreviation))
{
    // Stops at the shorter of the two: three modifiers fill entries 0 to 2 and a tenth is ignored.
    for (size_t i = 0; i < COUNT && i < modifiers.size(); ++i)
        modifiers_[i] = modifiers[i];
}

float NapoleonicTroop::getModifier(int32_t troopType) const
{
    if (troopType < 0 || static_cast<size_t>(troopType) >= COUNT)
        return 0.0f;
    return modifiers_[static_cast<size_t>(troopType)];
}

bool NapoleonicTroop::isCavalry() const
{
    // An index that matches no enumerator is allowed here and ends in the default branch.
    switch (static_cast<NapoleonicTroopType>(index_)) {
    case NapoleonicTroopType::ArmouredCavalry:
    case NapoleonicTroopType::HeavyCavalry:
    case NapoleonicTroopType::Lancers:
    case NapoleonicTroopType::LightCavalry:
        return true;
    default:
        return false;
    }
}

} // namespace staticmodel
