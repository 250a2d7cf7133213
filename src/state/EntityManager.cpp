#include "state/EntityManager.h"

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/SymbolDrawComponent.h"
#include "components/TextBuffer.h"
#include "state/EntityFactory.h"
#include "state/IdSearch.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <rapidjson/writer.h>
#include <string>
#include <string_view>

namespace state
{

using components::Component;
using components::ComponentType;

namespace
{

// Whether the component writes as its blueprint's does, so it can be left out. The draw
// components' equality also counts what the drawing has still to redraw and which
// figures it hides, none of which is written: left in, the written state would depend
// on whether, and with what art, the game was drawn.
bool writesAsInherited(const Component& component, const Component& inherited)
{
    if (component.type() == ComponentType::ModelDraw) {
        auto drawn = static_cast<const components::ModelDrawComponent&>(component);
        const auto& blueprint = static_cast<const components::ModelDrawComponent&>(inherited);
        drawn.modelChanged = blueprint.modelChanged;
        drawn.drawState.flag = blueprint.drawState.flag;
        return drawn.equals(blueprint);
    }
    if (component.type() == ComponentType::SymbolDraw) {
        auto drawn = static_cast<const components::SymbolDrawComponent&>(component);
        const auto& blueprint = static_cast<const components::SymbolDrawComponent&>(inherited);
        drawn.changed = blueprint.changed;
        return drawn.equals(blueprint);
    }
    return component.equals(inherited);
}

// Removed records are squeezed out once there are more holes than this and than records.
constexpr size_t kMinEntityHolesToCompact = 64;

// The keys the writer gives each type, made once.
const std::string& typeKey(size_t t)
{
    static const auto keys = [] {
        std::array<std::string, components::kComponentTypeCount> names;
        for (size_t i = 0; i < names.size(); ++i)
            names[i] = components::componentTypeName(static_cast<ComponentType>(i));
        return names;
    }();
    return keys[t];
}

// The same keys in quotes, as the writer puts them; type names need no escapes.
const std::string& quotedTypeKey(size_t t)
{
    static const auto keys = [] {
        std::array<std::string, components::kComponentTypeCount> quoted;
        for (size_t i = 0; i < quoted.size(); ++i)
            quoted[i] = '"' + typeKey(i) + '"';
        return quoted;
    }();
    return keys[t];
}
} // namespace

EntityManager::EntityManager(EntityLifecycleListener& systems, EntityFactory& factory)
    : systems_(systems)
    , factory_(factory)
{
}

EntityManager::~EntityManager() = default;

void EntityManager::setPositionInfo(EntityChangeListener& positions)
{
    positions_ = &positions;
}

size_t EntityManager::recordIndex(uint32_t id) const
{
    // The entity asked about last is often asked about again at once (a load
    // checks, creates and fills in one entity in several steps; a rule reads
    // several of its components). The place found then is kept, and trusted
    // while the ids on both sides of it still say it is the place.
    const size_t last = lastRecord_;
    const size_t size = records_.size();
    if (last <= size && (last == size || records_[last].id >= id)
        && (last == 0 || records_[last - 1].id < id))
        return last;
    // A load, or a walk, asks for the id after the last one next: it belongs
    // just after it, at the end or before the automatic ids made earlier.
    if (last < size && records_[last].id < id && (last + 1 == size || records_[last + 1].id >= id))
        lastRecord_ = last + 1;
    else if (size == 0 || records_.back().id < id)
        lastRecord_ = size;
    else
        lastRecord_ = lowerIndexOfId(records_.data(), size, id);
    return lastRecord_;
}

const EntityRecord* EntityManager::findRecord(uint32_t id) const
{
    const size_t index = recordIndex(id);
    return index < records_.size() && records_[index].id == id && records_[index].alive
        ? &records_[index].record
        : nullptr;
}

EntityRecord* EntityManager::findRecord(uint32_t id)
{
    return const_cast<EntityRecord*>(static_cast<const EntityManager&>(*this).findRecord(id));
}

bool EntityManager::exists(uint32_t id) const
{
    return findRecord(id) != nullptr;
}

bool EntityManager::hasComponents(uint32_t id, uint64_t mask) const
{
    const EntityRecord* record = findRecord(id);
    return record && (record->componentMask & mask) == mask;
}

bool EntityManager::hasAnyComponent(uint32_t id, uint64_t mask) const
{
    const EntityRecord* record = findRecord(id);
    return record && (record->componentMask & mask) != 0;
}

bool EntityManager::lacksComponents(uint32_t id, uint64_t mask) const
{
    const EntityRecord* record = findRecord(id);
    return !record || (record->componentMask & mask) == 0;
}

uint64_t EntityManager::getComponentMask(uint32_t id) const
{
    const EntityRecord* record = findRecord(id);
    return record ? record->componentMask : 0;
}

Component* EntityManager::getComponent(uint32_t id, ComponentType type) const
{
    size_t t = components::typeIndex(type);
    if (t >= components_.size())
        return nullptr;
    Component* component = components_[t].get(id);
    if (!component)
        return nullptr;
    // Whoever takes a Position writable may move the entity: the index hears of it.
    if (type == ComponentType::Position && positions_)
        positions_->positionTouched(id);
    touchWatched(id, t);
    return component;
}

const Component* EntityManager::peekComponent(uint32_t id, ComponentType type) const
{
    size_t t = components::typeIndex(type);
    return t < components_.size() ? components_[t].peek(id) : nullptr;
}

const EntityManager::ComponentMap& EntityManager::getComponents(ComponentType type) const
{
    static const ComponentMap none;
    size_t t = components::typeIndex(type);
    return t < components_.size() ? components_[t] : none;
}

const components::Blueprint* EntityManager::getBlueprint(uint32_t id) const
{
    const EntityRecord* record = findRecord(id);
    return record ? record->blueprint : nullptr;
}

const staticmodel::FigureRules* EntityManager::getFigure(uint32_t id) const
{
    const components::Blueprint* blueprint = getBlueprint(id);
    return blueprint ? blueprint->getFigure() : nullptr;
}

const components::Blueprint* EntityManager::BlueprintCursor::seek(uint32_t id)
{
    const auto& records = entities_.records_;
    while (index_ < records.size() && records[index_].id < id)
        ++index_;
    return index_ < records.size() && records[index_].id == id && records[index_].alive
        ? records[index_].record.blueprint
        : nullptr;
}

void EntityManager::setBlueprint(uint32_t id, const components::Blueprint* blueprint)
{
    if (EntityRecord* record = findRecord(id))
        record->blueprint = blueprint ? blueprint->getNamedBlueprint() : nullptr;
}

EntityRecord& EntityManager::createRecord(uint32_t id)
{
    // Loads and automatic ids come in ascending order: the common case appends.
    size_t index = recordIndex(id);
    if (index == records_.size())
        records_.push_back({ id, true, EntityRecord {} });
    else if (records_[index].id == id) {
        if (records_[index].alive)
            return records_[index].record;
        records_[index] = { id, true, EntityRecord {} };
    } else
        records_.insert(records_.begin() + static_cast<std::ptrdiff_t>(index), { id, true, EntityRecord {} });
    ++liveRecords_;
    return records_[index].record;
}

void EntityManager::eraseRecord(uint32_t id)
{
    const size_t index = recordIndex(id);
    if (index >= records_.size() || records_[index].id != id || !records_[index].alive)
        return;
    records_[index].alive = false;
    --liveRecords_;
    const size_t holes = records_.size() - liveRecords_;
    if (holes >= kMinEntityHolesToCompact && holes > liveRecords_)
        records_.erase(std::remove_if(records_.begin(), records_.end(),
                           [](const RecordSlot& slot) { return !slot.alive; }),
            records_.end());
}

uint32_t EntityManager::highestIdBelow(uint32_t limit) const
{
    for (size_t index = recordIndex(limit); index > 0; --index)
        if (records_[index - 1].alive)
            return records_[index - 1].id;
    return kNoEntity;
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
    const bool inserted = components_[t].insert(id, component);
    if (!inserted)
        logger_log(3, "Entity %u already has a %s", id, components::componentTypeName(type).c_str());
    createRecord(id).componentMask |= components::componentMask(type);
    if (inserted)
        tellAdded(id, t);
    if (type == ComponentType::Position)
        invalidatePositions();
}

void EntityManager::addComponents(components::DraftEntity& draft, uint32_t id)
{
    if (id == kNoEntity) {
        for (auto& slot : draft.slots)
            if (slot)
                addComponent(std::move(slot), id);
        return;
    }
    // As addComponent for each slot, with the record looked up once: a load
    // adds every entity this way. An entity fills a few of the slots.
    // Eight slots at a time: most groups of types are empty in an entity object.
    uint64_t filled = 0;
    constexpr size_t kGroup = 8;
    constexpr size_t kSlots = std::tuple_size_v<decltype(draft.slots)>;
    for (size_t group = 0; group < kSlots; group += kGroup) {
        const size_t end = std::min(group + kGroup, kSlots);
        uintptr_t any = 0;
        for (size_t t = group; t < end; ++t)
            any |= reinterpret_cast<uintptr_t>(draft.slots[t].get());
        if (any)
            for (size_t t = group; t < end; ++t)
                filled |= static_cast<uint64_t>(draft.slots[t] != nullptr) << t;
    }
    EntityRecord* record = nullptr;
    for (; filled != 0; filled &= filled - 1) {
        auto& slot = draft.slots[static_cast<size_t>(std::countr_zero(filled))];
        const ComponentType type = slot->type();
        const size_t t = components::typeIndex(type);
        if (t >= components_.size()) {
            logger_log(3, "Entity %u can't take a %s", id, components::componentTypeName(type).c_str());
            slot.reset();
            continue;
        }
        if (!components_[t].insert(id, slot)) {
            logger_log(3, "Entity %u already has a %s", id, components::componentTypeName(type).c_str());
            slot.reset();
        } else {
            tellAdded(id, t);
        }
        if (!record)
            record = &createRecord(id);
        record->componentMask |= components::componentMask(type);
        if (type == ComponentType::Position)
            invalidatePositions();
    }
}

void EntityManager::inheritComponents(uint32_t id, const components::Blueprint& blueprint)
{
    if (id == kNoEntity)
        return;
    EntityRecord& record = createRecord(id);
    const uint64_t missing = blueprint.getComponentMask() & ~record.componentMask;
    if (!missing)
        return;
    // Only the types the blueprint has, not every type there is.
    uint64_t added = 0;
    for (const components::Blueprint::Held& held : blueprint.getHeldComponents()) {
        const uint64_t bit = components::componentMask(static_cast<ComponentType>(held.typeIndex));
        if ((missing & bit) && components_[held.typeIndex].share(id, *held.component)) {
            added |= bit;
            tellAdded(id, held.typeIndex);
        }
    }
    record.componentMask |= added;
    if (added & components::componentMask(ComponentType::Position))
        invalidatePositions();
}

void EntityManager::removeComponent(uint32_t id, ComponentType type)
{
    size_t t = components::typeIndex(type);
    if (t >= components_.size())
        return;
    // Out of the table before it is destroyed, so a destructor never sees it listed.
    std::unique_ptr<Component> removed;
    if (!components_[t].take(id, removed))
        return;
    if (EntityRecord* record = findRecord(id))
        record->componentMask &= ~components::componentMask(type);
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
    // The record's mask names every table that holds one of the entity's components.
    const EntityRecord* record = findRecord(id);
    for (uint64_t mask = record ? record->componentMask : 0; mask != 0; mask &= mask - 1) {
        const auto t = static_cast<size_t>(std::countr_zero(mask));
        std::unique_ptr<Component> removed;
        components_[t].take(id, removed);
    }
    eraseRecord(id);
    shrinkCounters(id);
    invalidatePositions();
    unmarkBeingDestroyed(id);
    systems_.entityRemoved(id);
}

uint32_t EntityManager::loadedNormalId() const
{
    const uint32_t below = highestIdBelow(kFirstTransientId);
    return below != kNoEntity && below >= kFirstNormalId ? below + 1 : kFirstNormalId;
}

uint32_t EntityManager::loadedTransientId() const
{
    const uint32_t last = highestIdBelow(kNoEntity);
    return last != kNoEntity && last >= kFirstTransientId ? last + 1 : kFirstTransientId;
}

std::string EntityManager::writeIdCounters() const
{
    if (nextNormalId_ == loadedNormalId() && nextTransientId_ == loadedTransientId())
        return {};
    return std::to_string(nextNormalId_) + " " + std::to_string(nextTransientId_);
}

void EntityManager::readIdCounters(const std::string& text)
{
    if (text.empty())
        return;
    uint32_t values[2] = {};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 2; ++i) {
        while (at < end && *at == ' ')
            ++at;
        const auto [next, error] = std::from_chars(at, end, values[i]);
        if (error != std::errc()) {
            logger_log(3, "EntityManager: the saved id counters '%s' do not read; ids go on from the entities",
                text.c_str());
            return;
        }
        at = next;
    }
    nextNormalId_ = std::max(nextNormalId_, std::clamp(values[0], kFirstNormalId, kFirstTransientId));
    nextTransientId_ = std::max(nextTransientId_, std::clamp(values[1], kFirstTransientId, kNoEntity));
}

void EntityManager::shrinkCounters(uint32_t removedId)
{
    if (removedId >= kNormalIdShrinkWindow && removedId < kFirstTransientId
        && removedId == nextNormalId_ - 1) {
        // The highest normal id still in use, if any.
        const uint32_t below = highestIdBelow(kFirstTransientId);
        if (below != kNoEntity && below >= kFirstNormalId)
            nextNormalId_ = below + 1;
        else
            nextNormalId_ = kFirstNormalId;
    } else if (removedId >= kFirstTransientId && removedId == nextTransientId_ - 1) {
        // kNoEntity is never an id, so every id lies below it.
        const uint32_t last = highestIdBelow(kNoEntity);
        if (last != kNoEntity && last >= kFirstTransientId)
            nextTransientId_ = last + 1;
        else
            nextTransientId_ = kFirstTransientId;
    }
}

void EntityManager::clear()
{
    systems_.entitiesCleared();
    // Each table is emptied before its components die, so no destructor sees a
    // half-cleared table; then they go in one sweep per type.
    for (ComponentTable& table : components_)
        table.clear();
    records_.clear();
    liveRecords_ = 0;
    // Its blocks serve the next state; one whose components still live
    // elsewhere is let go and freed with the last of them.
    if (pool_ && !pool_->recycle())
        pool_.reset();
    invalidatePositions();
    nextNormalId_ = kFirstNormalId;
    nextTransientId_ = kFirstTransientId;
}

components::ComponentPool& EntityManager::componentPool()
{
    if (!pool_)
        pool_.reset(new components::ComponentPool);
    return *pool_;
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

void EntityManager::writeEntities(JsonWriter& writer, bool leaveOutCameraPlaces) const
{
    constexpr uint64_t kCamera = components::componentMask(ComponentType::Camera);
    constexpr uint64_t kPosition = components::componentMask(ComponentType::Position);
    // The records and tables are ordered by id: ascending unsigned order, as peers
    // and the hash expect. One cursor per table walks along with the records, so
    // each component is reached without a look-up.
    std::array<size_t, components::kComponentTypeCount> cursors {};
    // Most components an entity holds are its blueprint's own, shared: whether such a
    // one writes as inherited depends on that component alone (a type that is always
    // written never equals even itself), so it is found once per blueprint component.
    struct SharedVerdict {
        const Component* component = nullptr;
        bool inherited = false;
    };
    static constexpr size_t kVerdictsPerType = 4;
    std::array<std::array<SharedVerdict, kVerdictsPerType>, components::kComponentTypeCount> verdicts {};
    struct QuotedName {
        const components::Blueprint* blueprint = nullptr;
        std::string text;
    };
    std::array<QuotedName, 16> names {};
    for (const RecordSlot& slot : records_) {
        if (!slot.alive)
            continue;
        const uint32_t id = slot.id;
        const EntityRecord& record = slot.record;
        writer.Uint(id);
        writer.StartObject();
        if (record.blueprint) {
            static constexpr std::string_view kBlueprintKey = "\"blueprint\"";
            writer.RawValue(kBlueprintKey.data(), kBlueprintKey.size(), rapidjson::kStringType);
            // The name quoted and escaped once per blueprint, as the writer writes a string.
            QuotedName& quoted = names[(reinterpret_cast<uintptr_t>(record.blueprint) >> 4) % names.size()];
            if (quoted.blueprint != record.blueprint) {
                const std::string& name = record.blueprint->getName();
                TextBuffer text;
                JsonWriter nameWriter(text);
                nameWriter.String(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
                quoted = { record.blueprint, text.take() };
            }
            writer.RawValue(quoted.text.c_str(), quoted.text.size(), rapidjson::kStringType);
        }
        uint64_t written = record.componentMask;
        if (leaveOutCameraPlaces && (written & kCamera))
            written &= ~kPosition;
        for (uint64_t mask = written; mask != 0; mask &= mask - 1) {
            const auto t = static_cast<size_t>(std::countr_zero(mask));
            const auto& entries = components_[t].entries_;
            size_t& at = cursors[t];
            while (at < entries.size() && entries[at].id < id)
                ++at;
            if (at == entries.size() || entries[at].id != id || !entries[at].component())
                continue;
            // A dozen tables are walked side by side, more streams than the
            // hardware follows: ask for each one's next lines ahead of time.
            __builtin_prefetch(entries.data() + at + 8);
            // Read where it lies: a component shared with the blueprint is not copied to be written.
            const Component* component = entries[at].component();
            const Component* inherited
                = record.blueprint ? record.blueprint->getComponent(static_cast<ComponentType>(t)) : nullptr;
            if (inherited == component) {
                SharedVerdict& verdict
                    = verdicts[t][(reinterpret_cast<uintptr_t>(component) >> 4) % kVerdictsPerType];
                if (verdict.component != component)
                    verdict = { component, writesAsInherited(*component, *component) };
                if (verdict.inherited)
                    continue;
            } else if (inherited && writesAsInherited(*component, *inherited))
                continue;
            // The key quoted once: it needs no escapes, and goes out as the writer puts a key.
            const std::string& key = quotedTypeKey(t);
            writer.RawValue(key.c_str(), key.size(), rapidjson::kStringType);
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

void EntityManager::addWriteWatch(ComponentType type, ComponentWriteWatch& watch)
{
    const size_t t = components::typeIndex(type);
    if (writeWatches_.size() <= t)
        writeWatches_.resize(t + 1);
    writeWatches_[t].push_back(&watch);
    watchedTypes_ |= uint64_t { 1 } << t;
}

void EntityManager::removeWriteWatch(ComponentType type, const ComponentWriteWatch& watch)
{
    const size_t t = components::typeIndex(type);
    if (t >= writeWatches_.size())
        return;
    auto& watches = writeWatches_[t];
    watches.erase(std::remove(watches.begin(), watches.end(), &watch), watches.end());
    if (watches.empty())
        watchedTypes_ &= ~(uint64_t { 1 } << t);
}

void EntityManager::invalidatePositions()
{
    if (positions_)
        positions_->invalidate();
}

} // namespace state
