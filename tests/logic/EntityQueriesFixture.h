// The entity and combat queries over the flat map's graph, reading their blueprints
// from tests/fixtures/entity-queries (or another folder) and their rule switches
// from a mod of the test's choice.
#pragma once

#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/RulesFixture.h"
#include "state/BlueprintManager.h"

#include <string>

namespace testsupport
{

struct EntityQueries {
    EntityQueries(RulesFixture& rules, const staticmodel::Mod& mod,
        const std::string& root = fixturePath("entity-queries").string() + "/")
        : blueprints(rules.graph.entityFactory, root)
        , combat(rules.entities, blueprints, mod, rules.graph.positionInfo)
        , info(rules.entities, rules.graph.replaySystem, combat, rules.graph.positionInfo, mod, blueprints,
              rules.graph.eventManager)
    {
        combat.setEntityInfo(info);
        combat.setWorld(rules.world());
        info.setWorld(rules.world());
    }

    const components::Blueprint* blueprint(const std::string& name) { return blueprints.get(name, true); }

    components::BlueprintManager blueprints;
    logic::CombatInfo combat;
    logic::EntityInfo info;
};

} // namespace testsupport
