// One node of a long-distance search: a hex reached from its parent node, with
// the cost from the start. Nodes live in the shared pool and are addressed by index.
#pragma once

#include <cstdint>

namespace staticmodel
{
class Hex;
}

namespace ai
{

class LongDistanceHexPathPool;
struct PathQuery;

struct PathNode {
    // Pool index of the node this step came from; -1 for a start node.
    int64_t parent = -1;
    const PathQuery* query = nullptr;
    const staticmodel::Hex* hex = nullptr;
    float cost = 0.0f;
    // Cost plus the heuristic (equal to the cost in a flood fill).
    float estimate = 0.0f;

    // The step rule of every long-distance search: a new node on the neighbour,
    // reached from the node at parentIndex, or -1 when the query's mover may not
    // take the step or must keep out of the neighbour. A step that ends the move
    // costs the query's ends-move cost, any other permitted step 1.
    static int64_t extend(const PathNode& node, const staticmodel::Hex& neighbour, int heuristic,
        int64_t parentIndex, LongDistanceHexPathPool& pool);
    // The same step rule without adding a node: false when the step is refused,
    // else the cost from the start to the neighbour through this node.
    static bool stepCost(const PathNode& node, const staticmodel::Hex& neighbour, float& cost);
};

} // namespace ai
