#include "ai/PathFinder.h"

#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "t2d/utils/logger.h"

#include <algorithm>

namespace ai
{

namespace
{

// Whether entry a of the fill's frontier is taken after entry b: the cheapest
// first and, among equal costs, the one added last. A type of its own, so that
// the heap functions inline it.
struct TakenAfter {
    bool operator()(const FillEntry& a, const FillEntry& b) const
    {
        return a.cost > b.cost || (a.cost == b.cost && a.sequence < b.sequence);
    }
};

} // namespace

void floodFillPathNodes(PathNodeMap& result, const staticmodel::World& world, const staticmodel::Hex& start,
    const PathQuery& query, LongDistanceHexPathPool& pool)
{
    result.reset(world.getHexCount());
    const int32_t startIndex = start.getIndex();
    result.set(startIndex, pool.addStartNode(start, query));
    // A start off the map reaches nothing.
    if (!result.contains(startIndex))
        return;
    // The cost of each hex's node in the result, read without going through the
    // pool; valid for the hexes the result holds.
    std::vector<float>& costs = pool.getFillCosts();
    if (costs.size() < static_cast<size_t>(world.getHexCount()))
        costs.resize(static_cast<size_t>(world.getHexCount()));
    costs[static_cast<size_t>(startIndex)] = 0.0f;
    // No step costs less than this, so a hex already reached for no more than
    // the cost of the hex taken plus this cannot be improved from it.
    const float cheapestStep = std::min(1.0f, query.endsMoveCost);
    const TakenAfter takenAfter;
    std::vector<FillEntry>& frontier = pool.getFrontier();
    frontier.clear();
    uint32_t sequence = 0;
    frontier.push_back(FillEntry { 0.0f, sequence++, startIndex });
    while (!frontier.empty()) {
        std::pop_heap(frontier.begin(), frontier.end(), takenAfter);
        const FillEntry entry = frontier.back();
        frontier.pop_back();
        // A hex improved after it was added is taken at its new cost; its old entry adds nothing.
        if (entry.cost != costs[static_cast<size_t>(entry.hex)])
            continue;
        const int64_t fromNode = result.find(entry.hex);
        const staticmodel::Hex* fromHex = pool.getNode(fromNode).hex;
        const float bound = entry.cost + cheapestStep;
        for (int direction = 0; direction < 6; ++direction) {
            const staticmodel::Hex* neighbour = fromHex->getNeighbour(direction);
            if (!neighbour)
                continue;
            const int32_t to = neighbour->getIndex();
            const bool known = result.contains(to);
            if (known && costs[static_cast<size_t>(to)] <= bound)
                continue;
            const PathNode& from = pool.getNode(fromNode);
            float cost = 0.0f;
            if (!PathNode::stepCost(from, *neighbour, cost))
                continue;
            if (known && !(cost < costs[static_cast<size_t>(to)]))
                continue;
            // A node is added only where it improves the hex.
            const PathQuery& stepQuery = *from.query;
            const int64_t node = pool.addNode(*neighbour, stepQuery, fromNode, cost, cost);
            result.set(to, node);
            costs[static_cast<size_t>(to)] = cost;
            frontier.push_back(FillEntry { cost, sequence++, to });
            std::push_heap(frontier.begin(), frontier.end(), takenAfter);
        }
    }
    result.erase(startIndex);
}

PathFinder::PathFinder(LongDistanceHexPathPool& pool)
    : pool_(pool)
    , open_(pool)
{
}

bool PathFinder::markExpanded(int32_t hexIndex)
{
    uint32_t& stamp = expanded_[static_cast<size_t>(hexIndex)];
    if (stamp == generation_)
        return false;
    stamp = generation_;
    return true;
}

void PathFinder::listOpen(int32_t hexIndex, float cost)
{
    const auto index = static_cast<size_t>(hexIndex);
    if (openStamps_[index] != generation_ || cost < openCosts_[index]) {
        openStamps_[index] = generation_;
        openCosts_[index] = cost;
    }
}

void PathFinder::close(int32_t hexIndex)
{
    uint32_t& stamp = closed_[static_cast<size_t>(hexIndex)];
    if (stamp != generation_) {
        stamp = generation_;
        ++closedCount_;
    }
}

int64_t PathFinder::findPath(uint32_t targetHexIndex, const staticmodel::World& world, bool& exhausted,
    bool closeOnGenerate, const staticmodel::Hex& start, const PathQuery& query)
{
    const int64_t startNode = pool_.addStartNode(start, query);
    exhausted = false;
    const auto hexCount = static_cast<size_t>(std::max(world.getHexCount(), 0));
    if (closed_.size() < hexCount) {
        closed_.resize(hexCount, 0);
        expanded_.resize(hexCount, 0);
        openStamps_.resize(hexCount, 0);
        openCosts_.resize(hexCount, 0.0f);
    }
    if (++generation_ == 0) {
        std::fill(closed_.begin(), closed_.end(), 0u);
        std::fill(expanded_.begin(), expanded_.end(), 0u);
        std::fill(openStamps_.begin(), openStamps_.end(), 0u);
        generation_ = 1;
    }
    closedCount_ = 0;
    int generated = 0;
    const staticmodel::Hex* target = targetHexIndex <= static_cast<uint32_t>(INT32_MAX)
        ? world.getHex(static_cast<int32_t>(targetHexIndex))
        : nullptr;

    // Hexes of another world than the one searched can be neither closed nor found.
    const auto onMap = [&](const staticmodel::Hex* hex) {
        return hex->getIndex() >= 0 && static_cast<size_t>(hex->getIndex()) < hexCount;
    };
    if (target != &start && onMap(&start)) {
        open_.clear();
        open_.push(static_cast<uint64_t>(startNode));
        while (open_.size() > 0) {
            const int64_t current = open_.pop();
            if (current == OpenList::kPlaceHolder)
                continue;
            const staticmodel::Hex* hex = pool_.getNode(current).hex;
            close(hex->getIndex());
            // A hex is expanded once, from the first of its nodes taken.
            if (!markExpanded(hex->getIndex()))
                continue;
            for (int direction = 0; direction < 6; ++direction) {
                const staticmodel::Hex* neighbour = hex->getNeighbour(direction);
                if (!neighbour || !onMap(neighbour) || isClosed(neighbour->getIndex()))
                    continue;
                if (generated > kMaxGenerated) {
                    logger_log(2, "PathFinder: Gave up due to trying more than %d paths.", kMaxGenerated);
                    return -1;
                }
                const PathNode& from = pool_.getNode(current);
                float cost = 0.0f;
                if (!PathNode::stepCost(from, *neighbour, cost))
                    continue;
                const int32_t to = neighbour->getIndex();
                // A node listed on the hex for less than this one is taken before it,
                // and a hex is expanded once: this one would never be expanded. Its
                // entry is still listed, without a node, so that the nodes of equal
                // estimates are taken in the same order as with it.
                if (neighbour != target && isOpen(to) && openCosts_[static_cast<size_t>(to)] < cost) {
                    const int heuristic = target ? target->distanceTo(neighbour) : 0;
                    open_.pushPlaceHolder(cost + static_cast<float>(heuristic));
                    ++generated;
                    continue;
                }
                const int heuristic = target ? target->distanceTo(neighbour) : 0;
                const PathQuery& stepQuery = *from.query;
                const int64_t node = pool_.addNode(
                    *neighbour, stepQuery, current, cost, cost + static_cast<float>(heuristic));
                if (neighbour == target)
                    return node;
                open_.push(static_cast<uint64_t>(node));
                listOpen(to, cost);
                ++generated;
                if (closeOnGenerate)
                    close(to);
            }
        }
    }
    exhausted = true;
    logger_log(2, " No path found, visited %lu hexes, found %d paths.",
        static_cast<unsigned long>(closedCount_), generated);
    return -1;
}

} // namespace ai
