// The turns a unit is planned to move ahead: for each planned game turn the hex
// it is to reach, and how many turns ahead the player may plan. The plan order
// sets entries; the plan view draws them.
#pragma once

#include "components/TableComponent.h"
#include "components/FieldTable.h"

#include <cstdint>
#include <vector>

namespace components
{

struct PlanEntry {
    int32_t turn = 0;
    // Index in the world's hex order.
    int32_t hex = 0;

    // t, h: what an entry saves and compares.
    static const FieldTable<PlanEntry> kFields;
};

class PlanComponent : public TableComponent<PlanComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::Plan;
    static constexpr int32_t kNoHex = -1;

    // equals: the entries in order, and the lead (kFields).
    // a, p: what is saved and compared.
    static const FieldTable<PlanComponent> kFields;

    // The hex of the first entry for the turn; kNoHex when there is none.
    int32_t getHexForTurn(int32_t turn) const;

    std::vector<PlanEntry> entries;
    // A turn may be planned from the current game turn plus lead on.
    int32_t lead = 2;
};

} // namespace components
