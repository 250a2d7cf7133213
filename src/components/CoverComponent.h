// The cover an entity gives in its hex (read by the combat rules and the
// terrain view), a second cover level for the space-era ranged rules, and a flag.
#pragma once

#include "components/Component.h"
#include "staticmodel/TerrainTypes.h"

namespace components
{

class CoverComponent : public Component
{
public:
    static constexpr ComponentType kType = ComponentType::Cover;

    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // s, h and ch (kFields).
    bool equals(const Component& other) const override;

    // s, h, ch: what is saved and compared.
    static const FieldTable<CoverComponent> kFields;

    // A number read for either level is kept as it is, inside the table or not.
    staticmodel::TerrainCover s = staticmodel::TerrainCover::None;
    staticmodel::TerrainCover h = staticmodel::TerrainCover::None;
    bool ch = false;
};

} // namespace components
