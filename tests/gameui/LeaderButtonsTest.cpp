// The leader's merge and select buttons on crossroads with the Napoleonic test mod's HUD: what
// a leader, a plain unit and artillery are offered in their hex, the unit "selectLeader" moves
// the selection to, the merge mode and when it falls back, and an enemy's depleted artillery.
#include "gameui/LeaderButtons.h"
#include "engine/ui/Button.h"
#include "logic/PositionInfo.h"
#include "support/LogCapture.h"
#include "support/NapoleonicStackBed.h"

#include <functional>
#include <gtest/gtest.h>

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
    ASSERT_NE(buttons().getMergeButton(), nullptr);
    ASSERT_NE(buttons().getSelectButton(), nullptr);
    leader(kUnitA);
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
        if (c.shown) {
            EXPECT_EQ(leaderNormal(&selectButton()), c.shown) << c.what;
        }
        TearDown();
    }
}

TEST_F(LeaderButtons, SelectLeaderMovesToTheUnitThatFits)
{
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
        ASSERT_EQ(hexOf(kUnitA).size(), 4u) << c.what;
        select(c.from);
        ASSERT_TRUE(run("selectLeader();"));
        EXPECT_EQ(selected(), static_cast<int32_t>(c.to)) << c.what;
        TearDown();
    }
}

TEST_F(LeaderButtons, TheMergeModeFallsBackWhenTheOfferChanges)
{
    leader(kUnitA);
    select(kUnitA);
    ASSERT_TRUE(run("mergeLeader();"));
    EXPECT_EQ(buttons().getMergeMode(), gameui::LeaderButtons::kLeaderMerge);
    EXPECT_EQ(selected(), static_cast<int32_t>(kUnitA)) << "selected again";
    ASSERT_TRUE(run("mergeLeader();"));
    EXPECT_EQ(buttons().getMergeMode(), gameui::LeaderButtons::kNoMerge);
    ASSERT_TRUE(run("mergeLeader();"));
    // Another selection without that offer ends the mode.
    select(kUnitB);
    EXPECT_EQ(buttons().getMergeMode(), gameui::LeaderButtons::kNoMerge);
    // Without a selection the commands do nothing.
    ui().selectEntity(-1, false, false);
    for (const char* command : { "mergeLeader();", "selectLeader();" }) {
        ASSERT_TRUE(run(command));
        EXPECT_EQ(buttons().getMergeMode(), gameui::LeaderButtons::kNoMerge) << command;
        EXPECT_EQ(selected(), -1) << command;
    }
}

TEST_F(LeaderButtons, OnlyOwnDepletedArtilleryIsOfferedThePermanentMerge)
{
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
    ASSERT_TRUE(run("mergeLeader();"));
    EXPECT_EQ(buttons().getMergeMode(), gameui::LeaderButtons::kNoMerge);
    // Depleted infantry and cavalry have pictures of their own.
    infantry(kUnitD);
    entities().get<components::HitPointsComponent>(kUnitD)->current = 1;
    select(kUnitD);
    EXPECT_EQ(leaderNormal(&merge()), "core-ingame/button-formation-merge-infantry.png");
    defence(kUnitD).troopType = staticmodel::NapoleonicTroopType::Lancers;
    select(kUnitD);
    EXPECT_EQ(leaderNormal(&merge()), "core-ingame/button-formation-merge-cavalry.png");
}
