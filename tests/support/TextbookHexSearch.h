// The hex path searches as a textbook writes them, the yardstick of the rules' own
// searches in their tests and benchmarks: one node per hex, a binary heap of
// (estimate, hex) with stale entries skipped, a hex closed when taken. With a goal it
// is A* with the hex distance times the cheapest step on the map as the estimate,
// stopping when the goal is taken; without, Dijkstra over every reachable hex.
#pragma once

#include "gamerules/HexPathQuery.h"
#include "gamerules/StandardHexPath.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace testsupport
{

class TextbookHexSearch
{
public:
    // The cheapest step of the query anywhere on the map (never below 0).
    static float cheapestStep(const gamerules::HexPathQuery& query, const staticmodel::World& world)
    {
        float cheapest = -1.0f;
        for (int32_t index = 0; index < world.getHexCount(); ++index) {
            const staticmodel::Hex* hex = world.getHex(index);
            for (int direction = 0; direction < 6; ++direction)
                if (const staticmodel::Hex* next = hex->getNeighbour(direction)) {
                    const float cost = gamerules::StandardHexPath::stepCost(query, *hex, *next);
                    if (cheapest < 0.0f || cost < cheapest)
                        cheapest = cost;
                }
        }
        return cheapest > 0.0f ? cheapest : 0.0f;
    }

    // The cost of the path found to the goal (or the number of hexes reached without one).
    float run(
        const gamerules::StandardHexPath& start, const staticmodel::World& world, int32_t goal, float scale)
    {
        const auto count = static_cast<size_t>(world.getHexCount());
        if (nodes_.size() < count) {
            nodes_.resize(count);
            closed_.resize(count);
        }
        std::fill(closed_.begin(), closed_.end(), false);
        for (auto& node : nodes_)
            node.reset();
        heap_.clear();
        expanded = 0;
        const staticmodel::Hex* target = goal >= 0 ? world.getHex(goal) : nullptr;
        nodes_[static_cast<size_t>(start.getHex())].emplace(start);
        heap_.push_back({ 0.0f, start.getHex() });
        size_t reached = 1;
        const auto later = [](const Open& a, const Open& b) { return a.estimate > b.estimate; };
        while (!heap_.empty()) {
            std::pop_heap(heap_.begin(), heap_.end(), later);
            const Open open = heap_.back();
            heap_.pop_back();
            const auto at = static_cast<size_t>(open.hex);
            if (closed_[at])
                continue;
            closed_[at] = true;
            ++expanded;
            const gamerules::StandardHexPath& node = *nodes_[at];
            if (open.hex == goal)
                return node.getCost();
            const staticmodel::Hex* hex = world.getHex(open.hex);
            for (int direction = 0; direction < 6; ++direction) {
                const staticmodel::Hex* next = hex->getNeighbour(direction);
                if (!next || closed_[static_cast<size_t>(next->getIndex())])
                    continue;
                std::optional<gamerules::StandardHexPath> step = node.extend(next->getIndex());
                if (!step)
                    continue;
                std::optional<gamerules::StandardHexPath>& slot
                    = nodes_[static_cast<size_t>(next->getIndex())];
                if (slot && !(step->getCost() < slot->getCost()))
                    continue;
                reached += slot ? 0 : 1;
                slot.emplace(*step);
                const float estimate = step->getCost()
                    + (target ? scale * static_cast<float>(target->distanceTo(next)) : 0.0f);
                heap_.push_back({ estimate, next->getIndex() });
                std::push_heap(heap_.begin(), heap_.end(), later);
            }
        }
        return target ? -1.0f : static_cast<float>(reached);
    }

    size_t expanded = 0;

private:
    struct Open {
        float estimate;
        int32_t hex;
    };
    std::vector<std::optional<gamerules::StandardHexPath>> nodes_;
    std::vector<bool> closed_;
    std::vector<Open> heap_;
};

} // namespace testsupport
