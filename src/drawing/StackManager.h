// The stacks of units that share a hex: per hex which unit is shown on top (tapping a
// stack brings the next one up) and which hexes changed since the symbols were last laid
// out. The symbol drawing lays stacks out by it; tap handling finds the unit a tap means.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace logic
{
class PositionInfo;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Hex;
class World;
} // namespace staticmodel

namespace drawing
{

class StackManager
{
public:
    StackManager(state::EntityManager& entities, logic::PositionInfo& positions);
    StackManager(const StackManager&) = delete;
    StackManager& operator=(const StackManager&) = delete;

    // Forgets every top index and marks every hex of the world that holds a selectable unit.
    void rebuild(const staticmodel::World& world);
    // The hex's contents changed: it is marked, and a top index the stack no longer
    // reaches starts over. Nothing for a missing hex or an empty stack.
    void checkHex(const staticmodel::Hex* hex);
    // The unit shown on top; -1 for a missing hex or an empty stack.
    int32_t getTopEntity(const staticmodel::Hex* hex);
    // The next unit of the stack to the top.
    void cycle(const staticmodel::Hex* hex);
    // 0 for a missing hex or one never cycled.
    int32_t getIndex(const staticmodel::Hex* hex) const;
    const std::set<int32_t>& getChangedHexes() const { return changed_; }
    void clearChanged() { changed_.clear(); }

    // The hex's selectable units that are not carried or attached, in the position
    // index's order; the last is on top at index 0.
    std::vector<uint32_t> getStack(const staticmodel::Hex& hex) const;

private:
    state::EntityManager& entities_;
    logic::PositionInfo& positions_;
    // Ordered so that nothing depends on a hash order.
    std::map<int32_t, int32_t> topIndex_;
    std::set<int32_t> changed_;
};

} // namespace drawing
