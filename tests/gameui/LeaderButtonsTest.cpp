// The leader's merge and select buttons on crossroads with the Napoleonic test mod's HUD: what
// a leader, a plain unit and artillery are offered in their hex, the unit "selectLeader" moves
// the selection to, the merge mode, the moves it offers and when it falls back, and an enemy's
// depleted artillery.
#include "gameui/LeaderButtons.h"
#include "engine/ui/Button.h"
#include "logic/PositionInfo.h"
#include "orders/MoveOrder.h"
#include "orders/PossibleOrder.h"
#include "staticmodel/Mod.h"
#include "support/LogCapture.h"
#include "support/NapoleonicStackBed.h"
#include "support/ScriptedOrders.h"

#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <set>

namespace
{

std::string leaderNormal(engine::ui::Button* button)
{
    return button->getRendererNormal().getName();
}

class LeaderButtons : public testsupport::NapoleonicStackBed
{
protected:
    gameui::LeaderButtons& buttons()
    {
        gameui::LeaderButtons* made = ui().getLeaderButtons();
        EXPECT_NE(made, nullptr);
        return *made;
    }
    engine::ui::Button& merge() { return *buttons().getMergeButton(); }
    engine::ui::Button& selectButton() { return *buttons().getSelectButton(); }
    // The units in the first one's hex.
    std::vector<uint32_t> hexOf(uint32_t unit)
    {
        // The list is filtered by a mask of Allegiance and Selectable, so the tests count units
        // and not whatever else may stand in the hex.
        std::vector<uint32_t> out;
        h->sim.positionInfo.getEntitiesInHexIndex(h->sim.positionInfo.getHexIndex(unit),
            components::componentMask(
                components::ComponentType::Allegiance, components::ComponentType::Selectable),
            out);
        return out;
    }
};

} // namespace

TEST_F(LeaderButtons, ALeaderAloneOffersTheMergeOnly)
{
    // The helpers merge() and selectButton() dereference these pointers, so the test stops here if
    // the HUD lacks either button.
    ASSERT_NE(buttons().getMergeButton(), nullptr);
    ASSERT_NE(buttons().getSelectButton(), nullptr);
    leader(kUnitA);
    // The leader has to be alone in its hex, or a neighbour could give the select button something
    // to offer and spoil the last check of this block.
    ASSERT_EQ(hexOf(kUnitA), (std::vector<uint32_t> { kUnitA }));
    select(kUnitA);
    EXPECT_TRUE(merge().isVisible());
    EXPECT_EQ(leaderNormal(&merge()), "core-ingame/button-formation-merge-general.png");
    EXPECT_EQ(buttons().getOfferedMerge(), gameui::LeaderButtons::kLeaderMerge);
    EXPECT_FALSE(selectButton().isVisible());
    // A plain unit alone: nothing.
    select(kUnitB);
    EXPECT_FALSE(merge().isVisible());
    EXPECT_FALSE(selectButton().isVisible());
}

TEST_F(LeaderButtons, ThePictureOfTheSelectButtonNamesWhereItGoes)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        uint32_t selection;
        const char* shown; // null: hidden
    };
    // The expected picture follows the kind of the selected unit: the same leader and infantry
    // give the unit picture when B is selected and the general picture when A is.
    const Case cases[] = {
        { "a unit with its leader", [this] { infantry(kUnitB); }, kUnitB,
            "core-ingame/button-formation-select-unit.png" },
        { "artillery with its leader", [this] { artillery(kUnitB); }, kUnitB,
            "core-ingame/button-formation-select-artillery.png" },
        { "the leader with a unit", [this] { infantry(kUnitB); }, kUnitA,
            "core-ingame/button-formation-select-general.png" },
        { "a unit with an enemy leader",
            [this] {
                infantry(kUnitB);
                // Both units still share the hex; only the leader's side changes, which shows that
                // sharing a hex is not enough for the button to appear.
                entities().get<components::AllegianceComponent>(kUnitA)->side = 1;
            },
            kUnitB, nullptr },
    };
    for (const Case& c : cases) {
        SetUp();
        leader(kUnitA);
        c.arrange();
        gather({ kUnitA, kUnitB });
        select(c.selection);
        EXPECT_EQ(selectButton().isVisible(), c.shown != nullptr) << c.what;
        // A hidden button has no expected picture, so the null is never compared with a name.
        if (c.shown) {
            EXPECT_EQ(leaderNormal(&selectButton()), c.shown) << c.what;
        }
        TearDown();
    }
}

TEST_F(LeaderButtons, SelectLeaderMovesToTheUnitThatFits)
{
    // The four rows fix the choice within one hex. From leader A the artillery C wins over B and
    // D; without artillery the last plain unit, D, is taken. From artillery C the first plain
    // unit, B, is taken and not the leader, and from plain D the leader A.
    struct Case {
        const char* what;
        bool withArtillery;
        uint32_t from;
        uint32_t to;
    };
    // Hex order is ascending ids: the leader A, then B, C, D.
    for (const Case& c : {
             Case { "the leader to its artillery", true, kUnitA, kUnitC },
             Case { "the leader to the last plain unit", false, kUnitA, kUnitD },
             Case { "artillery to the first plain unit", true, kUnitC, kUnitB },
             Case { "a plain unit to its leader", true, kUnitD, kUnitA },
         }) {
        SetUp();
        leader(kUnitA);
        infantry(kUnitB);
        infantry(kUnitD);
        if (c.withArtillery)
            artillery(kUnitC);
        else
            infantry(kUnitC);
        gather({ kUnitA, kUnitB, kUnitC, kUnitD });
        // All four must be in one hex, otherwise "first" and "last" could come out right merely
        // because a candidate is absent.
        ASSERT_EQ(hexOf(kUnitA).size(), 4u) << c.what;
        select(c.from);
        ASSERT_TRUE(run("selectLeader();"));
        // The selected id is signed because -1 stands for no selection, hence the cast of the
        // expected unit.
        EXPECT_EQ(selected(), static_cast<int32_t>(c.to)) << c.what;
        TearDown();
    }
}

TEST_F(LeaderButtons, TheMergeModeFallsBackWhenTheOfferChanges)
{
    leader(kUnitA);
    select(kUnitA);
    // The command is a toggle: the first run enters the offered mode and the second leaves it,
    // with the leader still selected after the first.
    ASSERT_TRUE(run("mergeLeader();"));
    EXPECT_EQ(buttons().getMergeMode(), gameui::LeaderButtons::kLeaderMerge);
    EXPECT_EQ(selected(), static_cast<int32_t>(kUnitA)) << "selected again";
    ASSERT_TRUE(run("mergeLeader();"));
    EXPECT_EQ(buttons().getMergeMode(), gameui::LeaderButtons::kNoMerge);
    // The mode is switched on a third time so that the next selection has something to end.
    ASSERT_TRUE(run("mergeLeader();"));
    // Another selection without that offer ends the mode.
    select(kUnitB);
    EXPECT_EQ(buttons().getMergeMode(), gameui::LeaderButtons::kNoMerge);
    // Without a selection the commands do nothing.
    ui().selectEntity(-1, false, false);
    // Both commands still run successfully without a selection; they leave the mode at kNoMerge
    // and the selection at -1.
    for (const char* command : { "mergeLeader();", "selectLeader();" }) {
        ASSERT_TRUE(run(command));
        EXPECT_EQ(buttons().getMergeMode(), gameui::LeaderButtons::kNoMerge) << command;
        EXPECT_EQ(selected(), -1) << command;
    }
}

TEST_F(LeaderButtons, OnlyOwnDepletedArtilleryIsOfferedThePermanentMerge)
{
    // Both guns get the same single hit point, so the weakness cannot explain why one is offered
    // the merge and the other is not.
    for (uint32_t unit : { kUnitB, kEnemy }) {
        artillery(unit);
        entities().get<components::HitPointsComponent>(unit)->current = 1;
    }
    select(kUnitB);
    EXPECT_TRUE(merge().isVisible());
    EXPECT_EQ(leaderNormal(&merge()), "core-ingame/button-formation-merge-artillery.png");
    EXPECT_EQ(buttons().getOfferedMerge(), gameui::LeaderButtons::kPermanentMerge);
    ASSERT_TRUE(run("mergeLeader();"));
    EXPECT_EQ(buttons().getMergeMode(), gameui::LeaderButtons::kPermanentMerge);
    // The enemy's gun, as weak, offers nothing and ends the mode.
    select(kEnemy);
    EXPECT_FALSE(merge().isVisible());
    EXPECT_EQ(buttons().getOfferedMerge(), gameui::LeaderButtons::kNoMerge);
    EXPECT_EQ(buttons().getMergeMode(), gameui::LeaderButtons::kNoMerge);
    // Running the command while nothing is offered must not bring back the permanent mode that was
    // active for the unit before.
    ASSERT_TRUE(run("mergeLeader();"));
    EXPECT_EQ(buttons().getMergeMode(), gameui::LeaderButtons::kNoMerge);
    // Depleted infantry and cavalry have pictures of their own.
    infantry(kUnitD);
    entities().get<components::HitPointsComponent>(kUnitD)->current = 1;
    select(kUnitD);
    EXPECT_EQ(leaderNormal(&merge()), "core-ingame/button-formation-merge-infantry.png");
    // Only the troop type changes and the hit points stay at 1. The unit is then selected again so
    // that the buttons are worked out from the new type.
    defence(kUnitD).troopType = staticmodel::NapoleonicTroopType::Lancers;
    select(kUnitD);
    EXPECT_EQ(leaderNormal(&merge()), "core-ingame/button-formation-merge-cavalry.png");
}

TEST_F(LeaderButtons, TheMergeModeOffersOnlyItsOwnMoves)
{
    // Kind 0 is the plain move, offered while no merge mode is on; the other three are the values
    // the merge mode takes.
    constexpr uint32_t kinds[] = { 0, gameui::LeaderButtons::kLeaderMerge,
        gameui::LeaderButtons::kArtilleryMerge, gameui::LeaderButtons::kPermanentMerge };
    // Collects the distinct kinds of move now filed by hex. The order type is tested before the
    // cast, since only a move offer has a moveKind, and the set drops repeats, so the unit's
    // ordinary moves of kind 0 do not disturb the comparison.
    const auto kindsFiled = [this] {
        std::set<uint32_t> filed;
        for (const auto& [hex, possible] : ui().getOrdersByHex())
            if (possible->order->type() == orders::OrderType::Move)
                filed.insert(static_cast<const orders::PossibleMove&>(*possible).moveKind);
        return filed;
    };
    // The leader merge of the action-point variant is offered whatever the mode.
    const bool actionPoints = h->sim.mod.usesActionPoints();
    // Takes the set by value and returns the extended copy. With action points {0} becomes {0,
    // kLeaderMerge}, while a set that already holds kLeaderMerge stays as it is.
    const auto withAlways = [actionPoints](std::set<uint32_t> filed) {
        if (actionPoints)
            filed.insert(gameui::LeaderButtons::kLeaderMerge);
        return filed;
    };
    struct Case {
        const char* what;
        std::function<void()> arrange;
        uint32_t selection;
        uint32_t mode;
    };
    const Case cases[] = {
        { "a leader's merge", [this] { leader(kUnitA); }, kUnitA, gameui::LeaderButtons::kLeaderMerge },
        { "depleted artillery's permanent merge",
            [this] {
                artillery(kUnitA);
                entities().get<components::HitPointsComponent>(kUnitA)->current = 1;
            },
            kUnitA, gameui::LeaderButtons::kPermanentMerge },
    };
    for (const Case& c : cases) {
        SetUp();
        // Moves of every kind offered to the selection, each to a hex of its own.
        const int32_t from = h->sim.positionInfo.getHexIndex(kUnitA);
        // The target hexes are counted up from this index after a cast to unsigned, so a negative
        // index would wrap to a huge number.
        ASSERT_GE(from, 0) << c.what;
        // The extra offers are in place before the selection, and this object lives to the end of
        // the row, so every later round of the mode can draw on the same four kinds.
        testsupport::ExtraOffers offered(h->sim.possibleOrderHooks, orders::GeneratorSlot::Moves,
            [from, &kinds](uint32_t entity, orders::PossibleOrderList& out) {
                // Each kind gets its own hex, as the orders are read back by hex. With from at
                // 100, kind 0 goes to 101, the leader merge to 102, the artillery merge to 103 and
                // the permanent merge to 104.
                for (uint32_t i = 0; i < std::size(kinds); ++i)
                    out.push_back(std::make_shared<orders::PossibleMove>(
                        std::make_shared<orders::MoveOrder>(entity, static_cast<uint32_t>(from) + 1 + i),
                        false, false, kinds[i]));
            });
        c.arrange();
        select(c.selection);
        EXPECT_EQ(kindsFiled(), withAlways({ 0 })) << c.what;
        ASSERT_TRUE(run("mergeLeader();")) << c.what;
        ASSERT_EQ(buttons().getMergeMode(), static_cast<int32_t>(c.mode)) << c.what;
        // The mode replaces the plain moves instead of adding to them: kind 0 has to vanish. The
        // artillery merge is offered in both rows too and must appear in neither.
        EXPECT_EQ(kindsFiled(), withAlways({ c.mode })) << c.what;
        ASSERT_TRUE(run("mergeLeader();")) << c.what;
        EXPECT_EQ(kindsFiled(), withAlways({ 0 })) << c.what << ", the mode off again";
        TearDown();
    }
}
