/*
 * Turns the JSON object of one entity into components. A key picks the registered factory for its
 * type, which is pushed as the handler of the value that follows; when it finishes, childFinished
 * moves its component into the draft set by setDraftEntity. The value of the blueprint key is
 * instead kept here as a name. The same factories also validate and write components and receive
 * the world, so they must be registered first and outlive their use here.
 */
#include "state/EntityFactory.h"

#include "components/Component.h"
#include "components/ComponentFactory.h"
#include "components/TextBuffer.h"
#include "state/EntityManager.h"
#include "t2d/utils/logger.h"

#include <fmt/format.h>
#include <rapidjson/writer.h>
#include <string_view>

namespace state
{

using components::ComponentFactory;
using components::ComponentType;

namespace
{

// Apart from the key's path, so that finding a type stays a short call.
[[gnu::noinline]] bool refuseKey(
    const t2d::utils::JsonHandler::ReportError* reportError, std::string_view key)
{
    if (reportError)
        (*reportError)(fmt::format("Unrecognised factory code '{}'", key));
    return false;
}

} // namespace

EntityFactory::EntityFactory() = default;

const std::string& EntityFactory::blueprintName() const
{
    // blueprintName_ keeps the text of an earlier read, so the flag decides whether it counts for
    // this one.
    static const std::string kNone;
    return hasBlueprintName_ ? blueprintName_ : kNone;
}

void EntityFactory::registerFactory(ComponentFactory& factory)
{
    size_t index = components::typeIndex(factory.type());
    if (index >= components::kComponentTypeCount) {
        logger_log(3, "EntityFactory: Can't register a factory of type %zu", index);
        return;
    }
    // The first factory registered for a type stays, here and in byName_, since emplace does not
    // replace an existing key.
    if (!factories_[index])
        factories_[index] = &factory;
    byName_.emplace(components::componentTypeName(factory.type()), &factory);
}

ComponentFactory* EntityFactory::getFactory(ComponentType type) const
{
    size_t index = components::typeIndex(type);
    return index < factories_.size() ? factories_[index] : nullptr;
}

void EntityFactory::setDraftEntity(components::DraftEntity* draft)
{
    // An existing draft is only logged; the new pointer replaces it either way, and null detaches
    // it.
    if (draft && draft_)
        logger_log(3, "EntityFactory: Already had a DraftEntity.");
    draft_ = draft;
}

bool EntityFactory::validateComponentType(EntityManager& entities, ComponentType type)
{
    ComponentFactory* factory = getFactory(type);
    // A type without a factory passes. The uniqueness check comes first, so validateAll does not
    // run when it fails.
    if (!factory)
        return true;
    if (factory->unique() && !entities.checkUnique(type))
        return false;
    return factory->validateAll(entities);
}

bool EntityFactory::validateComponent(ComponentType type, const components::Component& component,
    const components::DraftEntity& draft, const std::string& context)
{
    ComponentFactory* factory = getFactory(type);
    return !factory || factory->validate(component, draft, context);
}

void EntityFactory::writeComponent(const components::Component& component, JsonWriter& writer)
{
    ComponentFactory* factory = getFactory(component.type());
    if (!factory) {
        logger_log(4, "EntityFactory: No factory to write a %s",
            components::componentTypeName(component.type()).c_str());
        // The caller has written the key: a value must follow for the text to stay JSON.
        writer.Null();
        return;
    }
    factory->write(component, writer);
}

void EntityFactory::setWorld(const staticmodel::World& world)
{
    world_ = &world;
    // Only factories registered by now receive the world.
    for (ComponentFactory* factory : factories_)
        if (factory)
            factory->setWorld(world);
}

void EntityFactory::clearWorld()
{
    world_ = nullptr;
    for (ComponentFactory* factory : factories_)
        if (factory)
            factory->clearWorld();
}

std::string EntityFactory::name()
{
    return "EntityFactory";
}

bool EntityFactory::StartObject()
{
    hasBlueprintName_ = false;
    awaitingBlueprintName_ = false;
    reading_ = nullptr;
    return true;
}

bool EntityFactory::String(const char* text, size_t length, bool)
{
    std::string_view key(text, length);
    // Keys and the blueprint's value both arrive here, so this test comes first: a blueprint named
    // like a component type is still read as a name.
    if (awaitingBlueprintName_) {
        if (!sameShortText(blueprintName_, key))
            blueprintName_.assign(key);
        hasBlueprintName_ = true;
        awaitingBlueprintName_ = false;
        return true;
    }
    if (sameShortText(key, "blueprint")) {
        awaitingBlueprintName_ = true;
        return true;
    }
    const size_t first = key.empty() ? 0 : static_cast<unsigned char>(key.front());
    // The slot comes from length and first character: Move gives 4 * 31 + 77 = 201, modulo the
    // array size. Different keys may share a slot, hence the name comparison; the later one then
    // takes it over.
    RecentKey& recent = recent_[(key.size() * 31 + first) % recent_.size()];
    if (recent.factory && sameShortText(recent.name, key))
        reading_ = recent.factory;
    else {
        auto found = byName_.find(key);
        if (found == byName_.end()) [[unlikely]]
            return refuseKey(reportError, key);
        // The map's keys stay where they are: the view lives as long as the factory.
        recent = { found->first, found->second };
        reading_ = found->second;
    }
    reading_->beginValue();
    (*pushHandler)(reading_);
    return true;
}

bool EntityFactory::EndObject(size_t)
{
    (*popHandler)();
    return true;
}

bool EntityFactory::childFinished(t2d::utils::JsonHandler* child)
{
    if (!reading_ || child != reading_)
        return true;
    // reading_ is cleared before the component is handled, so a second call for the same child
    // does nothing.
    ComponentFactory* factory = reading_;
    reading_ = nullptr;
    std::unique_ptr<components::Component> component = factory->component();
    // Nothing to keep it in: the component is dropped with the read.
    if (!draft_ || !component)
        return true;
    std::unique_ptr<components::Component>& slot = (*draft_)[factory->type()];
    if (slot)
        logger_log(3, "EntityFactory: More than one %s component", factory->name().c_str());
    // Of two components of one type, the later replaces the earlier.
    slot = std::move(component);
    return true;
}

// Ends a read that did not finish. The draft is forgotten too, so a new one must be set before
// components are kept again.
void EntityFactory::abandon()
{
    reading_ = nullptr;
    awaitingBlueprintName_ = false;
    draft_ = nullptr;
}

} // namespace state
