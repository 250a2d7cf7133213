// Reads one entity-group file ({"entities": [entity, ...]}) into an
// armies::EntityGroup: each entity object goes to the entity factory, which
// fills a draft entity exactly as for an entity of a scenario state. Anything
// else in the file is refused. One builder, made by the composition root, serves
// every read of armies::EntityGroupList.
#pragma once

#include "armies/EntityGroup.h"
#include "t2d/utils/JsonHandler.h"

#include <memory>
#include <string>

namespace state
{
class EntityFactory;
}

namespace armies
{

class EntityGroupBuilder : public t2d::utils::JsonHandler
{
public:
    // Where the read stands; messages print the number.
    enum State : int {
        Before = 0,
        TopLevel = 1,
        InEntities = 2,
    };

    explicit EntityGroupBuilder(state::EntityFactory& entityFactory);
    EntityGroupBuilder(const EntityGroupBuilder&) = delete;
    EntityGroupBuilder& operator=(const EntityGroupBuilder&) = delete;
    ~EntityGroupBuilder() override;

    // The name of the next group.
    void setName(const std::string& name) { name_ = name; }
    // Hands over the group built (null when none); the builder forgets it.
    std::unique_ptr<EntityGroup> take() { return std::move(group_); }
    // Back to the start: no key flag, no draft, no group, no name.
    void reset();
    State getState() const { return state_; }

    bool Uint(unsigned value) override;
    bool String(const char* text, size_t length, bool copy) override;
    bool StartObject() override;
    bool EndObject(size_t memberCount) override;
    bool StartArray() override;
    bool EndArray(size_t elementCount) override;
    bool childFinished(t2d::utils::JsonHandler* child) override;
    std::string name() override;

private:
    bool fail(const std::string& message);
    void dropDraft();

    state::EntityFactory& entityFactory_;
    State state_ = Before;
    bool entitiesKey_ = false;
    std::unique_ptr<components::DraftEntity> draft_;
    std::unique_ptr<EntityGroup> group_;
    std::string name_;
};

} // namespace armies
