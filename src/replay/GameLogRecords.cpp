// The game log's records of events, orders, ranged attacks and scenario loads, and the field
// groups they share (positions, entity kinds, blueprint details, contents, side visibility).
#include "replay/GameLog.h"

#include "armies/ArmySpecGroup.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/BlueprintManager.h"
#include "components/ChildLinksComponent.h"
#include "components/HitPointsComponent.h"
#include "components/InventoryComponent.h"
#include "components/MobilityComponent.h"
#include "components/MorphableComponent.h"
#include "components/ObjectiveComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SelectableComponent.h"
#include "components/SideComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/SymbolDrawComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "core/PlayerManager.h"
#include "gamerules/MovementAbility.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "net/Challenge.h"
#include "net/Client.h"
#include "net/PlayerList.h"
#include "orders/AttackHexOrder.h"
#include "orders/LoadOrder.h"
#include "orders/MoveOrder.h"
#include "orders/Order.h"
#include "orders/PathMoveOrder.h"
#include "orders/PossibleOrder.h"
#include "orders/PossibleOrders.h"
#include "orders/RangedAttackOrder.h"
#include "state/EntityManager.h"
#include "staticmodel/BlueprintHelp.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexTerrain.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/SideSpec.h"
#include "staticmodel/TerrainTypes.h"
#include "staticmodel/World.h"
#include "t2d/utils/Base64.h"
#include "t2d/utils/InternedString.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <rapidjson/filewritestream.h>
#include <rapidjson/prettywriter.h>

namespace replay
{

namespace
{

constexpr uint32_t kGameLogNoEntity = 0xFFFFFFFFu;

// One argument of a raised event, as its record's signature gives it.
struct GameLogEventArgument {
    scripting::ArgumentKind kind = scripting::ArgumentKind::Unsigned;
    uint32_t u = 0;
    int32_t i = 0;
    float f = 0.0f;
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
    if (signature == makeSignature("uusiuufffui")) {
        const auto& e = static_cast<const scripting::EventArgsHit&>(event);
        return { gameLogUnsigned(e.entityThatCausedHit), gameLogUnsigned(e.hitEntity), gameLogText(e.weaponSpec),
            gameLogInt(e.hitType), gameLogUnsigned(e.flankAttack), gameLogUnsigned(e.indirectFire),
            gameLogFloat(e.hitx), gameLogFloat(e.hity), gameLogFloat(e.hitz), gameLogUnsigned(e.primaryHitEvent),
            gameLogInt(e.deltaStrength) };
    }
    return {};
}

// Unsigned argument k, or all ones when the event lacks it.
uint32_t gameLogArgumentU(const std::vector<GameLogEventArgument>& arguments, size_t k)
{
    return k < arguments.size() ? arguments[k].u : kGameLogNoEntity;
}

int32_t gameLogArgumentI(const std::vector<GameLogEventArgument>& arguments, size_t k)
{
    if (k >= arguments.size())
        return -1;
    return arguments[k].kind == scripting::ArgumentKind::Int ? arguments[k].i
                                                             : static_cast<int32_t>(arguments[k].u);
}

const char* gameLogBuffName(uint32_t index)
{
    static constexpr const char* kNames[] = { "Immobilised", "WeaponDestroyed", "CrewStunned", "Cautious",
        "Suppressed", "Alert", "Encamped" };
    return index < std::size(kNames) ? kNames[index] : nullptr;
}

const components::TurnCounterComponent* gameLogTurnCounter(const state::EntityManager& entities)
{
    const auto& counters = entities.getComponents(components::ComponentType::TurnCounter);
    if (counters.begin() == counters.end())
        return nullptr;
    return &static_cast<const components::TurnCounterComponent&>(*counters.begin()->second);
}

// Names of a fixed enumeration: "COUNT" at the count, the bracketed fallback beyond.
template <size_t N>
const char* gameLogEnumName(const std::array<const char*, N>& names, int64_t value, const char* fallback)
{
    if (value >= 0 && static_cast<size_t>(value) < N)
        return names[static_cast<size_t>(value)];
    return value == static_cast<int64_t>(N) ? "COUNT" : fallback;
}

} // namespace

void GameLog::writeKey(const std::string& key)
{
    output_->writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()), true);
}

void GameLog::writeHexPositionGroup(int32_t hex, const char* suffix, std::optional<float> z)
{
    if (!output_ || !world_)
        return;
    const staticmodel::Hex* found = world_->getHex(hex);
    float values[3] = { -1.0f, -1.0f, z.value_or(0.0f) };
    if (found) {
        const t2d::utils::Vec2 centre = found->getPosition();
        values[0] = centre.x;
        values[1] = centre.y;
        values[2] = z.value_or(found->getHeight());
    }
    const char* axes[] = { "x", "y", "z" };
    for (int i = 0; i < 3; ++i) {
        writeKey(std::string(axes[i]) + suffix);
        writeReal(values[i]);
    }
}

void GameLog::writeEntityType(uint32_t entity)
{
    auto& w = output_->writer;
    w.Key("entityType");
    if (const auto* symbol = c_.entities.peek<components::SymbolDrawComponent>(entity)) {
        w.String(symbol->symbol.c_str());
        return;
    }
    const auto* defence = c_.entities.peek<components::SpaceDefenceComponent>(entity);
    const bool drone = defence && defence->drone;
    const auto* mobility = c_.entities.peek<components::MobilityComponent>(entity);
    const bool bombs = entityInfo_ && entityInfo_->canMakeBombingRuns(entity);
    std::string text = drone ? "drone-" : "unit-";
    if (mobility && mobility->movementAbility) {
        switch (mobility->movementAbility->getKind()) {
        case components::MovementAbilityType::Sea:
            text += "sea";
            break;
        case components::MovementAbilityType::Air:
            text += bombs ? "fixedwing" : "rotarwing";
            break;
        default:
            text += "ground";
            break;
        }
    } else {
        text += !drone && bombs ? "fixedwing" : "static";
    }
    w.String(text.c_str());
}

void GameLog::writeEntityBlueprint(uint32_t entity)
{
    if (const components::Blueprint* blueprint = c_.entities.getBlueprint(entity)) {
        output_->writer.Key("entityBlueprint");
        output_->writer.String(blueprint->getName().c_str());
    }
}

void GameLog::writeBlueprintDetails(uint32_t entity)
{
    auto& w = output_->writer;
    const components::Blueprint* blueprint = c_.entities.getBlueprint(entity);
    if (blueprint) {
        if (const staticmodel::BlueprintHelpEntry* help
            = c_.blueprintHelp.get(t2d::utils::internString(blueprint->getName()))) {
            const std::pair<const char*, t2d::utils::InternedString> texts[]
                = { { "size", help->size }, { "designation", help->designation },
                      { "coreEquipment", help->coreEquipment } };
            for (const auto& [key, text] : texts) {
                if (text.isNull())
                    continue;
                w.Key(key);
                w.String(t2d::utils::internedCString(text));
            }
        }
    }
    const auto* quality = c_.entities.peek<components::QualityComponent>(entity);
    if (const auto* points = c_.entities.peek<components::VictoryPointsComponent>(entity)) {
        const float value
            = quality ? armies::qualityPointsFactor(quality->quality, points->armyPoints) : points->armyPoints;
        w.Key("power");
        w.Int(armies::roundPointsHalfEven(value));
    }
    if (quality) {
        w.Key("quality");
        w.String(components::troopQualityName(quality->quality).c_str());
    }

    // The weapons of the blueprint and its children, then the new ones of the morph cycle.
    std::vector<std::string> weapons;
    const auto gather = [this](const components::Blueprint& from, std::vector<std::string>& out) {
        const auto add = [&out](const components::Blueprint& b) {
            const auto* ranged = static_cast<const components::RangedWeaponComponent*>(
                b.getComponent(components::ComponentType::RangedWeapon));
            if (!ranged)
                return;
            for (const components::RangedWeaponLink& link : ranged->links)
                if (link.weaponSpec)
                    out.push_back(link.weaponSpec->getName());
        };
        add(from);
        for (const auto& [slot, name] : from.getChildren())
            if (const components::Blueprint* child = c_.blueprints.get(name, false))
                add(*child);
    };
    if (blueprint)
        gather(*blueprint, weapons);
    if (entityInfo_) {
        for (const components::Blueprint* morph : entityInfo_->getMorphBlueprints(entity)) {
            if (!morph)
                continue;
            std::vector<std::string> more;
            gather(*morph, more);
            for (std::string& name : more)
                if (std::find(weapons.begin(), weapons.end(), name) == weapons.end())
                    weapons.push_back(std::move(name));
        }
    }
    if (!weapons.empty()) {
        w.Key("weapons");
        w.StartArray();
        for (const std::string& name : weapons)
            w.String(name.c_str());
        w.EndArray();
    }
    writeContents(entity);
}

void GameLog::writeContents(uint32_t entity)
{
    const auto* links = c_.entities.peek<components::ChildLinksComponent>(entity);
    if (!links)
        return;
    std::vector<uint32_t> held;
    for (const components::ChildLink& link : links->links)
        if (link.entity != kGameLogNoEntity && !link.permanent)
            held.push_back(link.entity);
    if (held.empty())
        return;
    auto& w = output_->writer;
    w.Key("contents");
    w.StartArray();
    for (uint32_t id : held)
        w.Uint(id);
    w.EndArray();
}

void GameLog::writeVisibility(uint32_t side)
{
    const auto* component = c_.entities.peek<components::SideComponent>(side);
    if (!component)
        return;
    // The text is made before its key is written, so a failure leaves a null value, not a
    // key without one.
    std::string text;
    bool made = false;
    try {
        const size_t bits = component->visibility.size();
        std::vector<uint8_t> bytes((bits + 7) / 8 + 1, 0);
        for (size_t k = 0; k < bits; ++k)
            if (component->visibility[k])
                bytes[k / 8] = static_cast<uint8_t>(bytes[k / 8] | (1u << (k % 8)));
        text = visibilityEncodingFails_ ? std::string() : t2d::utils::encodeBase64(bytes.data(), bytes.size());
        made = !text.empty();
        if (!made)
            logger_log(3, "Failed to base64 encode.");
    } catch (const std::bad_alloc&) {
        logger_log(3, "Cannot malloc when saving side.");
    }
    auto& w = output_->writer;
    w.Key("visibility");
    if (made)
        w.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    else
        w.Null();
}

void GameLog::writeEntitySummary(const char* idKey, uint32_t entity)
{
    auto& w = output_->writer;
    w.Key(idKey);
    w.Uint(entity);
    writePositionGroup(entity, "");
    writeEntityType(entity);
}

void GameLog::updateFiringRecord(const scripting::EventData& event)
{
    const std::vector<GameLogEventArgument> arguments = gameLogEventArguments(event);
    if (arguments.size() < 2)
        return;
    uint32_t attacker = arguments[0].u;
    const auto* allegiance = c_.entities.peek<components::AllegianceComponent>(attacker);
    if (!allegiance || allegiance->side != lastOrderSide_)
        return;
    if (const auto* parent = c_.entities.peek<components::ParentLinkComponent>(attacker);
        parent && parent->parent != kGameLogNoEntity)
        attacker = parent->parent;
    if (getPosition(attacker, firingPosition_)) {
        firingEntity_ = attacker;
        firingTarget_ = arguments[1].u;
        return;
    }
    firingEntity_ = kGameLogNoEntity;
    firingTarget_ = kGameLogNoEntity;
    std::fill(firingPosition_, firingPosition_ + 3, 0.0f);
}

void GameLog::onEvent(const scripting::EventData& event)
{
    if (!output_)
        return;
    using scripting::EventId;
    const uint32_t typeIndex = static_cast<uint32_t>(event.type);
    if (typeIndex >= scripting::kEventTypeCount)
        return;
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
    if (event.type == EventId::ChangeHexes && gameLogArgumentI(arguments, 1) < 0)
        return;
    if (event.type == EventId::EntitySelected && gameLogArgumentU(arguments, 0) == kGameLogNoEntity)
        return;
    if (remoteOrReplay_)
        return;
    writeEventRecord(event);
    if (event.type == EventId::EntitySelected)
        writePotentialTargets(gameLogArgumentU(arguments, 0));
    // Whole turns reach the file, so a run that ends otherwise loses at most the turn under way.
    if (event.type == EventId::EndTurn || event.type == EventId::GameOver)
        flush();
}

void GameLog::writeGenericMembers(const scripting::EventData& event)
{
    auto& w = output_->writer;
    const std::vector<GameLogEventArgument> arguments = gameLogEventArguments(event);
    const scripting::EventType* type = eventTypes_ ? (*eventTypes_)[static_cast<uint32_t>(event.type)] : nullptr;
    for (size_t k = 0; k < arguments.size(); ++k) {
        const std::vector<std::string>* names = type ? &type->getParameterNames() : nullptr;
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

void GameLog::writeEventRecord(const scripting::EventData& event)
{
    using scripting::EventId;
    auto& w = output_->writer;
    const std::vector<GameLogEventArgument> args = gameLogEventArguments(event);
    const uint32_t entity = gameLogArgumentU(args, 0);
    const components::TurnCounterComponent* counter = gameLogTurnCounter(c_.entities);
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
        beginRecord(airborne(entity) ? "Flight" : "Move");
        w.Key("entityID");
        w.Uint(entity);
        float position[3];
        if (getPosition(entity, position)) {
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
        writeVisibility(entity);
        writeGenericMembers(event);
        break;
    case EventId::Hit: {
        beginRecord("Damaged");
        const auto& hit = static_cast<const scripting::EventArgsHit&>(event);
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
        if (args.size() != 4)
            break;
        writeDamaged(entity, gameLogArgumentU(args, 1));
        w.Key("deltaStrength");
        w.Int(0);
        w.Key("weapon");
        w.String(args[3].s->c_str());
        break;
    case EventId::EntitySpawned: {
        beginRecord("EntitySpawned");
        w.Key("entityID");
        w.Uint(entity);
        float position[3];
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
        writeGenericMembers(event);
        break;
    }
    endRecord();
}

void GameLog::writeUsedUnits()
{
    const components::TurnCounterComponent* counter = gameLogTurnCounter(c_.entities);
    if (!counter)
        return;
    auto& w = output_->writer;
    std::vector<uint32_t> unused;
    std::vector<uint32_t> used;
    for (const auto& [id, component] : c_.entities.getComponents(components::ComponentType::HitPoints)) {
        const auto* allegiance = c_.entities.peek<components::AllegianceComponent>(id);
        const auto* tree = c_.entities.peek<components::BehaviourTreeComponent>(id);
        if (!allegiance || allegiance->side != counter->phasingSide || !tree
            || !c_.entities.peek<components::PositionComponent>(id))
            continue;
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

void GameLog::writePotentialTargets(uint32_t entity)
{
    if (!playerManager_)
        return;
    const auto* allegiance = c_.entities.peek<components::AllegianceComponent>(entity);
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
        if (attack && attack->getTarget() != kGameLogNoEntity) {
            writeEntitySummary("entityID", attack->getTarget());
            w.Key("extra");
            w.StartObject();
            w.Key("weapon");
            w.String(attack->getWeapon() ? attack->getWeapon()->getName().c_str() : "");
            // Every possible ranged attack is made as one.
            w.Key("probabilityOfSuccess");
            writeReal(1.0f - static_cast<const orders::PossibleRangedAttack&>(*possible).noLossChance);
            w.EndObject();
        }
        endRecord();
    }
}

void GameLog::logOrder(const orders::Order& order, uint32_t side, bool remoteOrReplay)
{
    overwatch_ = false;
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
    keepEntry(std::move(entry));
    lastOrderSide_ = side;
    if (!output_)
        return;
    if (const components::TurnCounterComponent* counter = gameLogTurnCounter(c_.entities)) {
        previousTurn_ = counter->gameTurn;
        previousPhasingSide_ = static_cast<int32_t>(counter->phasingSide);
        previousStage_ = static_cast<uint32_t>(counter->stage);
    }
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
        if (!path->getWaypoints().empty())
            writeHexPositionGroup(path->getWaypoints().back().hex, "", std::nullopt);
        placed = path->entity();
    } else {
        w.Key("orderDescription");
        w.String(order.describe().c_str());
    }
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
        if (!placed || !(distance <= 1.1920929e-7f)) {
            const char* keys[] = { "xAtTimeOfFiring", "yAtTimeOfFiring", "zAtTimeOfFiring" };
            for (int i = 0; i < 3; ++i) {
                w.Key(keys[i]);
                writeReal(firingPosition_[i]);
            }
        }
    }
    writeEntityType(attack.attacker);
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
    if (attackSummary_ && !overwatch_)
        attackSummary_->addAttack(attack);
}

void GameLog::logScenarioLoaded(const staticmodel::World& world, const std::string& scenarioPath)
{
    scenarioName_ = scenarioPath;
    finished_ = false;
    randomValues_.clear();
    attackersThisTurn_.clear();
    // Entity ids start again with each scenario.
    spawnHeights_.clear();
    world_ = &world;
    if (const components::TurnCounterComponent* counter = gameLogTurnCounter(c_.entities)) {
        stage_ = components::turnCounterStageName(counter->stage);
        currentTurn_ = previousTurn_ = counter->gameTurn;
        currentPhasingSide_ = previousPhasingSide_ = static_cast<int32_t>(counter->phasingSide);
        previousStage_ = static_cast<uint32_t>(counter->stage);
    }
    if (!output_)
        return;
    writeMapLoaded(world, scenarioPath);
    writeScenarioLoaded(scenarioPath);
}

void GameLog::writeMapLoaded(const staticmodel::World& world, const std::string& scenarioPath)
{
    auto& w = output_->writer;
    beginRecord("MapLoaded");
    std::string path = scenarioPath.starts_with("data/") ? scenarioPath.substr(5) : scenarioPath;
    const size_t slash = path.rfind('/');
    const std::string identifier
        = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + world.getFileName();
    w.Key("mapIdentifier");
    w.String(identifier.c_str());
    w.Key("hexes");
    w.StartArray();
    for (int32_t index = 0; index < world.getHexCount(); ++index) {
        const staticmodel::Hex* hex = world.getHex(index);
        if (!hex)
            continue;
        w.StartObject();
        w.Key("col");
        w.Int(hex->getColumn());
        w.Key("row");
        w.Int(hex->getRow());
        w.Key("baseTerrain");
        w.String(gameLogEnumName(staticmodel::kHexTerrainTypeNames,
            static_cast<int64_t>(hex->getTerrain().getIndex()), "[Unknown HexTerrainType]"));
        w.Key("secondaryTerrain");
        w.StartArray();
        w.String(gameLogEnumName(staticmodel::kSecondaryHexTerrainTypeNames,
            static_cast<int64_t>(hex->getSecondaryTerrainType()), "[Unknown SecondaryHexTerrainType]"));
        w.EndArray();
        w.Key("sides");
        w.StartArray();
        for (int side = 0; side < 6; ++side) {
            w.StartArray();
            for (int type = 0; type < staticmodel::Hex::SIDE_TERRAIN_TYPES; ++type)
                if (hex->hasSideTerrain(side, type))
                    w.String(staticmodel::kHexSideTerrainTypeNames[static_cast<size_t>(type)]);
            w.EndArray();
        }
        w.EndArray();
        w.EndObject();
    }
    w.EndArray();
    // The deployment areas in the order the world file gave them.
    std::vector<const staticmodel::Area*> areas;
    world.findAreasByPrefix("deploy", areas);
    std::stable_sort(areas.begin(), areas.end(),
        [](const staticmodel::Area* a, const staticmodel::Area* b) { return a->number < b->number; });
    w.Key("deploymentAreas");
    w.StartObject();
    for (const staticmodel::Area* area : areas) {
        writeKey(area->name);
        w.StartArray();
        for (int32_t index : area->hexIndexes)
            w.Int(index);
        w.EndArray();
    }
    w.EndObject();
    endRecord();
}

void GameLog::writeScenarioLoaded(const std::string& scenarioPath)
{
    auto& w = output_->writer;
    beginRecord("ScenarioLoaded");
    w.Key("scenarioIdentifier");
    w.String((scenarioPath.starts_with("data/") ? scenarioPath.substr(5) : scenarioPath).c_str());
    if (const std::shared_ptr<net::Challenge>& challenge = c_.client.getCurrentChallenge()) {
        w.Key("challengeID");
        w.String(challenge->id().c_str());
    }
    if (const components::TurnCounterComponent* counter = gameLogTurnCounter(c_.entities)) {
        w.Key("gameStage");
        w.String(components::turnCounterStageName(counter->stage).c_str());
        w.Key("gameTurnNumber");
        w.Int(counter->gameTurn);
        w.Key("phasingSide");
        w.Uint(counter->phasingSide);
    }
    const auto& sides = c_.entities.getComponents(components::ComponentType::Side);
    if (playerManager_) {
        w.Key("players");
        w.StartArray();
        for (const auto& [id, component] : sides) {
            const auto& side = static_cast<const components::SideComponent&>(*component);
            w.StartObject();
            w.Key("sideID");
            w.Uint(id);
            std::string user;
            if (playerManager_->isNetworkGame()) {
                user = playerManager_->getPlayerUserName(id);
            } else {
                const bool computer = playerManager_->isAIPlayer(id);
                w.Key("controlledByAI");
                w.Bool(computer);
                if (!computer)
                    user = c_.client.getUserName();
            }
            if (playerManager_->isNetworkGame() || !user.empty()) {
                w.Key("username");
                w.String(user.c_str());
                w.Key("displayname");
                w.String(c_.players.getDisplayName(user).c_str());
            }
            if (side.sideSpec) {
                w.Key("sideCode");
                w.String(side.sideSpec->getCode().c_str());
                w.Key("sideName");
                w.String(side.sideSpec->getDisplayName().c_str());
            }
            w.Key("alliance");
            w.String(side.alliance.c_str());
            w.EndObject();
        }
        w.EndArray();
    }
    w.Key("objectives");
    w.StartArray();
    for (const auto& [id, component] : c_.entities.getComponents(components::ComponentType::Objective)) {
        const auto& objective = static_cast<const components::ObjectiveComponent&>(*component);
        w.StartObject();
        if (const auto* allegiance = c_.entities.peek<components::AllegianceComponent>(id)) {
            w.Key("side");
            w.Uint(allegiance->side);
        }
        w.Key("text");
        w.String(objective.text.c_str());
        w.Key("state");
        w.String(components::objectiveStateName(objective.state).c_str());
        w.EndObject();
    }
    w.EndArray();
    w.Key("units");
    w.StartArray();
    for (const auto& [id, component] : c_.entities.getComponents(components::ComponentType::Selectable)) {
        const auto* allegiance = c_.entities.peek<components::AllegianceComponent>(id);
        const auto* hitPoints = c_.entities.peek<components::HitPointsComponent>(id);
        if (!allegiance || !hitPoints || !c_.entities.peek<components::PositionComponent>(id))
            continue;
        w.StartObject();
        writeEntitySummary("entityID", id);
        writeEntityBlueprint(id);
        w.Key("allegiance");
        w.Uint(allegiance->side);
        w.Key("hitPoints");
        w.Int(hitPoints->current);
        w.Key("name");
        w.String(static_cast<const components::SelectableComponent&>(*component).name.c_str());
        writeBlueprintDetails(id);
        w.EndObject();
    }
    w.EndArray();
    w.Key("fogOfWar");
    w.StartArray();
    for (const auto& [id, component] : sides) {
        w.StartObject();
        w.Key("side");
        w.Uint(id);
        writeVisibility(id);
        w.EndObject();
    }
    w.EndArray();
    endRecord();
}

} // namespace replay
