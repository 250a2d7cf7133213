// Shots at a hex through the real systems on the modern test mod: a bridge
// laid along the line of fire, smoke that drifts onto neighbours by the die,
// a spawning weapon's impact, a blast on an empty hex; and, on the space test
// mod, a heavy beam that strikes every unit it passes.
#include "behaviours/Requests.h"
#include "components/Blueprint.h"
#include "components/BridgeComponent.h"
#include "components/HitPointsComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/PositionComponent.h"
#include "components/RemnantComponent.h"
#include "components/StaticDrawComponent.h"
#include "components/TurnCounterComponent.h"
#include "engine/Math.h"
#include "events/EventData.h"
#include "gamerules/ModernCombat.h"
#include "gamerules/SpaceCombat.h"
#include "staticmodel/FigureRules.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/ModelSpec.h"
#include "support/ModernMod.h"
#include "support/SpaceMod.h"
#include "systems/BehaviourTreeSystem.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <rapidjson/document.h>
#include <set>
#include <string>
#include <vector>

namespace
{

// Fires at hexes and through units with the real systems and checks what is left on the map.
// HexShot builds a 14 by 14 map, optionally with water, and fires one unit's weapon at a hex; Beam
// does the same for a space unit aimed at another unit. Both queue a request and step until no
// projectile remains. The blast and beam tests also call the rules directly on a twin scenario
// with the same seed, and then compare the die and the strengths.
constexpr float kStepProjectileHexAttack = 1.0f / 6.0f;
constexpr uint32_t kUnitProjectileHexAttack = 10;
constexpr int kColumnsProjectileHexAttack = 14;

// Hexes are numbered row by row: at(8, 6) is 6 * 14 + 8 = 92.
int at(int column, int row)
{
    return row * kColumnsProjectileHexAttack + column;
}

// Open ground with the given hexes of water.
std::string worldWithWater(const std::set<int>& water)
{
    std::string json = R"({"map": {"baseterrain": "green", "hsttc": 14, "cols": 14, "rows": 14, "hexes": [)";
    // The map is square, so the column count serves for the rows as well, giving 196 hexes. The
    // separator is left out before hex 0 to keep the JSON valid.
    for (int i = 0; i < kColumnsProjectileHexAttack * kColumnsProjectileHexAttack; ++i)
        json += std::string(i ? ", " : "") + (water.count(i) ? R"({"t": 2})" : R"({"e": 0})");
    return json + "]}}";
}

// The strength left; 0 for a unit destroyed or brought to 0 (the rules alone leave it standing).
int32_t strength(state::EntityManager& entities, uint32_t id)
{
    // Lets a unit that the systems removed compare equal to one that the rules left standing at 0
    // or below.
    const auto* points = entities.get<components::HitPointsComponent>(id);
    return points ? std::max(points->current, 0) : 0;
}

// The scenario's turn counter: without one nothing moves.
void turnCounterProjectileHexAttack(state::EntityManager& entities, uint32_t phasingSide)
{
    // Clear of the ids used for units in this file, 10 and 20 to 23.
    constexpr uint32_t kCounter = 90;
    EXPECT_TRUE(entities.createEntity(kCounter, state::SpawnType::ScenarioStart));
    auto counter = std::make_unique<components::TurnCounterComponent>();
    counter->phasingSide = phasingSide;
    counter->stage = components::TurnCounterStage::Playing;
    entities.addComponent(std::move(counter), kCounter);
}

// The first update runs before the check because it turns the queued request into a projectile. A
// projectile still flying after 600 updates brings the counter to 600 and fails the test.
void stepUntilLanded(app::SimulationObjects& graph)
{
    int steps = 0;
    do {
        graph.systemManager.update(false, kStepProjectileHexAttack);
    } while (
        !graph.entityManager.getComponents(components::ComponentType::Projectile).empty() && ++steps < 600);
    EXPECT_LT(steps, 600) << "the projectile never landed";
}

struct HexShot {
    explicit HexShot(const char* seed, const std::set<int>& water = {})
    {
        // The map is replaced before the counter and the units are added, so they are placed on
        // the hexes they will be used with.
        f.graph.loadWorld(f.graph.worldBuilder.build(worldWithWater(water).c_str(), "water.json"));
        EXPECT_TRUE(f.graph.die.setStateText(seed));
        turnCounterProjectileHexAttack(f.entities, 1);
    }
    // Side 1 with strength 4. The weapon is the one at link 0, which fireAt uses.
    void unit(const char* weapon, int32_t hex) { f.infantry(kUnitProjectileHexAttack, 1, hex, 4, weapon); }
    void fireAt(int32_t hex, bool smoke = false)
    {
        // Done here and not in the constructor, so that a test can add units first. Place them all
        // before firing.
        f.graph.systemManager.scenarioLoaded(f.world(), nullptr);
        const auto& link = f.link(kUnitProjectileHexAttack);
        // No target unit is named, so the hex is what the shot is aimed at. The seventh value asks
        // for smoke in place of the weapon's usual effect.
        ASSERT_TRUE(f.graph.behaviourTreeSystem.getRangedFireQueue().push({ kUnitProjectileHexAttack, kUnitProjectileHexAttack, 0,
            behaviours::kNoRequestEntity, hex, link.weaponSpec, smoke ? uint8_t { 1 } : uint8_t { 0 }, 0 }));
        stepUntilLanded(f.graph);
    }
    // The entities with a component of the type, by the hex they stand on.
    std::multiset<int> hexesOf(components::ComponentType type)
    {
        // A multiset keeps duplicates, so two entities on one hex show up as a count of 2.
        std::multiset<int> hexes;
        for (const auto& entry : f.entities.getComponents(type))
            hexes.insert(f.graph.positionInfo.getHexIndex(entry.first));
        return hexes;
    }

    testsupport::ModernBattlefield f { kColumnsProjectileHexAttack, kColumnsProjectileHexAttack };
};

TEST(ProjectileHexAttack, ABridgeLiesAlongTheLineOfFire)
{
    // Fired along each facing from the unit at (6, 6) onto the water next to it.
    for (int facing = 0; facing < 6; ++facing) {
        SCOPED_TRACE(facing);
        // Used only to read the geometry. The water hex must be known before the real scenario can
        // be built, since it goes into that scenario's map.
        HexShot probe("1");
        const staticmodel::Hex* next = probe.f.hexAt(at(6, 6))->getNeighbour(facing);
        ASSERT_NE(next, nullptr);
        const engine::Vec2 line = next->getPosition() - probe.f.hexAt(at(6, 6))->getPosition();
        // The facing is worked out from the hexes' positions, so the expected bridge follows the
        // line of fire itself and not the number of the neighbour.
        const int along = staticmodel::facingFromVector(line);

        HexShot shot("1", { next->getIndex() });
        shot.unit("bridge-layer", at(6, 6));
        shot.fireAt(next->getIndex());
        const auto& bridges = shot.f.entities.getComponents(components::ComponentType::Bridge);
        // Must hold before begin() is read below.
        ASSERT_EQ(bridges.size(), 1u);
        const uint32_t bridge = bridges.begin()->first;
        EXPECT_EQ(shot.f.graph.positionInfo.getHexIndex(bridge), next->getIndex());
        // A bridge looks the same from both ends, so opposite facings, three apart, share an axis:
        // 1 and 4 both give 1.
        const int axis = along % 3;
        EXPECT_EQ(shot.f.entities.get<components::BridgeComponent>(bridge)->direction, axis);
        const auto* draw = shot.f.entities.get<components::StaticDrawComponent>(bridge);
        ASSERT_NE(draw, nullptr);
        // The images for the deck and the rail are chosen by the same axis as the direction, so a
        // bridge drawn across its own line would fail here.
        EXPECT_EQ(std::string(t2d::utils::internedCString(draw->bottomImage)),
            "bridge-" + std::to_string(axis) + ".png");
        EXPECT_EQ(std::string(t2d::utils::internedCString(draw->topImage)),
            "bridge-rail-" + std::to_string(axis) + ".png");
        EXPECT_TRUE(draw->changed);
        // The bridge belongs to the side of the unit that laid it.
        EXPECT_EQ(shot.f.entities.get<components::AllegianceComponent>(bridge)->side, 1u);
    }
    // Fired along facing 4 the bridge lies on axis 1.
    EXPECT_EQ(staticmodel::facingFromVector(staticmodel::vectorFromFacing(4)) % 3, 1);
}

TEST(ProjectileHexAttack, SmokeCoversTheHexAndDriftsOntoOneOrTwoNeighbours)
{
    // Collects how many hexes were covered over all the seeds, for the check after the loop.
    std::set<size_t> counts;
    for (const char* seed : { "3", "17", "404", "5555", "987654" }) {
        SCOPED_TRACE(seed);
        // Each call plays the whole shot in a new scenario, so calling it twice with one seed
        // tests that the result repeats.
        auto lay = [seed] {
            HexShot shot(seed);
            shot.unit("mortar", at(3, 6));
            shot.fireAt(at(8, 6), true);
            return shot.hexesOf(components::ComponentType::Remnant);
        };
        const std::multiset<int> smoke = lay();
        // The target hex plus one or two neighbours makes 2 or 3.
        ASSERT_GE(smoke.size(), 2u);
        ASSERT_LE(smoke.size(), 3u);
        counts.insert(smoke.size());
        EXPECT_EQ(smoke.count(at(8, 6)), 1u);
        // The scenario that laid the smoke is gone by now. This one only supplies hexes to measure
        // distances on.
        HexShot probe(seed);
        for (int hex : smoke) {
            EXPECT_EQ(smoke.count(hex), 1u) << "one smoke per hex";
            EXPECT_LE(probe.f.hexAt(hex)->distanceTo(probe.f.hexAt(at(8, 6))), 1) << hex;
        }
        EXPECT_EQ(lay(), smoke) << "the die decides";
    }
    // Depends on the chosen seeds: between them they must give both results, so a change to the
    // list or to the order of draws can break this check.
    EXPECT_EQ(counts, (std::set<size_t> { 2u, 3u })) << "both one and two neighbours occur";
}

TEST(ProjectileHexAttack, SmokeTakesANumberedVariantOfItsModelByTheDie)
{
    struct Case {
        const char* model;
        const char* seed;
        // The looks the blueprint's figure gives the die to pick from; the art has
        // smoke0 to smoke2 (and smoke4, past the missing smoke3).
        uint32_t variants;
        // The art has the picked look.
        bool drawnAsPicked;
    };
    // The model named in a case is only the starting look: a case that begins with smoke2 may end
    // as smoke0. For haze there is nothing to switch to, so it keeps its model even when the die
    // is rolled.
    const Case cases[] = {
        { "smoke2", "3", 3, true },
        { "smoke2", "17", 3, true },
        { "smoke0", "404", 3, true },
        { "smoke4", "5555", 3, true },
        { "haze", "3", 0, false },
        // The rules draw whatever the art has: a look it lacks leaves the model as it is.
        { "haze", "17", 3, false },
    };
    // Index 0 is a figure without variants, index 1 one with three. The case's variant count picks
    // between them below.
    rapidjson::Document figures[2];
    figures[0].Parse("{}");
    figures[1].Parse(R"({"variants": 3})");
    std::set<std::string> chosen;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.seed);
        HexShot shot(c.seed);
        app::SimulationObjects& g = shot.f.graph;
        const staticmodel::ModelSpec* spec = g.modelSpecs.get(c.model);
        ASSERT_NE(spec, nullptr);
        // The blueprint is put together by hand from a model and a position, so the test does not
        // depend on one from the mod's data.
        components::DraftEntity parts;
        auto draw = std::make_unique<components::ModelDrawComponent>();
        draw->model = g.modelResources.getModelResources(*spec);
        parts[components::ComponentType::ModelDraw] = std::move(draw);
        parts[components::ComponentType::Position] = std::make_unique<components::PositionComponent>();
        const components::Blueprint smoke("drifting-smoke", true, nullptr, std::move(parts), {}, 0,
            std::make_shared<const staticmodel::FigureRules>(figures[c.variants ? 1 : 0], "drifting-smoke"));
        // A second die set to the same seed. It foretells the draw without touching the scenario's
        // own die.
        gamerules::Die shadow;
        ASSERT_TRUE(shadow.setStateText(c.seed));
        // With 3 variants a draw of 7 gives 7 % 3 = 1 and so smoke1. The test for 0 avoids a
        // division by zero and leaves the shadow die unmoved, as no draw is expected then.
        const uint32_t pick = c.variants ? shadow.next() % c.variants : 0;
        const std::string expected = c.drawnAsPicked ? "smoke" + std::to_string(pick) : std::string(c.model);

        const uint32_t spawned = g.projectileSystem.spawnWithRandomVariant(smoke, *shot.f.hexAt(at(5, 5)), 1);
        ASSERT_NE(spawned, state::kNoEntity);
        const auto* drawn = shot.f.entities.get<components::ModelDrawComponent>(spawned);
        ASSERT_NE(drawn, nullptr);
        ASSERT_NE(drawn->getModelSpec(), nullptr);
        EXPECT_EQ(drawn->getModelSpec()->getName(), expected);
        // Also covers haze with three variants: the draw is made although the look is missing, so
        // the die moves the same whatever art is installed.
        EXPECT_EQ(g.die.getState(), shadow.getState()) << "one draw with variants, none without";
        EXPECT_EQ(g.positionInfo.getHexIndex(spawned), at(5, 5));
        // Cases that keep their model say nothing about the die's choice and are left out.
        if (c.drawnAsPicked)
            chosen.insert(expected);
        // Spawned entities must not outlive the blueprint they point to.
        shot.f.entities.clear();
    }
    // Relies on the four smoke seeds not all leading to the same number.
    EXPECT_GT(chosen.size(), 1u) << "the die picks different variants";
}

TEST(ProjectileHexAttack, ASpawningWeaponLeavesItsBlueprintOnTheHex)
{
    HexShot shot("8");
    shot.unit("demolition-charge", at(3, 6));
    // Copied as a number, because the map may hold such entities already and the shot changes the
    // container.
    const size_t before = shot.f.entities.getComponents(components::ComponentType::StaticDraw).size();
    shot.fireAt(at(4, 6));
    const auto& draws = shot.f.entities.getComponents(components::ComponentType::StaticDraw);
    ASSERT_EQ(draws.size(), before + 1);
    // The new entity is taken to be the one with the highest id. This counts on ids being handed
    // out upwards.
    uint32_t crater = 0;
    for (const auto& entry : draws)
        crater = std::max(crater, entry.first);
    EXPECT_EQ(shot.f.graph.positionInfo.getHexIndex(crater), at(4, 6));
    EXPECT_EQ(shot.f.entities.get<components::AllegianceComponent>(crater)->side, 1u);
    // A spawning weapon must not be mistaken for one that lays a bridge.
    EXPECT_EQ(shot.f.entities.getComponents(components::ComponentType::Bridge).size(), 0u);
}

TEST(ProjectileHexAttack, AShellOnAnEmptyHexStillBlastsTheUnitsAround)
{
    for (const char* seed : { "21", "2121", "777777" }) {
        SCOPED_TRACE(seed);
        // Puts the same three units around the hex (8, 6) in both scenarios and leaves the hex
        // itself empty. Units 20 and 21 are enemies; 22 is on the shooter's side.
        auto enemies = [](HexShot& shot) {
            shot.f.infantry(20, 2, at(9, 6), 4, nullptr, 3);
            shot.f.infantry(21, 2, at(8, 5), 4, nullptr, 3);
            shot.f.infantry(22, 1, at(8, 7), 4, nullptr, 3);
        };
        HexShot alone(seed);
        alone.unit("mortar", at(3, 6));
        enemies(alone);
        std::vector<uint32_t> struck;
        const staticmodel::Hex& centre = *alone.f.hexAt(at(8, 6));
        // With nobody on the hex there is no attack on a target to resolve, so the blast is judged
        // by itself, centred on the hex at ground height.
        gamerules::ModernCombat::resolveBlast(kUnitProjectileHexAttack, kUnitProjectileHexAttack, -1, 0, centre, alone.f.rules(), alone.f.dice(),
            { centre.getPosition(), centre.getHeight() }, struck);

        HexShot shot(seed);
        shot.unit("mortar", at(3, 6));
        enemies(shot);
        shot.fireAt(at(8, 6));
        // The same number of draws shows that the empty hex cost no extra roll in the real
        // systems.
        EXPECT_EQ(shot.f.graph.die.getState(), alone.f.graph.die.getState());
        for (uint32_t id : { 20u, 21u, 22u })
            EXPECT_EQ(strength(shot.f.entities, id), strength(alone.f.entities, id)) << id;
        // Checked against a fixed 4, since the comparison above would also pass if both ways had
        // hurt the friendly unit.
        EXPECT_EQ(shot.f.entities.get<components::HitPointsComponent>(22)->current, 4)
            << "never its own side";
        EXPECT_FALSE(shot.f.graph.gameLog.getRandomValues().empty());
    }
}

// A heavy beam from (1, 5) at (7, 5): units at (3, 5) and (5, 5) stand in its path, one at (4, 8) does not.
struct Beam {
    explicit Beam(const char* seed)
    {
        EXPECT_TRUE(rules.graph.die.setStateText(seed));
        turnCounterProjectileHexAttack(rules.entities, 1);
        rules.side(1);
        rules.side(2);
        testsupport::SpaceUnit shooter;
        shooter.hex = rules.hex(1, 5);
        shooter.ranged = "heavy-beam";
        rules.unit(kShooter, shooter);
        testsupport::SpaceUnit target;
        target.side = 2;
        target.save = 6;
        // One description is reused for the four enemies and only the hex changes, so they differ
        // in nothing but id and place.
        for (const auto& [id, hex] :
            { std::pair { kTarget, rules.hex(7, 5) }, std::pair { kNearer, rules.hex(3, 5) },
                std::pair { kNear, rules.hex(5, 5) }, std::pair { kAside, rules.hex(4, 8) } }) {
            target.hex = hex;
            rules.unit(id, target);
        }
        rules.graph.systemManager.scenarioLoaded(rules.world(), nullptr);
    }
    void fire()
    {
        // Aimed at a unit, with -1 for the hex. The units in between are not named in the request,
        // so finding them is left to the systems.
        ASSERT_TRUE(rules.graph.behaviourTreeSystem.getRangedFireQueue().push({ kShooter, kShooter, 0,
            kTarget, -1, rules.graph.weaponSpecs.getRangedWeaponSpec("heavy-beam"), 0, 0 }));
        stepUntilLanded(rules.graph);
    }

    // From the shooter the beam meets 21 at (3, 5), then 22 at (5, 5), then 20 at (7, 5). The
    // expected order 20, 21, 22 therefore differs from the order along the path.
    static constexpr uint32_t kShooter = 10;
    static constexpr uint32_t kTarget = 20;
    static constexpr uint32_t kNearer = 21;
    static constexpr uint32_t kNear = 22;
    static constexpr uint32_t kAside = 23;
    testsupport::SpaceRules rules;
};

TEST(ProjectileHexAttack, AHeavyBeamStrikesEveryUnitOnItsPathInAscendingId)
{
    for (const char* seed : { "12", "3456", "778899" }) {
        SCOPED_TRACE(seed);
        // The rules on their own: the target first, then the others in ascending id.
        Beam alone(seed);
        auto& g = alone.rules.graph;
        // The three attacks draw from one die in turn, so the order is part of the result:
        // swapping two ids would give them each other's rolls.
        for (uint32_t id : { Beam::kTarget, Beam::kNearer, Beam::kNear }) {
            // Each unit is resolved at its own position, not at the end point of the beam.
            const auto* p = alone.rules.entities.get<components::PositionComponent>(id);
            int32_t sector = 0;
            bool indirect = false;
            bool missed = false;
            std::vector<uint32_t> struck;
            gamerules::SpaceCombat::resolve(Beam::kShooter, Beam::kShooter, id, 0, alone.rules.world(),
                alone.rules.entities, { p->x, p->y, p->z }, g.combatInfo, g.positionInfo, sector, indirect,
                missed, g.eventManager, false, struck, g.playerManager, g.mod, g.die);
        }

        Beam beam(seed);
        std::vector<uint32_t> struck;
        // The address of the local list is the key under which the listener is removed again.
        beam.rules.graph.eventManager.addListener(
            [&struck](const scripting::EventData& event) {
                // Hits and misses both count as struck: the test asks whom the beam attacked, not
                // whether it did harm.
                if (event.type == scripting::EventId::Hit)
                    struck.push_back(static_cast<const scripting::EventArgsHit&>(event).hitEntity);
                else if (event.type == scripting::EventId::Miss)
                    struck.push_back(static_cast<const scripting::EventArgsUUUS&>(event).arg1);
            },
            &struck);
        beam.fire();
        // The list was declared after the scenario and is destroyed before it, so the listener
        // must go first or it would point to a dead vector.
        beam.rules.graph.eventManager.removeListener(&struck);
        EXPECT_EQ(struck, (std::vector<uint32_t> { Beam::kTarget, Beam::kNearer, Beam::kNear }));
        EXPECT_EQ(beam.rules.graph.die.getState(), g.die.getState());
        // kAside is never resolved in the direct run and keeps its full strength there, so
        // equality means that the beam passed it by.
        for (uint32_t id : { Beam::kTarget, Beam::kNearer, Beam::kNear, Beam::kAside })
            EXPECT_EQ(strength(beam.rules.entities, id), strength(alone.rules.entities, id)) << id;
    }
}

} // namespace
