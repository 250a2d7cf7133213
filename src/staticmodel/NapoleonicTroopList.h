// The Napoleonic troop types of the mod ("napoleonictroops" of "data/mod.json"),
// one per NapoleonicTroopType, for the Napoleonic close-combat rules.
#pragma once

#include "staticmodel/NapoleonicTroop.h"
#include "staticmodel/TroopList.h"

#include <array>
#include <memory>

namespace staticmodel
{

class NapoleonicTroopList : public TroopList
{
public:
    // value: the "napoleonictroops" value, or null when the mod has none. Throws
    // ModDataError when a present table lacks a type or a troop breaks its structure.
    explicit NapoleonicTroopList(const rapidjson::Value* value);

    const TroopType* troop(int32_t index) const override { return getTroop(index); }
    // Null for an index outside the types.
    const NapoleonicTroop* getTroop(int32_t index) const;
    // The scores on twelve that the first and the second side need for a net advantage d.
    std::pair<int, int> getCombatResult(int d) const;

private:
    std::array<std::unique_ptr<NapoleonicTroop>, NapoleonicTroop::COUNT> troops_;
};

} // namespace staticmodel
