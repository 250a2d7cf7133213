// Where the projectiles of a shot start and when: the sample rocket truck fires
// its two muzzles one second apart, each from its own muzzle; the shooting
// figures of a rifle section each fire from where they stand; a weapon whose
// projectile has no blueprint is spent without holding up the other shots.
#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/FormationSlots.h"
#include "components/HitPointsComponent.h"
#include "components/InventoryComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/PositionComponent.h"
#include "components/ProjectileComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "engine/Math.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "logic/RulesFixture.h"
#include "staticmodel/ModelSpec.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "support/ParseJson.h"
#include "systems/BehaviourTreeSystem.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Six steps to a second, which is why a muzzle delayed by one second fires in step 7 when the
// first fires in step 1.
constexpr float kStepRangedWeaponSystem = 1.0f / 6.0f;
constexpr uint32_t kCounterRangedWeaponSystem = 1;
constexpr uint32_t kShooter = 10;
constexpr uint32_t kEnemyRangedWeaponSystem = 20;

// A firing range: an enemy waits from the start, and each test spawns its own shooter and puts
// requests straight into the ranged fire queue, with no order or behaviour tree involved. The
// tests then call stepAndNote() and compare what it gathered in fires and starts.
struct Range : testsupport::RulesFixture {
    Range()
    {
        unit(kCounterRangedWeaponSystem);
        add<components::TurnCounterComponent>(kCounterRangedWeaponSystem).stage = components::TurnCounterStage::Playing;
        unit(kEnemyRangedWeaponSystem);
        place(kEnemyRangedWeaponSystem, hex(6, 9));
        add<components::AllegianceComponent>(kEnemyRangedWeaponSystem).side = 1;
        add<components::HitPointsComponent>(kEnemyRangedWeaponSystem).current = 4;
        add<components::TankDefenceComponent>(kEnemyRangedWeaponSystem).frontArmour = 1.0f;
        // Each Fire event is stamped with the step being run, so the order and timing of the
        // flashes can be checked together.
        graph.eventManager.addListener(
            [this](const scripting::EventData& event) {
                if (event.type != scripting::EventId::Fire)
                    return;
                const auto& fire = static_cast<const scripting::EventArgsUUUS&>(event);
                fires.push_back({ step, fire.arg0, fire.arg2 });
            },
            this);
    }
    ~Range() { graph.eventManager.removeListener(this); }

    // The blueprint must come out under the id kShooter, since everything else here addresses the
    // shooter by it. A failing ASSERT leaves only this function, not the test that called it.
    void spawn(const char* blueprint)
    {
        const engine::Vec2 at = hexAt(hex(6, 3))->getPosition();
        ASSERT_EQ(graph.spawner.spawn(graph.blueprintManager.get(blueprint, true), kShooter,
                      state::SpawnType::ArmyDeployment, engine::Vec3(at.x, at.y, 0.0f), 0),
            kShooter)
            << blueprint;
        place(kShooter, hex(6, 3));
        // Called here rather than in the constructor, because the shooter has to be on the map
        // first.
        graph.systemManager.scenarioLoaded(world(), nullptr);
    }
    // The third value of a request is the index of the weapon in the holder's links, here 0, and
    // the spec is taken from that same link so that the two agree.
    void fire(uint32_t holder)
    {
        const auto* weapons = entities.get<components::RangedWeaponComponent>(holder);
        ASSERT_NE(weapons, nullptr);
        ASSERT_TRUE(graph.behaviourTreeSystem.getRangedFireQueue().push(
            { kShooter, holder, 0, kEnemyRangedWeaponSystem, -1, weapons->links.at(0).weaponSpec, 0, 0 }));
    }
    // Where each projectile stood in the step it appeared, by id.
    void stepAndNote()
    {
        // Raised before the update, so that Fire events sent during the first update are stamped 1
        // and not 0.
        ++step;
        graph.systemManager.update(false, kStepRangedWeaponSystem);
        // Looks at the projectiles after the update and keeps only ids not seen before, so later
        // steps of the flight do not overwrite a start. Something that appeared and vanished
        // within one update would not be noted.
        for (const auto& entry : entities.getComponents(components::ComponentType::Projectile))
            if (!starts.count(entry.first)) {
                const auto* at = entities.get<components::PositionComponent>(entry.first);
                starts[entry.first] = { step, { at->x, at->y, at->z } };
            }
    }

    struct Fire {
        int step;
        uint32_t emitter;
        unsigned muzzle;
        // Lets a test compare the whole list of flashes in one check, which covers their number
        // and order as well as their values.
        bool operator==(const Fire&) const = default;
    };
    int step = 0;
    std::vector<Fire> fires;
    // Ordered by entity id. Each entry holds the step in which the projectile was first seen and
    // its position then.
    std::map<uint32_t, std::pair<int, engine::Vec3>> starts;
};

TEST(RangedWeaponSystem, TheRocketTrucksTwoMuzzlesFireOneSecondApart)
{
    Range range;
    range.spawn("rocket-truck");
    auto& entities = range.entities;
    ASSERT_TRUE(entities.get<components::TankDefenceComponent>(kShooter)->tr) << "its flanks count";
    const auto& links = entities.get<components::RangedWeaponComponent>(kShooter)->links;
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].m, (std::vector<int32_t> { 0, 1 }));
    EXPECT_EQ(links[0].weaponSpec->getMuzzleFlashReleaseFrame(), 3);
    const staticmodel::ModelSpec* model
        = entities.get<components::ModelDrawComponent>(kShooter)->getModelSpec();
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->getMuzzleCount(), 2u);
    EXPECT_TRUE(model->getDelayMultiMuzzleFirings());
    // Facing +y: the muzzles' offsets are taken as they are.
    auto* facing = entities.get<components::FacingComponent>(kShooter);
    // Works whether or not the blueprint gave the truck a facing, since the direction has to be
    // known before the muzzle offsets can be compared.
    if (!facing)
        facing = &range.add<components::FacingComponent>(kShooter);
    facing->x = 0.0f;
    facing->y = 1.0f;
    const auto* base = entities.get<components::PositionComponent>(kShooter);
    // Copied as values before firing, so the expected starts are measured from where the truck
    // stood then.
    const engine::Vec3 truck { base->x, base->y, base->z };

    range.fire(kShooter);
    // Eight steps reach one past the second muzzle's step 7, so a third flash in step 8 would show
    // up in the comparison below.
    for (int i = 0; i < 8; ++i)
        range.stepAndNote();

    EXPECT_EQ(range.fires, (std::vector<Range::Fire> { { 1, kShooter, 0 }, { 7, kShooter, 1 } }));
    ASSERT_EQ(range.starts.size(), 2u);
    // With exactly two entries the lowest id is the first projectile and the highest the second.
    // In each entry, second.first is the step and second.second the position.
    const auto& [first, second] = std::pair { *range.starts.begin(), *range.starts.rbegin() };
    EXPECT_EQ(first.second.first, 1);
    EXPECT_EQ(second.second.first, 7) << "six steps later";
    for (const auto& [shot, muzzle] : { std::pair { first, 0u }, std::pair { second, 1u } }) {
        // Each projectile must start at the truck's place plus the offset of its own muzzle, so
        // two shots from the same muzzle would fail here.
        const engine::Vec3 expected = truck + model->getMuzzle(muzzle);
        EXPECT_NEAR(shot.second.second.x, expected.x, 1e-5f) << muzzle;
        EXPECT_NEAR(shot.second.second.y, expected.y, 1e-5f) << muzzle;
        EXPECT_NEAR(shot.second.second.z, expected.z, 1e-5f) << muzzle;
    }
    EXPECT_EQ(entities.get<components::InventoryComponent>(kShooter)->ammunition["rocket-launcher"], 1)
        << "one round a shot";
}

// One request in the section's name must become one projectile from each shooting figure. The
// figures are set apart first, so that a start can be traced to one figure by distance alone.
TEST(RangedWeaponSystem, EachShootingFigureOfAFormationFiresFromWhereItStands)
{
    Range range;
    range.spawn("rifle-section");
    auto& entities = range.entities;
    const auto& links = *entities.get<components::ChildLinksComponent>(kShooter);
    // Each figure stands somewhere of its own about the section's hex.
    const engine::Vec2 centre = range.hexAt(range.hex(6, 3))->getPosition();
    for (size_t i = 0; i < links.links.size(); ++i) {
        const uint32_t figure = links.links[i].entity;
        // The old position is taken off and a new one put in its place. Neighbouring figures end
        // up about 0.11 apart: 0.1 in x and 0.05 in y.
        entities.removeComponent(figure, components::ComponentType::Position);
        entities.addComponent(
            std::make_unique<components::PositionComponent>(
                centre.x + 0.1f * static_cast<float>(i), centre.y - 0.05f * static_cast<float>(i), 0.0f),
            figure);
    }
    std::vector<uint32_t> shooting;
    std::vector<engine::Vec3> stands;
    for (size_t i = 0; i < links.links.size(); ++i)
        if (components::formationFigureFiresRanged(links, i)) {
            shooting.push_back(links.links[i].entity);
            const auto* at = entities.get<components::PositionComponent>(links.links[i].entity);
            ASSERT_NE(at, nullptr);
            stands.push_back({ at->x, at->y, at->z });
        }
    // Asserted before the fixed indexes 0 and 1 are used below.
    ASSERT_EQ(shooting.size(), 2u) << "two of the section's four figures shoot";
    ASSERT_NE(stands[0].x, stands[1].x);

    range.fire(kShooter);
    range.stepAndNote();
    ASSERT_EQ(range.starts.size(), 2u) << "one projectile for each shooting figure";
    // Where they stood when they fired: the figures walk towards their places
    // in the formation before the weapons fire in the same step.
    for (size_t i = 0; i < shooting.size(); ++i) {
        const auto* at = entities.get<components::PositionComponent>(shooting[i]);
        ASSERT_NE(at, nullptr);
        stands[i] = { at->x, at->y, at->z };
    }
    // The figures have moved during the step, so their distance is checked again. With more than
    // 0.05 between them, a start within 0.02 of one is more than 0.03 from the other and cannot be
    // counted for both.
    ASSERT_GT(engine::Vec2(stands[0].x - stands[1].x, stands[0].y - stands[1].y).length(), 0.05f);
    int primaries = 0;
    std::vector<int> matched(stands.size(), 0);
    for (const auto& [id, start] : range.starts) {
        primaries += entities.get<components::ProjectileComponent>(id)->s ? 0 : 1;
        // From the figure's muzzle: a few thousandths from where it stands,
        // far nearer than the next figure.
        for (size_t i = 0; i < stands.size(); ++i)
            if (engine::Vec2(start.second.x - stands[i].x, start.second.y - stands[i].y).length() < 0.02f)
                ++matched[i];
    }
    EXPECT_EQ(primaries, 1) << "only the first resolves";
    EXPECT_EQ(matched, (std::vector<int> { 1, 1 })) << "one from each figure's place";
    // Each shooting figure flashes.
    EXPECT_EQ(range.fires, (std::vector<Range::Fire> { { 1, shooting[0], 0 }, { 1, shooting[1], 0 } }));
}

// A weapon whose projectile has no blueprint cannot fire. Its shot is spent, so the
// attack is no longer on offer (the computer player would otherwise give it again
// and again, and the turn never end), and the other shot queued in the same step
// still fires.
TEST(RangedWeaponSystem, AShotWithNoProjectileBlueprintIsSpentAndTheNextStillFires)
{
    Range range;
    range.spawn("rocket-truck");
    auto& links = range.entities.get<components::RangedWeaponComponent>(kShooter)->links;
    ASSERT_EQ(links.size(), 1u);
    // The link and the request below hold this object's address, so it has to stay in scope
    // through the step.
    const staticmodel::RangedWeaponSpec broken(
        testsupport::parseJson(R"({"projectile": "no-such-projectile", "attacks": [{"byrange": [3, 3]}]})"),
        "broken-gun", false);
    // The spec itself is valid. Only the projectile's name leads nowhere, so the failure arises
    // when the shot is carried out.
    ASSERT_TRUE(broken.isValid());
    // Copied from the working link, so the two weapons differ only in their spec. The new link
    // goes to index 1, which the first request below names.
    components::RangedWeaponLink brokenLink = links[0];
    brokenLink.weaponSpec = &broken;
    links.push_back(brokenLink);
    const staticmodel::RangedWeaponSpec* working = links[0].weaponSpec;
    auto& queue = range.graph.behaviourTreeSystem.getRangedFireQueue();
    // The broken weapon is queued first on purpose: only in this order does the test show that a
    // failed request does not stop the one behind it.
    ASSERT_TRUE(queue.push({ kShooter, kShooter, 1, kEnemyRangedWeaponSystem, -1, &broken, 0, 0 }));
    ASSERT_TRUE(queue.push({ kShooter, kShooter, 0, kEnemyRangedWeaponSystem, -1, working, 0, 0 }));

    range.stepAndNote();

    const auto& after = range.entities.get<components::RangedWeaponComponent>(kShooter)->links;
    ASSERT_EQ(after.size(), 2u);
    EXPECT_TRUE(after[1].fired) << "the shot that could not be carried out is spent";
    EXPECT_TRUE(after[0].fired) << "the next request of the step was carried out";
    // Needed because the loop below checks nothing when there are no projectiles.
    EXPECT_FALSE(range.starts.empty()) << "the working weapon's projectiles";
    for (const auto& [id, start] : range.starts)
        EXPECT_EQ(range.entities.get<components::ProjectileComponent>(id)->weaponSpec, working) << id;
    EXPECT_EQ(range.fires.size(), range.starts.size()) << "a flash for each projectile, none for the spent shot";
}

} // namespace
