#include "systems/ReplaySystem.h"

#include "components/Blueprint.h"
#include "components/ComponentValues.h"
#include "components/TurnCounterComponent.h"
#include "core/PlayerManager.h"
#include "gamerules/Die.h"
#include "net/Client.h"
#include "orders/Order.h"
#include "orders/OrderType.h"
#include "state/EntityFactory.h"
#include "state/EntityManager.h"
#include "state/StateHash.h"
#include "state/TextBuffer.h"
#include "staticmodel/World.h"
#include "t2d/utils/logger.h"

#include <rapidjson/writer.h>
#include <string>

namespace systems
{

using state::kNoEntity;

ReplaySystem::ReplaySystem(state::EntityManager& entities, state::EntityFactory& entityFactory,
    scripting::EventManager&, staticmodel::WeaponSpecManager& weapons, logic::CombatInfo& combat,
    scripting::Timer& timer, gamerules::Die& die, net::Client& client, replay::RemoteStepQueue& remoteSteps,
    scripting::CommandManager& commands)
    : entities_(entities)
    , entityFactory_(entityFactory)
    , weapons_(weapons)
    , combat_(combat)
    , timer_(timer)
    , die_(die)
    , client_(client)
    , remoteSteps_(remoteSteps)
    , commands_(commands)
    , lastMorphEntity_(kNoEntity)
    , lastRotatedEntity_(kNoEntity)
    , lastRangedAttacker_(kNoEntity)
    , lastRangedAttackerInner_(kNoEntity)
    , lastRangedDefender_(kNoEntity)
    , loaEntity_(kNoEntity)
{
}

void ReplaySystem::resetForLoad()
{
    lastMorphEntity_ = kNoEntity;
    lastMorphComponents_.clear();
    lastMorphBlueprint_ = nullptr;
    lastRotatedEntity_ = kNoEntity;
    lastRangedAttacker_ = kNoEntity;
    lastRangedAttackerInner_ = kNoEntity;
    lastRangedDefender_ = kNoEntity;
    lastRangedWeaponGroup_ = 0;
    caughtUp_ = false;
    remoteTurnReplayable_ = false;
}

int ReplaySystem::getReplayMode() const
{
    if (replayingRemoteTurn_)
        return 2;
    if (caughtUp_)
        return 0;
    return isNetworkGame() ? 1 : 0;
}

void ReplaySystem::restoreLastMorph(
    uint32_t entity, components::DraftEntity& components, const components::Blueprint* blueprint)
{
    lastMorphComponents_.clear();
    lastMorphEntity_ = entity;
    lastMorphBlueprint_ = blueprint;
    for (size_t t = 0; t < components::kComponentTypeCount; ++t)
        lastMorphComponents_.slots[t] = std::move(components.slots[t]);
}

void ReplaySystem::recordMorph(uint32_t entity)
{
    clearLastMorph();
    lastMorphEntity_ = entity;
    lastMorphBlueprint_ = entities_.getBlueprint(entity);
    for (size_t t = 0; t < components::kComponentTypeCount; ++t)
        if (const components::Component* component
            = entities_.peekComponent(entity, static_cast<components::ComponentType>(t)))
            lastMorphComponents_.slots[t] = component->clone();
}

void ReplaySystem::clearLastMorph()
{
    lastMorphEntity_ = kNoEntity;
    lastMorphBlueprint_ = nullptr;
    lastMorphComponents_.clear();
}

bool ReplaySystem::setDieState(std::string_view text)
{
    if (die_.setStateText(text))
        return true;
    logger_log(3, "ReplaySystem: Can't read the die state '%s'", std::string(text).c_str());
    return false;
}

void ReplaySystem::unloaded()
{
    lastEndTurnStep_ = -1;
    currentStepIndex_ = -1;
}

void ReplaySystem::recordOrder(const orders::Order& order, uint32_t side, bool replayed)
{
    const staticmodel::World* world = entities_.getWorld();
    if (!world) {
        logger_log(3, "ReplaySystem: Trying to dispatch order when no scenario loaded.");
        return;
    }
    if (!replayed && order.type() == orders::OrderType::EndTurn && players_ && players_->isNetworkGame()
        && side == players_->getLocalPlayerId()) {
        const auto& counters = entities_.getComponents(components::ComponentType::TurnCounter);
        if (counters.begin() != counters.end())
            lastEndTurnStep_
                = static_cast<const components::TurnCounterComponent&>(*counters.begin()->second).stepIndex + 1;
    }
    if (order.entity() != lastMorphEntity_)
        clearLastMorph();
    if (replayed)
        return;
    if (recordedMessages_.size() >= 2 * kKeptMessages)
        recordedMessages_.erase(recordedMessages_.begin(),
            recordedMessages_.end() - static_cast<std::ptrdiff_t>(kKeptMessages - 1));
    recordedMessages_.emplace_back(order, state::computeStateHash(entities_, world->getGrid(), die_));
}

bool ReplaySystem::isNetworkGame() const
{
    return client_.getCurrentChallenge() != nullptr;
}

void ReplaySystem::writeState(state::JsonWriter& writer) const
{
    auto writeEntity = [&writer](const char* key, uint32_t entity) {
        if (entity == kNoEntity)
            return;
        writer.Key(key);
        writer.Uint(entity);
    };
    if (lastMorphEntity_ != kNoEntity && lastMorphBlueprint_ && !lastMorphComponents_.empty()) {
        writer.Key("lm");
        writer.StartObject();
        components::writeKeyAndString(writer, "blueprint", lastMorphBlueprint_->getName());
        writer.Key("e");
        writer.Uint(lastMorphEntity_);
        writer.Key("c");
        writer.StartObject();
        for (size_t t = 0; t < components::kComponentTypeCount; ++t) {
            const auto& component = lastMorphComponents_.slots[t];
            if (!component)
                continue;
            std::string name = components::componentTypeName(static_cast<components::ComponentType>(t));
            writer.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
            entityFactory_.writeComponent(*component, writer);
        }
        writer.EndObject();
        writer.EndObject();
    }
    writeEntity("lr", lastRotatedEntity_);
    writeEntity("lra", lastRangedAttacker_);
    writeEntity("lrai", lastRangedAttackerInner_);
    writeEntity("lrd", lastRangedDefender_);
    if (lastRangedWeaponGroup_ != 0) {
        writer.Key("lrwg");
        writer.Int(lastRangedWeaponGroup_);
    }
    if (loaEntity_ != kNoEntity) {
        writer.Key("loa");
        writer.StartObject();
        writer.Key("e");
        writer.Uint(loaEntity_);
        writer.Key("hi");
        writer.StartArray();
        for (int32_t hex : loaHexes_)
            writer.Int(hex);
        writer.EndArray();
        writer.EndObject();
    }
    // Every saved game carries the die, not only network turns: a local game
    // resumed from its file must roll exactly as the game that was saved.
    components::writeKeyAndString(writer, "ds", die_.getStateText());
}

} // namespace systems
