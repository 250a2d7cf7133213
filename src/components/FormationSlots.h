// Where the figures of a unit's formation stand, read from its child links'
// layout for the rules that match children to slots (the morph action).
#pragma once

#include "t2d/utils/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace components
{

class ChildLinksComponent;

// The name of the links' formation layout; empty without one.
std::string formationLayoutName(const ChildLinksComponent& links);
// The layout position of a child slot ("a" of a link); the origin when there
// is no layout or the slot lies outside it.
t2d::utils::Vec3 formationSlotPosition(const ChildLinksComponent& links, int32_t slot);
// The number of figures of the links' layout; 0 without one.
size_t formationFigureCount(const ChildLinksComponent& links);
// The figure of that index joins the unit's ranged combat; false outside the layout.
bool formationFigureFiresRanged(const ChildLinksComponent& links, size_t figure);

// What the entity link system reads of a figure of the links' layout.
struct FormationFigureView {
    t2d::utils::Vec3 pos;
    bool rangedcombat = false;
    // Radians, in the parent's frame; pi/2 faces the parent's way.
    float facing = 1.5707964f;
};
// The figure at the slot; a figure at the origin facing forward outside the layout.
FormationFigureView formationFigure(const ChildLinksComponent& links, int32_t slot);
// Some figure of the layout faces otherwise than forward.
bool formationUsesFigureFacings(const ChildLinksComponent& links);

} // namespace components
