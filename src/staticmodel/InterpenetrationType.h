// One interpenetration type of the mod: how units and terrain of this type
// relate to every other type when moving through each other, and what that costs.
#pragma once

#include "staticmodel/TerrainTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace staticmodel
{

class InterpenetrationType
{
public:
    InterpenetrationType(std::vector<InterpenetrationRelation> relations, std::vector<float> moveCosts,
        int32_t index, std::string morphIcon, std::string description);

    // Indexed by the other type's index.
    const std::vector<InterpenetrationRelation>& getRelations() const { return relations_; }
    const std::vector<float>& getMoveCosts() const { return moveCosts_; }
    // None for an index outside the list.
    InterpenetrationRelation getRelation(int32_t otherIndex) const;
    // 0 for an index outside the list.
    float getMoveCost(int32_t otherIndex) const;
    int32_t getIndex() const { return index_; }
    const std::string& getMorphIcon() const { return morphIcon_; }
    const std::string& getDescription() const { return description_; }

private:
    std::vector<InterpenetrationRelation> relations_;
    std::vector<float> moveCosts_;
    int32_t index_;
    std::string morphIcon_;
    std::string description_;
};

} // namespace staticmodel
