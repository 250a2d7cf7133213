// The status line on crossroads with the shipped HUD: the text for each state of the game,
// the end-turn highlight it switches, the name of a selection and the capitals some mods ask for.
#include "gameui/StatusLine.h"

#include "app/SessionTestSupport.h"
#include "components/ActionPointsComponent.h"
#include "components/SelectableComponent.h"
#include "components/TurnCounterComponent.h"
#include "engine/ui/Text.h"
#include "gameui/EndTurnButton.h"
#include "gameui/InGameUI.h"
#include "menuui/WindowController.h"
#include "orders/PossibleOrders.h"
#include "support/NetworkReplay.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace
{

class StatusLineTest : public testing::Test
{
protected:
    void start(const std::string& root)
    {
        h.emplace(root, std::vector<std::string> { (testsupport::binaryDir() / "cs").string() + "/" });
        h->sim.playerManager.setLocalPlayerId(0);
        ASSERT_TRUE(h->start(sessiontest::kCrossroads));
        for (int i = 0; i < 10 && h->turnCounter().stage != components::TurnCounterStage::Playing; ++i)
            h->sim.speedController.update(true);
        ASSERT_EQ(h->turnCounter().stage, components::TurnCounterStage::Playing);
        ASSERT_NE(h->ui.getEndTurnButton(), nullptr);
    }
    // The text on the HUD after an update.
    std::string shown()
    {
        h->ui.getStatusLine().update();
        auto* window = h->windows.getWindowController<menuui::WindowController>("map-overlay");
        auto* text = t2d::utils::findOptionalControl<engine::ui::Text>(
            window ? window->getRootNode() : nullptr, gameui::StatusLine::kControl);
        return text ? text->getString() : "<no control>";
    }
    components::ActionPointsComponent& points(uint32_t side)
    {
        return *h->sim.entityManager.getSideActionPoints(side);
    }
    bool highlighted() { return h->ui.getEndTurnButton()->isHighlighted(); }
    // The first unit of the side that can still act.
    int32_t firstActive()
    {
        std::set<uint32_t> found;
        h->ui.getViewingPlayer()->collectActiveEntities(found, false, true);
        return found.empty() ? -1 : static_cast<int32_t>(*found.begin());
    }

    std::optional<sessiontest::SessionHarness> h;
};

} // namespace

TEST_F(StatusLineTest, SaysWhoseTurnItIsAndWhatToDo)
{
    start(testsupport::binaryDir().string() + "/");
    components::TurnCounterComponent& counter = h->turnCounter();
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* text;
        bool highlight;
    };
    for (const Case& c : {
             Case { "units left to move", [&] { points(0).points = 4; }, "Click a unit to select it.", false },
             // No points left: every unit has acted, and the end-turn button blinks.
             Case { "no points left", [&] { points(0).points = 0; }, "You have moved all your units.", true },
             Case {
                 "the computer's turn", [&] { counter.phasingSide = 1; }, "Your enemy is playing...", false },
             Case { "the end", [&] { counter.stage = components::TurnCounterStage::Over; },
                 "The game is over.", false },
             Case { "a remote turn replayed on the own turn",
                 [&] { testsupport::setReplaying(h->sim, true); }, "Replay in progress...", false },
         }) {
        counter.phasingSide = 0;
        counter.stage = components::TurnCounterStage::Playing;
        testsupport::setReplaying(h->sim, false);
        points(0).points = 4;
        c.arrange();
        EXPECT_EQ(shown(), c.text) << c.what;
        if (counter.phasingSide == 0) {
            EXPECT_EQ(highlighted(), c.highlight) << c.what;
        }
    }
    counter.phasingSide = 0;
    counter.stage = components::TurnCounterStage::Playing;
    testsupport::setReplaying(h->sim, false);
    points(0).points = 4;

    // A selected unit is named by side and unit; the name stays while an action blocks orders.
    const int32_t unit = firstActive();
    ASSERT_GE(unit, 0);
    if (!h->sim.entityManager.peek<components::SelectableComponent>(static_cast<uint32_t>(unit))) {
        auto selectable = std::make_unique<components::SelectableComponent>();
        selectable->name = "Rifle squad";
        h->sim.entityManager.addComponent(std::move(selectable), static_cast<uint32_t>(unit));
    }
    h->ui.getViewingPlayer()->selectEntity(unit);
    const std::string name = h->sim.entityInfo.getDescriptiveName(static_cast<uint32_t>(unit));
    EXPECT_NE(name.find(' '), std::string::npos) << "side and unit: " << name;
    EXPECT_EQ(shown(), name);
    h->ui.getViewingPlayer()->selectEntity(-1);
    counter.activeEntities.insert(static_cast<uint32_t>(unit));
    EXPECT_EQ(shown(), name);
    counter.activeEntities.clear();
    EXPECT_EQ(shown(), "Click a unit to select it.");

    // Nobody plays at this device.
    h->ui.getStatusLine().setLocalPlayer(nullptr);
    EXPECT_EQ(shown(), "Observing a game");
}

TEST_F(StatusLineTest, NetworkGamesSayItIsTheOpponentsTurn)
{
    start(testsupport::binaryDir().string() + "/");
    // The same game as a network game against a remote side 1.
    h->sim.playerManager.scenarioLoaded(h->sim.getWorld(), {}, { { 1u, "rival" } }, "net-1");
    // The hub takes the new players as a load would give them.
    h->ui.scenarioLoaded(*h->sim.getWorld(), nullptr);
    components::TurnCounterComponent& counter = h->turnCounter();
    counter.phasingSide = 1;
    EXPECT_EQ(shown(), "It is your opponent's turn.");
    counter.phasingSide = 0;
    points(0).points = 4;
    EXPECT_EQ(shown(), "Click a unit to select it.");
}

TEST_F(StatusLineTest, CapitalsForModsThatBlockCapitalUnitStats)
{
    sessiontest::PatchedSampleRoot patched("hud/mod-capital-status.json");
    start(patched.root());
    points(0).points = 4;
    EXPECT_EQ(shown(), "CLICK A UNIT TO SELECT IT.");
    // Byte by byte: only ASCII letters change.
    EXPECT_EQ(gameui::StatusLine::toCapitals("caf\xc3\xa9 z-1"), "CAF\xc3\xa9 Z-1");
    h.reset();
}
