// A component type for tests and benchmarks of the entity frame: one number,
// read from a bare JSON number and written as a double, filed under whichever
// component type the test names; and helpers that read one entity object and
// write one component value.
#pragma once

#include "components/Component.h"
#include "components/ComponentFactory.h"
#include "components/TextBuffer.h"
#include "state/EntityFactory.h"
#include "t2d/utils/NestedJsonReader.h"

#include <rapidjson/writer.h>

namespace testsupport
{

template <components::ComponentType T> class NumberComponent : public components::Component
{
public:
    static constexpr components::ComponentType kType = T;

    explicit NumberComponent(double v = 0)
        : value(v)
    {
    }
    components::ComponentType type() const override { return kType; }
    std::unique_ptr<components::Component> clone() const override
    {
        return std::make_unique<NumberComponent>(*this);
    }
    bool equals(const components::Component& other) const override
    {
        return value == static_cast<const NumberComponent&>(other).value;
    }

    double value;
};

template <components::ComponentType T> class NumberComponentFactory : public components::ComponentFactory
{
public:
    std::unique_ptr<components::Component> component() override { return std::move(current_); }
    components::ComponentType type() const override { return T; }
    void write(const components::Component& component, state::JsonWriter& writer) override
    {
        writer.Double(static_cast<const NumberComponent<T>&>(component).value);
    }
    bool Uint(unsigned v) override { return take(v); }
    bool Int(int v) override { return take(v); }
    bool Double(double v) override { return take(v); }

private:
    bool take(double v)
    {
        current_ = std::make_unique<NumberComponent<T>>(v);
        finish();
        return true;
    }

    std::unique_ptr<NumberComponent<T>> current_;
};

using PositionNumber = NumberComponent<components::ComponentType::Position>;
using FacingNumber = NumberComponent<components::ComponentType::Facing>;
using PositionNumberFactory = NumberComponentFactory<components::ComponentType::Position>;
using FacingNumberFactory = NumberComponentFactory<components::ComponentType::Facing>;

// The owner of an entity read: hands the object to the entity factory at its
// StartObject, as the state builder does.
class EntityObjectReader : public t2d::utils::JsonHandler
{
public:
    explicit EntityObjectReader(state::EntityFactory& factory)
        : factory_(factory)
    {
    }
    std::string name() override { return "EntityObjectReader"; }
    bool StartObject() override
    {
        (*pushHandler)(&factory_);
        return factory_.StartObject();
    }
    bool childFinished(t2d::utils::JsonHandler*) override
    {
        (*popHandler)();
        return true;
    }

private:
    state::EntityFactory& factory_;
};

// Reads one entity object into the draft; false when the read failed.
inline bool readEntity(state::EntityFactory& factory, components::DraftEntity& draft, const std::string& json)
{
    factory.setDraftEntity(&draft);
    EntityObjectReader root(factory);
    t2d::utils::NestedJsonReader reader;
    bool read = reader.read(t2d::utils::DataSource(json.c_str(), "test"), &root);
    factory.setDraftEntity(nullptr);
    return read;
}

// The compact JSON text of one component's value.
inline std::string writeComponent(state::EntityFactory& factory, const components::Component& component)
{
    state::TextBuffer buffer;
    state::JsonWriter writer(buffer);
    factory.writeComponent(component, writer);
    return buffer.GetString();
}

} // namespace testsupport
