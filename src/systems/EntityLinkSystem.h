// Keeps the children of a unit where they belong: after the unit moves, turns,
// morphs or unloads, each child (a figure of its formation, a turret, a crew,
// a carried unit) is placed at its spot for the unit's position and facing,
// walks there at a bounded pace, turns, and is hidden or shown. Runs right
// after the move system, whose formation-turn queue it reads and empties, and
// only for units marked in the last 32 updates under an action (between actions
// the marks hold).
#pragma once

#include "systems/System.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace components
{
class ChildLinksComponent;
}
namespace core
{
class SpeedController;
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
struct HeightHelper;
class Mod;
class FigureRules;
} // namespace staticmodel

namespace systems
{

class MoveSystem;

class EntityLinkSystem : public System
{
public:
    // A mark lasts this many updates under an action, the one that counts it down first included.
    static constexpr int32_t kMarkLength = 32;

    EntityLinkSystem(state::EntityManager& entities, const staticmodel::Mod& mod, MoveSystem& moves,
        scripting::EventManager& events, core::SpeedController& speed);
    ~EntityLinkSystem() override;
    EntityLinkSystem(const EntityLinkSystem&) = delete;
    EntityLinkSystem& operator=(const EntityLinkSystem&) = delete;

    // The entity's children are aligned in the coming updates.
    void entityMoved(uint32_t entity);

    void update(bool moreStepsFollow, float dt) override;
    void entitiesCleared() override;
    void entityRemoved(uint32_t id) override;
    void scenarioLoaded(const staticmodel::World& world) override;
    void unloaded() override;

    // Updates left for the entity; 0 when it is not marked.
    int32_t getCountdown(uint32_t entity) const;

    // The marks and the facings formations turn to, as one line of words and decimal
    // numbers; empty when there are none. A saved game carries it, so that the game
    // resumed from it goes on aligning exactly the formations the game never saved did.
    std::string writeState() const;
    // Replaces the marks and the facings (marking nothing else, as a scenario's
    // start does) with what the text holds; empty text: none. False, leaving
    // none, for a text this version did not write.
    bool readState(const std::string& text);

private:
    struct Target {
        float x = 0;
        float y = 0;
        float z = 0;
        float fx = 0;
        float fy = 1;
    };
    static constexpr size_t kNoHost = static_cast<size_t>(-1);

    void align(uint32_t parent, float dt);
    void placeRigidly(uint32_t parent, const components::ChildLinksComponent& links);
    void pathTargets(uint32_t parent, const components::ChildLinksComponent& links, bool air);
    void formationTargets(uint32_t parent, const components::ChildLinksComponent& links, bool air,
        const float* basis, float dt);
    void loadingLine(uint32_t parent, const components::ChildLinksComponent& links);
    void reassignFigures(const components::ChildLinksComponent& links);
    void applyTargets(uint32_t parent, const components::ChildLinksComponent& links, bool air, float dt);
    float groundHeight(float x, float y) const;

    state::EntityManager& entities_;
    const staticmodel::Mod& mod_;
    MoveSystem& moves_;
    scripting::EventManager& events_;
    core::SpeedController& speed_;
    const staticmodel::HeightHelper* heights_ = nullptr;

    std::map<uint32_t, int32_t> countdowns_;
    // Facing (x, y) each turning formation turns to.
    std::map<uint32_t, std::array<float, 2>> formationTargets_;
    // Spawned on a morph in this step: they jump to their spots.
    std::set<uint32_t> snap_;
    std::deque<uint32_t> queue_;
    // Of the parent being aligned, by link index; kept to reuse their storage.
    std::vector<Target> targets_;
    std::vector<const staticmodel::FigureRules*> models_;
    std::vector<size_t> hosts_;
    std::vector<bool> taken_;
};

} // namespace systems
