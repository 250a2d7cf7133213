// The HUD's smaller action buttons on crossroads with the shipped HUD: the objectives button
// and its highlight, the formation picture, the attack-hex toggle without offers, the rally
// button of a leader and the force-march button of infantry that may still march.
#include "app/SessionTestSupport.h"
#include "art/FormationLayout.h"
#include "components/ActionPointsComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/QualityComponent.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "gameui/AttackHexButton.h"
#include "gameui/ForceMarchButton.h"
#include "gameui/FormationButton.h"
#include "gameui/InGameUI.h"
#include "gameui/ObjectivesButton.h"
#include "gameui/PulseValue.h"
#include "gameui/RallyButton.h"
#include "support/LogCapture.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace
{

// Drives the HUD's buttons through a complete game session and reads back their visibility and
// pictures. Each test starts from a harness that has been stepped into the playing stage with side
// 0 to move. The tests then change components directly, select a unit or run a command, and look
// at what the button shows. Component changes do not reach a button by themselves: a new
// selection, or a direct call such as refresh or chooseImage, has to follow.
constexpr uint32_t kHudSquad = 10;
constexpr uint32_t kHudTank = 14;

// SetUp builds the session from nothing, so a test may call it again to get back to the starting
// state.
class HudButtonsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Calling emplace again destroys the previous harness, so pointers taken from it, such as
        // those to buttons, must be fetched anew.
        h.emplace(testsupport::binaryDir().string() + "/",
            std::vector<std::string> { (testsupport::binaryDir() / "cs").string() + "/" });
        h->sim.playerManager.setLocalPlayerId(0);
        ASSERT_TRUE(h->start(sessiontest::kCrossroads));
        // Steps the simulation through the stages before play, with a limit of ten updates so that
        // a session that never gets there cannot hang the test.
        for (int i = 0; i < 10 && h->turnCounter().stage != components::TurnCounterStage::Playing; ++i)
            h->sim.speedController.update(true);
        ASSERT_EQ(h->turnCounter().phasingSide, 0u);
        // Closed here so that a test finding this window open knows that its own command opened
        // it.
        h->windows.closeWindow("objectives");
    }
    state::EntityManager& entities() { return h->sim.entityManager; }
    bool run(const std::string& command) { return h->sim.commandManager.run(command); }
    static std::string normal(engine::ui::Button* button) { return button->getRendererNormal().getName(); }
    // The squad as infantry of a Napoleonic kind: a formation and morale.
    void drill(uint32_t unit)
    {
        // The troop type keeps its default, which the force-march button accepts as infantry; the
        // artillery case below overrides it.
        entities().addComponent(std::make_unique<components::NapoleonicDefenceComponent>(), unit);
        entities().addComponent(std::make_unique<components::MoralePointsComponent>(), unit);
    }

    // Held in an optional so that the harness is built in SetUp and can be replaced during a test.
    std::optional<sessiontest::SessionHarness> h;
};

} // namespace

TEST_F(HudButtonsTest, TheObjectivesButtonOpensThemAndItsHighlightGoesAndBlinks)
{
    gameui::ObjectivesButton* objectives = h->ui.getObjectivesButton();
    ASSERT_NE(objectives, nullptr);
    // Switched on by hand, so that its disappearance below is the work of the command.
    objectives->getHighlight().setVisible(true);
    h->ui.getPulse().value = 0.4f;
    objectives->updatePulse();
    // The pulse value scales the full opacity of 255: 0.4 * 255 = 102.
    EXPECT_EQ(objectives->getHighlight().getOpacity(), 102);
    ASSERT_TRUE(run("showObjectives();"));
    EXPECT_TRUE(h->windows.isWindowOpen("objectives"));
    EXPECT_FALSE(objectives->getHighlight().isVisible());
}

// Swaps layouts with made-up names into the tank's links and checks which picture is picked. A
// trailing "-leader" is dropped first, so "rifle-section-leader" finds the picture for
// "rifle-section"; "mixed" has no picture, so its base "infantry" is used.
TEST_F(HudButtonsTest, TheFormationPictureFollowsTheLayoutsNameThenItsBase)
{
    gameui::FormationButton& formation = h->ui.getFormationButton();
    ASSERT_NE(formation.getButton(), nullptr);
    struct Case {
        const char* layout;
        const char* base;
        const char* shown; // null: unchanged, with the warning below
        const char* warning;
    };
    for (const Case& c : {
             Case {
                 "rifle-section-leader", "line", "core-ingame/button-formation-rifle-section.png", nullptr },
             Case { "vehicle", "", "core-ingame/button-formation-vehicle.png", nullptr },
             Case { "mixed", "infantry", "core-ingame/button-formation-infantry.png", nullptr },
             // "-leader" is cut only at the end: the whole name is not found, then the base.
             Case { "rifle-leader-section", "column", nullptr,
                 "Missing button image: 'core-ingame/button-formation-infantry-column.png'" },
         }) {
        ::FormationLayout layout({}, c.layout, c.base, false);
        auto* links = entities().get<components::ChildLinksComponent>(kHudTank);
        ASSERT_NE(links, nullptr);
        const ::FormationLayout* before = links->formationLayout;
        links->formationLayout = &layout;
        // Every case starts from this neutral picture. Without it, the case that expects no change
        // would still see the picture of the case before.
        t2d::utils::setButtonImages(formation.getButton(), "core-ingame/button.png", true);
        testsupport::LogCapture log;
        formation.chooseImage(kHudTank);
        EXPECT_EQ(normal(formation.getButton()), c.shown ? c.shown : "core-ingame/button.png") << c.layout;
        if (c.warning) {
            EXPECT_TRUE(log.contains(c.warning)) << c.layout;
        }
        links->formationLayout = before;
    }
    // A unit without formations is pictured by its kind.
    formation.chooseImage(kHudSquad);
    EXPECT_EQ(normal(formation.getButton()), "core-ingame/button-formation-infantry.png");
    // Without a change of formation offered the button stays hidden.
    h->ui.selectEntity(kHudSquad, false, false);
    // The button takes note of the selected unit even while it stays hidden.
    EXPECT_EQ(formation.getEntity(), static_cast<int32_t>(kHudSquad));
    EXPECT_FALSE(formation.getButton()->isVisible());
}

TEST_F(HudButtonsTest, TheAttackHexToggleNeedsOffersAndGoesOffWithoutThem)
{
    gameui::AttackHexButton* attackHex = h->ui.getAttackHexButton();
    ASSERT_NE(attackHex, nullptr);
    // Without a source of offers the command still succeeds but must leave the mode off.
    attackHex->setPossibleOrders(nullptr);
    ASSERT_TRUE(run("toggleAttackHex();"));
    EXPECT_FALSE(attackHex->isActive()) << "no offers, no mode";
    // The viewing player supplies the offers again, so the second toggle gets past the check that
    // stopped the first.
    attackHex->setPossibleOrders(h->ui.getViewingPlayer());
    h->ui.selectEntity(kHudSquad, false, false);
    ASSERT_TRUE(run("toggleAttackHex();"));
    // A squad has no attack on a hex: the selection made again turns the mode off.
    EXPECT_FALSE(attackHex->isActive());
    EXPECT_FALSE(attackHex->getButton().isVisible());
    // Turning the mode off must not cost the player the selection.
    EXPECT_EQ(h->ui.getViewingPlayer()->getSelected(), static_cast<int32_t>(kHudSquad));
}

TEST_F(HudButtonsTest, ALeaderShowsTheRallyButtonAndRallyingPressesIt)
{
    gameui::RallyButton* rally = h->ui.getRallyButton();
    ASSERT_NE(rally, nullptr);
    ASSERT_NE(rally->getButton(), nullptr);
    h->ui.selectEntity(kHudSquad, false, false);
    EXPECT_FALSE(rally->getButton()->isVisible()) << "not a leader";
    // The flag is set straight on the component, so the unit is selected again to make the button
    // look at it.
    entities().get<components::QualityComponent>(kHudSquad)->leader = true;
    h->ui.selectEntity(kHudSquad, false, false);
    EXPECT_TRUE(rally->getButton()->isVisible());
    EXPECT_EQ(normal(rally->getButton()), "core-ingame/button-rally.png");
    // Pressed by hand first, so that the return to the normal picture can be seen after the
    // command.
    rally->setPressed(true);
    EXPECT_EQ(normal(rally->getButton()), "core-ingame/button-rally-pressed.png");
    // Nothing to rally round the squad: the button comes back up.
    ASSERT_TRUE(run("rallyUnit();"));
    EXPECT_EQ(normal(rally->getButton()), "core-ingame/button-rally.png");
    // An id of -1 stands for no selection.
    h->ui.selectEntity(-1, false, false);
    EXPECT_FALSE(rally->getButton()->isVisible());
}

// Each case changes one condition on a fresh session and asks whether the button is shown. The
// first changes nothing and proves that the common starting point does offer the march, so a
// hidden button in a later case comes from that case's own change.
TEST_F(HudButtonsTest, ForceMarchIsOfferedToUnmovedInfantryOfASideWithPoints)
{
    gameui::ForceMarchButton* march = h->ui.getForceMarchButton();
    ASSERT_NE(march, nullptr);
    ASSERT_NE(march->getButton(), nullptr);
    struct Case {
        const char* what;
        // Runs after the session is rebuilt. The lambdas capture the fixture and look entities up
        // when called, so they act on the new session rather than the one alive when the table was
        // made.
        std::function<void()> arrange;
        bool shown;
    };
    const Case cases[] = {
        { "unmoved infantry", [] {}, true },
        { "a side without points", [this] { entities().getSideActionPoints(0)->points = 0; }, false },
        { "artillery",
            [this] {
                entities().get<components::NapoleonicDefenceComponent>(kHudSquad)->troopType
                    = staticmodel::NapoleonicTroopType::Artillery;
            },
            false },
        { "a unit that moved",
            [this] {
                entities().get<components::MobilityComponent>(kHudSquad)->movedThisTurn
                    = components::MovedThisTurn::Normal;
            },
            false },
        { "the pre-game deployment",
            [this] {
                h->turnCounter().stage = components::TurnCounterStage::Pregame;
                h->turnCounter().deploymentStep = 1;
            },
            false },
        { "the other side's turn", [this] { h->turnCounter().phasingSide = 1; }, false },
        { "a unit without mobility",
            [this] { entities().removeComponent(kHudSquad, components::ComponentType::Mobility); }, true },
    };
    for (const Case& c : cases) {
        // Some changes, such as spent points or the other side's turn, would otherwise carry over
        // into the next case.
        SetUp();
        // The earlier pointer belonged to the harness that SetUp has just replaced.
        march = h->ui.getForceMarchButton();
        drill(kHudSquad);
        ASSERT_GT(entities().getSideActionPoints(0)->points, 0) << c.what;
        c.arrange();
        // Called directly on the button, so the unit need not be selected.
        march->refresh(kHudSquad);
        EXPECT_EQ(march->getButton()->isVisible(), c.shown) << c.what;
        if (c.shown) {
            EXPECT_EQ(normal(march->getButton()), gameui::ForceMarchButton::kImage) << c.what;
        }
    }
    // A unit that has force-marched shows the pressed picture until the next refresh.
    SetUp();
    march = h->ui.getForceMarchButton();
    drill(kHudSquad);
    // Only this flag is set, while movedThisTurn stays as it was, so the pressed picture is due to
    // the flag alone.
    entities().get<components::MobilityComponent>(kHudSquad)->forceMarched = true;
    march->refresh(kHudSquad);
    EXPECT_TRUE(march->isPressedShown());
    EXPECT_EQ(normal(march->getButton()), gameui::ForceMarchButton::kPressedImage);
    // Refreshing with no unit has to clear the pressed state as well as hide the button, or the
    // next unit would start with the wrong picture.
    march->refresh(-1);
    EXPECT_FALSE(march->getButton()->isVisible());
    EXPECT_FALSE(march->isPressedShown());
    EXPECT_EQ(normal(march->getButton()), gameui::ForceMarchButton::kImage);
}
