// The dots that mark enemies seen by radar in the eras that have it; not drawn yet.
#pragma once

#include <set>
#include <string>

#include <cstdint>

namespace art
{
class FrameAnimationManager;
class Frames;
} // namespace art
namespace engine
{
class Node;
}
namespace orders
{
class PossibleOrders;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
class World;
} // namespace staticmodel

namespace gameui
{

class RadarDotLayer
{
public:
    RadarDotLayer(state::EntityManager&, art::Frames&, engine::Node&, const staticmodel::Mod&,
        art::FrameAnimationManager&)
    {
    }
    RadarDotLayer(const RadarDotLayer&) = delete;
    RadarDotLayer& operator=(const RadarDotLayer&) = delete;

    static void collectSpriteSheets(std::set<std::string>& sheets)
    {
        sheets.insert("core-ingame/core-ingame.plist");
    }

    void removeEntity(uint32_t) { }
    void setWorld(const staticmodel::World*) { }
    void setViewingPlayer(orders::PossibleOrders*) { }
    void unload() { }
    void update(float) { }
};

} // namespace gameui
