/*
 * Keeps, for each hex, an index counted from the end of the hex's stack, and a set of hexes whose
 * layout needs redoing. The stack itself is not stored: each call asks the position index again,
 * so a stored index can be past the end of a stack that has shrunk. checkHex, getTopEntity and
 * cycle each bring such an index back to 0, and they mark the hex as changed when they do.
 */
#include "drawing/StackManager.h"

#include "components/ComponentType.h"
#include "components/ParentLinkComponent.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

namespace drawing
{

using components::ComponentType;

StackManager::StackManager(state::EntityManager& entities, logic::PositionInfo& positions)
    : entities_(entities)
    , positions_(positions)
{
}

std::vector<uint32_t> StackManager::getStack(const staticmodel::Hex& hex) const
{
    std::vector<uint32_t> inHex;
    positions_.getEntitiesInHex(&hex, components::componentMask(ComponentType::Selectable), inHex);
    std::vector<uint32_t> stack;
    for (uint32_t id : inHex) {
        const auto* parent = entities_.peek<components::ParentLinkComponent>(id);
        // Units linked to a parent are left out, so tapping goes through free-standing units only.
        if (!parent || parent->parent == 0xFFFFFFFFu)
            stack.push_back(id);
    }
    return stack;
}

void StackManager::rebuild(const staticmodel::World& world)
{
    topIndex_.clear();
    changed_.clear();
    // A set, so a hex with several units is checked once.
    std::set<int32_t> hexes;
    for (const auto& [id, component] : entities_.getComponents(ComponentType::Selectable)) {
        (void)component;
        hexes.insert(positions_.getHexIndex(id));
    }
    for (int32_t index : hexes)
        checkHex(world.getHex(index));
}

void StackManager::checkHex(const staticmodel::Hex* hex)
{
    if (!hex)
        return;
    const size_t n = getStack(*hex).size();
    if (n == 0)
        return;
    const int32_t index = hex->getIndex();
    const auto it = topIndex_.find(index);
    if (it != topIndex_.end() && static_cast<size_t>(it->second) >= n)
        it->second = 0;
    changed_.insert(index);
}

int32_t StackManager::getTopEntity(const staticmodel::Hex* hex)
{
    if (!hex)
        return -1;
    const std::vector<uint32_t> stack = getStack(*hex);
    const size_t n = stack.size();
    if (n == 0)
        return -1;
    size_t a = static_cast<size_t>(getIndex(hex));
    if (a >= n) {
        topIndex_[hex->getIndex()] = 0;
        changed_.insert(hex->getIndex());
        a = 0;
    }
    // The index counts back from the end. With three units, index 0 gives stack[2], one cycle
    // gives stack[1], the next stack[0], and a third wraps round to stack[2].
    return static_cast<int32_t>(stack[n - 1 - a]);
}

void StackManager::cycle(const staticmodel::Hex* hex)
{
    if (!hex)
        return;
    const size_t n = getStack(*hex).size();
    if (n == 0)
        return;
    const size_t a = static_cast<size_t>(getIndex(hex));
    topIndex_[hex->getIndex()] = a < n ? static_cast<int32_t>((a + 1) % n) : 0;
    changed_.insert(hex->getIndex());
}

int32_t StackManager::getIndex(const staticmodel::Hex* hex) const
{
    if (!hex)
        return 0;
    const auto it = topIndex_.find(hex->getIndex());
    return it == topIndex_.end() ? 0 : it->second;
}

} // namespace drawing
