// A headless scene for the model drawing system: the sample's crossroads loaded over
// the sample mod (or a patched copy of it), the generated art, a model layer and a
// camera that sees everything unless told otherwise. Entities of the tests are added
// from id 200 on, each with the components a case needs.
#pragma once

#include "app/HeadlessSimulation.h"
#include "art/FrameAnimation.h"
#include "art/Frames.h"
#include "art/ModelActionAnimation.h"
#include "art/ModelResources.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/MoveComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/TurnCounterComponent.h"
#include "drawing/DrawSystem.h"
#include "engine/Clock.h"
#include "engine/Node.h"
#include "engine/SpriteFrameCache.h"
#include "orders/CameraControl.h"
#include "state/SpawnType.h"
#include "staticmodel/HeightHelper.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ModelSpec.h"
#include "staticmodel/World.h"
#include "support/FigureBlueprints.h"
#include "systems/SampleModVariant.h"
#include "systems/SystemManager.h"
#include "t2d/utils/PresentationRandom.h"

#include <gtest/gtest.h>
#include <memory>
#include <rapidjson/document.h>
#include <string>
#include <vector>

namespace drawtest
{

// Builds a simulation with the drawing system registered in it, lets a test put entities into it,
// and reads back the sprites and frames that come out. Construction loads the map before the
// systems hear of it. After that add() creates an entity whose rules figure is derived from its
// own model, link() and setVelocity() extend entities that exist, step() updates the drawing, and
// sprite() and shown() read the result. Everything works on the one simulation held by the
// variant, so the order in which the members are declared matters.
inline const std::string kCrossroads = "data/scenarios/crossroads/state.json";

// Sees the points inside a box of map units; everything by default.
struct BoxCamera : orders::CameraControl {
    bool isOnScreen(engine::Vec2 p) const override
    {
        // The borders count as inside: with low (0, 0) and high (2, 2) the point (2, 1) is on
        // screen and (2.1, 1) is not. A low above its high on either axis hides everything.
        return p.x >= low.x && p.x <= high.x && p.y >= low.y && p.y <= high.y;
    }
    engine::Vec2 centreToShow(const std::vector<engine::Vec2>&, float) const override { return {}; }
    void moveCamera(uint32_t, engine::Vec2) override { }
    bool hasTarget() const override { return false; }
    engine::Vec2 low { -1e9f, -1e9f };
    engine::Vec2 high { 1e9f, 1e9f };
};

struct DrawScene {
    explicit DrawScene(const std::string& patch = "")
        : variant(patch)
    {
        // The system is a member and so is already built here; registering it before the load lets
        // the scenarioLoaded call below reach it with the others.
        sim.systemManager.addSystem(system, systems::SystemSlot::Draw);
        EXPECT_TRUE(headless.spriteFrames().addSpriteFramesWithFile("remnants/remnants.plist"));
        // EXPECT rather than ASSERT, because gtest's fatal checks return from the function and
        // cannot be used in a constructor. A failed load is therefore recorded and the next lines
        // still run.
        EXPECT_TRUE(
            headless.loadFile(testsupport::binaryDir().string() + "/" + kCrossroads, kCrossroads, true));
        sim.systemManager.scenarioLoaded(*sim.getWorld(), nullptr);
        sim.playerManager.setLocalPlayerId(0);
        system.setMoveSystem(sim.moveSystem);
    }
    // The manager was handed the system by reference, so it has to let go before the member is
    // destroyed.
    ~DrawScene() { sim.systemManager.removeSystem(system); }

    // A model of the sample's art with its own specification (JSON text).
    const art::ModelResources* model(const std::string& json)
    {
        rapidjson::Document doc;
        doc.Parse(json.c_str());
        // The number is the count before the push, so the names run test-model-0, test-model-1 and
        // so on. Holding the specifications by pointer keeps their addresses steady when the
        // vector grows, which the resources built from them and the pointers given to tests rely
        // on.
        specs.push_back(std::make_unique<staticmodel::ModelSpec>(
            doc, "test-model-" + std::to_string(specs.size()), sim.artInfo));
        resources.push_back(
            std::make_unique<art::ModelResources>(*specs.back(), sim.frameAnimations, sim.artInfo, clock));
        return resources.back().get();
    }
    // One of the sample's own models.
    const art::ModelResources* sample(const char* name)
    {
        // The name must be one the mod knows, since the result of the lookup is dereferenced at
        // once.
        return sim.modelResources.getModelResources(*sim.modelSpecs.get(name));
    }

    // The centre of a hex of the map and its ground height.
    engine::Vec2 hexCentre(int32_t index) const { return sim.getWorld()->getHex(index)->getPosition(); }
    float ground(engine::Vec2 p) const
    {
        return staticmodel::getTerrainHeight(sim.getWorld()->getHeightHelper(), true, p.x, p.y);
    }

    // The height is measured from the ground under the point, not from zero: 1.5 over ground at
    // 0.25 gives z = 1.75. The facing is a direction vector. The id comes back so that a call can
    // be nested or stored.
    uint32_t add(uint32_t id, const art::ModelResources* resources, engine::Vec2 at, engine::Vec2 facing,
        float height = 0.0f)
    {
        EXPECT_TRUE(sim.entityManager.createEntity(id, state::SpawnType::ScriptSpawn));
        auto draw = std::make_unique<components::ModelDrawComponent>();
        draw->model = resources;
        sim.entityManager.addComponent(std::move(draw), id);
        sim.entityManager.addComponent(
            std::make_unique<components::PositionComponent>(at.x, at.y, ground(at) + height), id);
        auto turned = std::make_unique<components::FacingComponent>();
        turned->x = facing.x;
        turned->y = facing.y;
        sim.entityManager.addComponent(std::move(turned), id);
        // An entity may be added with a null model; it then has a draw component but gets no
        // figure, as there is nothing to derive one from.
        if (resources)
            figures.give(sim.entityManager, id, figureOf(*resources));
        return id;
    }
    // The figure a mod writes in the blueprint of a unit drawn with the model: the
    // rules' values taken from the model and its art, so drawing and rules agree.
    std::string figureOf(const art::ModelResources& resources)
    {
        const staticmodel::ModelSpec& spec = resources.getModelSpec();
        std::string frames;
        // Only actions the specification names are written. A named action without an animation
        // gets 0 frames.
        for (int a = 0; a < staticmodel::kModelActionCount; ++a)
            if (!spec.getActionName(a).empty()) {
                const art::ModelActionAnimation* animation
                    = const_cast<art::ModelResources&>(resources).getActionAnimation(a);
                frames += (frames.empty() ? "\"" : ", \"") + std::string(staticmodel::getModelActionKey(a))
                    + "\": " + std::to_string(animation ? animation->getFrameCount() : 0);
            }
        // Writes a JSON array of triples: no points give [], and two give [[x, y, z], [x, y, z]],
        // the comma going before each one but the first. std::to_string keeps six decimals, so
        // finer differences are rounded away.
        auto points = [](size_t count, auto point) {
            std::string out;
            for (size_t i = 0; i < count; ++i) {
                const t2d::utils::Vec3 p = point(i);
                out += (i ? ", [" : "[") + std::to_string(p.x) + ", " + std::to_string(p.y) + ", "
                    + std::to_string(p.z) + "]";
            }
            return "[" + out + "]";
        };
        return "{\"facings\": " + std::to_string(resources.getStandingFrameCount()) + ", \"frames\": {"
            + frames + "}, \"shoot-attack-time\": " + std::to_string(spec.getShootAttackTime())
            + ", \"melee-attack-time\": " + std::to_string(spec.getMeleeAttackTime())
            + ", \"muzzles\": " + points(spec.getMuzzleCount(), [&](size_t i) { return spec.getMuzzle(i); })
            + ", \"attachmentpoints\": "
            + points(spec.getAttachmentPointCount(), [&](size_t i) { return spec.getAttachmentPoint(i); })
            + ", \"locked-to-parent\": " + (spec.isLockedToParent() ? "true" : "false")
            + ", \"formation-member-offset-only-affects-z-order\": "
            + (spec.offsetOnlyAffectsZOrder() ? "true" : "false") + "}";
    }
    // Ties the two both ways, with an entry in the parent's list and a link back on the child.
    // Further children are appended to the same list.
    void link(uint32_t parent, uint32_t child, bool permanent = true)
    {
        auto* links = sim.entityManager.get<components::ChildLinksComponent>(parent);
        if (!links) {
            sim.entityManager.addComponent(std::make_unique<components::ChildLinksComponent>(), parent);
            // Fetched again because the new component was moved into the manager and the old
            // pointer is still null.
            links = sim.entityManager.get<components::ChildLinksComponent>(parent);
        }
        components::ChildLink entry;
        entry.entity = child;
        entry.permanent = permanent;
        links->links.push_back(entry);
        auto up = std::make_unique<components::ParentLinkComponent>();
        up->parent = parent;
        sim.entityManager.addComponent(std::move(up), child);
    }
    void setVelocity(uint32_t id, engine::Vec3 velocity)
    {
        // A move component that is already there is kept, so only its velocity changes.
        if (!sim.entityManager.get<components::MoveComponent>(id))
            sim.entityManager.addComponent(std::make_unique<components::MoveComponent>(1.0f), id);
        sim.entityManager.get<components::MoveComponent>(id)->velocity = velocity;
    }

    // The entity must have a draw component, as those made by add() do.
    components::ModelDrawComponent& draw(uint32_t id)
    {
        return *sim.entityManager.get<components::ModelDrawComponent>(id);
    }
    components::TurnCounterComponent& turns()
    {
        const auto& all = sim.entityManager.getComponents(components::ComponentType::TurnCounter);
        // Takes the first counter found, so the scenario has to contain one. The cast holds
        // because the query asked for this component type.
        return static_cast<components::TurnCounterComponent&>(*all.begin()->second);
    }
    engine::Sprite* sprite(uint32_t id) const { return system.getModelSprite(id); }
    engine::SpriteFrame* shown(uint32_t id) const
    {
        // Null means either no sprite or a sprite without a frame; use sprite() to tell them
        // apart.
        engine::Sprite* s = system.getModelSprite(id);
        return s ? s->getSpriteFrame() : nullptr;
    }
    art::ModelActionAnimation* action(const art::ModelResources* r, staticmodel::ModelAction a)
    {
        return const_cast<art::ModelResources*>(r)->getActionAnimation(static_cast<int>(a));
    }
    art::FrameAnimation* standing(const art::ModelResources* r)
    {
        return const_cast<art::ModelResources*>(r)->getStandingFrames();
    }

    static constexpr float kStep = 1.0f / 6.0f;
    // Updates the drawing system alone, not the whole manager, so the other systems do not
    // advance. Six steps make one second.
    void step() { system.update(false, kStep); }
    // Redraws the entity and steps once.
    void redraw(uint32_t id)
    {
        // The flag is set on one entity, but the step that follows updates the drawing of the
        // others too.
        draw(id).modelChanged = true;
        step();
    }

    // Before the simulation, so the entities' blueprints outlive it.
    testsupport::FigureBlueprints figures;
    // The references below point into this member, so it must be declared before them and outlive
    // whatever uses them.
    testsupport::SampleModVariant variant;
    app::HeadlessSimulation& headless = variant.headless();
    app::SimulationObjects& sim = variant.graph();
    engine::ManualClock clock { 1000000 };
    // Declared before the resources, which are built from these and so are destroyed first.
    std::vector<std::unique_ptr<staticmodel::ModelSpec>> specs;
    std::vector<std::unique_ptr<art::ModelResources>> resources;
    engine::RefPtr<engine::Node> layer = engine::Node::create();
    art::Frames frames { headless.spriteFrames(), 1.0f, 1.0f };
    BoxCamera camera;
    // Last, because it is built from the members above and must be destroyed before them. It gets
    // the camera's address, so a test can change the box after construction.
    drawing::DrawSystem system { sim.entityManager, sim.mod, *layer, sim.playerManager, sim.eventManager,
        headless.settings(), sim.artInfo, frames, sim.weaponSpecs, sim.combatInfo, sim.positionInfo, &camera,
        sim.visionInfo };
};

} // namespace drawtest
