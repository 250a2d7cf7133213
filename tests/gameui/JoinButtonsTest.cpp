// The join and unjoin buttons on crossroads with the Napoleonic test mod's HUD: which buttons a
// leader, a unit and a unit with its leader attached show, and which join or unjoin order the
// commands issue.
#include "gameui/JoinButtons.h"
#include "engine/ui/Button.h"
#include "orders/JoinOrder.h"
#include "orders/UnjoinOrder.h"
#include "support/NapoleonicStackBed.h"
#include "support/ScriptedOrders.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{

// Shown and enabled, for one button.
struct JoinState {
    bool shown;
    bool enabled;
    // A hidden button's enabled state does not matter.
    bool operator==(const JoinState& other) const
    {
        return shown == other.shown && (!shown || enabled == other.enabled);
    }
};

// GoogleTest finds this function by argument-dependent lookup and uses it in failure messages, so
// a mismatch reads as words instead of the raw bytes of the struct.
void PrintTo(const JoinState& state, std::ostream* out)
{
    *out << (state.shown ? "shown" : "hidden") << (state.enabled ? " enabled" : " disabled");
}

class JoinButtons : public testsupport::NapoleonicStackBed
{
protected:
    gameui::JoinButtons& buttons()
    {
        gameui::JoinButtons* made = ui().getJoinButtons();
        EXPECT_NE(made, nullptr);
        return *made;
    }
    // Index 0 is the plain join button, which also serves as the unjoin button in the other mode;
    // index 1 is the artillery join.
    JoinState state(int index)
    {
        engine::ui::Button* button = buttons().getButton(index);
        return { button->isVisible(), button->isEnabled() };
    }
    std::string normal(int index) { return buttons().getButton(index)->getRendererNormal().getName(); }
};

} // namespace

TEST_F(JoinButtons, WhatEachStackShows)
{
    ASSERT_NE(buttons().getButton(0), nullptr);
    ASSERT_NE(buttons().getButton(1), nullptr);
    constexpr JoinState kHidden { false, false };
    constexpr JoinState kOff { true, false };
    constexpr JoinState kOn { true, true };
    // Each arrange runs after its row's SetUp, so the lambdas capture only the fixture and build
    // their stack in the fresh bed. A mode of 1 is the value the last test knows as kUnjoinMode.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        uint32_t selection;
        JoinState join;
        JoinState joinArtillery;
        int32_t mode;
    };
    const Case cases[] = {
        { "a leader alone", [this] { leader(kUnitA); }, kUnitA, kOff, kOff, 0 },
        { "a unit with its free leader",
            [this] {
                leader(kUnitA);
                infantry(kUnitB);
                gather({ kUnitA, kUnitB });
            },
            kUnitB, kOn, kHidden, 0 },
        { "a unit whose leader is taken",
            [this] {
                leader(kUnitA);
                infantry(kUnitB);
                // Giving the leader a parent other than the selected unit is all that differs from
                // the row before, and it leaves the join visible but disabled.
                setParent(kUnitA, kUnitC);
                gather({ kUnitA, kUnitB });
            },
            kUnitB, kOff, kHidden, 0 },
        { "a leader with a unit",
            [this] {
                leader(kUnitA);
                infantry(kUnitB);
                gather({ kUnitA, kUnitB });
            },
            kUnitA, kOn, kOff, 0 },
        { "a leader with artillery",
            [this] {
                // The kind of the unit beside the leader decides which button is live: infantry
                // enables button 0, artillery enables button 1, and the other one stays visible
                // but off.
                leader(kUnitA);
                artillery(kUnitB);
                gather({ kUnitA, kUnitB });
            },
            kUnitA, kOff, kOn, 0 },
        { "a unit with its leader attached",
            [this] {
                leader(kUnitA);
                infantry(kUnitB);
                // This link is the only difference from the free leader's row. It moves the mode
                // from 0 to 1 while button 0 stays shown and enabled.
                links(kUnitB).leader = kUnitA;
                gather({ kUnitA, kUnitB });
            },
            kUnitB, kOn, kHidden, 1 },
        { "an enemy unit with its leader attached",
            [this] {
                // The mode follows the leader link even for an enemy, though both buttons are
                // hidden. The picture check below therefore asks for a shown button as well as for
                // mode 1.
                infantry(kEnemy);
                links(kEnemy).leader = kUnitA;
            },
            kEnemy, kHidden, kHidden, 1 },
    };
    for (const Case& c : cases) {
        // GoogleTest has already run SetUp before the body and runs TearDown after it, so the bed
        // has to stand repeated rounds. A round per row keeps the links and parents of one row out
        // of the next.
        SetUp();
        c.arrange();
        select(c.selection);
        EXPECT_EQ(state(0), c.join) << c.what;
        EXPECT_EQ(state(1), c.joinArtillery) << c.what;
        EXPECT_EQ(buttons().getMode(), c.mode) << c.what;
        // Pictures are compared only where the button can be used; a disabled join has no expected
        // picture here.
        if (c.mode == 1 && c.join.shown) {
            EXPECT_EQ(normal(0), gameui::JoinButtons::kUnjoinImage) << c.what;
        } else if (c.join.enabled) {
            EXPECT_EQ(normal(0), gameui::JoinButtons::kJoinImage) << c.what;
        }
        if (c.joinArtillery.enabled) {
            EXPECT_EQ(normal(1), gameui::JoinButtons::kJoinArtilleryImage) << c.what;
        }
        TearDown();
    }
}

TEST_F(JoinButtons, TheCommandsIssueTheJoinOfTheKindOrTheUnjoin)
{
    // With a single join on offer the index does not matter: 1 still issues the join of infantry
    // B. With two on offer the index has to match a kind, so 0 issues one order, while 1 finds no
    // artillery and 7 fits no button.
    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, uint32_t>> joins; // leader, unit
        const char* command;
        bool issued;
    };
    for (const Case& c : {
             Case { "one join, whatever the kind", { { kUnitA, kUnitB } }, "joinUnit(1);", true },
             Case {
                 "the plain join of two", { { kUnitA, kUnitB }, { kUnitA, kUnitD } }, "joinUnit(0);", true },
             Case {
                 "no artillery to join", { { kUnitA, kUnitB }, { kUnitA, kUnitD } }, "joinUnit(1);", false },
             Case { "a kind beyond the buttons", { { kUnitA, kUnitB }, { kUnitA, kUnitD } }, "joinUnit(7);",
                 false },
             Case { "no join offered", {}, "joinUnit(0);", false },
         }) {
        SetUp();
        leader(kUnitA);
        infantry(kUnitB);
        infantry(kUnitD);
        gather({ kUnitA, kUnitB, kUnitD });
        select(kUnitA);
        testsupport::ScriptedOrders scripted(*ui().getViewingPlayer());
        for (const auto& [leaderId, unit] : c.joins)
            scripted.offer(std::make_shared<orders::JoinOrder>(leaderId, unit));
        scripted.select(kUnitA);
        buttons().setPossibleOrders(&scripted.player());
        buttons().refresh(kUnitA);
        ASSERT_TRUE(run(c.command)) << c.what;
        // The command itself succeeds whether or not an order goes out, so the outcome is read
        // from the received orders. Comparing the whole list also catches a second join issued by
        // one command.
        EXPECT_EQ(received,
            c.issued ? std::vector<orders::OrderType> { orders::OrderType::Join }
                     : std::vector<orders::OrderType> {})
            << c.what;
        // The buttons were given a pointer to the scripted player, which ends with this iteration,
        // so they go back to the viewing player first.
        buttons().setPossibleOrders(ui().getViewingPlayer());
        TearDown();
    }
}

TEST_F(JoinButtons, UnjoinIssuesTheSelectionsOwnUnjoin)
{
    leader(kUnitA);
    infantry(kUnitB);
    links(kUnitB).leader = kUnitA;
    gather({ kUnitA, kUnitB });
    select(kUnitB);
    // The mode decides what joinUnit means: the same call with index 0 that issued a join above
    // now looks for an unjoin.
    ASSERT_EQ(buttons().getMode(), gameui::JoinButtons::kUnjoinMode);
    testsupport::ScriptedOrders scripted(*ui().getViewingPlayer());
    scripted.offer(std::make_shared<orders::UnjoinOrder>(kUnitC));
    scripted.select(kUnitB);
    buttons().setPossibleOrders(&scripted.player());
    ASSERT_TRUE(run("joinUnit(0);"));
    EXPECT_TRUE(received.empty()) << "the unjoin of another unit";
    // Now the offer names the selected unit itself. The selection is scripted again after the
    // offer, in the same order as in the first round.
    scripted.offer(std::make_shared<orders::UnjoinOrder>(kUnitB));
    scripted.select(kUnitB);
    ASSERT_TRUE(run("joinUnit(0);"));
    EXPECT_EQ(received, std::vector<orders::OrderType> { orders::OrderType::Unjoin });
    buttons().setPossibleOrders(ui().getViewingPlayer());
    // Without a selection nothing is issued.
    received.clear();
    ui().selectEntity(-1, false, false);
    ASSERT_TRUE(run("joinUnit(0);"));
    EXPECT_TRUE(received.empty());
}
