// Speeds the simulation up while a computer or remote player moves a unit
// where no other side can see it, so that the local player does not wait for
// hidden movements, and slows it down again as soon as the unit comes near
// another side's view or the action ends. Hears of every dispatched order from
// the dispatcher and follows the moving unit through ChangeHexes.
#pragma once

#include "simtypes/Order.h"

#include <cstdint>
#include <string>

namespace core
{
class PlayerManager;
class SpeedController;
} // namespace core
namespace logic
{
class PositionInfo;
}
namespace scripting
{
class EventManager;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class World;
}

namespace orders
{

class AIAccelerator
{
public:
    AIAccelerator(state::EntityManager& entities, logic::PositionInfo& positionInfo,
        core::SpeedController& speed, scripting::EventManager& events);
    ~AIAccelerator();
    AIAccelerator(const AIAccelerator&) = delete;
    AIAccelerator& operator=(const AIAccelerator&) = delete;

    void setPlayerManager(const core::PlayerManager* players) { players_ = players; }
    // The dispatcher's scenario loaded (the world) and unloaded (null).
    void setWorld(const staticmodel::World* world) { world_ = world; }

    void orderDispatched(const Order& order, uint32_t side);
    // The speed-up under way as a saved game keeps it ("speedup"): empty when none
    // runs and no move is followed.
    std::string writeState() const;
    // After a load: takes up the saved game's speed-up, or none for an empty text
    // (a game saved without one, or by an older version). False, with a warning and
    // nothing under way, for a text it can't read.
    bool readState(const std::string& text);

    // The unit whose hidden move is followed, all ones when none.
    uint32_t getTrackedEntity() const { return trackedEntity_; }
    bool isTracking() const { return tracking_; }

private:
    void checkHex(uint32_t entity, int32_t oldHex, int32_t newHex);
    // Some side but the one given has the hex in sight; false for a negative hex.
    bool seenByOtherSide(int32_t hex, uint32_t side) const;

    state::EntityManager& entities_;
    logic::PositionInfo& positionInfo_;
    core::SpeedController& speed_;
    scripting::EventManager& events_;
    const core::PlayerManager* players_ = nullptr;
    const staticmodel::World* world_ = nullptr;

    uint32_t trackedEntity_ = 0xFFFFFFFFu;
    uint32_t trackedSide_ = 0xFFFFFFFFu;
    bool tracking_ = false;
};

} // namespace orders
