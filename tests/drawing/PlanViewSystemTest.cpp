// The plan view over the sample's crossroads artillery: markers for future turns only,
// stacks stepping a tenth of a hex with the number on top, taps that select, cycle,
// move a turn's attack by a plan order or deselect, other entities, removal, and a
// turn planned twice.
#include "SymbolScene.h"

#include "components/BehaviourTreeComponent.h"
#include "components/PlanComponent.h"
#include "engine/Math.h"
#include "orders/PlanOrder.h"
#include "orders/PossibleOrders.h"
#include "staticmodel/Mod.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace
{

using drawing::PlanMarker;
using drawing::PlanViewSystem;
using engine::Vec2;
using symboltest::Entry;
using symboltest::PlanScene;
using symboltest::SymbolScene;

using symboltest::kArtillery;

// The present turn in these scenes is 5, so an entry for turn 5 or earlier gets no marker. An
// entry pairs a turn with an index into the scene's hexes, and entries that share an index form
// one stack whose latest turn lies on top.
TEST(PlanViewSystem, OnlyFutureTurnsGetMarkersNumberedOnTopOfEachStack)
{
    struct Case {
        const char* name;
        std::vector<Entry> entries;
        std::vector<int> shown;
        // The turns showing their number.
        std::set<int> numbered;
    };
    // In the first case turn 5 is dropped, which leaves 7 alone on A, so both 6 and 7 show a
    // number. In the second the entries arrive out of order as 8, 6, 7, yet 8 still ends on top
    // and is the only one numbered.
    const std::vector<Case> cases = {
        { "5 and 7 on A, 6 on B", { { 5, 0 }, { 7, 0 }, { 6, 1 } }, { 6, 7 }, { 6, 7 } },
        { "6, 7 and 8 on A", { { 8, 0 }, { 6, 0 }, { 7, 0 } }, { 6, 7, 8 }, { 8 } },
        { "only past and present turns", { { 3, 0 }, { 5, 1 } }, {}, {} },
    };
    for (const Case& c : cases) {
        // A scene of its own for each case, so that no marker or selection carries over from the
        // case before.
        PlanScene s;
        ASSERT_NE(s.player, nullptr);
        ASSERT_TRUE(s.player->canPlan()) << "the artillery takes plans";
        s.setPlan(c.entries);
        s.plans.showPlan(true, kArtillery);
        EXPECT_EQ(s.shownTurns(), c.shown) << c.name;
        for (const PlanMarker* marker : s.plans.getShownMarkers()) {
            const bool numbered = c.numbered.count(marker->getTurn()) != 0;
            EXPECT_EQ(marker->showsLabel(), numbered) << c.name << " turn " << marker->getTurn();
            // A covered marker still has a label holding its turn; it is merely invisible.
            // Bringing the marker to the top then needs only a change of visibility.
            ASSERT_NE(marker->getLabel(), nullptr);
            EXPECT_EQ(marker->getLabel()->isVisible(), numbered);
            EXPECT_EQ(marker->getLabel()->getString(), std::to_string(marker->getTurn()));
            ASSERT_NE(marker->getSprite(), nullptr) << "the marker picture is on the sheet";
        }
    }
}

TEST(PlanViewSystem, ATapOnTheSelectedHexCyclesItsStack)
{
    PlanScene s;
    ASSERT_NE(s.player, nullptr);
    s.setPlan({ { 6, 0 }, { 7, 0 }, { 8, 0 } });
    s.plans.showPlan(true, kArtillery);
    // Before any tap the stack is in turn order from the centre outwards: turn 6 at step 0, turn 7
    // at step 1 and turn 8 at step 2.
    for (int turn : { 6, 7, 8 }) {
        const PlanMarker* marker = s.plans.getMarker(turn);
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->getPosition(), s.expectedPlace(0, turn - 6)) << turn;
    }
    struct Case {
        int selected;
        // The turns from the hex centre outwards after the tap.
        std::vector<int> order;
        // Whether the selected turn may still be moved, seen by whether any hexes are highlighted.
        // With the present turn 5 and a lead of 2, turns 7 and 8 can be moved and turn 6 can't.
        bool editable;
    };
    // The first tap selects the latest turn; each further one cycles the stack and selects its top.
    for (const Case& c : { Case { 8, { 6, 7, 8 }, true }, Case { 7, { 8, 6, 7 }, true },
             Case { 6, { 7, 8, 6 }, false }, Case { 8, { 6, 7, 8 }, true } }) {
        // The first tap leaves the order 6, 7, 8 alone. The second puts 8 at the centre, giving 8,
        // 6, 7 with 7 selected; the third puts 7 there, giving 7, 8, 6; the fourth restores 6, 7,
        // 8, so a stack of three repeats after three further taps.
        EXPECT_TRUE(s.plans.handleTap(s.centre(0)));
        EXPECT_EQ(s.plans.getSelectedTurn(), c.selected);
        EXPECT_EQ(s.ring->getHex(), s.hexes[0]);
        for (size_t k = 0; k < c.order.size(); ++k) {
            const PlanMarker* marker = s.plans.getMarker(c.order[k]);
            ASSERT_NE(marker, nullptr);
            EXPECT_EQ(marker->getPosition(), s.expectedPlace(0, static_cast<int>(k))) << c.selected;
            // Only the outermost marker carries the number, so it has to pass from marker to
            // marker as the stack cycles.
            EXPECT_EQ(marker->showsLabel(), k + 1 == c.order.size()) << c.selected;
        }
        const std::set<int32_t>& free = s.highlights->getHighlightedHexes();
        EXPECT_EQ(free.empty(), !c.editable) << c.selected;
        EXPECT_EQ(free.count(s.hexes[0]), 0u) << "the turn's own hex is not offered";
    }
}

TEST(PlanViewSystem, ATurnTooCloseShowsTheRingOnlyAndATapElsewhereIssuesNothing)
{
    PlanScene s;
    ASSERT_NE(s.player, nullptr);
    // The test rests on this lead: from turn 5 the earliest turn that can be changed is 7, which
    // makes 6 too close. Another lead in the sample would void the checks below.
    ASSERT_EQ(s.plan().lead, 2);
    s.setPlan({ { 6, 0 } });
    s.plans.showPlan(true, kArtillery);
    ASSERT_TRUE(s.plans.handleTap(s.centre(0)));
    EXPECT_EQ(s.plans.getSelectedTurn(), 6);
    EXPECT_TRUE(s.ring->isShown());
    EXPECT_TRUE(s.highlights->getHighlightedHexes().empty());
    // The tap counts as handled although no order comes of it: it ends the selection and takes the
    // ring away.
    EXPECT_TRUE(s.plans.handleTap(s.centre(2)));
    EXPECT_EQ(s.sim.entityManager.get<components::BehaviourTreeComponent>(kArtillery)->order, nullptr);
    EXPECT_EQ(s.plans.getSelectedTurn(), PlanViewSystem::kNoTurn);
    EXPECT_FALSE(s.ring->isShown());
    // A tap off the map is not the plan view's.
    EXPECT_FALSE(s.plans.handleTap(Vec2(-50.0f, -50.0f)));
}

TEST(PlanViewSystem, ATapElsewhereIssuesAPlanOrderAndThePlanEventMovesTheMarker)
{
    PlanScene s;
    ASSERT_NE(s.player, nullptr);
    s.setPlan({ { 8, 0 } });
    s.plans.showPlan(true, kArtillery);
    ASSERT_TRUE(s.plans.handleTap(s.centre(0)));
    ASSERT_EQ(s.plans.getSelectedTurn(), 8);
    EXPECT_TRUE(s.plans.handleTap(s.centre(2)));
    // The order is read before any update, while it still waits on the behaviour tree. The cast
    // gives null both for no order and for an order of another kind, so one check covers both.
    const auto* tree = s.sim.entityManager.get<components::BehaviourTreeComponent>(kArtillery);
    const auto* order = dynamic_cast<const orders::PlanOrder*>(tree->order.get());
    ASSERT_NE(order, nullptr) << "the tap handed a plan order on";
    EXPECT_EQ(order->entity(), kArtillery);
    EXPECT_EQ(order->getTurn(), 8);
    EXPECT_EQ(order->getHex(), s.hexes[2]);
    // Carrying out the order takes some steps of the simulation, so up to ten are run, stopping as
    // soon as the plan's only entry has the new hex. The assertion after the loop tells a finished
    // order from a loop that ran out.
    for (int i = 0; i < 10 && s.plan().entries[0].hex != s.hexes[2]; ++i)
        s.sim.systemManager.update(false, 1.0f / 6.0f);
    ASSERT_EQ(s.plan().entries[0].hex, s.hexes[2]) << "the order was carried out";
    const PlanMarker* marker = s.plans.getMarker(8);
    ASSERT_NE(marker, nullptr);
    // Turn 8 is alone on its new hex, so its marker sits at step 0, the centre.
    EXPECT_EQ(marker->getPosition(), s.expectedPlace(2, 0));
    EXPECT_EQ(s.plans.getSelectedTurn(), PlanViewSystem::kNoTurn) << "a new plan drops the selection";
}

TEST(PlanViewSystem, AnotherEntityReplacesTheMarkersAndRemovalHidesThem)
{
    PlanScene s;
    ASSERT_NE(s.player, nullptr);
    s.setPlan({ { 6, 0 }, { 7, 1 } });
    // A second entity with a plan of its own. Its plan component is added before setPlan fills it,
    // and its turn 9 can't be confused with the artillery's 6 and 7.
    const uint32_t other = s.add(201, 0, s.centre(2));
    s.sim.entityManager.addComponent(std::make_unique<components::PlanComponent>(), other);
    s.setPlan({ { 9, 2 } }, other);

    s.plans.showPlan(true, kArtillery);
    EXPECT_EQ(s.shownTurns(), (std::vector<int> { 6, 7 }));
    s.plans.showPlan(true, other);
    EXPECT_EQ(s.shownTurns(), (std::vector<int> { 9 }));
    // Kept to compare by address: asking again for the entity already shown must leave this very
    // marker in place.
    const PlanMarker* marker = s.plans.getMarker(9);
    s.plans.showPlan(true, other);
    EXPECT_EQ(s.plans.getMarker(9), marker) << "the same entity again changes nothing";
    EXPECT_EQ(s.shownTurns(), (std::vector<int> { 9 }));
    // The view is told of the removal directly, while the entity is still in the entity manager,
    // so the markers must go on this call alone.
    s.plans.entityRemoved(other);
    EXPECT_TRUE(s.shownTurns().empty());
    EXPECT_FALSE(s.plans.isShown());
    EXPECT_EQ(s.plans.getShownEntity(), PlanViewSystem::kNoEntity);
}

TEST(PlanViewSystem, ATurnPlannedTwiceWarnsAndClearingHidesBothMarkers)
{
    PlanScene s;
    ASSERT_NE(s.player, nullptr);
    s.setPlan({ { 7, 0 }, { 7, 1 } });
    // The capture has to exist before showPlan, which is where the warning is logged. The expected
    // text spells out the artillery's id, 17, and so depends on that constant.
    testsupport::LogCapture log;
    s.plans.showPlan(true, kArtillery);
    EXPECT_TRUE(log.contains("Entity 17 has more than one planned action on turn 7"));
    // Both entries get a marker although they share a turn. A view that kept track of markers by
    // turn alone would lose one of the two, and hiding the plan would leave it on the map.
    EXPECT_EQ(s.shownTurns(), (std::vector<int> { 7, 7 }));
    s.plans.showPlan(false, kArtillery);
    EXPECT_TRUE(s.shownTurns().empty()) << "neither marker stays on the map";
    // Shown again, the markers come back from the free list.
    s.plans.showPlan(true, kArtillery);
    EXPECT_EQ(s.shownTurns(), (std::vector<int> { 7, 7 }));
}

} // namespace
