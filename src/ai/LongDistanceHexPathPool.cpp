/*
 * Hands out search nodes by index and works out what a step from a node to a neighbouring hex
 * costs. A search adds a start node and then extends nodes through stepCost, which asks the
 * movement ability. Each new node keeps its parent's index, so a path can be walked back from its
 * end. Indexes stay good when the array grows; references into it do not.
 */
#include "ai/LongDistanceHexPathPool.h"

#include "ai/PathQuery.h"
#include "gamerules/MovementAbility.h"
#include "staticmodel/Area.h"
#include "staticmodel/Hex.h"
#include "t2d/utils/logger.h"

namespace ai
{

void LongDistanceHexPathPool::acquire()
{
    if (inUse_) {
        logger_log(4, "LongDistanceHexPathPool already in use.");
        return;
    }
    inUse_ = true;
}

void LongDistanceHexPathPool::release()
{
    if (!inUse_) {
        logger_log(4, "LongDistanceHexPathPool was not in use.");
        return;
    }
    inUse_ = false;
    // With 10 nodes stored, the next search gets indexes 9 down to 0, and then 10, 11 and so on as
    // the array grows.
    freeCount_ = nodes_.size();
}

int64_t LongDistanceHexPathPool::addStartNode(const staticmodel::Hex& hex, const PathQuery& query)
{
    return take(PathNode { -1, &query, &hex, 0.0f, 0.0f });
}

int64_t LongDistanceHexPathPool::addNode(
    const staticmodel::Hex& hex, const PathQuery& query, int64_t parent, float cost, float estimate)
{
    return take(PathNode { parent, &query, &hex, cost, estimate });
}

int64_t LongDistanceHexPathPool::take(const PathNode& node)
{
    if (freeCount_ > 0) {
        --freeCount_;
        nodes_[freeCount_] = node;
        return static_cast<int64_t>(freeCount_);
    }
    nodes_.push_back(node);
    return static_cast<int64_t>(nodes_.size()) - 1;
}

bool PathNode::stepCost(const PathNode& node, const staticmodel::Hex& neighbour, float& cost)
{
    const PathQuery* query = node.query;
    if (!query || !query->ability || !query->world || !node.hex)
        return false;
    const gamerules::MovePermission permission
        = query->ability->evaluateTerrainStep(query->interpenetrationType, node.hex->getIndex(),
            neighbour.getIndex(), *query->world, query->stepFlag, nullptr);
    if (permission == gamerules::MovePermission::Blocked)
        return false;
    // Only the hex stepped into is tested, so a search may start inside the avoided area and leave
    // it.
    if (query->avoidArea && query->avoidArea->hexIndexes.count(neighbour.getIndex()) != 0)
        return false;
    // A step that ends the move is charged endsMoveCost: from cost 2 with endsMoveCost 4 the
    // neighbour gets 6, against 3 for a plain step.
    const float step = permission == gamerules::MovePermission::AllowedEndsMove ? query->endsMoveCost : 1.0f;
    cost = node.cost + step;
    return true;
}

int64_t PathNode::extend(const PathNode& node, const staticmodel::Hex& neighbour, int heuristic,
    int64_t parentIndex, LongDistanceHexPathPool& pool)
{
    float cost = 0.0f;
    if (!stepCost(node, neighbour, cost))
        return -1;
    // The query is read before the pool may grow and move the node.
    const PathQuery& query = *node.query;
    return pool.addNode(neighbour, query, parentIndex, cost, cost + static_cast<float>(heuristic));
}

} // namespace ai
