// Deep copies of node trees for widget cloning: the node properties every node has, and
// a copy of any node a layout can hold (widgets, sprites, plain nodes) with its subtree.
#pragma once

#include "engine/Node.h"

namespace engine::ui
{

// Name, tag, orders, geometry, appearance, camera mask and copies of the components.
void copyNodeProperties(const Node& from, Node& to);
// A deep copy of the node; null for kinds that cannot be copied (labels, draw nodes,
// particles), which clones leave out.
RefPtr<Node> cloneNode(const Node& node);

} // namespace engine::ui
