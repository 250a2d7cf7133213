// The reader, writer and checker of one component type: a handler of the
// streaming JSON reader that builds a component from the tokens of one value,
// writes it back with the same keys, checks it after a state load and hears of
// the loaded world. One factory object serves every entity of every file.
#pragma once

#include "components/ComponentType.h"
#include "components/DraftEntity.h"
#include "components/JsonWriter.h"
#include "t2d/utils/JsonHandler.h"

#include <memory>
#include <string>

namespace staticmodel
{
class World;
}

namespace state
{
class EntityManager;
}

namespace components
{

class Component;

// The reading protocol: the entity factory pushes this factory for the value of
// a key naming its type. At the first token of the value the factory starts a
// fresh component with its defaults; when the value is complete (the scalar
// itself, or the EndObject / EndArray that closes it) it calls finish(), which
// pops it, and the entity factory takes the result with component(). A token
// it cannot take is reported through reportError and refused.
class ComponentFactory : public t2d::utils::JsonHandler
{
public:
    // The type's name: the handler's name in reader messages.
    std::string name() override;

    // Called by the entity factory before the first token of each value: drop
    // whatever a read that failed half-way left behind.
    virtual void beginValue();
    // Hands over the component built last; the caller owns it. Null when none was built.
    virtual std::unique_ptr<Component> component() = 0;
    virtual ComponentType type() const = 0;
    // True when exactly one entity of a state may hold the type.
    virtual bool unique() const;
    // Checks every component of the type in the store after a state load.
    virtual bool validateAll(state::EntityManager& entities);
    // Checks one component of a spawnable template; context reads
    // "in spawnable entity '<name>'".
    virtual bool validate(const Component& component, const DraftEntity& draft, const std::string& context);
    // Writes the component's value; the caller has written the key.
    virtual void write(const Component& component, state::JsonWriter& writer) = 0;
    virtual void setWorld(const staticmodel::World& world);
    virtual void clearWorld();

protected:
    // Pops this factory off the reader: the value is complete.
    void finish();
    // Reports a message through the reader and refuses the token.
    bool fail(const std::string& message);
};

} // namespace components
