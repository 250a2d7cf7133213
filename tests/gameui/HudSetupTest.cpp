// The HUD built from "map-overlay" when crossroads starts through the session: the controls
// the set-up looks up (shipped layout and fixtures that leave some out), the widgets it builds,
// the sheets collected before the load, the objectives at the start and after the game, and
// the tear-down between two games.
#include "gameui/InGameUI.h"

#include "app/SessionTestSupport.h"
#include "components/AllegianceComponent.h"
#include "components/TurnCounterComponent.h"
#include "engine/LayoutLoader.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "gameui/CombatAnalysis.h"
#include "gameui/EndTurnButton.h"
#include "gameui/LossesMeterCollection.h"
#include "gameui/PhasingPlayerFlag.h"
#include "gameui/PulseValue.h"
#include "gameui/PulsingSprite.h"
#include "gameui/SidePanels.h"
#include "gameui/StatusLine.h"
#include "support/NetworkReplay.h"
#include "support/LogCapture.h"
#include "support/ModernMod.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/MapOverlayController.h"
#include "wincontrollers/ObjectivesController.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Starts whole games on a chosen layout folder and compares the HUD they build with tables of
// expected controls, set-up steps and widgets. HudGame owns the session harness and runs it until
// play begins; the tests then read the widgets through ui() and the window's own nodes through
// overlay(). The shipped layouts show the complete HUD, while fixture folders show what is built
// or logged when a control is absent or of another class. Log captures are made before the game
// starts, since the warnings come during set-up.
std::string shippedLayouts()
{
    return (testsupport::binaryDir() / "cs").string() + "/";
}

// Gives the folder of one fixture under "hud/", for example "no-meters". The slash is appended
// because a path turned into a string does not end in one by itself.
std::string hudFixture(const std::string& name)
{
    return testsupport::fixturePath("hud/" + name).string() + "/";
}

// Crossroads started with side 0 at this device and the HUD of the layout folder.
struct HudGame {
    explicit HudGame(const std::string& layouts)
        : h(testsupport::binaryDir().string() + "/", { layouts })
    {
        // The local side is set here, before start() can run, because the HUD is built during the
        // start and its widgets are tied to the viewing player.
        h.sim.playerManager.setLocalPlayerId(0);
    }
    // Loads the scenario and steps the game until the turn counter says Playing. It returns false
    // if the load fails or if ten updates are not enough, so callers assert on it before they
    // touch the HUD. It can be called again after an unload on the same harness.
    bool start()
    {
        if (!h.start(sessiontest::kCrossroads))
            return false;
        // The bound keeps a game that does not reach play from hanging the test. If the stage
        // turns to Playing after three updates, the other seven are skipped.
        for (int i = 0; i < 10 && h.turnCounter().stage != components::TurnCounterStage::Playing; ++i)
            h.sim.speedController.update(true);
        // The stage is read again because the loop also ends when its updates run out.
        return h.turnCounter().stage == components::TurnCounterStage::Playing;
    }
    // Looks the controller up on each call and does not keep it, since a second start opens a new
    // window with a new controller. The result can be null, which the tests check before they use
    // it.
    wincontrollers::MapOverlayController* overlay() const
    {
        return h.windows.getWindowController<wincontrollers::MapOverlayController>("map-overlay");
    }
    gameui::InGameUI& ui() { return h.ui; }

    sessiontest::SessionHarness h;
};

// One expected control: the node name to search for, the class name that isOfKind() understands,
// and whether its absence is a failure. An optional control may be absent, but if it is there it
// must still have the right class.
struct ControlRow {
    const char* name;
    const char* kind;
    bool required;
};

// The controls of the HUD set-up, the status line, the side panels, the phasing flag and the
// action points. Required ones are warned about when missing.
const ControlRow kHudControls[] = {
    { "textNotify", "Text", false },
    { "formationButton", "Button", false },
    { "selectOffMapButton", "Button", false },
    { "selectOffMapButtonHighlight", "Sprite", false },
    { "selectedUnitInfoButton", "Button", false },
    { "lossesMeters", "Layout", false },
    { "lossesMetersCurved", "Layout", false },
    { "panelAttacker", "Layout", false },
    { "panelAttackerClose", "Layout", false },
    { "panelDefender", "Layout", false },
    { "panelDefenderClose", "Layout", false },
    { "spriteCombatAnalysisLeftArrow", "Sprite", false },
    { "spriteCombatAnalysisRightArrow", "Sprite", false },
    { "endTurnButton", "Button", true },
    { "attackHexButton", "Button", false },
    { "objectivesButton", "Button", true },
    { "endTurnButtonHighlight", "Sprite", true },
    { "objectivesHighlight", "Sprite", true },
    { "weaponButton0", "Button", false },
    { "weaponButton1", "Button", false },
    { "weaponButton2", "Button", false },
    { "weaponButton3", "Button", false },
    { "nextWeaponButton", "Button", false },
    { "weaponInfoBackground", "ImageView", false },
    { "weaponInfoLabel", "Text", false },
    { "rallyButton", "Button", false },
    { "forceMarchButton", "Button", false },
    { "combatConfirmButton", "Button", true },
    { "combatCancelButton", "Button", true },
    { "mainMenuButton", "Button", true },
    { "combatAnalysisPanel", "Layout", false },
    { "deploymentList", "ListView", false },
    { "combatAnalysisToggleButton", "Button", true },
    { "panelBack", "Layout", false },
    { "selectedEntityName", "Text", false },
    { "selectedEntityNameBackground", "Node", false },
    { "sp0", "ImageView", false },
    { "sp1", "ImageView", false },
    { "phasingPlayerIcon", "SpriteOrImageView", false },
    { "actionPoints", "ImageView", false },
    { "ap0", "ImageView", false },
    { "ap1", "ImageView", false },
    { "ap2", "ImageView", false },
    { "ap3", "ImageView", false },
    { "ap4", "ImageView", false },
    { "ap5", "ImageView", false },
    { "ap6", "ImageView", false },
    { "panelUnitModern", "ImageView", false },
    { "tipPanelBackground", "ImageView", false },
    { "selectedUnitImage", "Sprite", false },
    { "selectedUnitImageBack", "ImageView", false },
    { "terrainSprite", "Sprite", false },
    { "armourFront", "Text", false },
    { "armourFlank", "Text", false },
    { "armourRear", "Text", false },
    { "iconArmourFront", "ImageView", false },
    { "iconArmourFlank", "ImageView", false },
    { "iconArmourRear", "ImageView", false },
    { "textMoveAllowance", "Text", false },
    { "iconMoveAllowance", "ImageView", false },
    { "iconSide", "ImageView", false },
    { "panelMiniWeaponsView", "ImageView", false },
    { "panelFullWeaponsView", "ImageView", false },
    { "disclosureTriangle", "ImageView", false },
    { "weaponIcon0", "ImageView", false },
    { "weaponName0", "Text", false },
    { "weaponStatusIcon0", "ImageView", false },
    { "rangeIcon0", "ImageView", false },
    { "strengthIcon0", "ImageView", false },
    { "strengthVsSoftIcon0", "ImageView", false },
    { "armourPiercingIcon0", "ImageView", false },
    { "rangeValue0", "Text", false },
    { "strengthValue0", "Text", false },
    { "armourPiercingValue0", "Text", false },
    { "strengthVsSoftValue0", "Text", false },
    { "weaponFrame0", "ImageView", false },
    { "selectTransportButton", "Button", false },
    { "selectCargoButton0", "Button", false },
    { "selectCargoButton3", "Button", false },
    { "loadUnloadButton", "Button", false },
    { "loadIntoTransportButton", "Button", false },
    { "leaderMergeButton", "Button", false },
    { "leaderSelectButton", "Button", false },
    { "unitJoinButton0", "Button", false },
    { "unitJoinButton1", "Button", false },
};

// Tests the node's real class by dynamic_cast, so a class derived from the named one passes as
// well. A null node gives false for each kind.
bool isOfKind(engine::Node* node, const std::string& kind)
{
    if (kind == "Text")
        return dynamic_cast<engine::ui::Text*>(node);
    if (kind == "Button")
        return dynamic_cast<engine::ui::Button*>(node);
    if (kind == "Sprite")
        return dynamic_cast<engine::Sprite*>(node);
    if (kind == "ListView")
        return dynamic_cast<engine::ui::ListView*>(node);
    if (kind == "Layout")
        return dynamic_cast<engine::ui::Layout*>(node);
    if (kind == "ImageView")
        return dynamic_cast<engine::ui::ImageView*>(node);
    // The flag icon is accepted in either class, so a layout may use a plain sprite or an image
    // widget for it.
    if (kind == "SpriteOrImageView")
        return dynamic_cast<engine::Sprite*>(node) || dynamic_cast<engine::ui::ImageView*>(node);
    // Reached by "Node", which accepts whatever exists. A misspelt kind in the table would also
    // end here and pass for any node, so a new kind needs its own branch above.
    return node != nullptr;
}

} // namespace

TEST(HudSetup, EveryShippedOverlayHasTheControlsOfTheTableInTheirClasses)
{
    HudGame game(shippedLayouts());
    ASSERT_TRUE(game.start());
    ASSERT_NE(game.overlay(), nullptr);
    engine::Node* root = game.overlay()->getRootNode();
    // The variants a device could load; the desktop ships "map-overlay" alone.
    for (const char* variant : { "map-overlay-small", "map-overlay-notch", "map-overlay-mobile" })
        EXPECT_FALSE(game.h.rig.layouts.layoutExists(variant)) << variant;
    for (const ControlRow& row : kHudControls) {
        // The search starts at the root of the open window and goes by name, so a control may sit
        // inside a nested panel. "textNotify" is held to a stricter rule at the end of the test.
        engine::Node* node = t2d::utils::findNodeByName(root, row.name);
        if (node)
            EXPECT_TRUE(isOfKind(node, row.kind)) << row.name << " is not a " << row.kind;
        else
            EXPECT_FALSE(row.required) << "missing required " << row.name;
    }
    // What the shipped HUD has besides the required controls.
    for (const char* name :
        { "textNotify", "lossesMeters", "panelAttacker", "panelDefender", "spriteCombatAnalysisLeftArrow",
            "spriteCombatAnalysisRightArrow", "combatAnalysisPanel", "selectedEntityName",
            "selectedEntityNameBackground", "sp0", "sp1", "phasingPlayerIcon", "actionPoints", "ap0", "ap6",
            "weaponButton3", "nextWeaponButton", "weaponInfoLabel", "formationButton", "attackHexButton",
            "rallyButton", "forceMarchButton", "selectOffMapButton", "selectOffMapButtonHighlight",
            "panelUnitModern", "panelMiniWeaponsView", "panelFullWeaponsView", "selectedUnitInfoButton",
            "selectTransportButton", "selectCargoButton3", "loadUnloadButton", "loadIntoTransportButton" })
        EXPECT_NE(t2d::utils::findNodeByName(root, name), nullptr) << name;
    // getChildByName looks at direct children only, unlike the search used above, so this fails if
    // the text is moved into a panel.
    EXPECT_NE(root->getChildByName("textNotify"), nullptr) << "a direct child of the root";
}

TEST(HudSetup, CrossroadsBuildsTheHudInOrderWithoutWarnings)
{
    // Declared before the game so that it already listens while the HUD is set up. Created later,
    // it would miss the warnings and the checks for their absence would prove nothing.
    testsupport::LogCapture log;
    HudGame game(shippedLayouts());
    ASSERT_TRUE(game.start());
    gameui::InGameUI& ui = game.ui();

    ASSERT_NE(game.overlay(), nullptr) << "map-overlay opens with its own controller";
    EXPECT_FALSE(game.overlay()->isPhoneLayout());
    EXPECT_FALSE(game.overlay()->isTabletLayout());
    // The controller must refer to the harness's own HUD object, so the addresses are compared.
    EXPECT_EQ(&game.overlay()->getHud(), &ui);
    EXPECT_FALSE(log.contains("missing control")) << "the shipped HUD has every control";
    EXPECT_FALSE(log.contains("wrong type control"));

    // The whole vector is compared, so a step that is missing, added, repeated or moved fails. A
    // new set-up step has to be entered here at its place in the order.
    EXPECT_EQ(ui.getSetupSteps(),
        (std::vector<std::string> { "notificationText", "formationButton", "offMapButton", "phasingFlag",
            "selectedUnitInfo", "lossesMeters", "buttons", "combatAnalysis", "combatAnalysisToggle",
            "unitPanels", "sidePanels", "statusLine", "deploymentView", "objectives", "eventLog",
            "terrainView", "actionPoints", "pulsingSprites" }));
    // The WW2 sample uses action points and deployment; it has no radar.
    EXPECT_EQ(ui.getSheetContributors(),
        (std::vector<std::string> { "PhasingPlayerFlag", "SelectionRing", "CombatProbabilityOverlay",
            "PhasingPlayerFlag", "LossesMeterStraight", "HeightFogLayer", "HexOutlineLayer",
            "CombatAnalysisToggle", "UnitTab", "DeploymentView", "InGameUI", "FacingView" }));
    std::set<std::string> sheets;
    // The four sheets are a minimum. Further sheets in the set do not fail the test.
    ui.collectSpriteSheets(sheets);
    for (const char* sheet : { "core-ingame/core-ingame.plist", "core-ingame-la8.plist",
             "core-ingame-la8-ui-ax.plist", "core-ingame-4444/core-ingame-4444.plist" })
        EXPECT_EQ(sheets.count(sheet), 1u) << sheet;

    ASSERT_NE(ui.getLossesMeters(), nullptr);
    EXPECT_EQ(ui.getLossesMeters()->getContainer().getName(), "lossesMeters");
    EXPECT_EQ(ui.getLossesMeters()->getLocalPlayer(), ui.getViewingPlayer());
    EXPECT_NE(ui.getCombatAnalysis(), nullptr);
    // The full analysis and the text one are alternatives: the shipped layout yields the full one,
    // so the text one stays null.
    EXPECT_EQ(ui.getTextAnalysis(), nullptr);
    EXPECT_NE(ui.getCombatAnalysisToggle(), nullptr);
    ASSERT_NE(ui.getEndTurnButton(), nullptr);
    // The status line must hold the same button object as the HUD, not a second one made from the
    // same control.
    EXPECT_EQ(ui.getStatusLine().getEndTurnButton(), ui.getEndTurnButton());
    EXPECT_NE(ui.getObjectivesButton(), nullptr);
    ASSERT_NE(ui.getSidePanels(), nullptr);
    EXPECT_EQ(ui.getSidePanels()->getPanelCount(), 2u);
    // The flag of the side at play: crossroads opens with blue.
    EXPECT_EQ(ui.getPhasingFlag().getShownFrame(), "core-ingame/flag-blue.png");
    ASSERT_NE(ui.getPhasingFlag().getImageView(), nullptr);
    EXPECT_EQ(ui.getPhasingFlag().getImageView()->getRenderer().getName(), "core-ingame/flag-blue.png");
    EXPECT_TRUE(game.h.windows.isWindowOpen("objectives")) << "objectives open at the start";
}

TEST(HudSetup, FixtureLayoutsChooseTheMetersAndTheAnalysis)
{
    struct Case {
        const char* fixture;
        const char* meters; // container name, or null for none
        bool fullAnalysis;
        bool textAnalysis;
        const char* warning; // logged, or null
    };
    // Each row starts a new game on its own fixture. For "both-meters" the plain container is
    // expected to win over the curved one, which serves when it is alone.
    for (const Case& c : {
             Case { "curved-meters-only", "lossesMetersCurved", false, false, nullptr },
             Case { "both-meters", "lossesMeters", false, false, nullptr },
             // No container at all: warned about, and the game runs without meters.
             Case { "no-meters", nullptr, false, false, "In InGameUI, missing control 'lossesMeters'" },
             Case { "analysis-without-attacker", "lossesMeters", false, true, nullptr },
             Case { "analysis-without-main-menu", "lossesMeters", false, true,
                 "In InGameUI, missing control 'mainMenuButton'" },
             Case { "toggle-wrong-class", "lossesMeters", false, false,
                 "In InGameUI, wrong type control 'combatAnalysisToggleButton'" },
         }) {
        // A capture for each row keeps a warning logged by an earlier fixture from satisfying a
        // later one.
        testsupport::LogCapture log;
        HudGame game(hudFixture(c.fixture));
        ASSERT_TRUE(game.start()) << c.fixture;
        gameui::InGameUI& ui = game.ui();
        if (c.meters) {
            ASSERT_NE(ui.getLossesMeters(), nullptr) << c.fixture;
            EXPECT_EQ(ui.getLossesMeters()->getContainer().getName(), c.meters) << c.fixture;
        } else {
            EXPECT_EQ(ui.getLossesMeters(), nullptr) << c.fixture;
        }
        // No row expects the full analysis. The two "analysis-without" rows fall back to the text
        // analysis, and the other four expect neither.
        EXPECT_EQ(ui.getCombatAnalysis() != nullptr, c.fullAnalysis) << c.fixture;
        EXPECT_EQ(ui.getTextAnalysis() != nullptr, c.textAnalysis) << c.fixture;
        // The toggle is null in every row, also where the control exists in the wrong class: such
        // a control is warned about and then treated as absent.
        EXPECT_EQ(ui.getCombatAnalysisToggle(), nullptr) << c.fixture;
        if (c.warning) {
            EXPECT_TRUE(log.contains(c.warning)) << c.fixture;
        }
        // The game goes on: the frame update and a refresh run without the missing widgets.
        ui.update(1.0f / 60.0f);
        ui.refreshPanels(gameui::InGameUI::kNone);
        // The last step is still reached, which shows that a missing control does not cut the
        // set-up short.
        EXPECT_EQ(ui.getSetupSteps().back(), "pulsingSprites") << c.fixture;
    }
}

TEST(HudSetup, UnloadDropsTheWidgetsAndASecondStartBuildsThemAgain)
{
    HudGame game(shippedLayouts());
    ASSERT_TRUE(game.start());
    gameui::InGameUI& ui = game.ui();
    // The addresses of the pulse and the overlay node are kept from the first game, to be compared
    // after the second start.
    const gameui::PulseValue* pulse = &ui.getPulse();
    engine::Node* overlay = ui.getOverlayNode();
    ASSERT_FALSE(ui.getPulsingSprites().empty() && ui.getEndTurnButton() == nullptr);

    game.h.session.unload();
    // After the unload each getter must give null or an empty list, because the widgets refer to
    // controls of a window that belongs to the finished game. The status line and the flag hold
    // their own pointers and are checked separately.
    EXPECT_EQ(ui.getEndTurnButton(), nullptr);
    EXPECT_EQ(ui.getLossesMeters(), nullptr);
    EXPECT_EQ(ui.getCombatAnalysis(), nullptr);
    EXPECT_EQ(ui.getSidePanels(), nullptr);
    EXPECT_EQ(ui.getObjectivesButton(), nullptr);
    EXPECT_TRUE(ui.getPulsingSprites().empty());
    EXPECT_EQ(ui.getStatusLine().getEndTurnButton(), nullptr);
    EXPECT_EQ(ui.getPhasingFlag().getImageView(), nullptr);

    ASSERT_TRUE(game.start());
    // The overlays of the run stay; the widgets come from the new window's controls.
    EXPECT_EQ(&ui.getPulse(), pulse);
    EXPECT_EQ(ui.getOverlayNode(), overlay);
    ASSERT_NE(ui.getEndTurnButton(), nullptr);
    ASSERT_NE(game.overlay(), nullptr);
    // The name is looked up in the new window, and the button must wrap exactly that node. A
    // button left over from the first game would differ here.
    EXPECT_EQ(&ui.getEndTurnButton()->getButton(),
        t2d::utils::findNodeByName(game.overlay()->getRootNode(), "endTurnButton"));
    EXPECT_NE(ui.getLossesMeters(), nullptr);
    EXPECT_NE(ui.getSidePanels(), nullptr);
}

TEST(HudSetup, ObjectivesOpenOnlyOutsideDeploymentAndReplayAndAfterTheGame)
{
    HudGame game(shippedLayouts());
    ASSERT_TRUE(game.start());
    sessiontest::SessionHarness& h = game.h;
    ASSERT_TRUE(h.windows.isWindowOpen("objectives"));
    auto* objectives = h.windows.getWindowController<wincontrollers::ObjectivesController>("objectives");
    ASSERT_NE(objectives, nullptr) << "objectives opens with its own controller";
    EXPECT_TRUE(objectives->bindButtons());

    struct Case {
        const char* what;
        // Puts the game into the state under test. It runs after the common reset, so it sets only
        // what differs from a local game at play.
        std::function<void()> arrange;
        bool opens;
    };
    for (const Case& c : {
             Case { "a pre-game deployment", [&] { h.turnCounter().deploymentStep = 1; }, false },
             Case {
                 "a remote turn replayed", [&] { testsupport::setReplaying(h.sim, true); }, false },
             Case { "a local game at play", [] {}, true },
         }) {
        // Window, deployment step and replay flag are reset for each row. Without this the step of
        // 1 from the first row would last into the third, and a window left open would look as if
        // the set-up had opened it.
        h.windows.closeWindow("objectives");
        h.turnCounter().deploymentStep = 0;
        testsupport::setReplaying(h.sim, false);
        c.arrange();
        // The set-up is called directly on the running game, so that the three states can be tried
        // without loading the scenario again.
        game.ui().setupHud();
        EXPECT_EQ(h.windows.isWindowOpen("objectives"), c.opens) << c.what;
    }
    testsupport::setReplaying(h.sim, false);

    // The game is over on the server: the objectives open, whatever was on top.
    h.windows.closeWindow("objectives");
    game.ui().turnSent(true);
    EXPECT_TRUE(h.windows.isWindowOpen("objectives"));
    // Another side's turn sent in a local launch opens nothing more.
    h.windows.closeWindow("objectives");
    game.ui().turnSent(false);
    EXPECT_FALSE(h.windows.isWindowOpen("objectives"));
    EXPECT_FALSE(h.windows.isWindowOpen("turn-ended-external-launcher"));
}

TEST(HudSetup, HighlightSpritesBlinkWithThePulseAndHiddenOnesKeepTheirOpacity)
{
    const std::set<std::string>& names = gameui::InGameUI::highlightNames();
    // The names are a sorted set, so its first and last entries are the alphabetical ends. A new
    // highlight changes the count, and the ends too if it sorts outside them.
    ASSERT_EQ(names.size(), 19u);
    EXPECT_EQ(*names.begin(), "addReinforcementHighlight");
    EXPECT_EQ(*names.rbegin(), "unitJoinButtonHighlight");

    // Declared before the two pulsing sprites, which are given it by reference, so it outlives
    // them.
    gameui::PulseValue pulse;
    engine::RefPtr<engine::Sprite> shown = engine::Sprite::create();
    engine::RefPtr<engine::Sprite> hidden = engine::Sprite::create();
    shown->setScale(2.0f);
    gameui::PulsingSprite blinking(*shown, pulse, 0.5f);
    gameui::PulsingSprite resting(*hidden, pulse, 1.0f);
    // The factor multiplies the scale the sprite already had: 2.0 times 0.5 gives 1.0. The
    // constructor does this, before any update.
    EXPECT_FLOAT_EQ(shown->getScaleX(), 1.0f) << "scaled by the factor";
    hidden->setVisible(false);
    // The value 77 differs from the 255 that the shown sprite gets, so a write by the update would
    // be noticed.
    hidden->setOpacity(77);
    // The reset puts the pulse at a known phase, where a visible sprite is fully opaque.
    pulse.reset();
    blinking.update();
    resting.update();
    EXPECT_EQ(shown->getOpacity(), 255);
    EXPECT_EQ(hidden->getOpacity(), 77);
}

TEST(HudSetup, ModernHasNoAnalysisToggleAndLooksForNone)
{
    // The toggle control there is of the wrong class: only a look-up would warn about it.
    testsupport::LogCapture log;
    // The harness is used directly because HudGame is tied to crossroads and the sample's data
    // folder. The mod is declared before it and so outlives it.
    testsupport::ModernMod mod;
    sessiontest::SessionHarness h(mod.root(), { hudFixture("toggle-wrong-class") });
    h.sim.playerManager.setLocalPlayerId(0);
    ASSERT_TRUE(h.start("data/scenarios/river-crossing/state.json"));
    EXPECT_EQ(h.ui.getCombatAnalysisToggle(), nullptr);
    // The same fixture logs a wrong type warning for this control in the sample game, so silence
    // here means that the control was not looked up.
    EXPECT_FALSE(log.contains("combatAnalysisToggleButton"));
    const std::vector<std::string>& steps = h.ui.getSetupSteps();
    // Counting the steps shows that the toggle's step is left out altogether, while a step that
    // comes after it in the sample's order is still run once.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "combatAnalysisToggle"), 0);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "sidePanels"), 1) << "the rest is built";
}
