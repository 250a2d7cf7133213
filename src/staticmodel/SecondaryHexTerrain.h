// One secondary hex terrain of the mod (woods, marsh, fields ...): what it does
// to movement and cover, how it is drawn and how units pass through it.
#pragma once

#include "staticmodel/TerrainTypes.h"

#include <string>
#include <vector>

namespace staticmodel
{

class InterpenetrationType;

class SecondaryHexTerrain
{
public:
    struct Values {
        TerrainEndsMovement endsMovement = TerrainEndsMovement::None;
        TerrainCover softCover = TerrainCover::None;
        TerrainCover hardCover = TerrainCover::None;
        bool disordering = false;
        SecondaryTerrainTiles tiles = SecondaryTerrainTiles::None;
        const InterpenetrationType* interpenetrationType = nullptr;
        std::vector<int32_t> numTrees;
        float cost = 1.0f;
    };

    // The name is the type's name in lower case.
    SecondaryHexTerrain(SecondaryHexTerrainType type, Values values);

    const std::string& getName() const { return name_; }
    SecondaryHexTerrainType getType() const { return type_; }
    TerrainEndsMovement getEndsMovement() const { return values_.endsMovement; }
    TerrainCover getSoftCover() const { return values_.softCover; }
    TerrainCover getHardCover() const { return values_.hardCover; }
    bool isDisordering() const { return values_.disordering; }
    SecondaryTerrainTiles getTiles() const { return values_.tiles; }
    const InterpenetrationType* getInterpenetrationType() const { return values_.interpenetrationType; }
    float getCost() const { return values_.cost; }
    bool isPresent() const { return type_ != SecondaryHexTerrainType::None; }
    // Fixed by the type: the woods and impassable terrain, whatever the file says.
    bool blocksLineOfSight() const;
    // Trees drawn in a hex of this terrain for a variant; 3 for a variant the list lacks.
    int32_t getNumTrees(int32_t variant) const;

private:
    std::string name_;
    SecondaryHexTerrainType type_;
    Values values_;
};

} // namespace staticmodel
