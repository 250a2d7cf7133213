// Where the figures of a unit's formation stand, read from its child links'
// layout for the rules that match children to slots (the morph action).
#pragma once

#include "engine/Math.h"

#include <cstdint>
#include <string>

namespace components
{

class ChildLinksComponent;

// The name of the links' formation layout; empty without one.
std::string formationLayoutName(const ChildLinksComponent& links);
// The layout position of a child slot ("a" of a link); the origin when there
// is no layout or the slot lies outside it.
engine::Vec3 formationSlotPosition(const ChildLinksComponent& links, int32_t slot);

} // namespace components
