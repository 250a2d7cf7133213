#include "replay/GameLog.h"

#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "armies/ArmySpecGroup.h"
#include "armies/EntityGroup.h"

#include "orders/AttackHexOrder.h"
#include "orders/Order.h"
#include "orders/RangedAttackOrder.h"
#include "staticmodel/RangedWeaponSpec.h"

#include <ctime>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace replay
{

void GameLog::setup(scripting::EventManager&, const scripting::EventTypeTable& eventTypes)
{
    eventTypes_ = &eventTypes;
}

void GameLog::scenarioLoaded(const staticmodel::World&, const std::string& scenarioName)
{
    scenarioName_ = scenarioName;
    finished_ = false;
    randomValues_.clear();
}

void GameLog::logTurnSent(int phasingIndex, int turn, int winnerIndex, bool draw, int stepIndex,
    const std::vector<float>& scores, const std::vector<bool>& resigned)
{
    keep(turnsSent_, TurnSent { phasingIndex, turn, winnerIndex, draw, stepIndex, scores, resigned });
}

namespace
{

// The wall-clock time of an entry, local time to the second.
std::string now()
{
    const std::time_t t = std::time(nullptr);
    std::tm local {};
    localtime_r(&t, &local);
    char text[32];
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(text, length);
}

} // namespace

void GameLog::logOpenMenu(const std::string& windowName)
{
    Entry entry;
    entry.eventType = "openMenu";
    entry.dateTime = now();
    entry.menuName = windowName;
    keep(entries_, std::move(entry));
}

void GameLog::logDeployForce(uint32_t side, const armies::ArmySpecChoice& choice)
{
    const armies::ArmySpec& spec = choice.getSpec();
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("spec");
    writer.String(spec.getCode().c_str());
    writer.Key("maxPointsSize");
    writer.Int(choice.getMaxPointsSize());
    writer.Key("parts");
    writer.StartArray();
    for (int32_t index = 0; index < spec.getLeafGroupCount(); ++index) {
        const int32_t value = choice.getState(index);
        const armies::ArmySpecGroup* group = spec.getLeafGroup(index);
        if (value == 0 || !group)
            continue;
        writer.StartObject();
        writer.Key("points");
        writer.Int(group->getPoints());
        writer.Key("name");
        writer.String(group->getName().c_str());
        writer.Key("reserve");
        writer.Bool(value == 2);
        if (const armies::EntityGroup* units = group->getEntities()) {
            writer.Key("units");
            writer.StartArray();
            for (int32_t kind = 0; kind < units->getKindCount(); ++kind) {
                writer.StartObject();
                writer.Key(units->getKind(kind).blueprintName.c_str());
                writer.Int(units->getKind(kind).count);
                writer.EndObject();
            }
            writer.EndArray();
        }
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    Entry entry;
    entry.eventType = "DeployForce";
    entry.dateTime = now();
    entry.side = side;
    entry.force = buffer.GetString();
    keep(entries_, std::move(entry));
}

void GameLog::logNotificationToAllPlayers(const std::string& text)
{
    if (text == "clearLog")
        return;
    Entry entry;
    entry.eventType = "NotificationToAllPlayers";
    entry.dateTime = now();
    entry.text = text;
    keep(entries_, std::move(entry));
}

void GameLog::logNotificationToPlayer(uint32_t side, const std::string& text)
{
    Entry entry;
    entry.eventType = "NotificationToPlayer";
    entry.dateTime = now();
    entry.side = side;
    entry.text = text;
    keep(entries_, std::move(entry));
}

void GameLog::logTriggerEndedGame(const std::string& triggerName)
{
    Entry entry;
    entry.eventType = "TriggerEndedGame";
    entry.dateTime = now();
    entry.triggerName = triggerName;
    keep(entries_, std::move(entry));
}

void GameLog::logObjectiveStateChange(
    uint32_t objective, std::optional<uint32_t> side, const std::string& text, const std::string& newState)
{
    Entry entry;
    entry.eventType = "ObjectiveStateChange";
    entry.dateTime = now();
    entry.objectiveId = objective;
    entry.objectiveSide = side;
    entry.objectiveText = text;
    entry.newState = newState;
    keep(entries_, std::move(entry));
}

void GameLog::logOrder(const orders::Order& order, uint32_t side, bool remoteOrReplay)
{
    overwatch_ = false;
    remoteOrReplay_ = remoteOrReplay;
    // Another device's or a replay's orders were logged where they were given.
    if (remoteOrReplay)
        return;
    Entry entry;
    entry.orderType = orders::orderTypeName(order.type());
    entry.dateTime = now();
    entry.orderSide = side;
    if (const auto* attack = dynamic_cast<const orders::RangedAttackOrder*>(&order)) {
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
    keep(entries_, std::move(entry));
}

void GameLog::logRangedAttack(const RangedAttackRecord& attack)
{
    if (remoteOrReplay_)
        return;
    Entry entry;
    entry.eventType = overwatch_ ? "OverwatchAttack" : "RangedAttack";
    entry.dateTime = now();
    entry.entityId = attack.attacker;
    entry.weapon = attack.weapon;
    entry.defenderId = attack.defender;
    entry.expectedNumberOfLosses = attack.expectedLosses;
    entry.probabilityAtLeastOneLoss = 1.0f - attack.noLossChance;
    keep(entries_, std::move(entry));
}

bool GameLog::finish()
{
    finished_ = true;
    return true;
}

} // namespace replay
