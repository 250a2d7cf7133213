// The Napoleonic test mod's graph over a generated map, with units spawned
// from the mod's blueprints (their figures and all), a way to run one morph
// or other node on a unit and to hear the events it raises.
#pragma once

#include "behaviours/BehaviourContext.h"
#include "behaviours/MorphAction.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/ParentLinkComponent.h"
#include "engine/Math.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "support/NapoleonicMod.h"
#include "systems/BehaviourTreeSystem.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace testbehaviours
{

class FormationBench : public testsupport::NapoleonicRules
{
public:
    explicit FormationBench(
        const std::map<int, testsupport::HexExtras>& extras = {}, const std::string& patch = "")
        : NapoleonicRules(12, 12, extras, patch)
    {
        graph.systemManager.scenarioLoaded(world(), nullptr);
    }
    ~FormationBench() { graph.eventManager.removeListener(this); }

    behaviours::BehaviourContext& context() { return graph.behaviourTreeSystem.getContext(); }

    // A unit of the blueprint on the hex, facing +x, with its figures spawned.
    uint32_t spawnUnit(const std::string& blueprint, uint32_t id, uint32_t side, int32_t hexIndex)
    {
        const components::Blueprint* made = graph.blueprintManager.get(blueprint, true);
        EXPECT_NE(made, nullptr) << blueprint;
        const staticmodel::Hex* at = hexAt(hexIndex);
        const uint32_t spawned = graph.spawner.spawn(made, id, state::SpawnType::ArmyDeployment,
            engine::Vec3(at->getPosition().x, at->getPosition().y, at->getHeight()), side);
        EXPECT_EQ(spawned, id) << blueprint;
        place(id, hexIndex);
        if (!entities.get<components::FacingComponent>(id)) {
            auto& facing = add<components::FacingComponent>(id);
            facing.x = 1.0f;
            facing.y = 0.0f;
        }
        return id;
    }

    components::BehaviourTreeComponent& tree(uint32_t id)
    {
        auto* component = entities.get<components::BehaviourTreeComponent>(id);
        EXPECT_NE(component, nullptr) << id;
        return *component;
    }

    behaviours::MorphAction morphNode(components::MorphTo kind, uint8_t formationChange = 0)
    {
        return behaviours::MorphAction(
            0, kind, formationChange, graph.blueprintManager, graph.replaySystem, graph.spawner, graph.mod);
    }
    behaviours::NodeStatus morph(uint32_t id, components::MorphTo kind)
    {
        return morphNode(kind).update(tree(id), context(), id, 0.0166667f);
    }

    std::string blueprintOf(uint32_t id) const
    {
        const components::Blueprint* blueprint = entities.getBlueprint(id);
        return blueprint ? blueprint->getName() : std::string();
    }
    // The entities in the unit's permanent slots, in slot order (-1 for an empty one).
    std::vector<uint32_t> figures(uint32_t id) const
    {
        std::vector<uint32_t> out;
        if (const auto* links = entities.get<components::ChildLinksComponent>(id))
            for (const components::ChildLink& link : links->links)
                if (link.permanent)
                    out.push_back(link.entity);
        return out;
    }
    components::MoralePointsComponent& morale(uint32_t id, uint32_t current, uint32_t full)
    {
        if (!entities.get<components::MoralePointsComponent>(id))
            add<components::MoralePointsComponent>(id);
        auto& points = *entities.get<components::MoralePointsComponent>(id);
        points.current = current;
        points.full = full;
        return points;
    }
    // Seats the carried unit in the first free non-permanent slot of the carrier.
    void seat(uint32_t carrier, uint32_t carried)
    {
        auto* links = entities.get<components::ChildLinksComponent>(carrier);
        ASSERT_NE(links, nullptr);
        for (components::ChildLink& link : links->links)
            if (!link.permanent && link.entity == state::kNoEntity) {
                link.entity = carried;
                break;
            }
        if (!entities.get<components::ParentLinkComponent>(carried))
            add<components::ParentLinkComponent>(carried);
        entities.get<components::ParentLinkComponent>(carried)->parent = carrier;
    }

    // Records the events of these types, in order, by name.
    void listen(std::initializer_list<scripting::EventId> types)
    {
        std::vector<scripting::EventId> wanted(types);
        graph.eventManager.addListener(
            [this, wanted](const scripting::EventData& event) {
                for (scripting::EventId type : wanted)
                    if (event.type == type)
                        heard.push_back(scripting::getEventIdName(type));
            },
            this);
    }

    std::vector<std::string> heard;
};

} // namespace testbehaviours
