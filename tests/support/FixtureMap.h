// A test mod (FixtureMod or one of its kinds) with a generated map loaded, and
// the map helpers the era fixtures share to find hexes and build units on it.
#pragma once

#include "app/SimulationObjects.h"
#include "support/FixtureMod.h"
#include "support/MapHelpers.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace testsupport
{

template <class ModType> class FixtureMap : public MapHelpers<FixtureMap<ModType>>
{
public:
    // worldJson: the map, read as "flat.json"; modArgs: what the mod is made from.
    template <class... ModArgs>
    FixtureMap(int columns, const std::string& worldJson, ModArgs&&... modArgs)
        : MapHelpers<FixtureMap<ModType>>(columns)
        , mod(std::forward<ModArgs>(modArgs)...)
    {
        graph.loadWorld(graph.worldBuilder.build(worldJson.c_str(), "flat.json"));
        EXPECT_NE(graph.getWorld(), nullptr);
    }

    ModType mod;
    app::SimulationObjects& graph = mod.graph();
    state::EntityManager& entities = graph.entityManager;
};

} // namespace testsupport
