// A part of the running game that advances with the simulation clock or reacts
// to the life of entities and scenarios. The system manager is the only caller:
// steps, loads, unloads and entity changes reach a system through these nine
// operations and nothing else. Systems are built once at start-up and live for
// the whole run, so nothing is ever deleted through this interface.
#pragma once

#include "state/RemovalReason.h"

#include <cstdint>
#include <set>
#include <string>

namespace staticmodel
{
class World;
}

namespace systems
{

class System
{
public:
    // One fixed step of dt seconds; moreStepsFollow when another step of the same
    // frame follows, so that work only seen on screen may wait for the last one.
    virtual void update(bool moreStepsFollow, float dt)
    {
        (void)moreStepsFollow;
        (void)dt;
    }
    // The store is being emptied; the components are still there.
    virtual void entitiesCleared() = 0;
    // The entity is about to go; its components can still be read.
    virtual void entityWillBeRemoved(uint32_t, state::RemovalReason) { }
    // The entity and its components are gone.
    virtual void entityRemoved(uint32_t id) = 0;
    // A scenario was started, or a saved game loaded with no game running: keep
    // the world and rebuild from it and the loaded entities.
    virtual void scenarioLoaded(const staticmodel::World& world) { (void)world; }
    // Only the entities were replaced; the world stays.
    virtual void stateOnlyLoaded() { }
    // The scenario is closed: drop the world and everything of the scenario.
    virtual void unloaded() { }
    // Adds the sprite sheets this system draws from, loaded before the map shows.
    virtual void collectSpriteSheets(std::set<std::string>&) { }
    // The entity's components were replaced in place.
    virtual void entityMorphed(uint32_t) { }

protected:
    System() = default;
    System(const System&) = default;
    System& operator=(const System&) = default;
    // Virtual so that a system owned by its own type may still be derived from.
    virtual ~System() = default;
};

} // namespace systems
