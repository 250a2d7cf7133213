// What one long-distance search of the computer player asks: which mover steps,
// what a step that ends its move costs and which area it must keep out of. Every
// node of the search points back at it, so it must outlive the reading of the result.
#pragma once

namespace gamerules
{
class MovementAbility;
}
namespace staticmodel
{
struct Area;
class InterpenetrationType;
class World;
} // namespace staticmodel

namespace ai
{

struct PathQuery {
    // Without an ability or a world every step is refused.
    const gamerules::MovementAbility* ability = nullptr;
    // A step into a hex where the move must end costs this (the mover's whole allowance).
    float endsMoveCost = 1.0f;
    const staticmodel::World* world = nullptr;
    // The mover's type; null when it has no obstruction.
    const staticmodel::InterpenetrationType* interpenetrationType = nullptr;
    // Hexes of this area are never entered; null for none.
    const staticmodel::Area* avoidArea = nullptr;
    // Handed to the terrain step test unchanged.
    bool stepFlag = false;
};

} // namespace ai
