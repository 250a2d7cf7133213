// A test mod (FixtureMod or one of its kinds) with a generated map loaded, and
// the short helpers the era fixtures share to find hexes and build units
// component by component on it.
#pragma once

#include "app/SimulationObjects.h"
#include "components/PositionComponent.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "support/FixtureMod.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>

namespace testsupport
{

template <class ModType> class FixtureMap
{
public:
    // worldJson: the map, read as "flat.json"; modArgs: what the mod is made from.
    template <class... ModArgs>
    FixtureMap(int columns, const std::string& worldJson, ModArgs&&... modArgs)
        : mod(std::forward<ModArgs>(modArgs)...)
        , columns_(columns)
    {
        graph.loadWorld(graph.worldBuilder.build(worldJson.c_str(), "flat.json"));
        EXPECT_NE(graph.getWorld(), nullptr);
    }

    int32_t hex(int32_t column, int32_t row) const { return row * columns_ + column; }
    const staticmodel::World& world() const { return *graph.getWorld(); }
    const staticmodel::Hex* hexAt(int32_t index) const { return world().getHex(index); }

    template <class T> T& add(uint32_t id)
    {
        auto component = std::make_unique<T>();
        T& added = *component;
        entities.addComponent(std::move(component), id);
        return added;
    }
    // At the hex's centre on its ground.
    void place(uint32_t id, int32_t hexIndex)
    {
        const staticmodel::Hex* at = hexAt(hexIndex);
        ASSERT_NE(at, nullptr);
        entities.removeComponent(id, components::ComponentType::Position);
        entities.addComponent(std::make_unique<components::PositionComponent>(
                                  at->getPosition().x, at->getPosition().y, at->getHeight()),
            id);
    }

    ModType mod;
    app::SimulationObjects& graph = mod.graph();
    state::EntityManager& entities = graph.entityManager;

private:
    int columns_;
};

} // namespace testsupport
