// The morph node: which blueprint a unit turns into, what it keeps, how its
// figures follow, the pre-morph record and its restore, and the morale of
// disrupted units that try to change form.
#include "behaviours/EndOfTurnRules.h"
#include "behaviours/FormationFixture.h"
#include "components/HitPointsComponent.h"
#include "components/MorphableComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "orders/MorphOrder.h"
#include "orders/MoveOrder.h"
#include "orders/PossibleMorphs.h"
#include "staticmodel/TerrainTypes.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace
{

using behaviours::NodeStatus;
using components::MorphTo;
using components::NapoleonicFormation;
using scripting::EventId;
using testbehaviours::FormationBench;

constexpr uint32_t kUnitMorphAction = 10;

NapoleonicFormation formationOfMorphAction(FormationBench& bench, uint32_t id)
{
    // The unit must have a Napoleonic defence component; the pointer is used without a check.
    return bench.entities.get<components::NapoleonicDefenceComponent>(id)->formation;
}

// A hex with a stream on one side: only open order and unformed troops may stand in it.
std::map<int, testsupport::HexExtras> streamAt(int hex)
{
    testsupport::HexExtras extras;
    // One side is enough to restrict the whole hex. The terrain type is stored as a plain int
    // under the number of the side.
    extras.sides.emplace(0, static_cast<int>(staticmodel::HexSideTerrainType::Stream));
    return { { hex, extras } };
}

TEST(MorphAction, LineToColumnAndBackRestoresTheRecordedStateWhereTheUnitNowStands)
{
    FormationBench bench;
    const uint32_t unit = bench.spawnUnit("infantry-line", kUnitMorphAction, 0, bench.hex(2, 2));
    // The strength of 5 and the fired weapon are set before the first morph so that they go into
    // the record. Later they are changed to 3 and not fired, which lets the restore be told apart
    // from a plain carry-over.
    bench.entities.get<components::HitPointsComponent>(unit)->current = 5;
    bench.entities.get<components::RangedWeaponComponent>(unit)->links[0].fired = true;
    bench.tree(unit).order = std::make_shared<orders::MorphOrder>(unit);

    // The standard chain runs line, column, square, open order and back to line, so four standard
    // morphs bring the unit round.
    ASSERT_EQ(bench.morph(unit, MorphTo::Standard), NodeStatus::Succeeded);
    EXPECT_EQ(bench.blueprintOf(unit), "infantry-column");
    EXPECT_EQ(bench.tree(unit).order, nullptr);
    // The record holds the unit and the blueprint it had before the morph, not the one it has now.
    EXPECT_EQ(bench.graph.replaySystem.getLastMorphEntity(), unit);
    ASSERT_NE(bench.graph.replaySystem.getLastMorphBlueprint(), nullptr);
    EXPECT_EQ(bench.graph.replaySystem.getLastMorphBlueprint()->getName(), "infantry-line");
    // The strength and the fired weapon come along.
    EXPECT_EQ(bench.entities.get<components::HitPointsComponent>(unit)->current, 5);
    EXPECT_TRUE(bench.entities.get<components::RangedWeaponComponent>(unit)->links[0].fired);

    // Changes after the record: a loss, a new place and facing, weapons reloaded.
    bench.entities.get<components::HitPointsComponent>(unit)->current = 3;
    bench.entities.get<components::RangedWeaponComponent>(unit)->links[0].fired = false;
    bench.place(unit, bench.hex(3, 2));
    auto* facing = bench.entities.get<components::FacingComponent>(unit);
    facing->x = 0.0f;
    facing->y = 1.0f;
    // The coordinates are copied out as numbers, so the later check compares with the place before
    // the restore and not with whatever the component holds by then.
    const auto* before = bench.entities.get<components::PositionComponent>(unit);
    const float x = before->x;
    const float y = before->y;

    // Further standard morphs keep the first record; the chain back to line ends in a restore.
    for (const char* expected : { "infantry-square", "infantry-open-order" }) {
        // Each further morph leaves the recorded blueprint at line. If it were replaced at every
        // step, the return to line would bring back the state of the open order.
        ASSERT_EQ(bench.morph(unit, MorphTo::Standard), NodeStatus::Succeeded) << expected;
        EXPECT_EQ(bench.blueprintOf(unit), expected);
        EXPECT_EQ(bench.graph.replaySystem.getLastMorphBlueprint()->getName(), "infantry-line");
    }
    ASSERT_EQ(bench.morph(unit, MorphTo::Standard), NodeStatus::Succeeded);
    EXPECT_EQ(bench.blueprintOf(unit), "infantry-line");
    EXPECT_EQ(formationOfMorphAction(bench, unit), NapoleonicFormation::Line);
    // The strength goes from 3 back to the recorded 5, and the weapon counts as fired again.
    // Undoing a morph in this way also undoes what happened to these two values since.
    EXPECT_EQ(bench.entities.get<components::HitPointsComponent>(unit)->current, 5);
    EXPECT_TRUE(bench.entities.get<components::RangedWeaponComponent>(unit)->links[0].fired);
    const auto* after = bench.entities.get<components::PositionComponent>(unit);
    // Place and facing are the exceptions: they keep the values from after the record, hex (3, 2)
    // and a facing y of 1, not those from hex (2, 2).
    EXPECT_EQ(after->x, x);
    EXPECT_EQ(after->y, y);
    EXPECT_EQ(bench.entities.get<components::FacingComponent>(unit)->y, 1.0f);
    // The restore uses the record up, so the next morph can start a new one.
    EXPECT_EQ(bench.graph.replaySystem.getLastMorphEntity(), state::kNoEntity);
    // Three figures again, each linked back to the unit.
    const std::vector<uint32_t> figures = bench.figures(unit);
    // The count went from 3 to fewer in the column and more in the square on the way, and the line
    // needs exactly three again.
    ASSERT_EQ(figures.size(), 3u);
    for (uint32_t figure : figures) {
        ASSERT_TRUE(bench.entities.exists(figure));
        EXPECT_EQ(bench.entities.get<components::ParentLinkComponent>(figure)->parent, unit);
    }
}

TEST(MorphAction, AnOrderToAnotherUnitForgetsThePreMorphRecord)
{
    FormationBench bench;
    const uint32_t unit = bench.spawnUnit("infantry-line", kUnitMorphAction, 0, bench.hex(2, 2));
    const uint32_t other = bench.spawnUnit("infantry-line", kUnitMorphAction + 10, 0, bench.hex(5, 5));
    ASSERT_EQ(bench.morph(unit, MorphTo::Standard), NodeStatus::Succeeded);
    // Another order to the same unit keeps the record, so the unit can still go back. An order to
    // a different unit clears both the entity and the stored components.
    bench.graph.replaySystem.recordOrder(orders::MorphOrder(unit), 0, false);
    EXPECT_EQ(bench.graph.replaySystem.getLastMorphEntity(), unit);
    bench.graph.replaySystem.recordOrder(orders::MorphOrder(other), 0, false);
    EXPECT_EQ(bench.graph.replaySystem.getLastMorphEntity(), state::kNoEntity);
    EXPECT_TRUE(bench.graph.replaySystem.getLastMorphComponents().empty());
}

TEST(MorphAction, ALockedUnitNeverMorphsAndItsOrderIsDropped)
{
    // The named target forms are tried as well as the standard chain, since a lock has to hold for
    // each of them.
    for (MorphTo kind : { MorphTo::Standard, MorphTo::Column, MorphTo::Square, MorphTo::Unformed }) {
        FormationBench bench;
        const uint32_t unit = bench.spawnUnit("infantry-line-locked", kUnitMorphAction, 0, bench.hex(2, 2));
        bench.tree(unit).order = std::make_shared<orders::MorphOrder>(unit);
        bench.listen({ EventId::Morph, EventId::FormationChanged });
        // Refused before anything changes: no event is heard and the blueprint stays, but the
        // order is still taken out of the tree.
        EXPECT_EQ(bench.morph(unit, kind), NodeStatus::Failed) << static_cast<int>(kind);
        EXPECT_EQ(bench.blueprintOf(unit), "infantry-line-locked");
        EXPECT_EQ(bench.tree(unit).order, nullptr);
        EXPECT_TRUE(bench.heard.empty());
    }
}

TEST(MorphAction, DisruptedArtilleryFailsButRecoversItsPoint)
{
    // Guns in battery, and limbered guns whose next form is in battery.
    for (const char* guns : { "field-guns", "field-guns-limbered" }) {
        FormationBench bench;
        const uint32_t unit = bench.spawnUnit(guns, kUnitMorphAction, 0, bench.hex(2, 2));
        // No points left out of one, which makes the guns disrupted.
        bench.morale(unit, 0, 1);
        bench.tree(unit).order = std::make_shared<orders::MorphOrder>(unit);
        bench.listen({ EventId::Morph, EventId::ChangeMorale });
        // The morph fails, but the attempt isn't wasted: the point goes from 0 to 1 and the guns
        // are marked as rallied. ChangeMorale without Morph shows that only the morale was
        // touched.
        EXPECT_EQ(bench.morph(unit, MorphTo::Standard), NodeStatus::Failed) << guns;
        EXPECT_EQ(bench.blueprintOf(unit), guns);
        const auto* morale = bench.entities.get<components::MoralePointsComponent>(unit);
        EXPECT_EQ(morale->current, 1u) << guns;
        EXPECT_TRUE(morale->rallied) << guns;
        EXPECT_EQ(bench.heard, std::vector<std::string> { "ChangeMorale" }) << guns;
        EXPECT_EQ(bench.tree(unit).order, nullptr);
    }
}

TEST(MorphAction, AnUnformedDisruptedUnitThatFormsUpRecovers)
{
    FormationBench bench;
    const uint32_t unit = bench.spawnUnit("infantry-unformed", kUnitMorphAction, 0, bench.hex(2, 2));
    // The flag is set beforehand so that finding it cleared at the end proves that the morph
    // resets it. This is the opposite of the artillery, which ends up marked.
    bench.morale(unit, 0, 1).rallied = true;
    bench.listen({ EventId::Morph, EventId::FormationChanged, EventId::ChangeMorale });
    ASSERT_EQ(bench.morph(unit, MorphTo::Line), NodeStatus::Succeeded);
    EXPECT_EQ(formationOfMorphAction(bench, unit), NapoleonicFormation::Line);
    // The order matters: the form changes first and the morale is restored after it, so a listener
    // to ChangeMorale finds the unit already in line.
    EXPECT_EQ(bench.heard, (std::vector<std::string> { "Morph", "FormationChanged", "ChangeMorale" }));
    const auto* morale = bench.entities.get<components::MoralePointsComponent>(unit);
    EXPECT_EQ(morale->current, 1u);
    EXPECT_FALSE(morale->rallied);
}

TEST(MorphAction, ALinkThatIsNotTakenByChoiceIsTakenOnlyWhereTheHexForbidsOtherForms)
{
    struct Case {
        bool stream;
        const char* expected;
    };
    for (const Case& c : { Case { false, "infantry-line" }, Case { true, "infantry-unformed" } }) {
        // The stream must be in hex 26, where the unit is spawned, or the second case would be the
        // same as the first.
        FormationBench bench(c.stream ? streamAt(26) : std::map<int, testsupport::HexExtras> {});
        const uint32_t unit = bench.spawnUnit("infantry-open-order", kUnitMorphAction, 0, 26);
        // This is an in-out argument. It starts as Mount, so that Formation at the end shows that
        // the call wrote it.
        components::MorphType type = components::MorphType::Mount;
        // Only chooses a blueprint and leaves the unit as it is. On open ground the unformed link
        // is passed over and the line is chosen. By the stream the line may not stand, so the
        // unformed one is taken after all.
        const components::Blueprint* chosen
            = orders::chooseMorphOrderBlueprint(unit, bench.entities, bench.graph.entityInfo,
                bench.graph.moveInfo, bench.graph.positionInfo, bench.graph.blueprintManager, type);
        ASSERT_NE(chosen, nullptr) << c.stream;
        EXPECT_EQ(chosen->getName(), c.expected);
        EXPECT_EQ(type, components::MorphType::Formation);
    }
}

TEST(MorphAction, FiguresKeepTheirIdsSurplusOnesGoMissingOnesAreSpawned)
{
    FormationBench bench;
    const uint32_t unit = bench.spawnUnit("infantry-line", kUnitMorphAction, 0, bench.hex(2, 2));
    const std::vector<uint32_t> line = bench.figures(unit);
    ASSERT_EQ(line.size(), 3u);
    // The checks below address figures by index, so the ids have to rise from left to right in the
    // list: 0 is the left figure, 1 the front one and 2 the right one.
    ASSERT_TRUE(std::is_sorted(line.begin(), line.end()));

    ASSERT_EQ(bench.morph(unit, MorphTo::Column), NodeStatus::Succeeded);
    // The front figure goes nearest the centre, the left one behind it (the first of
    // two at equal distance), the right one is one too many.
    EXPECT_EQ(bench.figures(unit), (std::vector<uint32_t> { line[1], line[0] }));
    EXPECT_FALSE(bench.entities.exists(line[2]));

    ASSERT_EQ(bench.morph(unit, MorphTo::Square), NodeStatus::Succeeded);
    const std::vector<uint32_t> square = bench.figures(unit);
    ASSERT_EQ(square.size(), 4u);
    // Counts the square's figures that were already in the column. Of four, two are kept and two
    // are newly spawned, and the new ones must point to the unit as well.
    size_t kept = 0;
    for (uint32_t figure : square) {
        ASSERT_TRUE(bench.entities.exists(figure));
        EXPECT_EQ(bench.entities.get<components::ParentLinkComponent>(figure)->parent, unit);
        kept += figure == line[0] || figure == line[1];
    }
    EXPECT_EQ(kept, 2u);
}

TEST(MorphAction, AScriptingMorphMovesToTheVariantThatSeatsItsRiders)
{
    struct Case {
        const char* target;
        bool gun;
        const char* expected;
    };
    // The unit starts with seats for a leader and a gun, but only the riders really present count.
    // With the general alone, the target line becomes the leader variant; with a gun as well, it
    // becomes the one that seats both.
    for (const Case& c : { Case { "infantry-line", false, "infantry-line-leader" },
             Case { "infantry-line", true, "infantry-line-leader-artillery" },
             // No column variant with a seat: the blueprint stays, with a warning.
             Case { "infantry-column", false, "infantry-column" } }) {
        FormationBench bench;
        const uint32_t unit = bench.spawnUnit("infantry-line-leader-artillery", kUnitMorphAction, 0, bench.hex(2, 2));
        const uint32_t general = bench.spawnUnit("general", kUnitMorphAction + 1, 0, bench.hex(2, 2));
        bench.seat(unit, general);
        if (c.gun)
            bench.seat(unit, bench.spawnUnit("field-guns", kUnitMorphAction + 2, 0, bench.hex(2, 2)));
        const behaviours::MorphAction node = bench.morphNode(MorphTo::Scripting);
        // Called by itself, without a morph, so what is tested is the choice of blueprint and not
        // the change of the unit.
        const components::Blueprint* adapted = node.adaptScriptingBlueprint(
            bench.context(), unit, bench.graph.blueprintManager.get(c.target, true));
        ASSERT_NE(adapted, nullptr) << c.target;
        EXPECT_EQ(adapted->getName(), c.expected) << c.target << " " << c.gun;
    }
}

TEST(MorphAction, TheScriptCommandMorphsAtOnceWithoutARecord)
{
    FormationBench bench;
    const uint32_t unit = bench.spawnUnit("infantry-line", kUnitMorphAction, 0, bench.hex(2, 2));
    bench.listen({ EventId::Morph, EventId::FormationChanged });
    // Goes straight from line to square, skipping the column that the standard chain would pass
    // through.
    EXPECT_TRUE(bench.graph.behaviourTreeSystem.morphEntity(unit, "infantry-square"));
    EXPECT_EQ(bench.blueprintOf(unit), "infantry-square");
    // FormationChanged was listened for too but isn't sent: a scripted morph reports only Morph.
    EXPECT_EQ(bench.heard, std::vector<std::string> { "Morph" });
    EXPECT_EQ(bench.graph.replaySystem.getLastMorphEntity(), state::kNoEntity);
    // The morph is entered among the types done as Scripting, though it leaves no record to go
    // back to.
    EXPECT_TRUE(bench.entities.get<components::MorphableComponent>(unit)->morphTypesDone.count(
        components::MorphType::Scripting));
    // An unknown blueprint name is answered with false.
    EXPECT_FALSE(bench.graph.behaviourTreeSystem.morphEntity(unit, "no-such-blueprint"));
}

TEST(MorphAction, ALeaderWithoutAChainSucceedsOnlyForAMoveOrder)
{
    struct Case {
        bool move;
        NodeStatus expected;
    };
    for (const Case& c : { Case { true, NodeStatus::Succeeded }, Case { false, NodeStatus::Failed } }) {
        FormationBench bench;
        const uint32_t general = bench.spawnUnit("general", kUnitMorphAction, 0, bench.hex(2, 2));
        if (c.move)
            bench.tree(general).order = std::make_shared<orders::MoveOrder>(general, bench.hex(3, 2));
        else
            bench.tree(general).order = std::make_shared<orders::MorphOrder>(general);
        // The general has no form to change into, so the result hangs on the order. With a move
        // order the node succeeds, which lets the move go on; with a morph order there is nothing
        // to carry out, and it fails.
        EXPECT_EQ(bench.morph(general, MorphTo::Standard), c.expected);
        EXPECT_EQ(bench.blueprintOf(general), "general");
    }
}

// The end-of-turn morale rule re-forms units while it walks them; a listener
// that destroys the next unit in the walk must not trip it up.
TEST(MorphAction, UnitsReformWhileTheEndOfTurnRuleWalksThem)
{
    FormationBench bench;
    std::vector<uint32_t> units;
    // Gives the ids 10, 20, 30 and 40, each unit in a hex of its own, so that none of them shares
    // a hex with another.
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t unit
            = bench.spawnUnit("infantry-unformed", kUnitMorphAction + 10 * i, 0, bench.hex(1 + 2 * i, 3));
        bench.morale(unit, 0, 1);
        units.push_back(unit);
    }
    // The handler runs in the middle of the walk, while unit 10 is changing form, and removes unit
    // 20 before its turn comes.
    bench.graph.eventManager.subscribe(EventId::Morph, &bench, [&bench, &units](unsigned entity) {
        if (entity == units[0] && bench.entities.exists(units[1]))
            bench.entities.destroyEntity(units[1], state::RemovalReason::Destroyed);
    });
    behaviours::EndOfTurnRules rules(bench.context(), bench.graph.die, bench.graph.gameLog, bench.graph.mod);
    // The rules are given only the address of this node, so it has to stay alive until resetTurn
    // has returned.
    const behaviours::MorphAction line = bench.morphNode(MorphTo::Line);
    rules.setLineMorph(&line);
    rules.resetTurn(0);
    // The handler refers to local variables of this test, so it is taken off as soon as the walk
    // is over.
    bench.graph.eventManager.unsubscribe(EventId::Morph, &bench);

    EXPECT_FALSE(bench.entities.exists(units[1]));
    // Units 30 and 40 come after the gap left by 20. Their change to line, the morale going from 0
    // to 1 and the three figures show that the walk neither stopped nor skipped them.
    for (uint32_t unit : { units[0], units[2], units[3] }) {
        EXPECT_EQ(bench.blueprintOf(unit), "infantry-line") << unit;
        EXPECT_EQ(bench.entities.get<components::MoralePointsComponent>(unit)->current, 1u) << unit;
        EXPECT_EQ(bench.figures(unit).size(), 3u);
    }
}

} // namespace
