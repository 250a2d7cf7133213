/*
 * Holds the values read for one terrain type and derives from the type alone its name and whether
 * it blocks the line of sight.
 */
#include "staticmodel/SecondaryHexTerrain.h"

#include <cctype>

namespace staticmodel
{

SecondaryHexTerrain::SecondaryHexTerrain(SecondaryHexTerrainType type, Values values)
    : type_(type)
    , values_(std::move(values))
{
    // The type is used as an index, so the name table must keep the order of the enum. The cast to
    // unsigned char is needed because tolower is undefined for negative characters.
    for (const char* c = kSecondaryHexTerrainTypeNames[static_cast<size_t>(type)]; *c; ++c)
        name_.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));
}

bool SecondaryHexTerrain::blocksLineOfSight() const
{
    switch (type_) {
    case SecondaryHexTerrainType::LightWoods:
    case SecondaryHexTerrainType::DenseWoods:
    case SecondaryHexTerrainType::Impassable:
    case SecondaryHexTerrainType::MediumWoods:
        return true;
    default:
        return false;
    }
}

int32_t SecondaryHexTerrain::getNumTrees(int32_t variant) const
{
    // With the list 5, 8 variant 1 gives 8 and variant 2 gives 3; an empty list gives 3 for every
    // variant.
    if (variant < 0 || static_cast<size_t>(variant) >= values_.numTrees.size())
        return 3;
    return values_.numTrees[static_cast<size_t>(variant)];
}

} // namespace staticmodel
