// One side's zone of control: the hexes its units hold under their zone and the
// hexes from which they exert it. Rebuilt by the movement queries after every
// action; path searches look hexes up in it step by step, so both sets are kept
// as one flag per hex of the map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace staticmodel
{
class Hex;
class World;
} // namespace staticmodel

namespace logic
{

class SideZoneOfControl
{
public:
    // side: the entity id of the side's Side entity.
    SideZoneOfControl(const staticmodel::World& world, uint32_t side);

    uint32_t getSide() const { return side_; }
    // Empties both sets.
    void clear();
    // A unit of the side standing in the hex exerts its zone: on the six neighbours,
    // or, for a unit that covers the hexes around it (edgeMask other than 0), from
    // those neighbours on to the ring two hexes out. Its own hex joins the zone only
    // when another unit puts it there.
    void exertFrom(const staticmodel::Hex& hex, uint8_t edgeMask);

    // False for an index outside the map.
    bool isInZone(int32_t hexIndex) const { return has(zone_, hexIndex); }
    bool isOccupied(int32_t hexIndex) const { return has(occupied_, hexIndex); }
    // In ascending order.
    std::vector<int32_t> getZoneHexes() const { return listed(zone_); }
    std::vector<int32_t> getOccupiedHexes() const { return listed(occupied_); }

private:
    static bool has(const std::vector<uint8_t>& set, int32_t index)
    {
        return index >= 0 && static_cast<size_t>(index) < set.size() && set[static_cast<size_t>(index)] != 0;
    }
    static std::vector<int32_t> listed(const std::vector<uint8_t>& set);
    static void add(std::vector<uint8_t>& set, const staticmodel::Hex* hex);

    uint32_t side_;
    std::vector<uint8_t> zone_;
    std::vector<uint8_t> occupied_;
};

} // namespace logic
