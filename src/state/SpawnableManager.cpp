/*
 * Keeps blueprints by name, owning them, and writes them out as JSON members in an order where a
 * stored base precedes what is built on it. Lookups hand out plain pointers into the map, which
 * stay valid until the manager is cleared or destroyed. Writing visits the map by name, steps up
 * to each template's base first, and leaves the components' own form to the entity factory.
 */
#include "state/SpawnableManager.h"

#include <functional>
#include <set>

#include "components/Blueprint.h"
#include "components/TextBuffer.h"
#include "state/EntityFactory.h"

#include <rapidjson/writer.h>

namespace state
{

SpawnableManager::SpawnableManager(EntityFactory& entityFactory)
    : entityFactory_(entityFactory)
{
}

// Defined here because the map's unique_ptr needs the complete Blueprint to delete it, and the
// header only declares that class.
SpawnableManager::~SpawnableManager() = default;

void SpawnableManager::add(const std::string& name, std::unique_ptr<components::Blueprint> blueprint)
{
    // A null blueprint is ignored, so a null from get always means an unknown name. When the name
    // is taken, the rejected blueprint is destroyed on return.
    if (blueprint)
        templates_.try_emplace(name, std::move(blueprint));
}

const components::Blueprint* SpawnableManager::get(const std::string& name) const
{
    auto found = templates_.find(name);
    return found == templates_.end() ? nullptr : found->second.get();
}

void SpawnableManager::write(JsonWriter& writer) const
{
    // A template built on another template is written after it, so that a
    // saved game reads its base before it: by name, bases first.
    std::set<const components::Blueprint*> written;
    // A std::function because the lambda calls itself. If "a" is built on "z", the loop reaches
    // "a" first, writes "z", then "a", and skips "z" when its turn comes.
    std::function<void(const std::string&, const components::Blueprint&)> writeTemplate
        = [&](const std::string& name, const components::Blueprint& blueprint) {
              // Marked before the base is followed, so each template is written once however many
              // others build on it.
              if (!written.insert(&blueprint).second)
                  return;
              if (const components::Blueprint* base = blueprint.getBase()) {
                  // The pointer is compared as well as the name: a base that isn't the stored
                  // template of that name is not written here, and only its name appears in the
                  // derived one.
                  auto found = templates_.find(base->getName());
                  if (found != templates_.end() && found->second.get() == base)
                      writeTemplate(found->first, *base);
              }
              writeOne(writer, name, blueprint);
          };
    for (const auto& [name, blueprint] : templates_)
        writeTemplate(name, *blueprint);
}

void SpawnableManager::writeOne(
    JsonWriter& writer, const std::string& name, const components::Blueprint& blueprint) const
{
    writer.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
    writer.StartObject();
    if (const components::Blueprint* base = blueprint.getBase()) {
        writer.Key("blueprint");
        writer.String(base->getName().c_str(), static_cast<rapidjson::SizeType>(base->getName().size()));
    }
    for (size_t t = 0; t < components::kComponentTypeCount; ++t) {
        auto type = static_cast<components::ComponentType>(t);
        const components::Component* component = blueprint.getComponent(type);
        // Inherited components come back from the base when the template is read again.
        if (!component || (blueprint.getInheritedTypes() & components::componentMask(type)))
            continue;
        std::string key = components::componentTypeName(type);
        writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        entityFactory_.writeComponent(*component, writer);
    }
    writer.EndObject();
}

void SpawnableManager::clear()
{
    templates_.clear();
}

} // namespace state
