/*
 * Keeps a rotation per hex and a set of changed hexes for whoever draws the stacks. Rotations are
 * checked against a size counted afresh from the entities, and changed hexes pile up until
 * clearChangedHexes() is called.
 */
#include "gameui/StackManager.h"

#include "components/ComponentType.h"
#include "components/ParentLinkComponent.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"

#include <vector>

namespace gameui
{

using components::ComponentType;

StackManager::StackManager(state::EntityManager& entities, logic::PositionInfo& positions)
    : entities_(entities)
    , positions_(positions)
{
}

void StackManager::rebuild()
{
    rotations_.clear();
    changed_.clear();
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Selectable)) {
        (void)component;
        const int32_t hex = positions_.getHexIndex(id);
        // A negative index means no hex, so that unit marks nothing.
        if (hex >= 0)
            changed_.insert(hex);
    }
}

int StackManager::stackSize(int32_t hex) const
{
    std::vector<uint32_t> inHex;
    positions_.getEntitiesInHexIndex(hex, components::componentMask(ComponentType::Selectable), inHex);
    int count = 0;
    for (uint32_t id : inHex) {
        // Units with a parent don't count; a missing link or the value 0xFFFFFFFF means no parent.
        const auto* parent = entities_.peek<components::ParentLinkComponent>(id);
        if (!parent || parent->parent == 0xFFFFFFFFu)
            ++count;
    }
    return count;
}

void StackManager::markHexChanged(int32_t hex)
{
    changed_.insert(hex);
    const auto it = rotations_.find(hex);
    // A stack rotated to 2 that shrinks to two units restarts at 0.
    if (it != rotations_.end() && it->second >= stackSize(hex))
        it->second = 0;
}

void StackManager::rotateStack(int32_t hex)
{
    const int size = stackSize(hex);
    int& rotation = rotations_[hex];
    // Three units cycle 0, 1, 2, 0; the size check avoids a modulo by zero.
    rotation = size > 0 ? (rotation + 1) % size : 0;
    changed_.insert(hex);
}

int StackManager::getStackRotation(int32_t hex) const
{
    const auto it = rotations_.find(hex);
    return it == rotations_.end() ? 0 : it->second;
}

} // namespace gameui
