// The stacks of units that share a hex: per hex how far the player has cycled the
// stack (tapping a stack brings the next unit to the top) and which hexes changed
// since the symbols were last laid out. The symbol drawing reads both.
#pragma once

#include <cstdint>
#include <map>
#include <set>

namespace logic
{
class PositionInfo;
}
namespace state
{
class EntityManager;
}

namespace gameui
{

class StackManager
{
public:
    StackManager(state::EntityManager& entities, logic::PositionInfo& positions);
    StackManager(const StackManager&) = delete;
    StackManager& operator=(const StackManager&) = delete;

    // Forgets every rotation and marks every hex that holds a selectable unit.
    void rebuild();
    // The hex needs laying out again; a rotation that no longer fits the stack's
    // parentless selectable units starts over.
    void markHexChanged(int32_t hex);
    // One more unit of the stack to the top, as a tap on the stack does.
    void rotateStack(int32_t hex);
    // 0 for a hex never rotated.
    int getStackRotation(int32_t hex) const;
    const std::set<int32_t>& getChangedHexes() const { return changed_; }
    void clearChangedHexes() { changed_.clear(); }

private:
    int stackSize(int32_t hex) const;

    state::EntityManager& entities_;
    logic::PositionInfo& positions_;
    std::map<int32_t, int> rotations_;
    std::set<int32_t> changed_;
};

} // namespace gameui
