// The scenario information panel of the shipped HUD on crossroads: the title read from the
// scenario the settings name (and nothing read from elsewhere), every side's points, the
// phasing side's objectives, the pre-game deployment and the time of day.
#include "gameui/ScenarioInfoPanel.h"

#include "app/SessionTestSupport.h"
#include "components/AllegianceComponent.h"
#include "components/ControlPointComponent.h"
#include "components/ObjectiveComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "gameui/InGameUI.h"
#include "scores/BattleReport.h"
#include "scores/SideReport.h"
#include "support/LogCapture.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/MapOverlayController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// Starts crossroads with side 0 as the local player and runs it up to the playing stage, so that
// the HUD's own panel can be checked against a live game. Most checks change components in the
// entity store, call refresh() and read the panel's widgets back, since a change in the store is
// not looked for on screen before that call. The point totals are also asked for straight from the
// store through the static victoryPoints(). The title is the exception: it is read when a panel is
// built, so the test of scenario paths builds a panel of its own for each path.
class ScenarioInfoPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        h.sim.playerManager.setLocalPlayerId(0);
        ASSERT_TRUE(h.start(sessiontest::kCrossroads));
        // At most ten updates bring the game to the playing stage; the limit keeps a start that
        // never gets there from looping for ever.
        for (int i = 0; i < 10 && h.turnCounter().stage != components::TurnCounterStage::Playing; ++i)
            h.sim.speedController.update(true);
        ASSERT_NE(panel(), nullptr);
    }
    gameui::ScenarioInfoPanel* panel() { return h.ui.getScenarioInfo(); }
    engine::Node* root()
    {
        // Gives null when the map overlay has no controller, so that the caller gets no stray
        // pointer.
        auto* overlay = h.windows.getWindowController<wincontrollers::MapOverlayController>("map-overlay");
        return overlay ? overlay->getRootNode() : nullptr;
    }
    // The component is dereferenced without a check, so the id must be that of an existing side.
    components::SideComponent& side(uint32_t id) { return *h.sim.entityManager.get<components::SideComponent>(id); }
    // An entity of the side with an objective.
    void addObjective(uint32_t id, uint32_t owner, const std::string& text, components::ObjectiveState state)
    {
        // The objective itself names no side. The allegiance on the same entity decides whose list
        // it belongs to, which is why the tests can move an objective by changing that component
        // alone.
        auto allegiance = std::make_unique<components::AllegianceComponent>();
        allegiance->side = owner;
        h.sim.entityManager.addComponent(std::move(allegiance), id);
        auto objective = std::make_unique<components::ObjectiveComponent>();
        objective->text = text;
        objective->state = state;
        h.sim.entityManager.addComponent(std::move(objective), id);
    }
    // The objective rows shown, as "text:frame".
    std::vector<std::string> shownRows()
    {
        std::vector<std::string> rows;
        // The list can hold a row that is hidden instead of removed, so the number of items is not
        // the number of objectives shown.
        for (engine::ui::Widget* row : panel()->getObjectiveList()->getItems()) {
            if (!row->isVisible())
                continue;
            auto* text = t2d::utils::findOptionalControl<engine::ui::Text>(row, "txtObj");
            auto* image = t2d::utils::findOptionalControl<engine::ui::ImageView>(row, "imgObj");
            // A row without one of its controls gives a "?", so the comparison fails with readable
            // text and no null pointer is followed.
            rows.push_back((text ? text->getString() : "?") + ":" + (image ? image->getRenderer().getName() : "?"));
        }
        return rows;
    }

    sessiontest::SessionHarness h { testsupport::binaryDir().string() + "/",
        { (testsupport::binaryDir() / "cs").string() + "/" } };
};

} // namespace

TEST_F(ScenarioInfoPanelTest, ShowsTheTitleAndEverySidesFlagAndPoints)
{
    ASSERT_NE(panel()->getTitle(), nullptr);
    EXPECT_EQ(panel()->getTitle()->getString(), "Crossroads");
    EXPECT_EQ(panel()->getAISides(), (std::set<uint32_t> { 1 }));
    ASSERT_EQ(panel()->getSideIcons().size(), 2u);
    ASSERT_EQ(panel()->getSideVictoryPoints().size(), 2u);
    EXPECT_EQ(panel()->getSideIcons()[0]->getRenderer().getName(), "core-ingame/flag-blue.png");

    // Every source of points is cleared first, so that the totals below come only from the values
    // this test sets.
    for (const auto& [id, component] : h.sim.entityManager.getComponents(components::ComponentType::Side)) {
        auto& each = static_cast<components::SideComponent&>(*component);
        each.lossesVictoryPoints = 0;
        each.exitedUnitVictoryPoints = 0;
        each.adHocVictoryPoints = 0;
    }
    for (const auto& [id, component] : h.sim.entityManager.getComponents(components::ComponentType::VictoryPoints))
        static_cast<components::VictoryPointsComponent&>(*component).value = 0;
    // Side 0 gets 10 for its own exited units, 5 for the losses of side 1 and 2.5 for the control
    // point it holds. The sum of 17.5 is shown as 17, so the fraction is dropped and not rounded.
    // Side 1 stays at 0, because its losses count for its opponent.
    side(0).exitedUnitVictoryPoints = 10;
    side(1).lossesVictoryPoints = 5;
    auto allegiance = std::make_unique<components::AllegianceComponent>();
    allegiance->side = 0;
    h.sim.entityManager.addComponent(std::move(allegiance), 950);
    auto worth = std::make_unique<components::VictoryPointsComponent>();
    worth->value = 2.5f;
    h.sim.entityManager.addComponent(std::move(worth), 950);
    h.sim.entityManager.addComponent(std::make_unique<components::ControlPointComponent>(), 950);
    panel()->refresh();
    EXPECT_EQ(panel()->getSideVictoryPoints()[0]->getString(), "17");
    EXPECT_EQ(panel()->getSideVictoryPoints()[1]->getString(), "0");

    // Values past the int range are held at its ends; NaN adds nothing.
    struct Case {
        float value;
        int32_t total;
    };
    auto* held = h.sim.entityManager.get<components::VictoryPointsComponent>(950);
    // The other sources still give side 0 its 15 points, so NaN leaves 15, and -2.5 makes 12.5,
    // which becomes 12. The two huge values have to be limited before the conversion, since
    // converting a float outside the int range is undefined in C++.
    for (const Case& c : { Case { 1e20f, std::numeric_limits<int32_t>::max() },
             Case { -1e20f, std::numeric_limits<int32_t>::min() }, Case { std::nanf(""), 15 },
             Case { -2.5f, 12 } }) {
        held->value = c.value;
        EXPECT_EQ(gameui::ScenarioInfoPanel::victoryPoints(h.sim.entityManager, 0), c.total) << c.value;
    }
}

TEST_F(ScenarioInfoPanelTest, ListsThePhasingSidesObjectives)
{
    // Crossroads gives side 0 one objective without a text.
    for (const auto& [id, component] : h.sim.entityManager.getComponents(components::ComponentType::Objective))
        h.sim.entityManager.get<components::AllegianceComponent>(id)->side = 1;
    // The three objectives differ in state, so each row must get its own picture as well as its
    // own text, in the order in which they are added here.
    addObjective(901, 0, "Take the hill", components::ObjectiveState::Attained);
    addObjective(902, 0, "Hold the road", components::ObjectiveState::Blank);
    addObjective(903, 0, "Scout the woods", components::ObjectiveState::Failed);
    panel()->refresh();
    EXPECT_EQ(shownRows(), (std::vector<std::string> { "Take the hill:core-ingame/objective-attained.png",
                               "Hold the road:core-ingame/objective-blank.png",
                               "Scout the woods:core-ingame/objective-failed.png" }));

    // Changing the allegiance is enough to take rows 901 and 903 out of the list, while 902 stays
    // and must change its picture to match the new state.
    h.sim.entityManager.get<components::AllegianceComponent>(901)->side = 1;
    h.sim.entityManager.get<components::AllegianceComponent>(903)->side = 1;
    h.sim.entityManager.get<components::ObjectiveComponent>(902)->state = components::ObjectiveState::Info;
    panel()->refresh();
    EXPECT_EQ(shownRows(), (std::vector<std::string> { "Hold the road:core-ingame/objective-info.png" }));
    // The two rows no longer needed are gone from the list, not just hidden.
    EXPECT_EQ(panel()->getObjectiveList()->getItems().size(), 1u);

    // The computer's turn keeps what the player saw.
    h.turnCounter().phasingSide = 1;
    // Side 1 now owns 901, 903 and the scenario's own objective, so a list that simply followed
    // the phasing side would show those rows here.
    panel()->refresh();
    EXPECT_EQ(shownRows(), (std::vector<std::string> { "Hold the road:core-ingame/objective-info.png" }));
    h.turnCounter().phasingSide = 0;

    h.sim.entityManager.get<components::AllegianceComponent>(902)->side = 1;
    panel()->refresh();
    EXPECT_TRUE(shownRows().empty());
    // The list never shrinks below one row in this test: with no objectives left, the last row
    // stays as an item but is hidden. Code that walks the items must therefore check their
    // visibility.
    EXPECT_EQ(panel()->getObjectiveList()->getItems().size(), 1u);
}

TEST_F(ScenarioInfoPanelTest, HidesDuringThePreGameDeploymentAndFollowsTheTimeOfDay)
{
    ASSERT_NE(panel()->getGeneralPanel(), nullptr);
    EXPECT_TRUE(panel()->getGeneralPanel()->isVisible());
    components::TurnCounterComponent& counter = h.turnCounter();
    // Kept so that the real stage can be put back below; the panel has to come back with the same
    // game behind it.
    const auto stage = counter.stage;
    counter.stage = components::TurnCounterStage::Pregame;
    counter.deploymentStep = 1;
    panel()->refresh();
    EXPECT_FALSE(panel()->getGeneralPanel()->isVisible());
    counter.stage = stage;
    counter.deploymentStep = 0;
    panel()->refresh();
    EXPECT_TRUE(panel()->getGeneralPanel()->isVisible());

    struct Case {
        components::DayNightCycle cycle;
        const char* frame;
    };
    // Each case differs from the one before it, so a picture left over from the last refresh makes
    // the check fail.
    for (const Case& c : { Case { components::DayNightCycle::Dusk, "core-ingame/icon-dusk.png" },
             Case { components::DayNightCycle::Night, "core-ingame/icon-night.png" },
             Case { components::DayNightCycle::Dawn, "core-ingame/icon-dawn.png" },
             Case { components::DayNightCycle::Day, "core-ingame/icon-day.png" } }) {
        counter.dayNightCycle = c.cycle;
        panel()->refresh();
        EXPECT_EQ(panel()->getDayNightIcon()->getRenderer().getName(), c.frame);
    }
    // A number that stands for no time of day still gives a frame name, with the bracketed words
    // as part of it, instead of failing.
    EXPECT_EQ(gameui::ScenarioInfoPanel::dayNightFrame(7), "core-ingame/icon-[unknown daynightcycle].png");
}

TEST_F(ScenarioInfoPanelTest, ReadsOnlyScenariosBelowTheDataFolder)
{
    struct Case {
        const char* path;
        const char* title;
        size_t warnings;
    };
    // The second path leads to the same file as the first once its \"..\" is resolved, yet it
    // gives no title: the way the path is written counts, not just where it ends up. The fourth
    // lacks the leading data folder. The last one has the right form but names a scenario that
    // does not exist.
    for (const Case& c : { Case { "data/scenarios/crossroads/state.json", "Crossroads", 0 },
             Case { "data/../data/scenarios/crossroads/state.json", "", 1 },
             Case { "/etc/passwd", "", 1 }, Case { "scenarios/crossroads/state.json", "", 1 },
             Case { "data/scenarios/none/state.json", "", 1 } }) {
        // Must be in place before the panel is built, because the constructor reads the scenario
        // and logs what goes wrong.
        testsupport::LogCapture capture;
        gameui::ScenarioInfoPanel other(h.sim.mod, h.sim.entityManager, root(),
            h.rig.files, c.path, h.sim.mod.getCampaignList());
        EXPECT_EQ(other.getTitle()->getString(), c.title) << c.path;
        const std::vector<std::string> lines = capture.lines();
        // Lines are picked by the path they contain, so other log output does not matter. The
        // count is only compared with zero, so a 1 in the table means at least one line.
        const auto naming = std::count_if(
            lines.begin(), lines.end(), [&c](const std::string& line) { return line.find(c.path) != std::string::npos; });
        // A missing file is also named by the look-up that did not find it.
        EXPECT_EQ(naming > 0, c.warnings > 0) << c.path;
        // This panel was built on the map overlay's root node, so it lets go of its widgets before
        // the next case builds another one there.
        other.reset();
        EXPECT_EQ(other.getTitle(), nullptr);
    }
}

TEST_F(ScenarioInfoPanelTest, ShowsThePointsTheScoreScreenCounts)
{
    // Crossroads as it starts: the HUD and the battle report count the same for each side,
    // the trucks (worth a point, but with no hit points, so never lost) in neither.
    const core::PlayerManager& players = h.sim.playerManager;
    const scores::BattleReport report(h.sim.entityManager, players, "data/scenarios/crossroads/state.json", h.sim.mod);
    ASSERT_EQ(report.getSideCount(), 2);
    for (int i = 0; i < report.getSideCount(); ++i) {
        const scores::SideReport& side = *report.getSide(i);
        // The index in the report is only a position, so the side's id is taken from
        // getSideIndex(). The report's score is cut to a whole number to compare with the HUD's
        // total, which drops its fraction too.
        EXPECT_EQ(gameui::ScenarioInfoPanel::victoryPoints(h.sim.entityManager, side.getSideIndex()),
            static_cast<int32_t>(side.getScore()))
            << i;
    }
}
