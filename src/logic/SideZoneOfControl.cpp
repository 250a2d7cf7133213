/*
 * Collects a side's zone unit by unit: after clear(), each exertFrom() call only sets flags
 * through add(), so units may come in any order and their zones may overlap.
 */
#include "logic/SideZoneOfControl.h"

#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

#include <algorithm>

namespace logic
{

SideZoneOfControl::SideZoneOfControl(const staticmodel::World& world, uint32_t side)
    : side_(side)
    , zone_(static_cast<size_t>(std::max(world.getHexCount(), 0)), 0)
    , occupied_(zone_.size(), 0)
{
}

void SideZoneOfControl::clear()
{
    std::fill(zone_.begin(), zone_.end(), 0);
    std::fill(occupied_.begin(), occupied_.end(), 0);
}

void SideZoneOfControl::add(std::vector<uint8_t>& set, const staticmodel::Hex* hex)
{
    if (!hex)
        return;
    // A negative index turns into a huge size_t and fails the range check below.
    const auto index = static_cast<size_t>(hex->getIndex());
    if (index < set.size())
        set[index] = 1;
}

void SideZoneOfControl::exertFrom(const staticmodel::Hex& hex, uint8_t edgeMask)
{
    add(occupied_, &hex);
    for (int direction = 0; direction < 6; ++direction) {
        const staticmodel::Hex* around = hex.getNeighbour(direction);
        if (!around)
            continue;
        if (edgeMask == 0) {
            add(zone_, around);
            continue;
        }
        add(occupied_, around);
        // Two hexes behind each of the six neighbours make the 12 of the outer ring; add() skips
        // the null ones where the map ends.
        add(zone_, around->getNeighbour(direction));
        add(zone_, around->getNeighbour((direction + 1) % 6));
    }
}

std::vector<int32_t> SideZoneOfControl::listed(const std::vector<uint8_t>& set)
{
    std::vector<int32_t> out;
    for (size_t i = 0; i < set.size(); ++i)
        if (set[i])
            out.push_back(static_cast<int32_t>(i));
    return out;
}

} // namespace logic
