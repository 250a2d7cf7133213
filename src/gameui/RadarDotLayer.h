// Radar dots: on maps whose base terrain has animated fog of war, the other sides' units
// with space defences that stand on hexes the viewing side cannot see show as animated
// dots. Made by the in-game UI's constructor and kept; dots are pooled.
#pragma once

#include "engine/Ref.h"
#include "engine/Sprite.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace art
{
class FrameAnimation;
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
    static constexpr const char* kAnimation = "anim-radar-dot/";
    static constexpr const char* kStillFrame = "core-ingame-4444/radar-dot.png";

    RadarDotLayer(state::EntityManager& entities, art::Frames& mapFrames, engine::Node& node,
        const staticmodel::Mod& mod, art::FrameAnimationManager& animations);
    RadarDotLayer(const RadarDotLayer&) = delete;
    RadarDotLayer& operator=(const RadarDotLayer&) = delete;

    static void collectSpriteSheets(std::set<std::string>& sheets)
    {
        sheets.insert("core-ingame/core-ingame.plist");
    }

    // At every scenario load, then the viewing player (again at each turn start); both redraw.
    void setWorld(const staticmodel::World* world);
    void setViewingPlayer(orders::PossibleOrders* viewingPlayer);
    void update(float dt);
    // On the entity's destruction.
    void removeEntity(uint32_t entity);
    void unload();

    bool isEnabled() const { return enabled_; }
    // The shown dots by entity id.
    const std::map<uint32_t, engine::RefPtr<engine::Sprite>>& getDots() const { return dots_; }
    size_t getPooledCount() const { return pool_.size(); }

private:
    void release(std::map<uint32_t, engine::RefPtr<engine::Sprite>>::iterator dot);

    const staticmodel::Mod& mod_;
    state::EntityManager& entities_;
    art::Frames& mapFrames_;
    engine::Node& node_;
    art::FrameAnimation* animation_ = nullptr;
    orders::PossibleOrders* viewingPlayer_ = nullptr;
    const staticmodel::World* world_ = nullptr;
    // Ordered by id, so dots are made and pooled in the same order on every run.
    std::map<uint32_t, engine::RefPtr<engine::Sprite>> dots_;
    std::vector<engine::RefPtr<engine::Sprite>> pool_;
    float time_ = 0.0f;
    bool enabled_ = false;
    bool missingLogged_ = false;
};

} // namespace gameui
