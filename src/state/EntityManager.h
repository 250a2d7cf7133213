// The store of every entity of the running game: ids, the set of component
// types each entity has, its blueprint, and one table per component type from
// id to the owned component. Creates and destroys entities, tells the systems
// and the position index, and writes all entities for the state writer.
//
// The records and every table are arrays sorted by entity id, so a walk over a
// type's components visits them in ascending id order on every machine,
// whatever the history of insertions and removals; rules that pick the first
// or last match therefore agree between the peers of a network game. Loads
// and automatic ids arrive in ascending order and append; a removal leaves a
// hole that is squeezed out later.
#pragma once

#include "components/Component.h"
#include "components/ComponentType.h"
#include "components/DraftEntity.h"
#include "components/JsonWriter.h"
#include "state/ComponentTable.h"
#include "state/EntityChangeListener.h"
#include "state/RemovalReason.h"
#include "state/SpawnType.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace components
{
class ActionPointsComponent;
class Blueprint;
} // namespace components

namespace staticmodel
{
class FigureRules;
class World;
} // namespace staticmodel

namespace state
{

class EntityFactory;

// "None": never the id of an entity.
constexpr uint32_t kNoEntity = 0xFFFFFFFFu;
// Ids below this come from data (scenario states, scripts).
constexpr uint32_t kFirstNormalId = 0x80000000u;
constexpr uint32_t kFirstTransientId = 0xC0000000u;
// Destroying the newest normal id lowers the counter only inside this top
// window of the normal range, so ids are not reused until the range is nearly spent.
constexpr uint32_t kNormalIdShrinkWindow = 0xBFFF0000u;

struct EntityRecord {
    uint64_t componentMask = 0;
    // The nearest named blueprint the entity was made from; not owned.
    const components::Blueprint* blueprint = nullptr;
};

class EntityManager
{
public:
    // Walked like a map from id to component: for (const auto& [id, component] : ...).
    using ComponentMap = ComponentTable;

    // systems: told of every entity that goes or morphs (the system manager).
    EntityManager(EntityLifecycleListener& systems, EntityFactory& factory);
    EntityManager(const EntityManager&) = delete;
    EntityManager& operator=(const EntityManager&) = delete;
    ~EntityManager();

    // The position index, told whenever positions may have changed.
    void setPositionInfo(EntityChangeListener& positions);
    // The watch hears of every component of the type handed out writable or
    // added, until it is removed (before it goes).
    void addWriteWatch(components::ComponentType type, ComponentWriteWatch& watch);
    void removeWriteWatch(components::ComponentType type, const ComponentWriteWatch& watch);

    bool exists(uint32_t id) const;
    // The entity exists and has every type of the mask (a mask of 0 asks only for existence).
    bool hasComponents(uint32_t id, uint64_t mask) const;
    bool hasAnyComponent(uint32_t id, uint64_t mask) const;
    // The entity does not exist, or has none of the types.
    bool lacksComponents(uint32_t id, uint64_t mask) const;
    uint64_t getComponentMask(uint32_t id) const;

    components::Component* getComponent(uint32_t id, components::ComponentType type) const;
    // The typed form: get<components::QualityComponent>(id).
    template <class T> T* get(uint32_t id) const { return static_cast<T*>(getComponent(id, T::kType)); }
    // The component to read only: one the entity shares with its blueprint is
    // read where it lies instead of being copied for the entity first.
    const components::Component* peekComponent(uint32_t id, components::ComponentType type) const;
    template <class T> const T* peek(uint32_t id) const
    {
        return static_cast<const T*>(peekComponent(id, T::kType));
    }
    // Every component of a type, in ascending id order.
    const ComponentMap& getComponents(components::ComponentType type) const;

    const components::Blueprint* getBlueprint(uint32_t id) const;
    // What the rules know of the entity's figure, through the blueprint it was made
    // from; null without a blueprint or without a figure in it. The rules ask this,
    // never the entity's drawing.
    const staticmodel::FigureRules* getFigure(uint32_t id) const;
    // Blueprints looked up along ascending ids: each call must name an id at or
    // above the one before, so a walk of the store costs one pass over the records.
    class BlueprintCursor
    {
    public:
        explicit BlueprintCursor(const EntityManager& entities)
            : entities_(entities)
        {
        }
        const components::Blueprint* seek(uint32_t id);

    private:
        const EntityManager& entities_;
        size_t index_ = 0;
    };
    // Keeps the nearest named blueprint of the one given.
    void setBlueprint(uint32_t id, const components::Blueprint* blueprint);

    bool createEntity(uint32_t id, SpawnType spawnType);
    // The next automatic id, created as an empty entity; kNoEntity when the range is spent.
    uint32_t allocateEntityId(bool transient);
    // A second component of a type is refused (and destroyed); the first stays.
    void addComponent(std::unique_ptr<components::Component> component, uint32_t id);
    // Moves every filled slot into the store, in type order; the slots end up empty.
    void addComponents(components::DraftEntity& draft, uint32_t id);
    // Gives the entity the blueprint's components of the types it lacks, shared
    // with the blueprint until anything reaches them through the store (which
    // then hands out the entity's own copy). The blueprint must outlive the
    // entity, as the blueprint manager's do.
    void inheritComponents(uint32_t id, const components::Blueprint& blueprint);
    void removeComponent(uint32_t id, components::ComponentType type);
    // Removes the entity after the children its ChildLinks name, telling the
    // systems before and after each removal.
    void destroyEntity(uint32_t id, RemovalReason reason);
    void clear();
    size_t size() const { return liveRecords_; }
    // Where the components of a state being read come from (the state builder
    // makes it current); emptied with the store.
    components::ComponentPool& componentPool();

    // The loaded world, handed over by the one owner of the loaded world.
    void setWorld(const staticmodel::World& world);
    void clearWorld();
    const staticmodel::World* getWorld() const { return world_; }

    // Exactly one entity holds the type, under a normal automatic id.
    bool checkUnique(components::ComponentType type) const;
    // id, object, id, object, ... in ascending id order; components equal to the
    // blueprint's are left out. The caller opens and closes the array. leaveOutCameraPlaces:
    // the cameras' positions, which follow each device's view, are not written.
    void writeEntities(JsonWriter& writer, bool leaveOutCameraPlaces = false) const;
    // The next automatic ids, as "<normal> <transient>", when they stand above what
    // loading the entities alone gives (ids of removed entities are not handed out
    // again, and both peers of a network game must hand out the same ones); empty
    // otherwise. Read back after a saved game's entities: a counter only rises, and
    // stays within its range.
    std::string writeIdCounters() const;
    void readIdCounters(const std::string& text);
    void notifyEntityChanged(uint32_t id);
    // The first ActionPoints component, in map order, whose entity's Allegiance names the side.
    components::ActionPointsComponent* getSideActionPoints(uint32_t side) const;

    // The guard against cycles in the child links, shared by every removal: an
    // entity whose removal is under way is not removed again from inside it.
    bool isBeingDestroyed(uint32_t id) const;
    // False when the entity was already marked.
    bool markBeingDestroyed(uint32_t id);
    void unmarkBeingDestroyed(uint32_t id);

    uint32_t getNextNormalId() const { return nextNormalId_; }
    uint32_t getNextTransientId() const { return nextTransientId_; }

private:
    struct RecordSlot {
        uint32_t id;
        // False once the entity is removed: a hole until the records are squeezed.
        bool alive;
        EntityRecord record;
    };

    size_t recordIndex(uint32_t id) const;
    const EntityRecord* findRecord(uint32_t id) const;
    EntityRecord* findRecord(uint32_t id);
    EntityRecord& createRecord(uint32_t id);
    void eraseRecord(uint32_t id);
    // The highest id in use below limit, or kNoEntity.
    uint32_t highestIdBelow(uint32_t limit) const;
    // The counters as loading the entities in store alone would leave them.
    uint32_t loadedNormalId() const;
    uint32_t loadedTransientId() const;
    void invalidatePositions();
    // Tells the type's watch, if it has one, that the entity's component may change.
    void touchWatched(uint32_t id, size_t typeIndex) const
    {
        if ((watchedTypes_ >> typeIndex) & 1)
            for (ComponentWriteWatch* watch : writeWatches_[typeIndex])
                watch->componentTouched(id);
    }
    void tellAdded(uint32_t id, size_t typeIndex) const
    {
        if ((watchedTypes_ >> typeIndex) & 1)
            for (ComponentWriteWatch* watch : writeWatches_[typeIndex])
                watch->componentAdded(id);
    }
    void shrinkCounters(uint32_t removedId);

    struct DropPool {
        void operator()(components::ComponentPool* pool) const { pool->drop(); }
    };

    EntityLifecycleListener& systems_;
    EntityFactory& factory_;
    // Before the tables, so it goes after every component they hold.
    std::unique_ptr<components::ComponentPool, DropPool> pool_;
    EntityChangeListener* positions_ = nullptr;
    // By type index; empty until a watch is added.
    std::vector<std::vector<ComponentWriteWatch*>> writeWatches_;
    // The types with a watch: a load adds a score of components per entity, nearly
    // all of types nobody watches.
    uint64_t watchedTypes_ = 0;
    const staticmodel::World* world_ = nullptr;

    // Sorted by id.
    std::vector<RecordSlot> records_;
    // Where the last look-up of records_ ended.
    mutable size_t lastRecord_ = 0;
    size_t liveRecords_ = 0;
    std::array<ComponentMap, components::kComponentTypeCount> components_;
    uint32_t nextNormalId_ = kFirstNormalId;
    uint32_t nextTransientId_ = kFirstTransientId;
    // The entities whose destruction is under way: a link back to one of them
    // (a cycle in the child links) is not followed again.
    std::vector<uint32_t> beingDestroyed_;
};

} // namespace state
