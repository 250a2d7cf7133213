// The ground height at any point of a world's map: flat hex tops with sine-eased
// slopes towards lower neighbours. Line of sight, drawing, projectiles and the
// computer players ask it at arbitrary points; it allocates nothing.
#pragma once

namespace staticmodel
{

class World;

// What the height function reads: the world and the height of one elevation level
// in world units (the mod's hill height). Owned by the world.
struct HeightHelper {
    HeightHelper(const World& world, float hillHeight)
        : world(&world)
        , hillHeight(hillHeight)
    {
    }

    const World* world;
    float hillHeight;
};

// The height at (x, y) as an elevation level, or times the hill height when
// inWorldUnits is set; 0 off the map.
float getTerrainHeight(const HeightHelper& helper, bool inWorldUnits, float x, float y);

} // namespace staticmodel
