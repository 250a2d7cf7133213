#include "state/EntityManager.h"

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "state/EntityFactory.h"
#include "systems/SystemManager.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace state
{

using components::Component;
using components::ComponentType;

EntityManager::EntityManager(systems::SystemManager& systems, EntityFactory& factory)
    : systems_(systems)
    , factory_(factory)
{
}

EntityManager::~EntityManager() = default;

void EntityManager::setPositionInfo(EntityChangeListener& positions)
{
    positions_ = &positions;
}

bool EntityManager::exists(uint32_t id) const
{
    return records_.find(id) != records_.end();
}

bool EntityManager::hasComponents(uint32_t id, uint64_t mask) const
{
    auto found = records_.find(id);
    return found != records_.end() && (found->second.componentMask & mask) == mask;
}

bool EntityManager::hasAnyComponent(uint32_t id, uint64_t mask) const
{
    auto found = records_.find(id);
    return found != records_.end() && (found->second.componentMask & mask) != 0;
}

bool EntityManager::lacksComponents(uint32_t id, uint64_t mask) const
{
    auto found = records_.find(id);
    return found == records_.end() || (found->second.componentMask & mask) == 0;
}

uint64_t EntityManager::getComponentMask(uint32_t id) const
{
    auto found = records_.find(id);
    return found == records_.end() ? 0 : found->second.componentMask;
}

Component* EntityManager::getComponent(uint32_t id, ComponentType type) const
{
    size_t t = components::typeIndex(type);
    if (t >= components_.size())
        return nullptr;
    auto found = components_[t].find(id);
    return found == components_[t].end() ? nullptr : found->second.get();
}

const EntityManager::ComponentMap& EntityManager::getComponents(ComponentType type) const
{
    static const ComponentMap none;
    size_t t = components::typeIndex(type);
    return t < components_.size() ? components_[t] : none;
}

const components::Blueprint* EntityManager::getBlueprint(uint32_t id) const
{
    auto found = records_.find(id);
    return found == records_.end() ? nullptr : found->second.blueprint;
}

void EntityManager::setBlueprint(uint32_t id, const components::Blueprint* blueprint)
{
    auto found = records_.find(id);
    if (found != records_.end())
        found->second.blueprint = blueprint ? blueprint->getNamedBlueprint() : nullptr;
}

void EntityManager::createRecord(uint32_t id)
{
    records_.emplace(id, EntityRecord {});
}

bool EntityManager::createEntity(uint32_t id, SpawnType spawnType)
{
    if (id == kNoEntity) {
        logger_log(3, "Tried to create entity with sentinel value (used to mean \"none\")");
        return false;
    }
    if (exists(id)) {
        logger_log(3, "There is already an entity with the ID %u", id);
        return false;
    }
    bool fromData = spawnType == SpawnType::ScenarioStart || spawnType == SpawnType::ScriptSpawn
        || spawnType == SpawnType::ScriptSpawnUncounted || spawnType == SpawnType::ScriptSpawnAtEntity;
    if (id >= kFirstNormalId && fromData) {
        logger_log(3,
            "Tried to create entity with manually-assigned ID %u, which is greater than or equal to the "
            "limit (%u).",
            id, kFirstNormalId);
        return false;
    }
    createRecord(id);
    if (id >= kFirstTransientId)
        nextTransientId_ = std::max(nextTransientId_, id + 1);
    else if (id >= kFirstNormalId)
        nextNormalId_ = std::max(nextNormalId_, id + 1);
    return true;
}

uint32_t EntityManager::allocateEntityId(bool transient)
{
    uint32_t id;
    if (transient) {
        id = nextTransientId_;
        if (id == kNoEntity) {
            logger_log(4, "Ran out of transient auto-assigned entity IDs!");
            return kNoEntity;
        }
        nextTransientId_ = id + 1;
    } else {
        id = nextNormalId_;
        if (id >= kFirstTransientId) {
            logger_log(4, "Ran out of normal auto-assigned entity IDs!");
            return kNoEntity;
        }
        nextNormalId_ = id + 1;
    }
    // A data id never lies in the automatic ranges and the counters stay above
    // every automatic id in use, so the id is free.
    createRecord(id);
    return id;
}

void EntityManager::addComponent(std::unique_ptr<Component> component, uint32_t id)
{
    if (!component)
        return;
    ComponentType type = component->type();
    if (id == kNoEntity) {
        logger_log(
            3, "Tried to add a %s to the sentinel entity ID", components::componentTypeName(type).c_str());
        return;
    }
    size_t t = components::typeIndex(type);
    if (t >= components_.size()) {
        logger_log(3, "Entity %u can't take a %s", id, components::componentTypeName(type).c_str());
        return;
    }
    auto [slot, inserted] = components_[t].try_emplace(id);
    if (inserted)
        slot->second = std::move(component);
    else
        logger_log(3, "Entity %u already has a %s", id, components::componentTypeName(type).c_str());
    records_[id].componentMask |= components::componentMask(type);
    if (type == ComponentType::Position)
        invalidatePositions();
}

void EntityManager::addComponents(components::DraftEntity& draft, uint32_t id)
{
    for (auto& slot : draft.slots)
        if (slot)
            addComponent(std::move(slot), id);
}

void EntityManager::removeComponent(uint32_t id, ComponentType type)
{
    size_t t = components::typeIndex(type);
    if (t >= components_.size())
        return;
    auto found = components_[t].find(id);
    if (found == components_[t].end())
        return;
    // Out of the map before it is destroyed, so a destructor never sees it listed.
    std::unique_ptr<Component> removed = std::move(found->second);
    components_[t].erase(found);
    auto record = records_.find(id);
    if (record != records_.end())
        record->second.componentMask &= ~components::componentMask(type);
    if (type == ComponentType::Position)
        invalidatePositions();
}

void EntityManager::destroyEntity(uint32_t id, RemovalReason reason)
{
    if (!exists(id))
        return;
    // A child that links back to an entity already on its way out would recurse
    // without end; that entity finishes its own removal.
    if (!markBeingDestroyed(id))
        return;

    // Children first, in link order. The component is looked up again for each
    // link: a system may change the parent's links while a child goes.
    for (size_t i = 0;; ++i) {
        auto* links = get<components::ChildLinksComponent>(id);
        if (!links || i >= links->links.size())
            break;
        uint32_t child = links->links[i].entity;
        if (child != kNoEntity)
            destroyEntity(child, reason);
    }

    systems_.entityWillBeRemoved(id, reason);
    for (ComponentMap& map : components_) {
        auto found = map.find(id);
        if (found != map.end()) {
            std::unique_ptr<Component> removed = std::move(found->second);
            map.erase(found);
        }
    }
    records_.erase(id);
    shrinkCounters(id);
    invalidatePositions();
    unmarkBeingDestroyed(id);
    systems_.entityRemoved(id);
}

void EntityManager::shrinkCounters(uint32_t removedId)
{
    if (removedId >= kNormalIdShrinkWindow && removedId < kFirstTransientId
        && removedId == nextNormalId_ - 1) {
        // The highest normal id still in use, if any.
        auto above = records_.lower_bound(kFirstTransientId);
        if (above != records_.begin() && std::prev(above)->first >= kFirstNormalId)
            nextNormalId_ = std::prev(above)->first + 1;
        else
            nextNormalId_ = kFirstNormalId;
    } else if (removedId >= kFirstTransientId && removedId == nextTransientId_ - 1) {
        auto last = records_.empty() ? records_.end() : std::prev(records_.end());
        if (last != records_.end() && last->first >= kFirstTransientId)
            nextTransientId_ = last->first + 1;
        else
            nextTransientId_ = kFirstTransientId;
    }
}

void EntityManager::clear()
{
    systems_.entitiesCleared();
    for (ComponentMap& map : components_) {
        // Emptied before the components die, so no destructor sees a half-cleared map.
        ComponentMap doomed;
        doomed.swap(map);
    }
    records_.clear();
    invalidatePositions();
    nextNormalId_ = kFirstNormalId;
    nextTransientId_ = kFirstTransientId;
}

void EntityManager::setWorld(const staticmodel::World& world)
{
    world_ = &world;
}

void EntityManager::clearWorld()
{
    world_ = nullptr;
}

bool EntityManager::checkUnique(ComponentType type) const
{
    const ComponentMap& holders = getComponents(type);
    if (holders.size() != 1) {
        logger_log(3, "Need exactly one \"%s\", but have %lu", components::componentTypeName(type).c_str(),
            static_cast<unsigned long>(holders.size()));
        return false;
    }
    uint32_t id = holders.begin()->first;
    if (id < kFirstNormalId || id >= kFirstTransientId) {
        logger_log(3, "Entity with component \"%s\" should have an auto-assigned ID.",
            components::componentTypeName(type).c_str());
        return false;
    }
    return true;
}

void EntityManager::writeEntities(JsonWriter& writer) const
{
    // The records are ordered by id: ascending unsigned order, as peers and the hash expect.
    for (const auto& [id, record] : records_) {
        writer.Uint(id);
        writer.StartObject();
        if (record.blueprint) {
            writer.Key("blueprint");
            const std::string& name = record.blueprint->getName();
            writer.String(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
        }
        for (size_t t = 0; t < components_.size(); ++t) {
            if (!(record.componentMask & (uint64_t { 1 } << t)))
                continue;
            const Component* component = getComponent(id, static_cast<ComponentType>(t));
            if (!component)
                continue;
            const Component* inherited
                = record.blueprint ? record.blueprint->getComponent(static_cast<ComponentType>(t)) : nullptr;
            if (inherited && component->equals(*inherited))
                continue;
            std::string key = components::componentTypeName(static_cast<ComponentType>(t));
            writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
            factory_.writeComponent(*component, writer);
        }
        writer.EndObject();
    }
}

void EntityManager::notifyEntityChanged(uint32_t id)
{
    systems_.entityMorphed(id);
}

components::ActionPointsComponent* EntityManager::getSideActionPoints(uint32_t side) const
{
    for (const auto& [id, component] : getComponents(ComponentType::ActionPoints)) {
        const auto* allegiance = get<components::AllegianceComponent>(id);
        if (allegiance && allegiance->side == side)
            return static_cast<components::ActionPointsComponent*>(component.get());
    }
    return nullptr;
}

bool EntityManager::isBeingDestroyed(uint32_t id) const
{
    return std::find(beingDestroyed_.begin(), beingDestroyed_.end(), id) != beingDestroyed_.end();
}

bool EntityManager::markBeingDestroyed(uint32_t id)
{
    if (isBeingDestroyed(id))
        return false;
    beingDestroyed_.push_back(id);
    return true;
}

void EntityManager::unmarkBeingDestroyed(uint32_t id)
{
    auto found = std::find(beingDestroyed_.begin(), beingDestroyed_.end(), id);
    if (found != beingDestroyed_.end())
        beingDestroyed_.erase(found);
}

void EntityManager::invalidatePositions()
{
    if (positions_)
        positions_->invalidate();
}

} // namespace state
