// Which form a unit of the Napoleonic test mod takes before it shoots or holds:
// the best shooter, a square against cavalry that can reach it, the fastest
// form otherwise, and the guard against endless morphs.
#include "ai/MorphChoice.h"
#include "behaviours/FormationFixture.h"
#include "components/AllegianceComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MorphableComponent.h"
#include "components/QualityComponent.h"
#include "components/SideComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "orders/MorphOrder.h"
#include "orders/MoveOrder.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Sides, the turn counter and units are all entities in one id space, so these values must stay
// distinct. The tank defence test also hands out ids counting up from kFoe, so with two entries it
// uses 20 and 21.
constexpr uint32_t kOwn = 1;
constexpr uint32_t kEnemyMorphChoice = 2;
constexpr uint32_t kCounter = 3;
constexpr uint32_t kUnitMorphChoice = 10;
constexpr uint32_t kOther = 11;
constexpr uint32_t kFoe = 20;
constexpr uint32_t kSecondFoe = 21;

// Sets up two sides, a turn counter and, per test, a few units, then asks one MorphChoice that
// plays for kOwn. A test spawns its units first and calls choice() or decide() afterwards. Most
// tests build a new bench for each case, so no unit or hidden hex carries over from one case to
// the next.
class MorphBench : public testbehaviours::FormationBench
{
public:
    // Both sides see the whole map at first, so a target counts as unseen only after hide() has
    // cleared its hex. The visibility list needs one entry per hex because it is indexed by hex
    // index.
    MorphBench()
    {
        for (uint32_t side : { kOwn, kEnemyMorphChoice }) {
            unit(side);
            add<components::SideComponent>(side).visibility.assign(
                static_cast<size_t>(world().getHexCount()), true);
        }
        unit(kCounter);
        add<components::TurnCounterComponent>(kCounter).phasingSide = kOwn;
    }

    // Built on the first call and kept, so the calls within one test go to the same object. The
    // cavalry test changes the units between calls and expects new results, so an answer must not
    // be remembered from one call to the next.
    ai::MorphChoice& choice()
    {
        if (!choice_)
            choice_ = std::make_unique<ai::MorphChoice>(
                ai::MorphChoice::Services { entities, graph.mod, world(), graph.combatFactory,
                    graph.combatInfo, graph.entityInfo, graph.positionInfo, graph.moveInfo,
                    graph.blueprintManager, graph.sharedAICache, graph.pathFinder },
                kOwn);
        return *choice_;
    }

    // The unit's candidates: a move and, when asked, a morph.
    static ai::Candidates offers(uint32_t id, bool morph = true)
    {
        ai::Candidates candidates;
        candidates.push_back(std::make_shared<orders::PossibleMove>(
            std::make_shared<orders::MoveOrder>(id, 0u), false, false, 0));
        if (morph)
            candidates.push_back(
                std::make_shared<orders::PossibleOrder>(std::make_shared<orders::MorphOrder>(id)));
        return candidates;
    }

    // Asks for a morph with both a move and a morph on offer. The guard belongs to the caller and
    // is passed by reference, because its count of morphs has to last from one call to the next. A
    // null result means that the unit keeps its form.
    std::shared_ptr<orders::Order> decide(uint32_t id, bool holding, bool shooting, ai::MorphGuard& guard)
    {
        return choice().decideMorph(id, offers(id), holding, shooting, guard);
    }

    // The ASSERT macros of gtest only work in functions that return void, so a missing name is
    // reported with EXPECT and the null goes back to the caller.
    const components::Blueprint* blueprint(const std::string& name)
    {
        const components::Blueprint* found = graph.blueprintManager.get(name, true);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Makes an option by hand so that a test controls the numbers the choice compares. A range
    // left out is 0, which stands for a form that cannot shoot, and the effectiveness keeps its
    // default.
    ai::MorphOption option(const std::string& name, float movement, int32_t range = 0)
    {
        ai::MorphOption made;
        made.blueprint = blueprint(name);
        made.movement = movement;
        made.maximumRange = range;
        return made;
    }

    // An enemy that only has a tank defence where it stands.
    void tankDefence(uint32_t id, uint32_t side, int32_t hexIndex)
    {
        unit(id);
        place(id, hexIndex);
        add<components::AllegianceComponent>(id).side = side;
        add<components::TankDefenceComponent>(id);
    }
    // Only kOwn's view changes, since the choice is made for that side. The hex must lie on the
    // map, as the index goes straight into the visibility list.
    void hide(int32_t hexIndex)
    {
        entities.get<components::SideComponent>(kOwn)->visibility[static_cast<size_t>(hexIndex)] = false;
    }

private:
    std::unique_ptr<ai::MorphChoice> choice_;
};

// Range is compared first and effectiveness only breaks a tie in range.
TEST(MorphChoice, TheBetterShooterOutrangesOrHitsHarderAtEqualRange)
{
    struct Case {
        int32_t rangeA;
        float effectA;
        int32_t rangeB;
        float effectB;
        bool better;
    };
    // In the first row range 3 with effect 0.1 beats range 2 with effect 1.0, and the second row
    // is the same pair turned round. The fourth row has equal options and expects false: the
    // comparison is strict, so a tie is not better in either direction.
    for (const Case& c : {
             Case { 3, 0.1f, 2, 1.0f, true },
             Case { 2, 1.0f, 3, 0.1f, false },
             Case { 3, 0.5f, 3, 0.25f, true },
             Case { 3, 0.25f, 3, 0.25f, false },
             Case { 3, 0.25f, 3, 0.5f, false },
         }) {
        ai::MorphOption a;
        a.maximumRange = c.rangeA;
        a.effectiveness = c.effectA;
        ai::MorphOption b;
        b.maximumRange = c.rangeB;
        b.effectiveness = c.effectB;
        EXPECT_EQ(ai::isBetterShooter(a, b), c.better) << c.rangeA << " " << c.effectA;
    }
}

// The distance is the column less 1, as the unit stands in column 1 of the same row. Enemies in
// columns 9 and 5 are 8 and 4 hexes away and give 4, although the nearer one is listed second. An
// own unit one hex away is passed over for the enemy at 6. With no enemy left the result is
// INT32_MAX, which any limit on the distance treats as out of reach.
TEST(MorphChoice, TheNearestTankDefenceEnemyIsCountedInHexes)
{
    struct Case {
        std::vector<std::pair<uint32_t, int32_t>> defences; // side, column on the unit's row
        int32_t expected;
    };
    for (const Case& c : {
             Case { {}, INT32_MAX },
             Case { { { kOwn, 4 } }, INT32_MAX },
             Case { { { kEnemyMorphChoice, 9 }, { kEnemyMorphChoice, 5 } }, 4 },
             Case { { { kOwn, 2 }, { kEnemyMorphChoice, 7 } }, 6 },
         }) {
        MorphBench bench;
        bench.spawnUnit("infantry-line", kUnitMorphChoice, kOwn, bench.hex(1, 5));
        // Each defence gets the next id, so that two of them in one case are separate entities.
        uint32_t id = kFoe;
        for (const auto& [side, column] : c.defences)
            bench.tankDefence(id++, side, bench.hex(column, 5));
        EXPECT_EQ(bench.choice().getNearestTankDefenceEnemyDistance(kUnitMorphChoice), c.expected) << c.defences.size();
    }
}

// Enemies in columns 3, 4 and 5 are 2, 3 and 4 hexes away. The line reaches three hexes and the
// column two, so the enemy in column 4 counts for the line and not for the column.
TEST(MorphChoice, ShootingValueCountsOnlyTargetsTheFormCouldFireAt)
{
    struct Case {
        const char* form;
        int32_t column; // of the enemy, on the unit's row; the unit stands in column 1
        bool hidden;
        bool positive;
    };
    for (const Case& c : {
             Case { "infantry-line", 3, false, true }, Case { "infantry-line", 4, false, true },
             Case { "infantry-line", 5, false, false }, // beyond the muskets' range
             Case { "infantry-line", 3, true, false }, // on a hex the side does not see
             Case { "infantry-column", 3, false, true },
             Case { "infantry-column", 4, false, false }, // the column fires at two hexes only
             Case { "infantry-square", 3, false, false }, // no musket attack in square
         }) {
        MorphBench bench;
        // The unit is spawned as a line in every case, while the form under test is handed over as
        // a blueprint. The value must follow from that blueprint and not from the form the unit
        // has at the moment.
        bench.spawnUnit("infantry-line", kUnitMorphChoice, kOwn, bench.hex(1, 5));
        bench.spawnUnit("infantry-line", kFoe, kEnemyMorphChoice, bench.hex(c.column, 5));
        if (c.hidden)
            bench.hide(bench.hex(c.column, 5));
        const float value = bench.choice().getShootingValue(kUnitMorphChoice, *bench.blueprint(c.form));
        // Only the sign is checked, so the size of the value can change without touching this
        // test.
        EXPECT_EQ(value > 0.0f, c.positive) << c.form << " at column " << c.column << " value " << value;
    }
}

// With 12 hit points the threshold is 12 / 3 = 4: four hit points of cavalry bring the square and
// three do not. A unit without hit points has a threshold of 3. The hussars reach six hexes, so
// column 7 is still a threat and column 8 is not, unless the unit is raw.
TEST(MorphChoice, SquareAgainstCavalryOnlyFromAThirdOfTheUnitsHitPoints)
{
    struct Case {
        int32_t hitPoints; // -1: the unit has none
        components::TroopQuality quality;
        int32_t cavalry;
        int32_t column; // of the hussars (allowance 6) on the unit's row; the unit stands in column 1
        bool square;
    };
    using Q = components::TroopQuality;
    for (const Case& c : {
             Case { 12, Q::Average, 4, 5, true }, Case { 12, Q::Average, 3, 5, false },
             Case { -1, Q::Average, 3, 5, true }, Case { -1, Q::Average, 2, 5, false },
             Case { 12, Q::Average, 4, 7, true }, // six hexes: within the allowance
             Case { 12, Q::Average, 4, 8, false }, // seven: out of reach
             Case { 12, Q::Raw, 4, 8, true }, // a raw unit is caught one hex further
             Case { 1, Q::Average, 1, 5, true }, // the threshold is never below 1
         }) {
        MorphBench bench;
        bench.spawnUnit("infantry-column", kUnitMorphChoice, kOwn, bench.hex(1, 5));
        bench.entities.get<components::QualityComponent>(kUnitMorphChoice)->quality = c.quality;
        // The -1 in the table is only a marker: the component is taken away, which is a different
        // case from a unit whose hit points are low.
        if (c.hitPoints < 0)
            bench.entities.removeComponent(kUnitMorphChoice, components::ComponentType::HitPoints);
        else
            bench.entities.get<components::HitPointsComponent>(kUnitMorphChoice)->current = c.hitPoints;
        bench.spawnUnit("hussars", kFoe, kEnemyMorphChoice, bench.hex(c.column, 5));
        bench.entities.get<components::HitPointsComponent>(kFoe)->current = c.cavalry;

        // Both forms move equally fast and only the line has a range, so the line wins on shooting
        // when no cavalry threatens. A square can then only come from the cavalry rule. The unit
        // itself is a column, so neither option is the form it already has.
        const std::vector<ai::MorphOption> options
            = { bench.option("infantry-line", 3.0f, 3), bench.option("infantry-square", 3.0f) };
        const components::Blueprint* chosen
            = bench.choice().morphRangedOnly(kUnitMorphChoice, options, -1, false, false);
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->getName(), c.square ? "infantry-square" : "infantry-line")
            << c.hitPoints << " against " << c.cavalry << " at column " << c.column;
    }
}

// The threat is measured in the hit points of the enemy cavalry, and it is 0 when there is none.
TEST(MorphChoice, CavalryThreatIsTheStrongestReachableEnemyCavalry)
{
    MorphBench bench;
    bench.spawnUnit("infantry-column", kUnitMorphChoice, kOwn, bench.hex(1, 5));
    EXPECT_EQ(bench.choice().getCavalryThreat(kUnitMorphChoice), 0);
    bench.spawnUnit("hussars", kFoe, kEnemyMorphChoice, bench.hex(4, 5));
    bench.entities.get<components::HitPointsComponent>(kFoe)->current = 3;
    bench.spawnUnit("lancers", kSecondFoe, kEnemyMorphChoice, bench.hex(1, 9));
    bench.entities.get<components::HitPointsComponent>(kSecondFoe)->current = 5;
    // The hussars with 3 are three hexes away and the lancers with 5 are four hexes away, so both
    // can reach the unit. The result is the larger of the two and not their sum of 8.
    EXPECT_EQ(bench.choice().getCavalryThreat(kUnitMorphChoice), 5);
    // Friendly cavalry and enemy infantry are no threat.
    bench.entities.get<components::AllegianceComponent>(kSecondFoe)->side = kOwn;
    // The infantry stands right beside the unit, so distance cannot be what keeps it out of the
    // result. With the lancers now on the unit's own side only the hussars' 3 remain.
    bench.spawnUnit("infantry-line", kOther, kEnemyMorphChoice, bench.hex(2, 5));
    EXPECT_EQ(bench.choice().getCavalryThreat(kUnitMorphChoice), 3);
}

TEST(MorphChoice, ATieWithTheCurrentFormKeepsIt)
{
    // With nothing to shoot at every form rates 0; a holding unit keeps its form
    // rather than taking the first of the tied ones (the square, by name).
    for (const char* form : { "infantry-line", "infantry-column" }) {
        MorphBench bench;
        bench.spawnUnit(form, kUnitMorphChoice, kOwn, bench.hex(1, 5));
        ai::MorphGuard guard;
        // Null is the answer for keeping the form, so no order is spent on a morph into the form
        // the unit already has.
        EXPECT_EQ(bench.decide(kUnitMorphChoice, true, false, guard), nullptr) << form;
    }
}

// The enemy is one hex away in the first case and three in the second. At three hexes the column,
// with its range of two, rates 0 while the line still has a target, so only the column has a
// reason to change.
TEST(MorphChoice, HoldingTakesTheBestShootingForm)
{
    struct Case {
        const char* form;
        int32_t enemyColumn; // on the unit's row; the unit stands in column 1
        bool morph;
    };
    for (const Case& c : {
             // The line is the best shooter next to the enemy: it stays.
             Case { "infantry-line", 2, false },
             // A column cannot reach three hexes; the line can.
             Case { "infantry-column", 4, true },
         }) {
        MorphBench bench;
        bench.spawnUnit(c.form, kUnitMorphChoice, kOwn, bench.hex(1, 5));
        bench.spawnUnit("infantry-line", kFoe, kEnemyMorphChoice, bench.hex(c.enemyColumn, 5));
        ai::MorphGuard guard;
        const std::shared_ptr<orders::Order> order = bench.decide(kUnitMorphChoice, true, false, guard);
        EXPECT_EQ(order != nullptr, c.morph) << c.form;
        // A failed EXPECT does not end the test, so the order is tested again before it is used.
        if (order) {
            EXPECT_EQ(order->type(), orders::OrderType::Morph);
            EXPECT_EQ(order->entity(), kUnitMorphChoice);
        }
    }
}

TEST(MorphChoice, WithoutTargetOrNearbyTankDefenceTheFastestFormIsTaken)
{
    // Deployed guns (allowance 2, range 6) limber up (allowance 4) unless they
    // have a target or a tank-defence enemy is within 2 + 6 hexes.
    struct Case {
        const char* what;
        int32_t column; // of the enemy on the guns' row; the guns stand in column 1; -1: none
        bool tank;
        bool hidden;
        bool morph;
    };
    // The same distance gives different answers by kind of enemy. In column 8, seven hexes away, a
    // tank defence is within 2 + 6 = 8 and keeps the guns deployed, while infantry is beyond range
    // 6 and lets them limber up. Column 10 is nine hexes away and out of reach for both rules.
    // Infantry in column 6 is five hexes away and is a target only while its hex is seen.
    for (const Case& c : {
             Case { "no enemy", -1, false, false, true },
             Case { "tank defence within reach", 8, true, false, false },
             Case { "tank defence out of reach", 10, true, false, true },
             Case { "target in range", 6, false, false, false },
             Case { "target out of sight", 6, false, true, true },
             Case { "target out of range", 8, false, false, true },
         }) {
        MorphBench bench;
        bench.spawnUnit("deployed-guns", kUnitMorphChoice, kOwn, bench.hex(1, 5));
        // The marker -1 spawns nothing, so that case has no enemy at all.
        if (c.column >= 0) {
            if (c.tank)
                bench.tankDefence(kFoe, kEnemyMorphChoice, bench.hex(c.column, 5));
            else
                bench.spawnUnit("infantry-line", kFoe, kEnemyMorphChoice, bench.hex(c.column, 5));
            if (c.hidden)
                bench.hide(bench.hex(c.column, 5));
        }
        ai::MorphGuard guard;
        EXPECT_EQ(bench.decide(kUnitMorphChoice, false, false, guard) != nullptr, c.morph) << c.what;
    }
}

// There is no enemy here, and with both flags false the same guns limber up, as the case "no
// enemy" above shows. Either flag alone must be enough to stop that.
TEST(MorphChoice, ChosenToShootOrHoldingKeepsTheShootingForm)
{
    for (const auto& [holding, shooting] : { std::pair { true, false }, std::pair { false, true } }) {
        MorphBench bench;
        bench.spawnUnit("deployed-guns", kUnitMorphChoice, kOwn, bench.hex(1, 5));
        ai::MorphGuard guard;
        EXPECT_EQ(bench.decide(kUnitMorphChoice, holding, shooting, guard), nullptr) << holding << shooting;
    }
}

TEST(MorphChoice, NoMorphWithoutAMorphOfferOrAMorphableComponent)
{
    MorphBench bench;
    bench.spawnUnit("deployed-guns", kUnitMorphChoice, kOwn, bench.hex(1, 5));
    ai::MorphGuard guard;
    // This first call shows that the unit would morph in this position. Each null below then comes
    // from the one thing taken away: first the morph offer, then the component, with the offer
    // back in place.
    ASSERT_NE(bench.decide(kUnitMorphChoice, false, false, guard), nullptr);
    EXPECT_EQ(
        bench.choice().decideMorph(kUnitMorphChoice, MorphBench::offers(kUnitMorphChoice, false), false, false, guard), nullptr);
    bench.entities.removeComponent(kUnitMorphChoice, components::ComponentType::Morphable);
    EXPECT_EQ(bench.decide(kUnitMorphChoice, false, false, guard), nullptr);
}

// The guard allows six morphs in a row for the same unit and refuses from the seventh on.
TEST(MorphChoice, TheSeventhMorphInARowOfOneUnitIsDropped)
{
    MorphBench bench;
    bench.spawnUnit("deployed-guns", kUnitMorphChoice, kOwn, bench.hex(1, 5));
    bench.spawnUnit("deployed-guns", kOther, kOwn, bench.hex(1, 8));
    ai::MorphGuard guard;
    // The orders are never carried out, so the guns stay deployed and each call wants the same
    // morph again. Only the guard can make the answer change.
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(bench.decide(kUnitMorphChoice, false, false, guard), nullptr) << "morph " << i + 1;
    // Asked twice, because a refused morph must not start the count again and let the next one
    // through.
    EXPECT_EQ(bench.decide(kUnitMorphChoice, false, false, guard), nullptr);
    EXPECT_EQ(bench.decide(kUnitMorphChoice, false, false, guard), nullptr);

    // Another unit's morph starts the count again.
    EXPECT_NE(bench.decide(kOther, false, false, guard), nullptr);
    // All six are allowed once more, so the count belongs to an unbroken run of one unit's morphs
    // and is not a total per unit.
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(bench.decide(kUnitMorphChoice, false, false, guard), nullptr) << "after the other, morph " << i + 1;
    EXPECT_EQ(bench.decide(kUnitMorphChoice, false, false, guard), nullptr);

    // So does the end of the turn.
    guard.reset();
    // The last call before the reset was refused, so this morph can only come from the cleared
    // guard.
    EXPECT_NE(bench.decide(kUnitMorphChoice, false, false, guard), nullptr);
}

} // namespace
