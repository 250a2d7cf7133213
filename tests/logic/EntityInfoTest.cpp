// The entity queries: turn activity, morph cycles (also broken ones), variants,
// names, carriers, troop categories and the per-side counts.
#include "logic/EntityInfo.h"

#include "app/HeadlessSimulation.h"
#include "components/AllegianceComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/MorphableComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SelectableComponent.h"
#include "components/SideComponent.h"
#include "components/SymbolDrawComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "components/VisionComponent.h"
#include "events/EventManager.h"
#include "logic/AnimationTimings.h"
#include "logic/EntityQueriesFixture.h"
#include "support/FigureBlueprints.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <functional>
#include <map>
#include <gtest/gtest.h>

using components::Blueprint;
using components::MorphType;
using components::NapoleonicFormation;

namespace
{

// Part of the warning logged when a morph chain does not close. The tests count log lines with
// this text.
const char* const kMismatch = "Possible morph blueprint mismatch";

// Counts lines and not occurrences: a line that contains the text twice still adds 1.
size_t count(const testsupport::LogCapture& log, const std::string& text)
{
    size_t n = 0;
    for (const std::string& line : log.lines())
        n += line.find(text) != std::string::npos;
    return n;
}

// The EntityInfo under test comes from the queries object, which finds the blueprints by name,
// while the entities and the event manager belong to the rules.
class EntityInfoTest : public ::testing::Test
{
protected:
    logic::EntityInfo& info() { return queries.info; }
    // The component names the blueprint the unit turns into next, not the one it has now. That
    // name is where the walk through the morph cycle starts.
    uint32_t morphing(uint32_t id, const std::string& next)
    {
        rules.unit(id);
        rules.add<components::MorphableComponent>(id).blueprint = t2d::utils::internString(next);
        return id;
    }
    // In contrast to morphing(), this sets the blueprint the unit has now, from whose name the
    // variants are derived.
    uint32_t built(uint32_t id, const std::string& blueprint)
    {
        rules.unit(id);
        rules.entities.setBlueprint(id, queries.blueprint(blueprint));
        return id;
    }
    std::vector<std::string> names(const std::vector<const Blueprint*>& blueprints)
    {
        std::vector<std::string> out;
        for (const Blueprint* blueprint : blueprints)
            out.push_back(blueprint ? blueprint->getName() : "(none)");
        return out;
    }

    // The rules have to come first. The queries are built from them and, being destroyed before
    // them, can still unsubscribe from the event manager.
    testsupport::RulesFixture rules;
    testsupport::EntityQueries queries { rules, rules.graph.mod };
};

} // namespace

// A variant is found through the blueprint's name, and a missing variant gives null.
TEST_F(EntityInfoTest, VariantsSwapTheLeaderAndArtillerySuffixes)
{
    built(1, "guns-artillery");
    built(2, "line-leader");
    built(3, "guns-leader-artillery");
    built(4, "line");
    // The leader part goes before the artillery part: guns-artillery becomes guns-leader-artillery
    // and not guns-artillery-leader.
    EXPECT_EQ(info().getLeaderVariantBlueprint(1), queries.blueprint("guns-leader-artillery"));
    // A unit that is a leader already has no leader variant; the answer is null and not its own
    // blueprint. The reverse query does the same for a non-leader below.
    EXPECT_EQ(info().getLeaderVariantBlueprint(2), nullptr);
    EXPECT_EQ(info().getLeaderVariantBlueprint(4), queries.blueprint("line-leader"));
    EXPECT_EQ(info().getNonLeaderVariantBlueprint(3), queries.blueprint("guns-artillery"));
    EXPECT_EQ(info().getNonLeaderVariantBlueprint(2), queries.blueprint("line"));
    EXPECT_EQ(info().getNonLeaderVariantBlueprint(4), nullptr);
    // No such blueprints in the fixture.
    EXPECT_EQ(info().getArtilleryVariantBlueprint(4), nullptr);
    EXPECT_EQ(info().getNonArtilleryVariantBlueprint(1), nullptr);
    // The flags ask for a leader without artillery, which turns line into line-leader.
    EXPECT_EQ(info().getVariantBlueprint(*queries.blueprint("line"), true, false),
        queries.blueprint("line-leader"));
    // Unit 5 was never given a blueprint, so there is no name to start from.
    EXPECT_EQ(info().getLeaderVariantBlueprint(rules.unit(5)), nullptr);
}

// The descriptions are built from whatever is at hand, so they also work for a unit without a
// name, for the id that means no entity and for an id that does not exist.
TEST_F(EntityInfoTest, DescribingAnEntityNamesWhatExists)
{
    rules.unit(7);
    EXPECT_EQ(info().describeEntity(7), "entity 7");
    rules.add<components::SelectableComponent>(7).name = "Old Guard";
    EXPECT_EQ(info().describeEntity(7), "7 'Old Guard'");
    EXPECT_EQ(info().describeEntity(0xFFFFFFFFu), "(no entity)");
    EXPECT_EQ(info().describeEntity(99), "99 (nonexistent entity)");
    EXPECT_EQ(info().getLocalisedName(7), "Old Guard");
    EXPECT_EQ(info().getDescriptiveName(7), "Old Guard");
    // Entity 8 does not exist, and the name falls back to the bare number.
    EXPECT_EQ(info().getLocalisedName(8), "8");
}

// From cycle-a the chain leads to cycle-b and back. The walk stops when the start comes round
// again, and the start is not listed a second time.
TEST_F(EntityInfoTest, AMorphCycleListsEachBlueprintOnce)
{
    morphing(1, "cycle-a");
    testsupport::LogCapture log;
    EXPECT_EQ(names(info().getMorphBlueprints(1)), (std::vector<std::string> { "cycle-a", "cycle-b" }));
    EXPECT_EQ(info().findMorphBlueprintWithFormation(1, NapoleonicFormation::OpenOrder),
        queries.blueprint("cycle-b"));
    EXPECT_TRUE(info().morphCycleHasFormation(1, NapoleonicFormation::Line));
    EXPECT_FALSE(info().morphCycleHasFormation(1, NapoleonicFormation::Square));
    EXPECT_EQ(count(log, kMismatch), 0u);

    // A locked unit has no cycle; one whose next blueprint is missing neither.
    rules.entities.get<components::MorphableComponent>(1)->morphLock = components::MorphLock::Locked;
    EXPECT_TRUE(info().getMorphBlueprints(1).empty());
    // The name of the next blueprint leads nowhere, so the list is empty from the outset.
    morphing(2, "no-such-blueprint");
    EXPECT_TRUE(info().getMorphBlueprints(2).empty());
}

TEST_F(EntityInfoTest, AChainLoopingPastItsStartEndsWithOneWarning)
{
    // loop-a -> loop-b -> loop-c -> loop-b ...: the start never comes round again.
    morphing(1, "loop-a");
    {
        // Each block captures the log for itself, so its count covers only the query made in that
        // block.
        testsupport::LogCapture log;
        const auto cycle = info().getMorphBlueprints(1);
        // The only regular end of the walk is meeting its start again. As loop-a never returns,
        // the walk is cut after 101 entries, with the repeated ones included.
        ASSERT_EQ(cycle.size(), 101u);
        EXPECT_EQ(names({ cycle[0], cycle[1], cycle[2], cycle[3] }),
            (std::vector<std::string> { "loop-a", "loop-b", "loop-c", "loop-b" }));
        EXPECT_EQ(count(log, kMismatch), 1u);
    }
    {
        testsupport::LogCapture log;
        // No blueprint in the loop has this formation, so the search runs to the limit as well and
        // logs its own warning.
        EXPECT_FALSE(info().morphCycleHasFormation(1, NapoleonicFormation::OpenOrder));
        EXPECT_EQ(count(log, "Start blueprint 'loop-a'"), 1u);
    }
    {
        // Found before the walk runs long: no warning.
        testsupport::LogCapture log;
        // The square is the third blueprint, loop-c, and the search stops there, long before the
        // limit.
        EXPECT_EQ(info().findMorphBlueprintWithFormation(1, NapoleonicFormation::Square),
            queries.blueprint("loop-c"));
        EXPECT_EQ(count(log, kMismatch), 0u);
    }
}

TEST_F(EntityInfoTest, AChainThatNeverReturnsIsCutAfterTheFirst101)
{
    testsupport::TempDir folder;
    // Writes chain-0 to chain-149, each naming the next. There are more than 101 of them, so the
    // walk meets the limit before it meets the missing chain-150.
    for (int i = 0; i < 150; ++i)
        testsupport::writeFile(
            folder.path() / "data" / "blueprints" / ("chain-" + std::to_string(i) + ".json"),
            R"({"components": {"Morphable": {"b": "chain-)" + std::to_string(i + 1) + R"("}}})");
    // A second set of queries reads its blueprints from the temporary folder but works on the same
    // entities. The folder is declared first so that it outlives them.
    testsupport::EntityQueries chained { rules, rules.graph.mod, folder.str() + "/" };
    rules.unit(1);
    rules.add<components::MorphableComponent>(1).blueprint = t2d::utils::internString("chain-0");
    testsupport::LogCapture log;
    const auto cycle = chained.info.getMorphBlueprints(1);
    ASSERT_EQ(cycle.size(), 101u);
    EXPECT_EQ(cycle.front()->getName(), "chain-0");
    // Counting from chain-0, the 101st entry is chain-100, so the limit is exact.
    EXPECT_EQ(cycle.back()->getName(), "chain-100");
    EXPECT_EQ(count(log, kMismatch), 1u);
}

// The type is worked out once per unit and then kept. The Morph event for that unit is what makes
// the query look again.
TEST_F(EntityInfoTest, TheEffectiveMorphTypeFollowsFormationChangesAndIsForgottenOnMorph)
{
    EXPECT_EQ(info().getEffectiveMorphType(rules.unit(1)), MorphType::Formation);
    morphing(2, "dismounted");
    EXPECT_EQ(info().getEffectiveMorphType(2), MorphType::Dismount);
    morphing(3, "cycle-a");
    EXPECT_EQ(info().getEffectiveMorphType(3), MorphType::Formation);
    // Changing the field does not raise an event, so the earlier answer has to stay until the
    // event below.
    rules.entities.get<components::MorphableComponent>(3)->morphType = MorphType::Mount;
    // Cached until the unit morphs.
    EXPECT_EQ(info().getEffectiveMorphType(3), MorphType::Formation);
    rules.graph.eventManager.raise(scripting::EventArgsU(scripting::EventId::Morph, 3));
    EXPECT_EQ(info().getEffectiveMorphType(3), MorphType::Mount);
}

// Two queries are checked against each other's edges: the activity state says what a unit can
// still do, hasActedThisTurn whether it has done anything.
TEST_F(EntityInfoTest, TurnActivityTellsWhetherAUnitMayStillAct)
{
    const auto* rifle = rules.rangedWeapon("rifle");
    // The entries of fired are the unit's weapons, one each. An empty list means that the unit
    // gets no weapon component at all.
    auto unit = [&](uint32_t id, bool morphable, std::vector<bool> fired, bool moved) {
        rules.unit(id);
        rules.add<components::BehaviourTreeComponent>(id);
        rules.add<components::MobilityComponent>(id).movedThisTurn
            = moved ? components::MovedThisTurn::Normal : components::MovedThisTurn::No;
        if (morphable)
            rules.add<components::MorphableComponent>(id);
        if (!fired.empty()) {
            auto& weapons = rules.add<components::RangedWeaponComponent>(id);
            for (bool f : fired) {
                components::RangedWeaponLink link;
                link.weaponSpec = rifle;
                link.fired = f;
                weapons.links.push_back(link);
            }
        }
        return id;
    };
    struct Case {
        const char* what;
        uint32_t id;
        int32_t state;
        bool acted;
    };
    // A unit that moved and has a weapon left can still fire if it is morphable, but the
    // non-morphable one is done because no target is left for it. Without weapons the
    // non-morphable one is not done after moving. A unit without a behaviour tree is done although
    // it never acted.
    const std::vector<Case> cases {
        { "fresh", unit(1, true, { false }, false), logic::kNotActed, false },
        { "every weapon fired, not moved", unit(2, true, { true, true }, false), logic::kDone, true },
        { "moved, weapons left", unit(3, true, { false }, true), logic::kActedCanFire, true },
        { "non-morphable, every weapon fired", unit(4, false, { true }, false), logic::kDone, true },
        { "non-morphable without weapons, moved", unit(5, false, {}, true), logic::kActedCanFire, true },
        { "non-morphable, moved, no target left", unit(6, false, { false }, true), logic::kDone, true },
        { "non-morphable, fresh", unit(7, false, { false }, false), logic::kNotActed, false },
        { "no behaviour tree", rules.unit(8), logic::kDone, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(info().getTurnActivityState(c.id), c.state) << c.what;
        EXPECT_EQ(info().hasActedThisTurn(c.id), c.acted) << c.what;
    }
    // Done for the turn: nothing more to do, and not counted as having acted.
    rules.entities.get<components::BehaviourTreeComponent>(3)->ordersDisabled = true;
    EXPECT_EQ(info().getTurnActivityState(3), logic::kDone);
    EXPECT_FALSE(info().hasActedThisTurn(3));
}

TEST_F(EntityInfoTest, SidesComeInTurnOrderFromTheFirstSide)
{
    std::vector<uint32_t> out;
    // The sides are created out of order on purpose, so that the expected order cannot be the
    // order of creation.
    for (uint32_t side : { 3u, 1u, 2u }) {
        rules.unit(side);
        rules.add<components::SideComponent>(side);
    }
    info().getSidesInTurnOrder(out);
    // The sides exist, but without a turn counter there is no order and the list stays empty.
    EXPECT_TRUE(out.empty());
    rules.unit(50);
    auto& counter = rules.add<components::TurnCounterComponent>(50);
    counter.firstSide = 2;
    info().getSidesInTurnOrder(out);
    // The order goes upwards from the first side and wraps round at the end: 2, 3, then 1.
    EXPECT_EQ(out, (std::vector<uint32_t> { 2, 3, 1 }));
    out.clear();
    // No side has the number 9, so the order starts with the lowest one.
    counter.firstSide = 9;
    info().getSidesInTurnOrder(out);
    EXPECT_EQ(out, (std::vector<uint32_t> { 1, 2, 3 }));
}

// A unit whose morale is down to 0 is still on the map but counts as half lost, on top of the
// losses the side has recorded.
TEST_F(EntityInfoTest, LossesCountHalfASpentUnitAndHalfOfWhatMergedIntoIt)
{
    rules.unit(1);
    auto& side = rules.add<components::SideComponent>(1);
    side.lossesCount = 2;
    side.lossesVictoryPoints = 10;
    // The units differ in morale only where it decides something: 0 makes them spent, while 1 of 1
    // keeps unit 12 out of the sums despite its high numbers.
    auto spent = [&](uint32_t id, uint32_t merged, float points, uint32_t morale) {
        rules.unit(id);
        rules.add<components::AllegianceComponent>(id).side = 1;
        rules.add<components::HitPointsComponent>(id).current = 2;
        auto& moralePoints = rules.add<components::MoralePointsComponent>(id);
        moralePoints.current = morale;
        moralePoints.full = 1;
        auto& victory = rules.add<components::VictoryPointsComponent>(id);
        victory.mergedCount = merged;
        victory.value = points;
    };
    spent(10, 0, 3.0f, 0);
    spent(11, 3, 5.0f, 0);
    spent(12, 7, 9.0f, 1);
    // Unit 10 adds half of itself, 0.5. Unit 11 adds half of itself and of the three merged into
    // it, (1 + 3) / 2 = 2. Together with the recorded 2 that makes 4.5.
    EXPECT_FLOAT_EQ(info().getSideLossesCount(1), 2.0f + 0.5f + 2.0f);
    // Victory points are halved without regard to the merged count: 3 gives 1.5 and 5 gives 2.5,
    // so the total is 14.
    EXPECT_FLOAT_EQ(info().getSideLossesVictoryPoints(1), 10.0f + 1.5f + 2.5f);
    EXPECT_FLOAT_EQ(info().getSideLossesCount(2), 0.0f);
}

TEST_F(EntityInfoTest, OffMapUnitsLeaveTheInitialCountOnlyWhenNoCountedUnitStandsOnTheMap)
{
    rules.unit(1);
    auto& side = rules.add<components::SideComponent>(1);
    side.initialUnitCount = 5;
    side.spawnedUnitCount = 4;
    // No place is given, so members start off the map. The flag decides whether a unit is taken
    // from the initial or from the spawned count.
    auto member = [&](uint32_t id, bool initial) {
        rules.unit(id);
        auto& allegiance = rules.add<components::AllegianceComponent>(id);
        allegiance.side = 1;
        allegiance.inInitialCount = initial;
        rules.add<components::BehaviourTreeComponent>(id);
        rules.add<components::HitPointsComponent>(id).current = 1;
    };
    member(10, true);
    member(11, false);
    // Unit 10 is taken from the initial count, 5 - 1 = 4, and unit 11 from the spawned count, 4 -
    // 1 = 3.
    EXPECT_EQ(info().getSideInitialUnitCount(1), 4);
    EXPECT_EQ(info().getSideSpawnedUnitCount(1), 3);
    member(12, false);
    rules.place(12, rules.hex(2, 2));
    auto& vision = rules.add<components::VisionComponent>(12);
    // The sample mod's indirect fire needs an observer: a unit without one does not count.
    ASSERT_TRUE(rules.graph.mod.indirectFireRequiresObserver());
    EXPECT_EQ(info().getSideInitialUnitCount(1), 4);
    vision.observer = true;
    // One unit on the map that counts is enough to bring back the full numbers, 5 and 4, although
    // units 10 and 11 are still off the map.
    EXPECT_EQ(info().getSideInitialUnitCount(1), 5);
    EXPECT_EQ(info().getSideSpawnedUnitCount(1), 4);
}

TEST_F(EntityInfoTest, AnAttachedChildBelongsToItsParentAndACarriedOneDoesNot)
{
    rules.unit(1);
    auto& links = rules.add<components::ChildLinksComponent>(1);
    // Both children have the same parent link and differ only in the permanent flag.
    for (auto [child, attached] : { std::pair { 2u, true }, std::pair { 3u, false } }) {
        components::ChildLink link;
        link.entity = child;
        link.permanent = attached;
        links.links.push_back(link);
        rules.unit(child);
        rules.add<components::ParentLinkComponent>(child).parent = 1;
    }
    EXPECT_EQ(info().getAttachedParentOrSelf(2), 1u);
    EXPECT_EQ(info().getAttachedParentOrSelf(3), 3u);
    uint32_t carrier = 0;
    // An attached child is not being carried, so there is no transporter and the carrier keeps the
    // 0 it was given.
    EXPECT_EQ(info().getCarrierTransporterSpec(2, carrier), nullptr);
    EXPECT_EQ(carrier, 0u);
    rules.unit(4);
    // Unit 4 names unit 2 as its parent, but unit 2 has no list of children to confirm it. The
    // unit then counts as its own and the gap is logged.
    rules.add<components::ParentLinkComponent>(4).parent = 2;
    testsupport::LogCapture log;
    EXPECT_EQ(info().getAttachedParentOrSelf(4), 4u);
    EXPECT_TRUE(log.contains("Entity 2 is missing a child links component"));
}

TEST_F(EntityInfoTest, TroopCategoriesComeFromTheDefenceComponents)
{
    using staticmodel::NapoleonicTroopType;
    struct Case {
        NapoleonicTroopType type;
        NapoleonicFormation formation;
        int32_t category;
    };
    uint32_t id = 10;
    // The artillery formation outweighs the troop type: infantry in that formation counts as
    // artillery. Both cavalry types share one category, and wagons fall under other.
    for (const Case& c : std::vector<Case> {
             { NapoleonicTroopType::Infantry, NapoleonicFormation::Line, logic::kTroopInfantry },
             { NapoleonicTroopType::Infantry, NapoleonicFormation::Artillery, logic::kTroopArtillery },
             { NapoleonicTroopType::Lancers, NapoleonicFormation::Cavalry, logic::kTroopCavalry },
             { NapoleonicTroopType::ArmouredCavalry, NapoleonicFormation::Cavalry, logic::kTroopCavalry },
             { NapoleonicTroopType::Wagons, NapoleonicFormation::Vehicle, logic::kTroopOther },
         }) {
        rules.unit(++id);
        auto& defence = rules.add<components::NapoleonicDefenceComponent>(id);
        defence.troopType = c.type;
        defence.formation = c.formation;
        EXPECT_EQ(info().getTroopCategory(id), c.category) << id;
    }
    rules.unit(30);
    rules.add<components::AncientDefenceComponent>(30).troopType = staticmodel::AncientTroopType::Artillery;
    EXPECT_EQ(info().getTroopCategory(30), logic::kTroopArtillery);
    rules.unit(31);
    // Ancient units are judged by troop type alone, and chariots are grouped with the cavalry.
    rules.add<components::AncientDefenceComponent>(31).troopType
        = staticmodel::AncientTroopType::HeavyChariots;
    EXPECT_EQ(info().getTroopCategory(31), logic::kTroopCavalry);
    EXPECT_EQ(info().getTroopCategory(rules.unit(32)), logic::kTroopOther);
}

// Standing frames per entity, as the art catalogue would count them.
struct StandingFrames : logic::AnimationTimings {
    // Only the frame counts matter to the turn steps, so durations and event times are simply 0.
    float getAnimationDuration(uint32_t, int32_t, float& eventTime) const override
    {
        eventTime = 0.0f;
        return 0.0f;
    }
    // An entity that is not in the map has 0 frames, which the turn step treats as a figure
    // without facings.
    int getStandingFrameCount(uint32_t entity) const override
    {
        const auto found = frames.find(entity);
        return found == frames.end() ? 0 : found->second;
    }
    std::map<uint32_t, int> frames;
};

TEST_F(EntityInfoTest, TurnStepsComeFromTheFacingsOfTheFirstFigure)
{
    // The step is the angle a unit turns through in one go. It depends on the first figure that is
    // found, on whether that is a symbol and on its number of standing frames; 0 means that the
    // unit faces its target at once.
    testsupport::FigureBlueprints figures;
    // Drawn but without a figure in its rules: it faces at once, as one drawn by nothing.
    EXPECT_FLOAT_EQ(info().getTurnAngleStep(rules.unit(1)), 0.0f);
    rules.add<components::ModelDrawComponent>(1);
    rules.add<components::SymbolDrawComponent>(1);
    EXPECT_FLOAT_EQ(info().getTurnAngleStep(1), 0.0f);
    // Without timings every figure counts as one without facings.
    figures.give(rules.entities, 1, "{}");
    // About 30 degrees, the step for a model without facings. The same figure as a symbol gets
    // about 120 degrees below.
    EXPECT_FLOAT_EQ(info().getTurnAngleStep(1), 0.5235988f);
    figures.give(rules.entities, 1, R"({"symbol": true})");
    EXPECT_FLOAT_EQ(info().getTurnAngleStep(1), 2.0943952f);
    // The value -1 shows that the query writes the event time even when there are no timings to
    // ask.
    float eventTime = -1.0f;
    EXPECT_FLOAT_EQ(info().getAnimationDuration(1, logic::kAnimationShoot, eventTime), 0.0f);
    EXPECT_FLOAT_EQ(eventTime, 0.0f);

    StandingFrames standing;
    // The counts are chosen so that a wrong pick shows: child 11 with 24 frames gives 0.785, child
    // 12 with 6 would give 3.14, and the carried 21 with 8 would give 2.36 where 0 is expected.
    standing.frames = { { 2, 12 }, { 3, 6 }, { 11, 24 }, { 12, 6 }, { 21, 8 } };
    info().setAnimationTimings(&standing);
    const auto links = [&](uint32_t id, std::vector<std::pair<uint32_t, bool>> children) {
        auto& component = rules.add<components::ChildLinksComponent>(id);
        for (const auto& [child, permanent] : children) {
            components::ChildLink link;
            link.entity = child;
            link.permanent = permanent;
            component.links.push_back(link);
        }
    };
    const auto modelled = [&](uint32_t id) {
        rules.unit(id);
        figures.give(rules.entities, id, "{}");
        return id;
    };
    // Its own figure: 3 x 2pi / frames.
    modelled(2);
    modelled(3);
    modelled(4);
    // Without a figure of its own: the first attached child's; carried ones do not count.
    rules.unit(10);
    rules.unit(13);
    modelled(11);
    modelled(12);
    // Child 13 comes first but has no figure, so the search goes on to 11 and stops before 12.
    links(10, { { 13, true }, { 11, true }, { 12, true } });
    rules.unit(20);
    modelled(21);
    links(20, { { 21, false } });
    // Its own figure wins over a child's.
    links(2, { { 11, true } });
    struct Case {
        uint32_t entity;
        float step;
    };
    for (const Case& c : { Case { 1, 2.0943952f }, Case { 2, 1.5707964f }, Case { 3, 3.1415927f },
             Case { 4, 0.5235988f }, Case { 10, 0.7853982f }, Case { 20, 0.0f } })
        EXPECT_FLOAT_EQ(info().getTurnAngleStep(c.entity), c.step) << c.entity;
    // This compares exactly, where the loop above allows rounding. The order of the operations, 3
    // times the full circle and then the division, is therefore part of what is checked.
    EXPECT_EQ(info().getTurnAngleStep(2), 3.0f * 6.2831855f / 12.0f) << "the same bits on every machine";
    // The timings are a local object while the EntityInfo belongs to the fixture and lives on
    // after the test body, so the pointer has to be taken back.
    info().setAnimationTimings(nullptr);
}

// Loads the same scenario from two roots and compares the step of each drawn entity, since rules
// that depended on installed art could run differently from one machine to the next.
TEST(EntityInfo, TurnStepsOfTheSampleAreTheSameWithAndWithoutTheGeneratedArt)
{
    const auto steps = [](const std::string& root) {
        app::HeadlessSimulation sim(root);
        EXPECT_TRUE(sim.loadFile(root + "data/scenarios/crossroads/state.json",
            "data/scenarios/crossroads/state.json", true));
        std::map<uint32_t, float> out;
        for (const auto& [id, component] :
            sim.objects().entityManager.getComponents(components::ComponentType::ModelDraw))
            out[id] = sim.objects().entityInfo.getTurnAngleStep(id);
        return out;
    };
    testsupport::LogCapture log;
    const std::map<uint32_t, float> withArt = steps(testsupport::binaryDir().string() + "/");
    const std::map<uint32_t, float> withoutArt = steps(testsupport::sourceDir().string() + "/");
    // Two empty maps would be equal as well, so the comparison means something only if entities
    // were found.
    ASSERT_FALSE(withArt.empty());
    EXPECT_EQ(withArt, withoutArt);
    // The tank turrets' 24 standing frames turn them an eighth of a circle a second.
    size_t turrets = 0;
    // Adds 1 for each exact match. The expression has the same form as the 12-frame check above,
    // so the bits agree.
    for (const auto& [id, step] : withArt)
        turrets += step == 3.0f * 6.2831855f / 24.0f;
    EXPECT_GT(turrets, 0u);
}

TEST(EntityInfo, UnsubscribesWhenDestroyed)
{
    testsupport::RulesFixture rules;
    {
        // The queries live only within this block. Their destructor has to remove the
        // subscriptions before the events below are raised.
        testsupport::EntityQueries queries { rules, rules.graph.mod };
    }
    // A subscription left behind would reach the freed object here, which the
    // address sanitizer of the test build reports.
    rules.graph.eventManager.raise(scripting::EventArgsU(scripting::EventId::Morph, 3));
    rules.graph.eventManager.raise(scripting::EventArgsU(scripting::EventId::EntityRemoved, 3));
}

// With a morph cycle there is one entry per weapon component and form, taken from the blueprints.
// Without one the components of the living unit and its children are listed under its present
// formation.
TEST_F(EntityInfoTest, WeaponsByMorphStateFollowTheCycleElseTheUnitItself)
{
    const Blueprint* a = queries.blueprint("cycle-a");
    const Blueprint* b = queries.blueprint("cycle-b");
    const Blueprint* gun = queries.blueprint("cycle-gun");
    auto weaponsOf = [](const Blueprint* blueprint) {
        return static_cast<const components::RangedWeaponComponent*>(
            blueprint->getComponent(components::ComponentType::RangedWeapon));
    };
    morphing(1, "cycle-a");
    std::vector<logic::MorphStateWeapons> out;
    queries.combat.getRangedWeaponsByMorphState(1, out);
    // The second entry has the weapons of cycle-gun but names cycle-b as its blueprint: what a
    // form gets from another blueprint is still listed under that form.
    EXPECT_EQ(out,
        (std::vector<logic::MorphStateWeapons> { { NapoleonicFormation::Line, weaponsOf(a), 1, a },
            { NapoleonicFormation::OpenOrder, weaponsOf(gun), 1, b } }));

    // Without a cycle: the unit's own weapons and its attached children's.
    rules.unit(2);
    rules.add<components::NapoleonicDefenceComponent>(2).formation = NapoleonicFormation::Square;
    auto& own = rules.add<components::RangedWeaponComponent>(2);
    auto& links = rules.add<components::ChildLinksComponent>(2);
    components::ChildLink child;
    // The permanent flag is left at its default, which has to mean attached, or the child's
    // weapons would be missing below.
    child.entity = 3;
    links.links.push_back(child);
    rules.unit(3);
    auto& childWeapons = rules.add<components::RangedWeaponComponent>(3);
    out.clear();
    queries.combat.getRangedWeaponsByMorphState(2, out);
    // The blueprint is null here because the weapons come from entities 2 and 3 themselves, and
    // each entry names the entity that holds them.
    EXPECT_EQ(out,
        (std::vector<logic::MorphStateWeapons> { { NapoleonicFormation::Square, &own, 2, nullptr },
            { NapoleonicFormation::Square, &childWeapons, 3, nullptr } }));
}

TEST_F(EntityInfoTest, WhatAUnitCarriesIsToldApartFromWhatIsAttached)
{
    rules.unit(1);
    // Kept as a reference because the test later removes the carried child and sets the leader
    // through it.
    auto& links = rules.add<components::ChildLinksComponent>(1);
    for (auto [child, attached] : { std::pair { 2u, true }, std::pair { 3u, false } }) {
        components::ChildLink link;
        link.entity = child;
        link.permanent = attached;
        links.links.push_back(link);
        rules.unit(child);
        rules.add<components::ParentLinkComponent>(child).parent = 1;
        // Both children are leaders and artillery, so the answers can depend only on whether a
        // child is attached or carried.
        rules.add<components::QualityComponent>(child).leader = true;
        rules.add<components::NapoleonicDefenceComponent>(child).formation = NapoleonicFormation::Artillery;
    }
    EXPECT_TRUE(info().carriesLeader(1));
    EXPECT_TRUE(info().carriesArtillery(1));
    uint32_t carrier = 0;
    EXPECT_EQ(info().getCarrierTransporterSpec(3, carrier), nullptr);
    // The carrier is reported even though the spec is null, because unit 1 has nothing that
    // describes a transporter. A caller has to check the two separately.
    EXPECT_EQ(carrier, 1u);
    // The attached leader alone is no cargo.
    links.links.pop_back();
    EXPECT_FALSE(info().carriesLeader(1));
    EXPECT_FALSE(info().carriesArtillery(1));
    // The checks on the attached leader below rely on this setting of the sample mod.
    ASSERT_TRUE(rules.graph.mod.usesActionPoints());
    EXPECT_FALSE(info().hasAttachedLeader(1));
    // With action points in use the leader field of the links decides. Child 2 had its leader flag
    // all along, and that was not enough.
    links.leader = 2;
    EXPECT_TRUE(info().hasAttachedLeader(1));
}

TEST_F(EntityInfoTest, LimberedArtilleryIsAVehicleWhoseNextFormIsArtillery)
{
    morphing(1, "guns-artillery");
    // The present form is read from the defence component and the next one from the blueprint
    // named in the morphable component, so this unit is a vehicle that becomes artillery.
    rules.add<components::NapoleonicDefenceComponent>(1).formation = NapoleonicFormation::Vehicle;
    EXPECT_TRUE(info().isLimberedArtillery(1));
    // The unit is still a vehicle, but its next form is infantry in line, so it counts as an
    // ordinary vehicle.
    rules.entities.get<components::MorphableComponent>(1)->blueprint = t2d::utils::internString("line");
    EXPECT_FALSE(info().isLimberedArtillery(1));
    rules.entities.get<components::NapoleonicDefenceComponent>(1)->formation = NapoleonicFormation::Line;
    EXPECT_FALSE(info().isLimberedArtillery(1));
}
