// When a projectile in flight has arrived: a shot at a hex lands when it comes
// down to the hex, not while it climbs from the ground or up a hill; one fired
// from the ground flies all the way; and a shot at a hex saved in mid-flight
// lands on the same hex after the load, with the same state.
#include "app/HeadlessSimulation.h"
#include "behaviours/Requests.h"
#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MoveComponent.h"
#include "components/ProjectileComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "engine/Math.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "logic/RulesFixture.h"
#include "systems/BehaviourTreeSystem.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr float kStepProjectileFlight = 1.0f / 6.0f;
constexpr uint32_t kShell = 500;

TEST(ProjectileFlight, AShotAtAHexLandsWhenItComesDownToItNotBefore)
{
    struct Case {
        const char* why;
        // The hex's level; the shell is placed two hexes short of it unless past.
        int level;
        // Its height; half the hill's on a hill.
        bool past;
        float z;
        engine::Vec3 velocity;
        bool lands;
    };
    const Case cases[] = {
        { "fired from the ground, climbing", 0, false, 0.0f, { 1.0f, 0.0f, 1.0f }, false },
        { "guided along the ground", 0, false, 0.0f, { 1.0f, 0.0f, 0.0f }, false },
        { "high, falling", 0, false, 0.5f, { 1.0f, 0.0f, -1.0f }, false },
        { "come down short of the hex", 0, false, 0.0f, { 1.0f, 0.0f, -1.0f }, true },
        { "come down below the hex", 0, false, -0.1f, { 1.0f, 0.0f, -0.5f }, true },
        { "climbing up to a hill", 3, false, 0.5f, { 1.0f, 0.0f, 1.0f }, false },
        { "falling short of a hill", 3, false, 0.5f, { 1.0f, 0.0f, -1.0f }, true },
        { "high, flown past the hex", 0, true, 0.5f, { 1.0f, 0.0f, 0.5f }, true },
        { "standing still at the hex", 0, true, 0.0f, { 0.0f, 0.0f, 0.0f }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        testsupport::RulesFixture f(12, 12, { { 5 * 12 + 6, "\"e\": " + std::to_string(c.level) } });
        const int32_t target = f.hex(6, 5);
        f.graph.projectileSystem.scenarioLoaded(f.world());
        f.unit(kShell);
        const staticmodel::Hex& hex = *f.hexAt(target);
        // On a hill: half way up it.
        const float z = c.level > 0 ? hex.getHeight() * 0.5f : c.z;
        if (c.level > 0) {
            ASSERT_GT(hex.getHeight(), 0.0f);
        }
        if (c.past) {
            f.place(kShell, target, z);
        } else {
            f.place(kShell, f.hex(4, 5), z);
            // The plain's height, not the hill's.
            f.entities.get<components::PositionComponent>(kShell)->z = z;
        }
        if (c.past && c.velocity.x != 0)
            f.entities.get<components::PositionComponent>(kShell)->x += 0.5f;
        auto move = std::make_unique<components::MoveComponent>(f.graph.mod.getPhysicsGroundScale());
        move->velocity = c.velocity;
        f.entities.addComponent(std::move(move), kShell);
        auto& shell = f.add<components::ProjectileComponent>(kShell);
        shell.target = state::kNoEntity;
        shell.targetHex = target;
        // A later shell of a volley: it lands without resolving anything.
        shell.s = true;

        f.graph.projectileSystem.update(false, kStepProjectileFlight);
        EXPECT_EQ(!f.entities.exists(kShell), c.lands);
    }
}

// A tank and its turret's gun on open ground, facing +x.
struct GroundShot : testsupport::RulesFixture {
    static constexpr uint32_t kCounter = 1;
    static constexpr uint32_t kTank = 10;
    static constexpr uint32_t kTurret = 11;
    static constexpr uint32_t kEnemy = 20;

    GroundShot()
    {
        unit(kCounter);
        auto& counter = add<components::TurnCounterComponent>(kCounter);
        counter.stage = components::TurnCounterStage::Playing;
        unit(kTank);
        place(kTank, hex(1, 5));
        add<components::AllegianceComponent>(kTank).side = 0;
        add<components::HitPointsComponent>(kTank).current = 1;
        add<components::ChildLinksComponent>(kTank).links.push_back({ kTurret, 0, { 1.0f, 0.0f }, true });
        unit(kTurret);
        place(kTurret, hex(1, 5));
        components::RangedWeaponLink link;
        link.weaponSpec = graph.weaponSpecs.getRangedWeaponSpec("tank-gun");
        add<components::RangedWeaponComponent>(kTurret).links.push_back(link);
        graph.systemManager.scenarioLoaded(world(), nullptr);
    }
    // An enemy tank on the hex.
    void enemyAt(int32_t hexIndex)
    {
        unit(kEnemy);
        place(kEnemy, hexIndex);
        add<components::AllegianceComponent>(kEnemy).side = 1;
        add<components::HitPointsComponent>(kEnemy).current = 3;
        add<components::TankDefenceComponent>(kEnemy).frontArmour = 1.0f;
    }
    void fireAt(int32_t hexIndex)
    {
        ASSERT_TRUE(graph.behaviourTreeSystem.getRangedFireQueue().push(
            { kTank, kTurret, 0, behaviours::kNoRequestEntity, hexIndex,
                entities.get<components::RangedWeaponComponent>(kTurret)->links[0].weaponSpec, 0, 0 }));
    }
    // The shell's place after each step while it flies.
    std::vector<engine::Vec3> flight()
    {
        std::vector<engine::Vec3> places;
        for (int step = 0; step < 600; ++step) {
            graph.systemManager.update(false, kStepProjectileFlight);
            const auto& shells = entities.getComponents(components::ComponentType::Projectile);
            if (shells.empty())
                return places;
            const auto* at = entities.get<components::PositionComponent>(shells.begin()->first);
            places.push_back({ at->x, at->y, at->z });
        }
        ADD_FAILURE() << "the shell never landed";
        return places;
    }
};

TEST(ProjectileFlight, AShellFiredFromTheGroundFliesAllTheWayToItsHex)
{
    for (int distance : { 2, 4, 7 }) {
        SCOPED_TRACE(distance);
        GroundShot shot;
        const int32_t target = shot.hex(1 + distance, 5);
        shot.enemyAt(target);
        std::vector<uint32_t> hits;
        shot.graph.eventManager.subscribe(scripting::EventId::Hit, &hits,
            [&hits](unsigned, unsigned hit, const std::string&, int, unsigned, unsigned, float, float, float,
                unsigned, int) { hits.push_back(hit); });
        shot.fireAt(target);
        const std::vector<engine::Vec3> places = shot.flight();
        shot.graph.eventManager.unsubscribe(scripting::EventId::Hit, &hits);

        ASSERT_GE(places.size(), 2u) << "it left the ground";
        const engine::Vec2 hex = shot.hexAt(target)->getPosition();
        const engine::Vec2 last { places.back().x, places.back().y };
        const engine::Vec2 before { places[places.size() - 2].x, places[places.size() - 2].y };
        // Near the hex when it came down: the flight's steps fall a little faster than
        // the launch reckons, so it may land a step or two short, never a flight short.
        const float stepLength = (last - before).length();
        EXPECT_LE((hex - last).length(), stepLength * 3.0f);
        EXPECT_GE(static_cast<float>(places.size()) + 3.0f,
            (hex - shot.hexAt(shot.hex(1, 5))->getPosition()).length() / stepLength);
        EXPECT_EQ(hits, (std::vector<uint32_t> { GroundShot::kEnemy })) << "it struck the unit on the hex";
    }
}

std::string rootProjectileFlight()
{
    return testsupport::binaryDir().string() + "/";
}

const std::string kCrossroadsProjectileFlight = "data/scenarios/crossroads/state.json";

bool load(app::HeadlessSimulation& sim, const std::string& text, bool newScenario)
{
    if (!sim.loadText(
            text, "in-flight.json", kCrossroadsProjectileFlight, rootProjectileFlight() + "data/scenarios/crossroads/", newScenario))
        return false;
    sim.objects().systemManager.scenarioLoaded(*sim.objects().getWorld(), nullptr);
    return true;
}

// Steps until no projectile is left; the number of steps.
int land(app::HeadlessSimulation& sim)
{
    int steps = 0;
    while (!sim.entities().getComponents(components::ComponentType::Projectile).empty() && steps < 600) {
        sim.objects().systemManager.update(false, kStepProjectileFlight);
        ++steps;
    }
    return steps;
}

TEST(ProjectileFlight, AShotAtAHexSavedInFlightLandsOnTheSameHexAfterTheLoad)
{
    constexpr uint32_t kTank = 14;
    // The enemy's tank: a unit with defences, which a shot at its hex strikes.
    constexpr uint32_t kEnemy = 23;
    app::HeadlessSimulation sim(rootProjectileFlight());
    ASSERT_TRUE(load(sim, testsupport::readFile(rootProjectileFlight() + kCrossroadsProjectileFlight), true));
    sim.die().setStateText("4242");
    const auto* links = sim.entities().get<components::ChildLinksComponent>(kTank);
    ASSERT_NE(links, nullptr);
    const uint32_t turret = links->links.at(0).entity;
    const auto* weapons = sim.entities().get<components::RangedWeaponComponent>(turret);
    ASSERT_NE(weapons, nullptr);
    const int32_t target = sim.objects().positionInfo.getHexIndex(kEnemy);
    ASSERT_GE(target, 0);
    ASSERT_TRUE(sim.objects().behaviourTreeSystem.getRangedFireQueue().push(
        { kTank, turret, 0, behaviours::kNoRequestEntity, target, weapons->links.at(0).weaponSpec, 0, 0 }));
    sim.objects().systemManager.update(false, kStepProjectileFlight);
    const auto& shells = sim.entities().getComponents(components::ComponentType::Projectile);
    ASSERT_EQ(shells.size(), 1u) << "in flight";
    const uint32_t shell = shells.begin()->first;

    app::HeadlessSimulation reloaded(rootProjectileFlight());
    ASSERT_TRUE(load(reloaded, sim.writeText(), false));
    const auto* loaded = reloaded.entities().get<components::ProjectileComponent>(shell);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->targetHex, target);
    EXPECT_EQ(reloaded.stateHash(), sim.stateHash());
    // The hash leaves the shell out: the state written again shows every value of it restored.
    EXPECT_EQ(reloaded.writeText(), sim.writeText());

    const int32_t before = sim.entities().get<components::HitPointsComponent>(kEnemy)->current;
    const uint32_t dieBefore = sim.die().getState();
    const int steps = land(sim);
    EXPECT_GT(steps, 1);
    EXPECT_NE(sim.die().getState(), dieBefore) << "the landing was judged by the rules";
    EXPECT_EQ(land(reloaded), steps) << "the same landing step";
    EXPECT_EQ(reloaded.stateHash(), sim.stateHash());
    const auto* left = reloaded.entities().get<components::HitPointsComponent>(kEnemy);
    const auto* expected = sim.entities().get<components::HitPointsComponent>(kEnemy);
    EXPECT_EQ(left ? left->current : -1, expected ? expected->current : -1) << before;
}

} // namespace
