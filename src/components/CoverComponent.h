// The cover an entity gives in its hex (read by the combat rules and the
// terrain view), a second cover level for the space-era ranged rules, and a flag.
#pragma once

#include "components/TableComponent.h"
#include "staticmodel/TerrainTypes.h"

namespace components
{

class CoverComponent : public TableComponent<CoverComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::Cover;

    // equals: s, h and ch (kFields).
    // s, h, ch: what is saved and compared.
    static const FieldTable<CoverComponent> kFields;

    // A number read for either level is kept as it is, inside the table or not.
    staticmodel::TerrainCover s = staticmodel::TerrainCover::None;
    staticmodel::TerrainCover h = staticmodel::TerrainCover::None;
    bool ch = false;
};

} // namespace components
