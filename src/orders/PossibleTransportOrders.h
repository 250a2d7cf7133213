// The transport orders on offer: a transporter that may leave the map (a
// landing craft, a transport aircraft) sets down the unit it carries, and
// comes back later to take that unit aboard again. The possible-order list
// calls the generators through its hooks; the computer opponent's list of
// units that can still act takes the transporters that can unload.
#pragma once

#include "orders/PossibleOrder.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace logic
{
class EntityInfo;
class MoveInfo;
class PositionInfo;
} // namespace logic
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Hex;
class Mod;
class World;
} // namespace staticmodel

namespace orders
{

using PossibleOrderRecords = std::vector<std::shared_ptr<PossibleOrder>>;

inline constexpr uint32_t kNoCargo = 0xFFFFFFFFu;

// Ground a carried unit may be set down on or taken up from: open or beach,
// with nothing on it but fields. False for null.
bool isTransportLandingHex(const staticmodel::Hex* hex);
// The unit the transporter carries: its first link that is not permanent and
// holds an entity; kNoCargo for none.
uint32_t findCargo(const state::EntityManager& entities, uint32_t transporter);

// At most one unload of the transporter's cargo onto the hex it stands on.
void addPossibleUnloads(uint32_t transporter, state::EntityManager& entities, const staticmodel::World& world,
    PossibleOrderRecords& out, logic::EntityInfo& entityInfo, logic::PositionInfo& positionInfo,
    logic::MoveInfo& moveInfo, const staticmodel::Mod& mod);
// At most one load per transporter: the one that last unloaded the unit, while
// it has a free slot and the unit's hex lets it in.
void addPossibleLoads(uint32_t unit, state::EntityManager& entities, const staticmodel::World& world,
    PossibleOrderRecords& out, logic::EntityInfo& entityInfo, logic::PositionInfo& positionInfo,
    const staticmodel::Mod& mod);
// The phasing side's transporters that can still unload; only for the
// relaxed (computer opponent's) request.
void collectUnloadableTransports(std::set<uint32_t>& out, state::EntityManager& entities,
    logic::PositionInfo& positionInfo, logic::MoveInfo& moveInfo, logic::EntityInfo& entityInfo,
    const staticmodel::World& world, bool relaxed, const staticmodel::Mod& mod);
// Whether collectUnloadableTransports would insert the entity.
bool isUnloadableTransport(uint32_t entity, state::EntityManager& entities, logic::PositionInfo& positionInfo,
    logic::MoveInfo& moveInfo, logic::EntityInfo& entityInfo, const staticmodel::World& world, bool relaxed,
    const staticmodel::Mod& mod);

// An unload or load order from outside (a replay, a remote player) is one of
// those offered now: the load for the very unit it names.
bool checkTransportOrder(const Order& order, state::EntityManager& entities, const staticmodel::World& world,
    logic::EntityInfo& entityInfo, logic::PositionInfo& positionInfo, logic::MoveInfo& moveInfo,
    const staticmodel::Mod& mod);

} // namespace orders
