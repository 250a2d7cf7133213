/*
 * Turns the JSON events of a group file into an EntityGroup: the outer object creates the group,
 * the text "entities" permits an array, and each object in that array is delegated to the entity
 * factory. The factory fills a draft that the builder owns, and childFinished detaches it and
 * moves it into the group. Events that do not fit the state end in fail, which returns false. A
 * caller sets the name before the read, since the group copies it when created, and takes the
 * group before calling reset.
 */
#include "armies/EntityGroupBuilder.h"

#include "state/EntityFactory.h"

#include <fmt/format.h>

namespace armies
{

EntityGroupBuilder::EntityGroupBuilder(state::EntityFactory& entityFactory)
    : entityFactory_(entityFactory)
{
}

EntityGroupBuilder::~EntityGroupBuilder()
{
    dropDraft();
}

void EntityGroupBuilder::reset()
{
    state_ = Before;
    entitiesKey_ = false;
    dropDraft();
    group_.reset();
    name_.clear();
}

void EntityGroupBuilder::dropDraft()
{
    // The factory may still point at the draft when a read stopped inside an entity.
    if (draft_ && entityFactory_.getDraftEntity() == draft_.get())
        entityFactory_.setDraftEntity(nullptr);
    draft_.reset();
}

bool EntityGroupBuilder::fail(const std::string& message)
{
    if (reportError)
        (*reportError)(message);
    return false;
}

bool EntityGroupBuilder::Uint(unsigned)
{
    return fail(fmt::format("Did not expect Uint in state {}", static_cast<int>(state_)));
}

bool EntityGroupBuilder::String(const char* text, size_t length, bool)
{
    if (state_ != TopLevel)
        return fail(fmt::format("Did not expect String in state {}", static_cast<int>(state_)));
    const std::string_view key(text, length);
    if (key == "entities") {
        entitiesKey_ = true;
        return true;
    }
    return fail(fmt::format("Did not expect String '{}' in state TopLevel", key));
}

bool EntityGroupBuilder::StartObject()
{
    switch (state_) {
    case Before:
        state_ = TopLevel;
        group_ = std::make_unique<EntityGroup>(name_);
        return true;
    case InEntities:
        dropDraft();
        draft_ = std::make_unique<components::DraftEntity>();
        entityFactory_.setDraftEntity(draft_.get());
        (*pushHandler)(&entityFactory_);
        // The opening brace came to the builder, so it is passed on by hand; otherwise the factory
        // would miss the start of its object.
        return entityFactory_.StartObject();
    default:
        return fail(fmt::format("Did not expect StartObject in state {}", static_cast<int>(state_)));
    }
}

bool EntityGroupBuilder::EndObject(size_t)
{
    if (state_ != TopLevel)
        return fail(fmt::format("Did not expect EndObject in state {}", static_cast<int>(state_)));
    // The group is kept here, so take can hand it over once the read is done.
    state_ = Before;
    (*popHandler)();
    return true;
}

bool EntityGroupBuilder::StartArray()
{
    const bool expected = state_ == TopLevel && entitiesKey_;
    const int flag = entitiesKey_ ? 1 : 0;
    // One key admits one array, accepted or not. The old value was copied first because the
    // message below prints it.
    entitiesKey_ = false;
    if (!expected)
        return fail(fmt::format(
            "Did not expect StartArray in state {}, last key {}", static_cast<int>(state_), flag));
    state_ = InEntities;
    return true;
}

bool EntityGroupBuilder::EndArray(size_t)
{
    if (state_ != InEntities)
        return fail(fmt::format("Did not expect EndArray in state {}", static_cast<int>(state_)));
    state_ = TopLevel;
    return true;
}

bool EntityGroupBuilder::childFinished(t2d::utils::JsonHandler*)
{
    if (state_ != InEntities)
        return fail(fmt::format("Did not expect an entity in state {}", static_cast<int>(state_)));
    if (group_ && draft_) {
        // Detached before the move: afterwards draft_ is null, and dropDraft could no longer match
        // it to the factory's pointer.
        entityFactory_.setDraftEntity(nullptr);
        group_->addEntity(entityFactory_.blueprintName(), std::move(draft_));
    }
    return true;
}

std::string EntityGroupBuilder::name()
{
    return "EntityGroupBuilder";
}

} // namespace armies
