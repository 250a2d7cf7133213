// The hex path searches over the six neighbours: uniform cost for every reached hex
// and for a rout, A* (cost plus an estimate that never overestimates) for a goal.
// The open list takes the entry of least key and, among equal keys, the one added
// last; that order decides which of two equal paths wins.
// Per hex the search keeps the best node that may stop there and, when it is
// better still, the best one that may only pass through, so a cheaper pass never
// hides a legal stop.
#pragma once

#include "gamerules/HexPathContext.h"
#include "gamerules/RoutEvadeHexPath.h"
#include "gamerules/StandardHexPath.h"

namespace gamerules
{

using StandardHexPathContext = HexPathContext<StandardHexPath>;
using RoutPathContext = HexPathContext<RoutEvadeHexPath>;

// Every hex the mover can reach from the start node, each with its best node
// (the context's getPath and getReachedHexes; the start hex is not among them).
// The nodes stay valid until the context's next search.
const StandardHexPathContext& findAllHexPaths(
    StandardHexPathContext& context, const StandardHexPath& start, const staticmodel::World& world);

// A cheapest node in a goal hex of the query (the start hex counts only through a
// path that leaves it and comes back); null when no goal is reached.
const StandardHexPath* findHexPathToGoal(
    StandardHexPathContext& context, const StandardHexPath& start, const staticmodel::World& world);

// The first node of a rout or evade move that is safe to end in; null when none is.
const RoutEvadeHexPath* findRoutPath(
    RoutPathContext& context, const RoutEvadeHexPath& start, const staticmodel::World& world);

} // namespace gamerules
