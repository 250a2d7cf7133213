// A named, read-only list of entity templates: the units one group of an army
// specification brings into the game, each a blueprint name and a draft entity
// read like an entity of a scenario state, with the kinds of units it holds and
// its points total. Owned by armies::EntityGroupList for the whole run.
#pragma once

#include "components/DraftEntity.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace components
{
class BlueprintManager;
}

namespace armies
{

class EntityGroup
{
public:
    struct Entity {
        std::string blueprintName;
        std::unique_ptr<components::DraftEntity> slots;
    };
    // One entity of the group, as handed out: the draft stays the group's.
    struct EntityView {
        std::string blueprintName;
        const components::DraftEntity* slots = nullptr;
    };
    struct Kind {
        std::string blueprintName;
        int32_t count = 0;
    };

    explicit EntityGroup(std::string name);
    EntityGroup(const EntityGroup&) = delete;
    EntityGroup& operator=(const EntityGroup&) = delete;

    // Appends the entity and counts it under its blueprint's kind.
    void addEntity(const std::string& blueprintName, std::unique_ptr<components::DraftEntity> draft);
    // Sums the army points ("ap") of the entities in file order, in single precision: an
    // entity's own VictoryPoints component counts, else its blueprint's; a missing
    // blueprint counts 0 and its entity stays.
    void computeTotal(components::BlueprintManager& blueprints);

    int32_t getEntityCount() const { return static_cast<int32_t>(entities_.size()); }
    // {empty, null} for an index out of range.
    EntityView getEntity(int32_t index) const;
    int32_t getKindCount() const { return static_cast<int32_t>(kinds_.size()); }
    // Out of range gives the first kind; a group without kinds gives an empty one.
    const Kind& getKind(int32_t index) const;
    int32_t getKindCountAt(int32_t index) const { return getKind(index).count; }
    const std::string& getName() const { return name_; }
    float getTotal() const { return total_; }

private:
    std::vector<Entity> entities_;
    std::vector<Kind> kinds_;
    std::string name_;
    float total_ = 0;
};

} // namespace armies
