// What an entity obstructs: how others may pass or share its hex (its
// interpenetration type), the morph targets that entering the hex asks for,
// the neighbouring hexes it also occupies, and whether entering ends a move.
#pragma once

#include "components/TableComponent.h"
#include "components/FieldTable.h"
#include "staticmodel/TerrainTypes.h"

#include <array>
#include <cstdint>

namespace staticmodel
{
class InterpenetrationType;
}

namespace components
{

enum class MorphTo : uint32_t {
    Standard,
    Unformed,
    Column,
    Line,
    WithLeader,
    WithoutLeader,
    PostAttack,
    Scripting,
    WithArtillery,
    WithoutArtillery,
    Square,
    OpenOrder
};
inline constexpr std::array<const char*, 12> kMorphToNames
    = { "Standard", "Unformed", "Column", "Line", "WithLeader", "WithoutLeader", "PostAttack", "Scripting",
          "WithArtillery", "WithoutArtillery", "Square", "OpenOrder" };

class ObstructionComponent : public TableComponent<ObstructionComponent>
{
public:
    static constexpr ComponentType kType = ComponentType::Obstruction;
    // occupiedNeighbours: all six neighbouring hexes.
    static constexpr uint8_t kAllNeighbours = 63;

    // equals: all seven fields, the type by pointer (kFields).
    // it, fe, fee, no, em, lt, ro: what is saved and compared; "l", an older
    // form of "no", is read only.
    static const FieldTable<ObstructionComponent> kFields;

    // The mod's, not owned; null for none.
    const staticmodel::InterpenetrationType* interpenetrationType = nullptr;
    MorphTo morphTo = MorphTo::Standard;
    MorphTo morphToAlternative = MorphTo::Standard;
    // Bit i: the entity also occupies the neighbour in direction (facing + i) mod 6.
    uint8_t occupiedNeighbours = 0;
    bool lt = false;
    staticmodel::TerrainEndsMovement endsMovement = staticmodel::TerrainEndsMovement::None;
    bool ro = false;
};

} // namespace components
