// The one reader of entity objects ({"blueprint": name, "<Type>": value, ...})
// for states, blueprints, replay data and entity groups, and the registry of the
// component factories through which components are read, written, checked and
// told of the world.
//
// Adding a component type touches no existing file but the type list:
//   1. src/components/<Name>Component.h/.cpp: the class, with `static
//      constexpr ComponentType kType`. A value that is an object of keyed
//      fields gets a field table (`static const FieldTable<<Name>Component>
//      kFields`, made of the kinds in components/FieldKinds.h), and the class
//      derives from components::TableComponent, which gives type(), clone()
//      and equals() by the table; any other derives from components::Component
//      and writes those three itself.
//   2. The factory: a type its table reads whole, with no collaborator, gets
//      an alias in components/TableComponentFactories.h, one that only looks
//      names up through collaborators an alias and a reader in
//      components/LookupComponentFactories.h; one that needs more of what
//      only its factory holds derives a <Name>ComponentFactory.h/.cpp pair from
//      TableComponentFactory and adds its hooks; a form no table fits derives
//      from components::ComponentFactory, reads one value (start a fresh
//      component at the value's first token, finish() when it is complete) and
//      writes the same keys. Each overrides
//      unique/validateAll/validate/setWorld/clearWorld only when the type needs it.
//   3. Add X(<Name>, <Name>, <member>) at the end of TESSEL_COMPONENT_TYPES
//      (components/ComponentTypeList.h), which gives the enumerator, the name,
//      the factory member of state::ComponentFactoryList and its registration;
//      include the factory's header there and pass its collaborators, if any.
//   4. tests/components/<Name>ComponentTest.cpp: read, write, read again and
//      compare, plus the type's refusals.
#pragma once

#include "components/ComponentType.h"
#include "components/DraftEntity.h"
#include "components/JsonWriter.h"
#include "t2d/utils/JsonHandler.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace staticmodel
{
class World;
}

namespace components
{
class Component;
class ComponentFactory;
} // namespace components

namespace state
{

class EntityManager;

// Equality of the short texts an entity object is read by (keys, blueprint
// names), compared in place: a library call costs more than the compare.
inline bool sameShortText(std::string_view a, std::string_view b)
{
    const size_t n = a.size();
    if (n != b.size())
        return false;
    const char* x = a.data();
    const char* y = b.data();
    if (n > 16)
        return std::memcmp(x, y, n) == 0;
    // Two loads from each end cover the text, overlapping where it is short.
    if (n >= 8) {
        uint64_t x0, y0, x1, y1;
        std::memcpy(&x0, x, 8);
        std::memcpy(&y0, y, 8);
        std::memcpy(&x1, x + n - 8, 8);
        std::memcpy(&y1, y + n - 8, 8);
        return ((x0 ^ y0) | (x1 ^ y1)) == 0;
    }
    if (n >= 4) {
        uint32_t x0, y0, x1, y1;
        std::memcpy(&x0, x, 4);
        std::memcpy(&y0, y, 4);
        std::memcpy(&x1, x + n - 4, 4);
        std::memcpy(&y1, y + n - 4, 4);
        return ((x0 ^ y0) | (x1 ^ y1)) == 0;
    }
    for (size_t i = 0; i < n; ++i)
        if (x[i] != y[i])
            return false;
    return true;
}

class EntityFactory : public t2d::utils::JsonHandler
{
public:
    EntityFactory();
    EntityFactory(const EntityFactory&) = delete;
    EntityFactory& operator=(const EntityFactory&) = delete;

    // Files the factory (not owned) under its type and its type name; the first
    // registration of a type stays.
    void registerFactory(components::ComponentFactory& factory);
    // The factory of a type, or null.
    components::ComponentFactory* getFactory(components::ComponentType type) const;

    // The draft that receives the components of the entity objects read next;
    // null detaches it. The owner empties it afterwards.
    void setDraftEntity(components::DraftEntity* draft);
    components::DraftEntity* getDraftEntity() const { return draft_; }
    // The blueprint name of the entity object read last; empty when it had none.
    const std::string& blueprintName() const;

    // For a unique type the store's checkUnique must pass first; then the factory's validateAll.
    bool validateComponentType(EntityManager& entities, components::ComponentType type);
    bool validateComponent(components::ComponentType type, const components::Component& component,
        const components::DraftEntity& draft, const std::string& context);
    // Writes the component's value through the factory of its type.
    void writeComponent(const components::Component& component, JsonWriter& writer);
    // Passed on to every registered factory in type order.
    void setWorld(const staticmodel::World& world);
    void clearWorld();
    const staticmodel::World* getWorld() const { return world_; }

    // Reading. An owner that pushes this handler from its own StartObject (the
    // container then belongs to this handler) calls StartObject itself first.
    std::string name() override;
    bool StartObject() override;
    bool String(const char* text, size_t length, bool copy) override;
    bool EndObject(size_t memberCount) override;
    bool childFinished(t2d::utils::JsonHandler* child) override;
    void abandon() override;

private:
    std::array<components::ComponentFactory*, components::kComponentTypeCount> factories_ {};
    const staticmodel::World* world_ = nullptr;
    std::map<std::string, components::ComponentFactory*, std::less<>> byName_;
    // The factory a key found last, by a hash of the key: entity objects name
    // the same few types over and over, so most keys are found with one compare.
    struct RecentKey {
        std::string_view name;
        components::ComponentFactory* factory = nullptr;
    };
    std::array<RecentKey, 64> recent_ {};
    components::DraftEntity* draft_ = nullptr;
    components::ComponentFactory* reading_ = nullptr;
    bool awaitingBlueprintName_ = false;
    // The name stays from one object to the next: most objects name the blueprint the one before did.
    bool hasBlueprintName_ = false;
    std::string blueprintName_;
};

} // namespace state
