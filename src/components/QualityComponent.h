// A unit's troop quality and whether it is a leader (a leader may survive the
// destruction of the unit carrying it).
#pragma once

#include "components/TableComponent.h"
#include "components/FieldTable.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace components
{

enum class TroopQuality : uint32_t { Levy, Raw, Average, Veteran, Elite, COUNT };

// "COUNT" for 5, "[Unknown TroopQuality]" above it.
std::string troopQualityName(TroopQuality quality);
// Exact, case-sensitive; false for "COUNT" and any other text.
bool findTroopQuality(std::string_view name, TroopQuality& out);

class QualityComponent : public TableComponent<QualityComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::Quality;

    // equals: all three fields (kFields): each is written, so a difference in cv
    // alone must reach a saved game too.
    // q, l, cv: what is saved and compared.
    static const FieldTable<QualityComponent> kFields;

    TroopQuality quality = TroopQuality::Average;
    bool leader = false;
    // A value kept with the quality.
    int32_t cv = 0;
};

} // namespace components
