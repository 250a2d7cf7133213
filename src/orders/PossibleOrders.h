// One player's (one side's) orders that may be issued right now, and the one
// door through which that player's orders are issued: the in-game interface
// and the computer opponent select an entity, read the list and issue through
// issueOrder. It decides when orders are possible (turn, phase, activity,
// action points, end-turn request, replay) and in which order the kinds are
// offered; what each kind offers is up to the generator its family plugs into
// the hooks. The player manager makes one per side on every full load.
#pragma once

#include "orders/OrderDispatcher.h"
#include "orders/PossibleOrder.h"
#include "simtypes/Order.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace components
{
class BlueprintManager;
}
namespace gamerules
{
class CombatFactory;
}
namespace logic
{
class CombatInfo;
class EntityInfo;
class MoveInfo;
class OffMapVisibility;
class PositionInfo;
class VisionInfo;
} // namespace logic
namespace state
{
class EntityManager;
class ReplayRecords;
class SpawnableManager;
} // namespace state
namespace staticmodel
{
class Mod;
class World;
} // namespace staticmodel
namespace orders
{

using PossibleOrderList = std::vector<std::shared_ptr<PossibleOrder>>;

// The kinds of order offered for a selected entity, in the order in which a
// rebuild offers them.
enum class GeneratorSlot : uint8_t {
    Moves,
    Charges,
    RangedAttacks,
    HexAttacks,
    Morphs,
    Unloads,
    Loads,
    Melees,
    Joins,
    Unjoins,
    Rallies,
    Deployments,
    COUNT
};

// What the units that can still act are found by.
enum class CollectorSlot : uint8_t { Movable, RangedAttackers, Morphable, Unloadable, COUNT };

class PossibleOrders
{
public:
    // Where each order family plugs in what it offers for an entity and how it
    // finds the units that can still act; an empty slot adds nothing. One table
    // serves every side; a family registers once, when the graph is built.
    class Hooks
    {
    public:
        // Appends what the entity may be ordered to do now.
        using Generator
            = std::function<void(uint32_t entity, const PossibleOrders& player, PossibleOrderList& out)>;
        // Adds the phasing side's units that can still act this way; relaxed is
        // the computer opponent's wider request.
        using Collector
            = std::function<void(std::set<uint32_t>& out, const PossibleOrders& player, bool relaxed)>;
        // Whether the collector of the slot would add the one entity: a walk
        // over a side's units asks this per unit instead of collecting them all.
        using Checker = std::function<bool(uint32_t entity, const PossibleOrders& player, bool relaxed)>;

        void setGenerator(GeneratorSlot slot, Generator generator);
        void setCollector(CollectorSlot slot, Collector collector);
        // A checker belongs to the collector set before it: setting a collector
        // drops the slot's checker.
        void setChecker(CollectorSlot slot, Checker checker);
        bool hasGenerator(GeneratorSlot slot) const;
        bool hasCollector(CollectorSlot slot) const;

        void generate(
            GeneratorSlot slot, uint32_t entity, const PossibleOrders& player, PossibleOrderList& out) const;
        void collect(
            CollectorSlot slot, std::set<uint32_t>& out, const PossibleOrders& player, bool relaxed) const;
        // The slot's checker when one is set, else its collector's answer.
        bool check(CollectorSlot slot, uint32_t entity, const PossibleOrders& player, bool relaxed) const;

    private:
        std::array<Generator, static_cast<size_t>(GeneratorSlot::COUNT)> generators_;
        std::array<Collector, static_cast<size_t>(CollectorSlot::COUNT)> collectors_;
        std::array<Checker, static_cast<size_t>(CollectorSlot::COUNT)> checkers_;
    };

    // What the rules and the generators read; every side's object shares them.
    struct Collaborators {
        state::EntityManager& entities;
        const staticmodel::Mod& mod;
        OrderDispatcher& dispatcher;
        logic::CombatInfo& combatInfo;
        logic::EntityInfo& entityInfo;
        logic::PositionInfo& positionInfo;
        logic::MoveInfo& moveInfo;
        logic::VisionInfo& visionInfo;
        state::ReplayRecords& replay;
        state::SpawnableManager& spawnables;
        components::BlueprintManager& blueprints;
        const logic::OffMapVisibility& offMapEntities;
        gamerules::CombatFactory& combatFactory;
        const Hooks& hooks;
    };

    static constexpr int32_t kNoSelection = -1;

    PossibleOrders(uint32_t player, const Collaborators& collaborators, const staticmodel::World* world);
    PossibleOrders(const PossibleOrders&) = delete;
    PossibleOrders& operator=(const PossibleOrders&) = delete;

    // Rebuilds the list, canFace and canPlan; stale until the next call.
    void update();
    void selectEntity(int32_t entity);
    void clearSelection();
    // When true, updates: only the turn orders are offered until an end-turn
    // order is issued.
    void setEndTurnRequested(bool requested);
    bool isEndTurnRequested() const { return endTurnRequested_; }

    // Hands the order to the dispatcher for this player when the game can take
    // it now; true when it was handed on. A refused order is dropped and its
    // completion never called; one handed on has it called by the dispatcher.
    bool issueOrder(std::shared_ptr<Order> order, OrderDispatcher::Callback completion);

    // Adds this player's entities that can still act this turn.
    void collectActiveEntities(
        std::set<uint32_t>& out, bool includeTransportOrders, bool includePlanned) const;
    // Whether collectActiveEntities (without the planned ones) would add the entity.
    bool isActiveEntity(uint32_t entity, bool includeTransportOrders) const;
    // True when the phasing side has nothing left to do; onlyOffMapLeft tells
    // whether what is left stands off the map.
    bool allUnitsHaveActed(bool& onlyOffMapLeft) const;

    uint32_t getPlayer() const { return player_; }
    int32_t getSelected() const { return selected_; }
    const PossibleOrderList& getList() const { return list_; }
    bool canFace() const { return canFace_; }
    bool canPlan() const { return canPlan_; }
    const Collaborators& collaborators() const { return collaborators_; }
    // Null when the object was made without a loaded world.
    const staticmodel::World* getWorld() const { return world_; }

private:
    // The entity's orders while the game is being played.
    void addPlayingOrders(uint32_t entity);
    void addTurnOrder(std::shared_ptr<Order> order);
    bool selectedMayFace(uint32_t entity, bool checkCombat) const;

    uint32_t player_;
    Collaborators collaborators_;
    const staticmodel::World* world_;
    int32_t selected_ = kNoSelection;
    PossibleOrderList list_;
    bool canFace_ = false;
    bool canPlan_ = false;
    bool endTurnRequested_ = false;
};

} // namespace orders
