// What the event log tells of a dispatched order: in the Space era a shot or a close attack
// is described after a blank line; a unit whose weapons have fired, the fire-team rules,
// other order types and the other eras log nothing.
#include "support/EraHubBed.h"

#include "components/RangedWeaponComponent.h"
#include "gameui/EventLogView.h"
#include "orders/RangedAttackOrder.h"

#include <functional>
#include <string>
#include <vector>

namespace
{

using orders::OrderType;

// The first possible order of the selected unit that matches.
std::shared_ptr<orders::Order> offeredOrder(
    orders::PossibleOrders& player, const std::function<bool(const orders::Order&)>& wanted)
{
    // Empty entries and entries without an order are passed over before the predicate sees them,
    // so it can take a reference.
    for (const auto& possible : player.getList())
        if (possible && possible->order && wanted(*possible->order))
            return possible->order;
    // Nothing on offer matches. The tests assert on this, so a scenario that stops offering the
    // order fails instead of passing with nothing logged.
    return nullptr;
}

// The lines logOrder added.
std::vector<std::string> logged(gameui::EventLogView& log, const orders::Order& order)
{
    // The log already holds lines from the game so far. Counting them first lets the copy start at
    // the first new one, which relies on new lines being added at the end and old ones staying.
    const size_t before = log.getLines().size();
    log.logOrder(order);
    return { log.getLines().begin() + static_cast<std::ptrdiff_t>(before), log.getLines().end() };
}

// The Space outpost with a tank and raiders, whom the tests bring next to each other so that the
// tank is offered a shot, a close attack and a move. Orders are taken from the player's offers and
// passed straight to the log; they are never carried out, so the same order can be logged twice.
class SpaceOrderLog : public testsupport::EraHubBed
{
protected:
    // The patch lets a derived fixture run the same scenario under a changed mod rule.
    explicit SpaceOrderLog(const std::string& modPatch = "")
        : testsupport::EraHubBed("space", "outpost", modPatch)
    {
    }
    static constexpr uint32_t kTank = 17;
    static constexpr uint32_t kRaiders = 20;

    // The raiders next to the tank, the tank selected: it may shoot, charge and move.
    void standNextToTheRaiders()
    {
        // The raiders go to the neighbouring hex because a charge or melee needs an adjacent
        // enemy.
        const staticmodel::Hex* east = eastOf(kTank);
        ASSERT_NE(east, nullptr);
        place(kRaiders, east->getIndex());
        seeEverything();
        // Selected last, once the raiders are in place and visible, so that the offers fit the
        // final situation.
        player().selectEntity(static_cast<int32_t>(kTank));
    }
    std::shared_ptr<orders::Order> shot()
    {
        return offeredOrder(player(), [](const orders::Order& order) {
            // The type is tested first: the cast is valid only for a ranged attack, and the &&
            // keeps it from running on other orders.
            return order.type() == OrderType::RangedAttack
                && static_cast<const orders::RangedAttackOrder&>(order).getTarget() == kRaiders;
        });
    }
    gameui::EventLogView& log() { return h.hud.eventLog; }
};

class SpaceFireTeamOrderLog : public SpaceOrderLog
{
protected:
    // Changes this one rule only, so the missing log lines can be put down to it.
    SpaceFireTeamOrderLog()
        : SpaceOrderLog(R"({"fireTeamCombat": true})")
    {
    }
};

class NapoleonicOrderLog : public testsupport::EraHubBed
{
protected:
    NapoleonicOrderLog()
        : testsupport::EraHubBed("napoleonic", "two-villages")
    {
    }
};

} // namespace

TEST_F(SpaceOrderLog, AShotAndACloseAttackAreDescribedAfterABlankLine)
{
    standNextToTheRaiders();
    struct Case {
        const char* name;
        std::function<bool(const orders::Order&)> wanted;
    };
    for (const Case& c : {
             Case { "a shot",
                 [](const orders::Order& order) {
                     return order.type() == OrderType::RangedAttack
                         && static_cast<const orders::RangedAttackOrder&>(order).getTarget() == kRaiders;
                 } },
             Case { "a charge or melee",
                 [](const orders::Order& order) {
                     // Either kind of close attack will do; which one is offered does not matter
                     // to the log.
                     return order.type() == OrderType::Charge || order.type() == OrderType::Melee;
                 } },
         }) {
        const std::shared_ptr<orders::Order> order = offeredOrder(player(), c.wanted);
        ASSERT_NE(order, nullptr) << c.name;
        const std::vector<std::string> lines = logged(log(), *order);
        // The blank line plus at least one line of description.
        ASSERT_GE(lines.size(), 2u) << c.name;
        EXPECT_EQ(lines[0], " ") << c.name;
        // A description of several lines must arrive as separate entries, not as one entry with
        // line breaks in it.
        for (size_t i = 1; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].find('\n'), std::string::npos) << c.name;
    }
    // Orders that are no combat tell nothing.
    const std::shared_ptr<orders::Order> move
        = offeredOrder(player(), [](const orders::Order& order) { return order.type() == OrderType::Move; });
    ASSERT_NE(move, nullptr);
    EXPECT_TRUE(logged(log(), *move).empty());
}

TEST_F(SpaceOrderLog, AShotOfAUnitWhoseWeaponHasFiredLogsNothing)
{
    standNextToTheRaiders();
    // Taken while the weapon is still unfired, so the test does not depend on whether a fired unit
    // would be offered a shot.
    const std::shared_ptr<orders::Order> order = shot();
    ASSERT_NE(order, nullptr);
    auto* weapons = h.sim.entityManager.get<components::RangedWeaponComponent>(kTank);
    ASSERT_NE(weapons, nullptr);
    ASSERT_FALSE(weapons->links.empty());
    // Marking the last weapon link as fired is enough to keep the log silent.
    weapons->links.back().fired = true;
    EXPECT_TRUE(logged(log(), *order).empty());
    weapons->links.back().fired = false;
    // The same order is described again once the flag is cleared, which proves that the silence
    // came from the flag and not from the order.
    EXPECT_FALSE(logged(log(), *order).empty());
}

TEST_F(SpaceFireTeamOrderLog, UnderFireTeamRulesAShotLogsNothing)
{
    // Makes sure that the patch took effect; otherwise the test would run under the ordinary
    // rules.
    ASSERT_TRUE(h.sim.mod.fireTeamCombat());
    standNextToTheRaiders();
    const std::shared_ptr<orders::Order> order = shot();
    ASSERT_NE(order, nullptr);
    EXPECT_TRUE(logged(h.hud.eventLog, *order).empty());
}

TEST_F(NapoleonicOrderLog, AShotInTheNapoleonicEraLogsNothing)
{
    // Ids from the two-villages scenario. They are local to this test because 20 is a different
    // unit here than in the Space scenario.
    constexpr uint32_t kLine = 10;
    constexpr uint32_t kEnemyLine = 20;
    const staticmodel::Hex* east = eastOf(kLine);
    ASSERT_NE(east, nullptr);
    place(kEnemyLine, east->getIndex());
    seeEverything();
    player().selectEntity(static_cast<int32_t>(kLine));
    // Any ranged attack serves, whatever its target, since in this era none of them should be
    // described.
    const std::shared_ptr<orders::Order> order = offeredOrder(
        player(), [](const orders::Order& order) { return order.type() == OrderType::RangedAttack; });
    ASSERT_NE(order, nullptr);
    EXPECT_TRUE(logged(h.hud.eventLog, *order).empty());
}
