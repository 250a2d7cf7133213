// The figure layout of one formation: where each child of a unit stands and
// faces, and which children join its ranged and close combat. Built once per
// formation file by FormationLayoutManager and only ever read afterwards.
#pragma once

#include "engine/Math.h"

#include <string>
#include <vector>

// Facing of a figure that faces the way its parent faces.
inline constexpr float kFormationForwardFacing = 1.5707964f;

struct FormationFigure {
    // Offset from the parent: (x, y) turned by the parent's facing minus pi/2, z a height.
    engine::Vec3 pos;
    bool rangedcombat = false;
    bool closecombat = false;
    // Radians, in the parent's frame.
    float facing = kFormationForwardFacing;
};

class FormationLayout
{
public:
    FormationLayout(
        std::vector<FormationFigure> figures, std::string name, std::string basename, bool usesFigureFacings);

    // The index of a figure is the index of the child link it places.
    const std::vector<FormationFigure> figures;
    // The name it was asked for: what a ChildLinks component writes as "fl".
    const std::string name;
    const std::string basename;
    // Some figure faces otherwise than forward, so children turn to their figure's facing.
    const bool usesFigureFacings;
};
