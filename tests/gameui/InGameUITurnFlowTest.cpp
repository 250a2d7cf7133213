// The hub's answers to the game's flow on crossroads: whether a unit stays selected after
// its action, planned fire issued without a click, the view at each turn's start, and the
// sound, save and objectives of the game's end, local and over the network; and a volley of
// the space-era test mod that goes on without a click.
#include "support/HubTapBed.h"
#include "support/NetworkReplay.h"

#include "support/EraHubBed.h"

#include "components/ActionPointsComponent.h"
#include "components/PlanComponent.h"
#include "components/RangedWeaponComponent.h"
#include "core/SavedGamePaths.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "gameui/CameraHandler.h"
#include "gameui/EndTurnButton.h"
#include "gameui/PulseValue.h"
#include "orders/PossibleRangedAttacks.h"
#include "orders/RangedAttackOrder.h"
#include "sound/SoundManager.h"
#include "staticmodel/Hex.h"
#include "systems/ReplaySystem.h"

#include <cmath>
#include <filesystem>
#include <memory>

namespace
{

using orders::OrderType;
using scripting::EventId;

// Sets up a state of the game, raises a game event by hand and reads what the hub did in answer:
// the selection, the orders it offers, the orders it issued, the end turn button, sounds, files
// and windows. The tests write the turn counter, points, plans or replay state before the event,
// because the checks follow straight after it. Most tests play crossroads, where the bed keeps
// issued orders as plain records in received; the volley test plays the space-era mod, where
// received holds the orders themselves and can be asked for weapon and target.
class TurnFlow : public testsupport::HubTapBed
{
protected:
    // The event carries nothing but its id, so whatever an answer depends on must already stand in
    // the components when this is called.
    void raise(EventId event) { sim().eventManager.raise(scripting::EventData(event)); }
    // Dereferences the hub's pointer without a check, so the button must exist before a test calls
    // this.
    gameui::EndTurnButton& endTurn() { return *ui().getEndTurnButton(); }
    // An empty hex next to the unit that it may move to: a step that leaves it points.
    int32_t nearMoveHex(uint32_t unit)
    {
        // Reads the orders the hub offers at this moment, so the unit must be selected first; with
        // nothing selected the map is empty and the answer is -1.
        const staticmodel::Hex* at = world().getHex(hexOf(unit));
        for (int direction = 0; direction < 6; ++direction) {
            const staticmodel::Hex* next = at->getNeighbour(direction);
            // A neighbour is null past the map's edge, and a negative top entity means that nobody
            // stands on the hex. Both are sorted out before the orders are looked up.
            if (!next || h.hud.stacks.getTopEntity(next) >= 0)
                continue;
            // Several orders can share one hex, so the whole range for its index is searched for a
            // move.
            for (auto [it, end] = ui().getOrdersByHex().equal_range(next->getIndex()); it != end; ++it)
                if (it->second->order->type() == OrderType::Move)
                    return next->getIndex();
        }
        return -1;
    }
};

// The space mod's bed for the volley. It raises the event through the bed's own simulation and
// leaves the choice of units and their placing to the test.
class SpaceVolley : public testsupport::EraHubBed
{
protected:
    SpaceVolley()
        : testsupport::EraHubBed("space", "outpost")
    {
    }
    void raiseActionCompleted()
    {
        h.sim.eventManager.raise(scripting::EventData(scripting::EventId::ActionCompleted));
    }
};

} // namespace

TEST_F(TurnFlow, AUnitThatMovedAndMayStillActStaysSelected)
{
    // The first tap selects the tank, which fills the offered orders that nearMoveHex searches.
    // The second tap, on a hex with a move, issues the order.
    tap(hexOf(kTank));
    const int32_t destination = nearMoveHex(kTank);
    ASSERT_NE(destination, -1);
    tap(destination);
    ASSERT_EQ(received.size(), 1u);
    // No event is raised by hand here: the move is carried out to its end, and the selection is
    // judged by what the hub made of that.
    runUntilIdle();
    ASSERT_EQ(hexOf(kTank), destination);
    // It has points left to move on.
    bool mayAct = false;
    // One move in the list is enough. Without this precondition a tank with no points left would
    // be rightly deselected, and the checks below would fail for the wrong reason.
    for (const auto& possible : player().getList())
        mayAct = mayAct || possible->order->type() == OrderType::Move;
    ASSERT_TRUE(mayAct);
    EXPECT_EQ(selected(), static_cast<int32_t>(kTank));
    EXPECT_FALSE(ui().getOrdersByHex().empty());
}

TEST_F(TurnFlow, AUnitThatMayDoNothingMoreIsDeselected)
{
    tap(hexOf(kTank));
    ASSERT_EQ(selected(), static_cast<int32_t>(kTank));
    // The side has spent its points: nothing is left to offer.
    sim().entityManager.getSideActionPoints(0)->points = 0;
    // The tank is still selected with the orders from before its side's points were taken. The
    // completed action is what makes the hub look again and drop both.
    raise(EventId::ActionCompleted);
    EXPECT_EQ(selected(), -1);
    EXPECT_TRUE(ui().getOrdersByHex().empty());
    // With nothing selected the next completed action puts the blinking back to full.
    ui().getPulse().update(0.3f);
    // The pulse must have left 1 first, or the equality after the next event would hold without
    // any reset.
    ASSERT_LT(ui().getPulse().value, 1.0f);
    raise(EventId::ActionCompleted);
    EXPECT_EQ(ui().getPulse().value, 1.0f);
    EXPECT_TRUE(received.empty());
}

TEST_F(TurnFlow, PlannedFireIssuesEveryDueEntryAtOnceAndRefreshesThePanels)
{
    // The fire is expected from the tank, so the test first makes sure that it counts among the
    // side's active units.
    std::set<uint32_t> active;
    player().collectActiveEntities(active, false, false);
    ASSERT_TRUE(active.count(kTank));
    const int32_t turn = h.turnCounter().gameTurn;
    auto plan = std::make_unique<components::PlanComponent>();
    const int32_t first = hexOf(20);
    const int32_t second = hexOf(21);
    // Each entry is a turn and a target hex. With three entries, two are due now and one next
    // turn, so two orders must come out. The first hex stands in both a due and a later entry, so
    // the turn decides and not the hex.
    plan->entries = { { turn, first }, { turn + 1, first }, { turn, second } };
    // The entity manager takes the plan over and the local pointer is empty from here on, so the
    // entries are filled in before.
    sim().entityManager.addComponent(std::move(plan), kTank);
    // Another unit than the one that fires is selected, so that there are offered orders which the
    // planned fire has to clear away.
    tap(hexOf(kTruck));
    ASSERT_EQ(selected(), static_cast<int32_t>(kTruck));
    ASSERT_FALSE(ui().getOrdersByHex().empty());
    raise(EventId::ActionCompleted);
    ASSERT_EQ(received.size(), 2u);
    for (const Received& r : received) {
        EXPECT_EQ(r.type, OrderType::AttackHex);
        EXPECT_EQ(r.entity, kTank);
    }
    // The truck's orders are not left on the map to be clicked.
    EXPECT_EQ(selected(), -1);
    EXPECT_TRUE(ui().getOrdersByHex().empty());
}

TEST_F(TurnFlow, EachTurnStartsAtTheSidesViewWithTheEndTurnButtonOnlyInItsOwnTurn)
{
    // endTurn() dereferences this pointer, so a missing button ends the test here.
    ASSERT_NE(ui().getEndTurnButton(), nullptr);
    components::TurnCounterComponent& counter = h.turnCounter();
    // A selection is made first so that the start of the other side's turn has something to clear.
    tap(hexOf(kTank));
    ASSERT_EQ(selected(), static_cast<int32_t>(kTank));
    counter.phasingSide = 1;
    raise(EventId::StartTurn);
    // Out of the viewing side's turn the button stands off screen.
    EXPECT_EQ(endTurn().getButton().getPositionX(), endTurn().getHomeX() - 5000.0f);
    EXPECT_EQ(selected(), -1);
    EXPECT_TRUE(ui().getOrdersByHex().empty());
    counter.phasingSide = 0;
    // The start of the game must bring the button back from 5000 units left of its home to exactly
    // its home, now that the phasing side is the viewing side 0.
    raise(EventId::StartGame);
    EXPECT_EQ(endTurn().getButton().getPositionX(), endTurn().getHomeX());
    EXPECT_TRUE(endTurn().getButton().isEnabled());
    // The view is the viewing side's own.
    const auto* camera = [&]() -> const components::PositionComponent* {
        // Looks through the camera entities for the one whose allegiance is side 0. The component
        // itself is not needed, just its entity's id, and null comes back if the side has no
        // camera.
        for (const auto& [id, c] : sim().entityManager.getComponents(components::ComponentType::Camera)) {
            (void)c;
            // A camera entity may have no allegiance, so the pointer is tested before its side is
            // read.
            const auto* allegiance = sim().entityManager.peek<components::AllegianceComponent>(id);
            if (allegiance && allegiance->side == 0)
                return sim().entityManager.peek<components::PositionComponent>(id);
        }
        return nullptr;
    }();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(h.hud.cameraHandler.getCentre().x, camera->x);
    EXPECT_FLOAT_EQ(h.hud.cameraHandler.getCentre().y, camera->y);
}

TEST_F(TurnFlow, AtTheGamesEndTheEndTurnButtonGoesEvenInTheWinnersTurn)
{
    components::TurnCounterComponent& counter = h.turnCounter();
    // Begins with the button at home in side 0's own turn, so that its going away later can be put
    // down to the game's end.
    counter.phasingSide = 0;
    raise(EventId::StartGame);
    ASSERT_EQ(endTurn().getButton().getPositionX(), endTurn().getHomeX());
    // A trigger at the turn's start ends the game: the game over comes first, the turn's
    // start after it, and neither leaves a turn to end.
    counter.stage = components::TurnCounterStage::Over;
    counter.winner = 0;
    raise(EventId::GameOver);
    EXPECT_EQ(endTurn().getButton().getPositionX(), endTurn().getHomeX() - 5000.0f);
    raise(EventId::StartTurn);
    EXPECT_EQ(endTurn().getButton().getPositionX(), endTurn().getHomeX() - 5000.0f);
    // The same event with the same phasing side brought the button home at the top of this test.
    // The stage is now Over, and that alone must keep it away.
    raise(EventId::StartGame);
    EXPECT_EQ(endTurn().getButton().getPositionX(), endTurn().getHomeX() - 5000.0f);
}

TEST_F(TurnFlow, ALocalGameOverPlaysItsSoundSavesAndOpensTheObjectivesLater)
{
    components::TurnCounterComponent& counter = h.turnCounter();
    struct Case {
        uint32_t winner;
        const char* sound;
    };
    // The viewing side is 0, so winner 0 is its victory and winner 1 its defeat.
    for (const Case& c : { Case { 0, "victory" }, Case { 1, "defeat" } }) {
        // The pass before left the window open, which would fail the check that it is still closed
        // one frame early.
        h.windows.closeWindow("objectives");
        // A game over's autosave deletes the running game's autosave.
        const std::string autosave = core::getSavedGamePath(core::getAutosaveFileName());
        // Written anew in each pass, because the game over of the pass before deleted it. Its
        // being gone afterwards is the sign that the game was saved.
        testsupport::writeFile(autosave, "{}");
        counter.stage = components::TurnCounterStage::Over;
        counter.winner = c.winner;
        raise(EventId::GameOver);
        EXPECT_EQ(h.rig.sounds.getLastInterfaceSound(), c.sound);
        EXPECT_FALSE(std::filesystem::exists(autosave)) << c.sound;
        ASSERT_NE(ui().getObjectivesTimer(), -1);
        // Ticks one frame fewer than the delay: with a delay of 3, frames 1 and 2 pass here with
        // the window closed, and the third tick below opens it.
        for (int frame = 1; frame < gameui::InGameUI::kObjectivesDelayFrames; ++frame)
            sim().timer.tickFrame();
        EXPECT_FALSE(h.windows.isWindowOpen("objectives")) << c.sound;
        sim().timer.tickFrame();
        EXPECT_TRUE(h.windows.isWindowOpen("objectives")) << c.sound;
    }
}

TEST_F(TurnFlow, ANetworkGameOverSavesNothingAndWaitsForTheReplayToCatchUp)
{
    // The same game as a network game against a remote side 1.
    sim().playerManager.scenarioLoaded(sim().getWorld(), {}, { { 1u, "rival" } }, "net-1");
    // The hub is loaded again after the player manager has learned of the remote side, so that it
    // works with the network game's players.
    ui().scenarioLoaded(*sim().getWorld(), nullptr);
    components::TurnCounterComponent& counter = h.turnCounter();
    counter.stage = components::TurnCounterStage::Over;
    counter.winner = 1;
    // The step the cases are measured against: a last polled step of 4 is behind it and 5 has
    // reached it. While the opponent's turn is replayed, 4 opens the objectives all the same.
    counter.stepIndex = 5;
    const std::string autosave = core::getSavedGamePath(core::getAutosaveFileName());
    struct Case {
        const char* name;
        bool replayingRemoteTurn;
        int32_t step;
        bool opens;
    };
    for (const Case& c : { Case { "caught up below the game's step", false, 4, false },
             Case { "caught up at the game's step", false, 5, true },
             Case { "replaying the opponent's turn", true, 4, true } }) {
        h.windows.closeWindow("objectives");
        testsupport::writeFile(autosave, "{}");
        // An open challenge together with a replay that has not caught up gives replay mode 1; no
        // challenge and caught up gives 0. The assertion below holds the setup to that before the
        // event is raised.
        sim().client.setCurrentChallenge(c.replayingRemoteTurn ? testsupport::crossroadsChallenge(sim()) : nullptr);
        sim().replaySystem.setCaughtUp(!c.replayingRemoteTurn);
        sim().replaySystem.setLastPolledStep(c.step);
        ASSERT_EQ(sim().replaySystem.getReplayMode(), c.replayingRemoteTurn ? 1 : 0) << c.name;
        raise(EventId::GameOver);
        EXPECT_EQ(h.rig.sounds.getLastInterfaceSound(), "defeat") << c.name;
        // The opposite of the local game over: the running game's autosave stays, since nothing
        // was saved over the network.
        EXPECT_TRUE(std::filesystem::exists(autosave)) << c.name;
        // Starts at 0 and so ticks the full delay. A window still closed after it was held back by
        // the replay and not by the timer.
        for (int frame = 0; frame < gameui::InGameUI::kObjectivesDelayFrames; ++frame)
            sim().timer.tickFrame();
        EXPECT_EQ(h.windows.isWindowOpen("objectives"), c.opens) << c.name;
    }
}

TEST_F(SpaceVolley, AVolleyGoesOnAtItsLastTargetWhileTheGroupsShotsHaveEffect)
{
    constexpr uint32_t kTroopers = 10;
    constexpr uint32_t kRaiders = 20;
    constexpr uint32_t kOtherTroopers = 11;
    // The raiders three hexes east of the troopers, in their guns' reach.
    const staticmodel::Hex* at = world().getHex(hexOf(kTroopers));
    // Walks east by position, so that no direction's index has to be known. A step counts if the
    // neighbour lies more than 0.5 to the right at the same height, which leaves out the slanting
    // neighbours.
    for (int step = 0; step < 3; ++step) {
        const staticmodel::Hex* next = nullptr;
        for (int d = 0; d < 6; ++d) {
            const staticmodel::Hex* n = at->getNeighbour(d);
            if (n && n->getPosition().x > at->getPosition().x + 0.5f
                && std::fabs(n->getPosition().y - at->getPosition().y) < 1e-3f)
                next = n;
        }
        // At the map's edge there is no such neighbour, and the walk must not go on from null.
        ASSERT_NE(next, nullptr) << step;
        at = next;
    }
    place(kRaiders, at->getIndex());
    // Placing and sight come before the selection, because the list searched below holds the shots
    // possible when the troopers are selected.
    seeEverything();
    ui().selectEntity(static_cast<int32_t>(kTroopers), false, false);
    ASSERT_EQ(player().getSelected(), static_cast<int32_t>(kTroopers));
    // The group of a shot of effect at the raiders: the volley's group.
    int32_t group = -1;
    // Keeps the first match, as a group once found is no longer negative. The type is tested
    // before the casts in the same condition, since they are valid for ranged attacks alone.
    for (const auto& possible : player().getList())
        if (possible->order->type() == OrderType::RangedAttack && group < 0
            && static_cast<const orders::PossibleRangedAttack&>(*possible).effectiveness > 1.1920929e-7f) {
            const auto& shot = static_cast<const orders::RangedAttackOrder&>(*possible->order);
            if (shot.getTarget() != kRaiders)
                continue;
            const auto* weapons = h.sim.entityManager.peek<components::RangedWeaponComponent>(kTroopers);
            ASSERT_NE(weapons, nullptr);
            // The shot names its weapon by index, and the group is found through the weapon's
            // link. The index is held against the list's size before it is used.
            ASSERT_LT(shot.getWeaponIndex(), weapons->links.size());
            group = weapons->links[shot.getWeaponIndex()].group;
        }
    ASSERT_GE(group, 0) << "the troopers have no shot of effect at the raiders";

    systems::ReplaySystem& replay = h.sim.replaySystem;
    struct Case {
        const char* name;
        uint32_t attacker;
        uint32_t defender;
        bool remoteReplay;
        bool continues;
    };
    // The first three cases each differ in one point from the last, which continues: the attacker
    // is 11 instead of 10, the defender is 11 instead of 20, or a remote turn is replayed.
    for (const Case& c : {
             Case { "another unit fired last", kOtherTroopers, kRaiders, false, false },
             Case { "its last target is none it can shoot", kTroopers, kOtherTroopers, false, false },
             Case { "during the replay of a remote turn", kTroopers, kRaiders, true, false },
             // Last: the shot handed on keeps the unit busy.
             Case { "the last attacker at its last target", kTroopers, kRaiders, false, true },
         }) {
        // Each pass starts with no orders noted and the troopers selected again, whatever the
        // event of the pass before did to either.
        received.clear();
        ui().selectEntity(static_cast<int32_t>(kTroopers), false, false);
        replay.setLastRangedAttacker(c.attacker);
        replay.setLastRangedDefender(c.defender);
        replay.setLastRangedWeaponGroup(group);
        // An open challenge marks the network game that replays the opponent's turn.
        h.sim.client.setCurrentChallenge(c.remoteReplay ? std::make_shared<net::Challenge>() : nullptr);
        // Not caught up in any case, so the challenge alone decides the replay mode: 1 with it, 0
        // without.
        h.sim.replaySystem.setCaughtUp(false);
        ASSERT_EQ(h.sim.replaySystem.getReplayMode(), c.remoteReplay ? 1 : 0) << c.name;
        raiseActionCompleted();
        // Taken away before the assertions, since a failing one leaves the test at once.
        h.sim.client.setCurrentChallenge(nullptr);
        if (c.continues) {
            ASSERT_EQ(received.size(), 1u) << c.name;
            ASSERT_EQ(received[0]->type(), OrderType::RangedAttack) << c.name;
            const auto& shot = static_cast<const orders::RangedAttackOrder&>(*received[0]);
            EXPECT_EQ(shot.entity(), kTroopers) << c.name;
            EXPECT_EQ(shot.getTarget(), kRaiders) << c.name;
            const auto* weapons = h.sim.entityManager.peek<components::RangedWeaponComponent>(kTroopers);
            // The group is compared and not the weapon's index, because another weapon of the same
            // group may carry the volley on.
            EXPECT_EQ(weapons->links[shot.getWeaponIndex()].group, group) << c.name;
            // The volley's unit stays selected.
            EXPECT_EQ(player().getSelected(), static_cast<int32_t>(kTroopers)) << c.name;
        } else {
            EXPECT_TRUE(received.empty()) << c.name;
        }
    }
}
