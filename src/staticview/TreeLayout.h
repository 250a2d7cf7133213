// The trees drawn in the first woods hex of one type and variant: their frame names
// and offsets from the hex centre, in placement order, so that the terrain panel can
// draw the same trees. Made by the builder's tree placement, owned by the world
// representation.
#pragma once

#include "engine/Math.h"
#include "t2d/utils/InternedString.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace staticview
{

struct TreeLayout {
    std::vector<t2d::utils::InternedString> frameNames;
    std::vector<engine::Vec2> offsets;
};

// Variant ("t2v") -> layout, one table per woods type.
using TreeLayoutTable = std::unordered_map<int, std::unique_ptr<TreeLayout>>;

} // namespace staticview
