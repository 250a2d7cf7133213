// The game log's records of orders and of ranged attacks.
#include "replay/GameLog.h"

#include "components/TurnCounterComponent.h"
#include "logic/EntityInfo.h"
#include "orders/AttackHexOrder.h"
#include "orders/LoadOrder.h"
#include "orders/MoveOrder.h"
#include "orders/PathMoveOrder.h"
#include "orders/RangedAttackOrder.h"
#include "replay/GameLogHelpers.h"
#include "replay/GameLogOutput.h"
#include "simtypes/Order.h"
#include "state/EntityManager.h"
#include "staticmodel/RangedWeaponSpec.h"

#include <cmath>
#include <rapidjson/prettywriter.h>

namespace replay
{

using namespace gamelogparts;

// Turns local orders and the ranged attacks they lead to into kept entries and, when an output is
// open, into JSON records. An order passes through logOrder, which sets the state that later calls
// read: the remote-or-replay flag, the last ordering side and, through writeOrderRecord, the
// unit's starting position. logRangedAttack then reports each attack, using the firing record to
// show where the shot came from. The first ranged attack order of a unit in a turn restarts the
// attack summary, to which later attacks are added.
void GameLog::logOrder(const orders::Order& order, uint32_t side, bool remoteOrReplay)
{
    // Each new order ends overwatch, so attacks that follow are labelled "RangedAttack" until the
    // flag is set again.
    overwatch_ = false;
    // The old value must be saved before it is overwritten, since the change from remote or replay
    // to local is what triggers the catch-up record below.
    const bool wasRemoteOrReplay = remoteOrReplay_;
    remoteOrReplay_ = remoteOrReplay;
    // Another device's or a replay's orders were logged where they were given.
    if (remoteOrReplay)
        return;
    Entry entry;
    entry.orderType = orders::orderTypeName(order.type());
    entry.orderSide = side;
    const auto* attack = dynamic_cast<const orders::RangedAttackOrder*>(&order);
    if (attack) {
        entry.entityId = attack->entity();
        entry.targetEntityId = attack->getTarget();
        if (attack->getWeapon())
            entry.weapon = attack->getWeapon()->getName();
    } else if (const auto* hexAttack = dynamic_cast<const orders::AttackHexOrder*>(&order)) {
        entry.entityId = hexAttack->entity();
        entry.targetHexIndex = static_cast<int32_t>(hexAttack->getHex());
        if (hexAttack->getWeapon())
            entry.weapon = hexAttack->getWeapon()->getName();
    } else {
        entry.entityId = order.entity();
        entry.orderDescription = order.describe();
    }
    // The entry is kept even when there is no output; the records from here on need one.
    keepEntry(std::move(entry));
    lastOrderSide_ = side;
    if (!output_)
        return;
    if (const components::TurnCounterComponent* counter = gameLogTurnCounter(c_.entities)) {
        previousTurn_ = counter->gameTurn;
        previousPhasingSide_ = static_cast<int32_t>(counter->phasingSide);
        previousStage_ = static_cast<uint32_t>(counter->stage);
    }
    // Remote and replayed events wrote no records, so the first local order after them states the
    // stage, turn and side they led to, ahead of its own record.
    if (wasRemoteOrReplay) {
        auto& w = output_->writer;
        beginRecord("RemoteOrReplayEventsCompleted");
        w.Key("currentStage");
        w.String(stage_.c_str());
        w.Key("currentTurnNumber");
        w.Int(currentTurn_);
        w.Key("currentPhasingSide");
        w.Int(currentPhasingSide_);
        endRecord();
    }
    writeOrderRecord(order, side);
    // A unit's first ranged attack of the turn opens its attack summary.
    if (!attack || !attackersThisTurn_.insert(attack->entity()).second)
        return;
    if (!attackSummary_)
        attackSummary_ = std::make_unique<AttackSequenceSummary>();
    // Zeroed first so that the summary gets a defined position even if the target's cannot be
    // found.
    float position[3] = { 0.0f, 0.0f, 0.0f };
    getPosition(attack->getTarget(), position);
    attackSummary_->restart(attack->entity(), side, attack->getTarget(), position);
}

void GameLog::writeOrderRecord(const orders::Order& order, uint32_t side)
{
    auto& w = output_->writer;
    const orders::OrderType type = order.type();
    beginRecord(orders::orderTypeName(type).c_str(), "orderType");
    w.Key("orderSide");
    w.Uint(side);
    uint32_t placed = kGameLogNoEntity;
    // Both the class and the type must match, so a MoveOrder with another type goes on to the
    // later branches. The order of the branches matters for the same reason.
    if (const auto* move = dynamic_cast<const orders::MoveOrder*>(&order); move && type == orders::OrderType::Move) {
        w.Key("entityID");
        w.Uint(move->entity());
        writeHexPositionGroup(static_cast<int32_t>(move->getHex()), "", std::nullopt);
        placed = move->entity();
    } else if (const auto* attack = dynamic_cast<const orders::RangedAttackOrder*>(&order)) {
        w.Key("attackerEntityID");
        w.Uint(attack->entity());
        w.Key("targetEntityID");
        w.Uint(attack->getTarget());
        if (attack->getWeapon()) {
            w.Key("weapon");
            w.String(attack->getWeapon()->getName().c_str());
        }
        // An attacker that can make bombing runs may move while attacking, so its position is
        // stored for the completion record.
        if (entityInfo_ && entityInfo_->canMakeBombingRuns(attack->entity()))
            placed = attack->entity();
    } else if (type == orders::OrderType::Unload) {
        w.Key("entityID");
        w.Uint(order.entity());
        placed = order.entity();
    } else if (const auto* load = dynamic_cast<const orders::LoadOrder*>(&order)) {
        w.Key("entityID");
        w.Uint(load->entity());
        w.Key("cargoEntityID");
        w.Uint(load->getUnit());
        placed = load->entity();
    } else if (const auto* hexAttack = dynamic_cast<const orders::AttackHexOrder*>(&order)) {
        w.Key("entityID");
        w.Uint(hexAttack->entity());
        w.Key("targetHexIndex");
        w.Int(static_cast<int32_t>(hexAttack->getHex()));
        if (hexAttack->getWeapon()) {
            w.Key("weapon");
            w.String(hexAttack->getWeapon()->getName().c_str());
        }
    } else if (const auto* path = dynamic_cast<const orders::PathMoveOrder*>(&order)) {
        w.Key("entityID");
        w.Uint(path->entity());
        // Only the last waypoint, where the path ends, is written. The vector must be tested first
        // because back() is undefined on an empty one.
        if (!path->getWaypoints().empty())
            writeHexPositionGroup(path->getWaypoints().back().hex, "", std::nullopt);
        placed = path->entity();
    } else {
        w.Key("orderDescription");
        w.String(order.describe().c_str());
    }
    // Stores where the unit stands before the order is carried out; writeCompletion uses it as the
    // start. Orders that place no unit leave the earlier position in force.
    if (placed != kGameLogNoEntity) {
        std::fill(orderPosition_, orderPosition_ + 3, 0.0f);
        getPosition(placed, orderPosition_);
    }
    if (const components::TurnCounterComponent* counter = gameLogTurnCounter(c_.entities)) {
        w.Key("stepIndex");
        w.Int(counter->stepIndex);
    }
    endRecord();
}

void GameLog::logRangedAttack(const RangedAttackRecord& attack)
{
    if (remoteOrReplay_)
        return;
    Entry entry;
    entry.eventType = overwatch_ ? "OverwatchAttack" : "RangedAttack";
    entry.entityId = attack.attacker;
    entry.weapon = attack.weapon;
    entry.defenderId = attack.defender;
    entry.expectedNumberOfLosses = attack.expectedLosses;
    // The chance of at least one loss is the complement of the chance of none, so 0.3 gives 0.7.
    entry.probabilityAtLeastOneLoss = 1.0f - attack.noLossChance;
    keepEntry(std::move(entry));
    if (!output_)
        return;
    auto& w = output_->writer;
    beginRecord(overwatch_ ? "OverwatchAttack" : "RangedAttack");
    w.Key("attackers");
    w.StartArray();
    w.StartObject();
    w.Key("entityID");
    w.Uint(attack.attacker);
    writePositionGroup(attack.attacker, "");
    // The firing position is of use only if the stored shot was this attacker's; for any other
    // unit it is left out.
    if (attack.attacker == firingEntity_) {
        float position[3];
        const bool placed = getPosition(attack.attacker, position);
        float distance = 0.0f;
        if (placed) {
            const float dx = position[0] - firingPosition_[0];
            const float dy = position[1] - firingPosition_[1];
            const float dz = position[2] - firingPosition_[2];
            distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        }
        // Writes the firing position when the attacker has moved since or has no position now. A
        // shot from (0, 0, 0) by a unit now at (3, 4, 0) gives a distance of 5, so it is written.
        // The negated comparison also lets a NaN distance through.
        if (!placed || !(distance <= 1.1920929e-7f)) {
            const char* keys[] = { "xAtTimeOfFiring", "yAtTimeOfFiring", "zAtTimeOfFiring" };
            for (int i = 0; i < 3; ++i) {
                w.Key(keys[i]);
                writeReal(firingPosition_[i]);
            }
        }
    }
    writeEntityType(attack.attacker);
    // The attacker's own figures are fixed at zero; the real ones stand in the defender's object,
    // under the same keys.
    w.Key("expectedNumberOfLosses");
    w.Int(0);
    w.Key("probabilityAtLeastOneLoss");
    w.Int(0);
    w.Key("weapon");
    w.String(attack.weapon.c_str());
    w.EndObject();
    w.EndArray();
    w.Key("defenders");
    w.StartArray();
    w.StartObject();
    writeEntitySummary("entityID", attack.defender);
    w.Key("expectedNumberOfLosses");
    writeReal(attack.expectedLosses);
    w.Key("probabilityAtLeastOneLoss");
    writeReal(1.0f - attack.noLossChance);
    w.EndObject();
    w.EndArray();
    endRecord();
    // Overwatch attacks stay out of the summary, which exists only once a local ranged attack
    // order has been logged with an output open.
    if (attackSummary_ && !overwatch_)
        attackSummary_->addAttack(attack);
}

} // namespace replay
