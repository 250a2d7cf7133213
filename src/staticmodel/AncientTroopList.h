// The ancient troop types of the mod ("ancienttroops" of "data/mod.json"), one
// per AncientTroopType, for the ancient close-combat rules.
#pragma once

#include "staticmodel/AncientTroop.h"
#include "staticmodel/TroopList.h"

#include <array>
#include <memory>

namespace staticmodel
{

class AncientTroopList : public TroopList
{
public:
    // value: the "ancienttroops" value, or null when the mod has none. Throws
    // ModDataError when a present table lacks a type or a troop breaks its structure.
    explicit AncientTroopList(const rapidjson::Value* value);

    const TroopType* troop(int32_t index) const override { return getTroop(index); }
    // Null for an index outside the types.
    const AncientTroop* getTroop(int32_t index) const;
    // The scores on twelve that the first and the second side need for a net
    // advantage d; beyond +-100 valid is cleared.
    std::pair<int, int> getCombatResult(int d, bool& valid) const;

private:
    std::array<std::unique_ptr<AncientTroop>, AncientTroop::COUNT> troops_;
};

} // namespace staticmodel
