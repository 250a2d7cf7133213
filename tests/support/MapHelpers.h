// The short helpers every test fixture over a generated map shares to find hexes
// and build units component by component on it. Fixture is the class that
// derives from it: it holds the object graph as `graph` and its entity store as
// `entities`, and has loaded the map before a helper is called.
#pragma once

#include "app/SimulationObjects.h"
#include "components/PositionComponent.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace testsupport
{

template <class Fixture> class MapHelpers
{
public:
    int32_t hex(int32_t column, int32_t row) const { return row * columns_ + column; }
    const staticmodel::World& world() const { return *fixture().graph.getWorld(); }
    const staticmodel::Hex* hexAt(int32_t index) const { return world().getHex(index); }

    template <class T> T& add(uint32_t id)
    {
        auto component = std::make_unique<T>();
        T& added = *component;
        fixture().entities.addComponent(std::move(component), id);
        return added;
    }
    // At the hex's centre on its ground.
    void place(uint32_t id, int32_t hexIndex) { placeAbove(id, hexIndex, std::nullopt); }

protected:
    explicit MapHelpers(int columns)
        : columns_(columns)
    {
    }

    // At the hex's centre, raise above its ground; with no raise the ground's
    // height is kept as it is (adding 0 would turn a ground of -0 into +0).
    void placeAbove(uint32_t id, int32_t hexIndex, std::optional<float> raise)
    {
        const staticmodel::Hex* at = hexAt(hexIndex);
        ASSERT_NE(at, nullptr);
        const float z = raise ? at->getHeight() + *raise : at->getHeight();
        state::EntityManager& entities = fixture().entities;
        entities.removeComponent(id, components::ComponentType::Position);
        entities.addComponent(
            std::make_unique<components::PositionComponent>(at->getPosition().x, at->getPosition().y, z), id);
    }

private:
    const Fixture& fixture() const { return static_cast<const Fixture&>(*this); }
    Fixture& fixture() { return static_cast<Fixture&>(*this); }

    int columns_;
};

} // namespace testsupport
