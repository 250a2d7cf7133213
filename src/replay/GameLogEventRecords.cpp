// The game log's records of raised events: the arguments each event carries, the firing record
// they update, and the units used and targets offered.
#include "replay/GameLog.h"

#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/InventoryComponent.h"
#include "components/MobilityComponent.h"
#include "components/MorphableComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SelectableComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "core/PlayerManager.h"
#include "gamerules/MovementAbility.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "orders/PossibleOrder.h"
#include "orders/PossibleOrders.h"
#include "orders/RangedAttackOrder.h"
#include "replay/GameLogHelpers.h"
#include "replay/GameLogOutput.h"
#include "state/EntityManager.h"
#include "staticmodel/RangedWeaponSpec.h"

#include <algorithm>
#include <rapidjson/prettywriter.h>

namespace replay
{

using namespace gamelogparts;

namespace
{

// One argument of a raised event, as its record's signature gives it.
struct GameLogEventArgument {
    // Tells which one of the value members below holds the argument; the rest keep their zero or
    // null defaults. Unsigned is the default, so gameLogUnsigned needs to set only the value.
    scripting::ArgumentKind kind = scripting::ArgumentKind::Unsigned;
    uint32_t u = 0;
    int32_t i = 0;
    float f = 0.0f;
    // Points at the text inside the event and owns nothing, so a list of arguments must not
    // outlive the event it was made from.
    const std::string* s = nullptr;
};

GameLogEventArgument gameLogUnsigned(uint32_t value)
{
    GameLogEventArgument a;
    a.u = value;
    return a;
}

GameLogEventArgument gameLogInt(int32_t value)
{
    GameLogEventArgument a;
    a.kind = scripting::ArgumentKind::Int;
    a.i = value;
    return a;
}

GameLogEventArgument gameLogFloat(float value)
{
    GameLogEventArgument a;
    a.kind = scripting::ArgumentKind::Float;
    a.f = value;
    return a;
}

// Takes the address of the string instead of copying it. Pass only a string that lives as long as
// the argument, such as a member of the event being logged, and never a temporary.
GameLogEventArgument gameLogText(const std::string& value)
{
    GameLogEventArgument a;
    a.kind = scripting::ArgumentKind::String;
    a.s = &value;
    return a;
}

// The arguments of an event from the record it was raised with; a bare record has none.
std::vector<GameLogEventArgument> gameLogEventArguments(const scripting::EventData& event)
{
    using scripting::makeSignature;
    // The signature is the sole evidence of the event's concrete type. Each static_cast below is
    // unchecked, so it must stay under the test for its own signature, and the order and kinds in
    // each returned list must match the letters of that signature.
    const scripting::Signature signature = event.recordSignature();
    if (signature == makeSignature("u")) {
        const auto& e = static_cast<const scripting::EventArgsU&>(event);
        return { gameLogUnsigned(e.arg0) };
    }
    if (signature == makeSignature("uu")) {
        const auto& e = static_cast<const scripting::EventArgsUU&>(event);
        return { gameLogUnsigned(e.arg0), gameLogUnsigned(e.arg1) };
    }
    if (signature == makeSignature("uii")) {
        const auto& e = static_cast<const scripting::EventArgsUII&>(event);
        return { gameLogUnsigned(e.arg0), gameLogInt(e.arg1), gameLogInt(e.arg2) };
    }
    if (signature == makeSignature("uui")) {
        const auto& e = static_cast<const scripting::EventArgsUUI&>(event);
        return { gameLogUnsigned(e.arg0), gameLogUnsigned(e.arg1), gameLogInt(e.arg2) };
    }
    if (signature == makeSignature("uus")) {
        const auto& e = static_cast<const scripting::EventArgsUUS&>(event);
        return { gameLogUnsigned(e.arg0), gameLogUnsigned(e.arg1), gameLogText(e.arg2) };
    }
    if (signature == makeSignature("uuus")) {
        const auto& e = static_cast<const scripting::EventArgsUUUS&>(event);
        return { gameLogUnsigned(e.arg0), gameLogUnsigned(e.arg1), gameLogUnsigned(e.arg2), gameLogText(e.arg3) };
    }
    if (signature == makeSignature("uusii")) {
        const auto& e = static_cast<const scripting::EventArgsUUSII&>(event);
        return { gameLogUnsigned(e.arg0), gameLogUnsigned(e.arg1), gameLogText(e.arg2), gameLogInt(e.arg3),
            gameLogInt(e.arg4) };
    }
    if (signature == makeSignature("uusiii")) {
        const auto& e = static_cast<const scripting::EventArgsUUSIII&>(event);
        return { gameLogUnsigned(e.arg0), gameLogUnsigned(e.arg1), gameLogText(e.arg2), gameLogInt(e.arg3),
            gameLogInt(e.arg4), gameLogInt(e.arg5) };
    }
    if (signature == makeSignature("iuuiii")) {
        const auto& e = static_cast<const scripting::EventArgsIUUIII&>(event);
        return { gameLogInt(e.arg0), gameLogUnsigned(e.arg1), gameLogUnsigned(e.arg2), gameLogInt(e.arg3),
            gameLogInt(e.arg4), gameLogInt(e.arg5) };
    }
    // This is the one signature here that gives eleven arguments. The Hit case of writeEventRecord
    // relies on that count before it reads the same struct directly.
    if (signature == makeSignature("uusiuufffui")) {
        const auto& e = static_cast<const scripting::EventArgsHit&>(event);
        return { gameLogUnsigned(e.entityThatCausedHit), gameLogUnsigned(e.hitEntity), gameLogText(e.weaponSpec),
            gameLogInt(e.hitType), gameLogUnsigned(e.flankAttack), gameLogUnsigned(e.indirectFire),
            gameLogFloat(e.hitx), gameLogFloat(e.hity), gameLogFloat(e.hitz), gameLogUnsigned(e.primaryHitEvent),
            gameLogInt(e.deltaStrength) };
    }
    // A signature not tested above also gives an empty list. Callers therefore check the size or
    // go through gameLogArgumentU and gameLogArgumentI, which put a default in place of a missing
    // argument.
    return {};
}

// Unsigned argument k, or all ones when the event lacks it.
uint32_t gameLogArgumentU(const std::vector<GameLogEventArgument>& arguments, size_t k)
{
    // Reads the unsigned member whatever the argument's kind, so an Int, Float or String argument
    // gives 0 here and not its own value.
    return k < arguments.size() ? arguments[k].u : kGameLogNoEntity;
}

// Gives -1 when the event lacks argument k. An unsigned argument is converted, so 0xFFFFFFFF also
// comes out as -1, while a Float or String argument gives 0 because its unsigned member was never
// set.
int32_t gameLogArgumentI(const std::vector<GameLogEventArgument>& arguments, size_t k)
{
    if (k >= arguments.size())
        return -1;
    return arguments[k].kind == scripting::ArgumentKind::Int ? arguments[k].i
                                                             : static_cast<int32_t>(arguments[k].u);
}

// The position in the table is the buff's index, so the order of the names matters: 0 gives
// "Immobilised" and 6 gives "Encamped". From 7 up the result is null, and callers then leave out
// the buff's name.
const char* gameLogBuffName(uint32_t index)
{
    static constexpr const char* kNames[] = { "Immobilised", "WeaponDestroyed", "CrewStunned", "Cautious",
        "Suppressed", "Alert", "Encamped" };
    return index < std::size(kNames) ? kNames[index] : nullptr;
}

} // namespace

// Remembers who fired, at whom and from where, so that logRangedAttack can later tell whether the
// attacker has moved since firing. It has three outcomes: the record is left alone, filled in, or
// cleared.
void GameLog::updateFiringRecord(const scripting::EventData& event)
{
    const std::vector<GameLogEventArgument> arguments = gameLogEventArguments(event);
    // Both the firing entity and its target are needed, so an event with fewer arguments leaves
    // the earlier record as it was.
    if (arguments.size() < 2)
        return;
    uint32_t attacker = arguments[0].u;
    const auto* allegiance = c_.entities.peek<components::AllegianceComponent>(attacker);
    // Only fire from the side that gave the last locally logged order counts. Fire from the other
    // side returns here without disturbing the record.
    if (!allegiance || allegiance->side != lastOrderSide_)
        return;
    // The side was checked on the firing entity itself; only then is an entity with a parent
    // replaced by that parent. The record thus names the parent, and logRangedAttack compares its
    // attacker with that id.
    if (const auto* parent = c_.entities.peek<components::ParentLinkComponent>(attacker);
        parent && parent->parent != kGameLogNoEntity)
        attacker = parent->parent;
    if (getPosition(attacker, firingPosition_)) {
        firingEntity_ = attacker;
        firingTarget_ = arguments[1].u;
        return;
    }
    // With no position to remember, the whole record is cleared, so that an earlier shot's
    // position is not taken for this one's.
    firingEntity_ = kGameLogNoEntity;
    firingTarget_ = kGameLogNoEntity;
    std::fill(firingPosition_, firingPosition_ + 3, 0.0f);
}

// Runs in a fixed order: drop what cannot be logged, update the tracked stage, turn and side, drop
// what needs no record, then write. The tracking comes before the remote-or-replay test because
// logOrder reports these values once local orders resume.
void GameLog::onEvent(const scripting::EventData& event)
{
    if (!output_)
        return;
    using scripting::EventId;
    const uint32_t typeIndex = static_cast<uint32_t>(event.type);
    // The type indexes loggedEvents_ here and eventTypes_ in writeGenericMembers, so the range
    // check must come before either lookup.
    if (typeIndex >= scripting::kEventTypeCount)
        return;
    // An event type that is not logged writes nothing, yet a local Fire of this kind still updates
    // the firing record for the ranged attack that follows.
    if (!loggedEvents_[typeIndex]) {
        if (event.type == EventId::Fire && !remoteOrReplay_)
            updateFiringRecord(event);
        return;
    }
    const components::TurnCounterComponent* counter = gameLogTurnCounter(c_.entities);
    switch (event.type) {
    case EventId::StartGame:
        stage_ = "Playing";
        break;
    case EventId::GameOver:
        stage_ = "Over";
        break;
    case EventId::StartGameTurn:
        if (counter)
            currentTurn_ = counter->gameTurn;
        break;
    case EventId::StartTurn:
        if (counter)
            currentPhasingSide_ = static_cast<int32_t>(counter->phasingSide);
        break;
    default:
        break;
    }
    const std::vector<GameLogEventArgument> arguments = gameLogEventArguments(event);
    // Argument 1 is the hex being left. A negative one means there is no hex to move from, and a
    // missing argument reads as -1, so neither makes a move record.
    if (event.type == EventId::ChangeHexes && gameLogArgumentI(arguments, 1) < 0)
        return;
    if (event.type == EventId::EntitySelected && gameLogArgumentU(arguments, 0) == kGameLogNoEntity)
        return;
    // Remote and replayed events have by now updated the tracked state, and that is all they do;
    // no record is written for them.
    if (remoteOrReplay_)
        return;
    writeEventRecord(event);
    // The targets go out as records of their own, so this must follow writeEventRecord, which has
    // closed the selection's record by then.
    if (event.type == EventId::EntitySelected)
        writePotentialTargets(gameLogArgumentU(arguments, 0));
    // Whole turns reach the file, so a run that ends otherwise loses at most the turn under way.
    if (event.type == EventId::EndTurn || event.type == EventId::GameOver)
        flush();
}

// Writes each argument as a member of the record already open, in signature order, with the JSON
// type its kind calls for. writeEventRecord uses it for events that have no layout of their own
// and to complete the FogOfWarChange record.
void GameLog::writeGenericMembers(const scripting::EventData& event)
{
    auto& w = output_->writer;
    const std::vector<GameLogEventArgument> arguments = gameLogEventArguments(event);
    const scripting::EventType* type = eventTypes_ ? (*eventTypes_)[static_cast<uint32_t>(event.type)] : nullptr;
    for (size_t k = 0; k < arguments.size(); ++k) {
        const std::vector<std::string>* names = type ? &type->getParameterNames() : nullptr;
        // Names come from the event type's parameter list, matched by position. When the type is
        // unknown or lists fewer names than there are arguments, the value is still written, with
        // an empty name passed to writeKey.
        writeKey(names && k < names->size() ? (*names)[k] : std::string());
        const GameLogEventArgument& a = arguments[k];
        switch (a.kind) {
        case scripting::ArgumentKind::Unsigned:
            w.Uint(a.u);
            break;
        case scripting::ArgumentKind::Int:
            w.Int(a.i);
            break;
        case scripting::ArgumentKind::Float:
            writeReal(a.f);
            break;
        case scripting::ArgumentKind::String:
            w.String(a.s->c_str(), static_cast<rapidjson::SizeType>(a.s->size()));
            break;
        }
    }
}

// Writes exactly one record per call. Each case opens it with beginRecord and leaves the switch by
// break, even when data is missing, so that the single endRecord at the bottom always closes it. A
// new case must do the same and must not return early.
void GameLog::writeEventRecord(const scripting::EventData& event)
{
    using scripting::EventId;
    auto& w = output_->writer;
    const std::vector<GameLogEventArgument> args = gameLogEventArguments(event);
    // Argument 0 is the event's main entity in most cases, but for ControlPointCapture it is the
    // control point. It is all ones when the event has no arguments.
    const uint32_t entity = gameLogArgumentU(args, 0);
    const components::TurnCounterComponent* counter = gameLogTurnCounter(c_.entities);
    // True for a unit whose movement ability is of the Air kind, wherever it is, and otherwise for
    // one that the position logic reports as airborne. That second query is made only for an
    // entity with a position component.
    const auto airborne = [this](uint32_t id) {
        const auto* mobility = c_.entities.peek<components::MobilityComponent>(id);
        if (mobility && mobility->movementAbility
            && mobility->movementAbility->getKind() == components::MovementAbilityType::Air)
            return true;
        return c_.entities.peek<components::PositionComponent>(id) && c_.positions.isAirborne(id);
    };
    // The end of a move or a bombing run: from where the order found the unit to where it is.
    const auto writeCompletion = [&](bool withContents) {
        if (entity == kGameLogNoEntity)
            return;
        w.Key("entityID");
        w.Uint(entity);
        const char* keys[] = { "x1", "y1", "z1" };
        for (int i = 0; i < 3; ++i) {
            w.Key(keys[i]);
            // orderPosition_ was stored by writeOrderRecord for the last order that placed a unit,
            // so it gives the start of the move, while the group with suffix "2" is read from the
            // entity now.
            writeReal(orderPosition_[i]);
        }
        writePositionGroup(entity, "2");
        writeEntityType(entity);
        if (withContents)
            writeContents(entity);
    };
    // One attacker and one target of a hit or a miss.
    const auto writeDamaged = [&](uint32_t attacker, uint32_t target) {
        w.Key("attackers");
        w.StartArray();
        w.StartObject();
        writeEntitySummary("entityID", attacker);
        w.EndObject();
        w.EndArray();
        writeEntitySummary("targetEntityID", target);
    };

    switch (event.type) {
    case EventId::StartGameTurn:
        beginRecord("StartGameTurn");
        if (counter) {
            w.Key("turnNumber");
            w.Int(counter->gameTurn);
            // Emptying the set makes each unit's next ranged attack order count as its first
            // again, which is what restarts the attack summary in logOrder.
            attackersThisTurn_.clear();
        }
        break;
    case EventId::StartTurn:
        beginRecord("StartTurn");
        if (counter) {
            w.Key("phasingSideIndex");
            w.Uint(counter->phasingSide);
            attackersThisTurn_.clear();
        }
        break;
    case EventId::EndTurn:
        beginRecord("EndTurn");
        if (counter)
            writeUsedUnits();
        break;
    case EventId::EntityDestroyed:
        beginRecord("EntityDestroyed");
        w.Key("entityID");
        w.Uint(entity);
        w.Key("attackerEntityIDs");
        w.StartArray();
        w.Uint(gameLogArgumentU(args, 1));
        w.EndArray();
        break;
    case EventId::ChangeHexes: {
        // The same event becomes "Flight" or "Move" depending on the unit, so readers of the log
        // must look for both names.
        beginRecord(airborne(entity) ? "Flight" : "Move");
        w.Key("entityID");
        w.Uint(entity);
        float position[3];
        if (getPosition(entity, position)) {
            // The height at the hex being left comes from the spawn record when there is one, and
            // otherwise from the current position. A unit spawned at height 2 and now at 5 gets 2
            // in group "1" and 5 in group "2".
            const auto spawned = spawnHeights_.find(entity);
            writeHexPositionGroup(gameLogArgumentI(args, 1), "1",
                spawned != spawnHeights_.end() ? spawned->second : position[2]);
            writeHexPositionGroup(gameLogArgumentI(args, 2), "2", position[2]);
        }
        writeEntityType(entity);
        writeContents(entity);
        break;
    }
    case EventId::ControlPointCapture: {
        beginRecord("ControlPointCapture");
        // The capturing unit is argument 1 and is written as "entityID"; argument 0, the control
        // point, goes under its own key.
        const uint32_t unit = gameLogArgumentU(args, 1);
        writeEntitySummary("entityID", unit);
        w.Key("controlPointEntityID");
        w.Uint(entity);
        if (const auto* points = c_.entities.peek<components::VictoryPointsComponent>(entity)) {
            w.Key("victoryPointsValue");
            writeReal(points->value);
        }
        break;
    }
    case EventId::FogOfWarChange:
        beginRecord("FogOfWarChange");
        // The entity's visibility comes first, and then the event's own arguments follow in
        // generic form within the same record.
        writeVisibility(entity);
        writeGenericMembers(event);
        break;
    case EventId::Hit: {
        beginRecord("Damaged");
        const auto& hit = static_cast<const scripting::EventArgsHit&>(event);
        // The count shows that the event carries the hit struct, so its members are read only
        // after that test. A hit not marked as primary gets a "Damaged" record without further
        // members.
        if (args.size() != 11 || hit.primaryHitEvent != 1)
            break;
        writeDamaged(hit.entityThatCausedHit, hit.hitEntity);
        w.Key("deltaStrength");
        w.Int(hit.deltaStrength);
        w.Key("weapon");
        w.String(hit.weaponSpec.c_str());
        w.Key("flankAttack");
        w.Uint(hit.flankAttack);
        w.Key("indirectFire");
        w.Uint(hit.indirectFire);
        break;
    }
    case EventId::Miss:
        beginRecord("Damaged");
        // Only the "uuus" signature gives four arguments, which guarantees that argument 3 is text
        // and its pointer is set.
        if (args.size() != 4)
            break;
        writeDamaged(entity, gameLogArgumentU(args, 1));
        w.Key("deltaStrength");
        // A miss shares the "Damaged" layout with a hit, so the loss of strength is written as an
        // explicit zero.
        w.Int(0);
        w.Key("weapon");
        w.String(args[3].s->c_str());
        break;
    case EventId::EntitySpawned: {
        beginRecord("EntitySpawned");
        w.Key("entityID");
        w.Uint(entity);
        float position[3];
        // Keeps the height at which the unit appeared; the ChangeHexes case uses it later as the
        // height of the hex being left.
        if (getPosition(entity, position))
            spawnHeights_[entity] = position[2];
        writePositionGroup(entity, "");
        writeEntityType(entity);
        writeEntityBlueprint(entity);
        if (const auto* allegiance = c_.entities.peek<components::AllegianceComponent>(entity)) {
            w.Key("allegiance");
            w.Uint(allegiance->side);
        }
        if (const auto* selectable = c_.entities.peek<components::SelectableComponent>(entity)) {
            w.Key("name");
            w.String(selectable->name.c_str());
        }
        writeBlueprintDetails(entity);
        break;
    }
    case EventId::BuffAdded: {
        beginRecord("BuffAdded");
        writeEntitySummary("entityID", entity);
        const uint32_t attacker = gameLogArgumentU(args, 1);
        if (attacker != kGameLogNoEntity) {
            w.Key("attackerEntityIDs");
            w.StartArray();
            w.Uint(attacker);
            w.EndArray();
        }
        // The index is argument 2 here but argument 1 for BuffRemoved. If it is missing, -1
        // becomes 0xFFFFFFFF, lies outside the table, and no "buffType" is written.
        if (const char* buff = gameLogBuffName(static_cast<uint32_t>(gameLogArgumentI(args, 2)))) {
            w.Key("buffType");
            w.String(buff);
        }
        break;
    }
    case EventId::BuffRemoved:
        beginRecord("BuffRemoved");
        writeEntitySummary("entityID", entity);
        if (const char* buff = gameLogBuffName(gameLogArgumentU(args, 1))) {
            w.Key("buffType");
            w.String(buff);
        }
        break;
    case EventId::Deployment:
        beginRecord("Deployment");
        w.Key("entityID");
        w.Uint(entity);
        writeHexPositionGroup(static_cast<int32_t>(gameLogArgumentU(args, 1)), "", std::nullopt);
        writeEntityType(entity);
        break;
    case EventId::AmmoStatusChange:
    case EventId::AmmoLevelChange: {
        beginRecord(scripting::getEventIdName(event.type));
        writeEntitySummary("entityID", entity);
        const auto* inventory = c_.entities.peek<components::InventoryComponent>(entity);
        if (!inventory || args.size() != 3)
            break;
        // The event gives the ammunition's key and its old level, while the new level is read from
        // the inventory as it stands now. Without an inventory or a matching entry, the record
        // holds only the entity's summary.
        const auto held = inventory->ammunition.find(*args[2].s);
        if (held == inventory->ammunition.end())
            break;
        w.Key("ammoKey");
        w.String(args[2].s->c_str());
        w.Key("oldLevel");
        w.Uint(args[1].u);
        w.Key("newLevel");
        w.Int(held->second);
        break;
    }
    case EventId::EntitySelected:
        beginRecord("EntitySelected");
        writeEntitySummary("entityID", entity);
        break;
    case EventId::MoveCompleted:
        // The entity is tested first so that a missing one is never looked up. Such an event gives
        // a bare "MoveCompleted", since writeCompletion then adds nothing.
        beginRecord(entity != kGameLogNoEntity && airborne(entity) ? "FlightCompleted" : "MoveCompleted");
        writeCompletion(true);
        break;
    case EventId::BombingRunCompleted:
        beginRecord("FlightCompleted");
        writeCompletion(false);
        break;
    case EventId::EnemySpotted:
        beginRecord("EnemySpotted");
        w.Key("entityID");
        w.Uint(entity);
        writeEntitySummary("enemyEntityID", gameLogArgumentU(args, 1));
        break;
    case EventId::StartGame:
    case EventId::EndGameTurn:
    case EventId::GameOver:
        beginRecord(scripting::getEventIdName(event.type));
        break;
    default:
        beginRecord(scripting::getEventIdName(event.type));
        // Covers every logged event type without a case above: the record takes the event's own
        // name and lists its arguments as they are.
        writeGenericMembers(event);
        break;
    }
    endRecord();
}

// Adds two arrays to the EndTurn record that writeEventRecord has open, so it neither begins nor
// ends a record. It covers units of the phasing side only.
void GameLog::writeUsedUnits()
{
    const components::TurnCounterComponent* counter = gameLogTurnCounter(c_.entities);
    if (!counter)
        return;
    auto& w = output_->writer;
    std::vector<uint32_t> unused;
    std::vector<uint32_t> used;
    // Units are found through their hit points and must also have a side, a behaviour tree and a
    // position. They are sorted into two lists first because the writer streams its output, and
    // one array must be finished before the next begins.
    for (const auto& [id, component] : c_.entities.getComponents(components::ComponentType::HitPoints)) {
        const auto* allegiance = c_.entities.peek<components::AllegianceComponent>(id);
        const auto* tree = c_.entities.peek<components::BehaviourTreeComponent>(id);
        if (!allegiance || allegiance->side != counter->phasingSide || !tree
            || !c_.entities.peek<components::PositionComponent>(id))
            continue;
        // A unit counts as used when its orders are disabled or when it has acted this turn.
        // Without entityInfo_, the first test alone decides.
        const bool acted
            = tree->ordersDisabled || (entityInfo_ && entityInfo_->getTurnActivityState(id) != logic::kNotActed);
        (acted ? used : unused).push_back(id);
    }
    w.Key("unusedUnits");
    w.StartArray();
    for (uint32_t id : unused)
        w.Uint(id);
    w.EndArray();
    w.Key("usedUnits");
    w.StartArray();
    for (uint32_t id : used) {
        w.StartObject();
        w.Key("entityID");
        w.Uint(id);
        const auto* mobility = c_.entities.peek<components::MobilityComponent>(id);
        if (mobility && mobility->movedThisTurn != components::MovedThisTurn::No) {
            w.Key("moved");
            w.Bool(true);
        }
        std::vector<logic::RangedWeaponComponentRef> weapons;
        c_.combat.getOperationalRangedWeaponComponents(id, weapons);
        // One fired link on any operational weapon is enough. The null test matters because a
        // weapon reference may lack its component.
        const bool fired = std::any_of(weapons.begin(), weapons.end(), [](const logic::RangedWeaponComponentRef& r) {
            return r.component
                && std::any_of(r.component->links.begin(), r.component->links.end(),
                    [](const components::RangedWeaponLink& link) { return link.fired; });
        });
        if (fired) {
            w.Key("rangedAttacked");
            w.Bool(true);
        }
        if (const auto* morphable = c_.entities.peek<components::MorphableComponent>(id)) {
            const std::pair<components::MorphType, const char*> kinds[]
                = { { components::MorphType::Mount, "mounted" }, { components::MorphType::Dismount, "dismounted" },
                      { components::MorphType::Formation, "changedFormation" } };
            // The kinds are tested one by one, so a unit that both mounted and dismounted this
            // turn gets both keys. A kind that was not done is left out instead of being written
            // as false.
            for (const auto& [type, key] : kinds) {
                if (morphable->morphTypesDone.count(type)) {
                    w.Key(key);
                    w.Bool(true);
                }
            }
        }
        w.EndObject();
    }
    w.EndArray();
}

// Writes one "PotentialTarget" record for each ranged attack open to the unit just selected. The
// attacks are those the local player's list already holds; nothing is worked out here except the
// chance of success.
void GameLog::writePotentialTargets(uint32_t entity)
{
    if (!playerManager_)
        return;
    const auto* allegiance = c_.entities.peek<components::AllegianceComponent>(entity);
    // Only a unit of the local player's own side is reported, and below it must also be the one
    // the player has selected, because the list of possible orders belongs to that selection.
    if (!allegiance || allegiance->side != playerManager_->getLocalPlayerId())
        return;
    const orders::PossibleOrders* player = playerManager_->getLocalPlayer();
    if (!player || player->getSelected() != static_cast<int32_t>(entity))
        return;
    auto& w = output_->writer;
    for (const std::shared_ptr<orders::PossibleOrder>& possible : player->getList()) {
        if (!possible || !possible->order || possible->order->type() != orders::OrderType::RangedAttack)
            continue;
        const auto* attack = dynamic_cast<const orders::RangedAttackOrder*>(possible->order.get());
        beginRecord("PotentialTarget");
        // An attack without a target entity still produces its record, but with no target or
        // "extra" object in it.
        if (attack && attack->getTarget() != kGameLogNoEntity) {
            writeEntitySummary("entityID", attack->getTarget());
            w.Key("extra");
            w.StartObject();
            w.Key("weapon");
            w.String(attack->getWeapon() ? attack->getWeapon()->getName().c_str() : "");
            // Every possible ranged attack is made as one.
            w.Key("probabilityOfSuccess");
            // The stored figure is the chance of causing no loss, so success is its complement:
            // 0.25 is written as 0.75.
            writeReal(1.0f - static_cast<const orders::PossibleRangedAttack&>(*possible).noLossChance);
            w.EndObject();
        }
        endRecord();
    }
}

} // namespace replay
