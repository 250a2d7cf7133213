// The two-panel combat analysis on crossroads with the game's own HUD: a first click on an
// enemy in reach shows the odds beside both tanks and waits, a second click, the confirm
// command or the analysis switched off lets the shot go, and the panels, arrows, tallies,
// bar and texts stand where and as the odds say.
#include "gameui/CombatAnalysis.h"

#include "art/Frames.h"
#include "components/HitPointsComponent.h"
#include "components/RangedWeaponComponent.h"
#include "core/SettingsKeys.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "gamerules/NapoleonicCombat.h"
#include "gamerules/RangedCombat.h"
#include "gamerules/SpaceCombat.h"
#include "gamerules/TankCombat.h"
#include "gameui/CameraHandler.h"
#include "gameui/CombatAnalysisToggle.h"
#include "gameui/NapoleonicShootingModifierView.h"
#include "gameui/NotificationView.h"
#include "gameui/ShootingModifierView.h"
#include "gameui/ShootingModifierViewMaker.h"
#include "gameui/TankShootingModifierRows.h"
#include "gameui/TankShootingModifierView.h"
#include "menuui/WindowController.h"
#include "orders/PossibleRangedAttacks.h"
#include "orders/RangedAttackOrder.h"
#include "support/HubTapBed.h"
#include "support/LoadedMod.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <gtest/gtest.h>

namespace
{

using orders::OrderType;

// The tests place units by writing their positions, then drive the UI with taps on hexes, console
// commands and settings. What the UI lets go is read from received; the odds to compare with come
// from a combat built out of the same filed order.
class CombatAnalysis : public testsupport::HubTapBed
{
protected:
    // Moves a unit without an order, by writing the hex's centre straight into its position
    // component. The assertions are fatal inside this helper alone: a failure marks the test as
    // failed but the calling test runs on.
    void place(uint32_t unit, int32_t hex)
    {
        auto* position = sim().entityManager.get<components::PositionComponent>(unit);
        ASSERT_NE(position, nullptr);
        position->x = world().getHex(hex)->getPosition().x;
        position->y = world().getHex(hex)->getPosition().y;
        // The position was changed behind the back of positionInfo, so what it holds has to be
        // dropped before anyone asks where the unit is. The check below then asks again by hex.
        sim().positionInfo.invalidate();
        ASSERT_EQ(hexOf(unit), hex);
    }
    // The enemy tank three hexes from ours in direction d, in its guns' reach and sight.
    bool bringEnemyTankNear(int direction = 1)
    {
        // The walk starts from wherever our tank stands now, so a test that moves the tank must do
        // so before calling this.
        const staticmodel::Hex* at = world().getHex(hexOf(kTank));
        // Stops at the edge of the map, where getNeighbour gives null. In that case the method
        // returns false before anything has moved, so the enemy tank keeps its old hex.
        for (int step = 0; step < 3 && at; ++step)
            at = at->getNeighbour(direction);
        if (!at)
            return false;
        place(kEnemyTank, at->getIndex());
        return true;
    }
    // Our tank selected with the enemy near: the filed shot at it.
    std::shared_ptr<orders::PossibleOrder> aimAtEnemy(int direction = 1)
    {
        // The enemy is put in place before our tank is selected, so that the orders looked up
        // below belong to the new positions and not to the old ones.
        if (!bringEnemyTankNear(direction))
            return nullptr;
        tap(hexOf(kTank));
        // One hex can have several possible orders, so the whole range under the enemy's hex is
        // searched for the ranged attack. Null comes back when there is none, and callers assert
        // on that before they go on.
        for (auto [it, end] = ui().getOrdersByHex().equal_range(hexOf(kEnemyTank)); it != end; ++it)
            if (it->second->order->type() == OrderType::RangedAttack)
                return it->second;
        return nullptr;
    }
    // Dereferences without a check, so the HUD in use must have the two-panel analysis; the first
    // test asserts that it does.
    gameui::CombatAnalysis& analysis() { return *ui().getCombatAnalysis(); }
    engine::Node* hud()
    {
        auto* window = h.windows.getWindowController<menuui::WindowController>("map-overlay");
        return window ? window->getRootNode() : nullptr;
    }
    // A name that is not in the HUD fails the test and counts as hidden. Without that failure, an
    // EXPECT_FALSE on a misspelt name would pass and prove nothing.
    bool visible(const char* name)
    {
        engine::Node* node = t2d::utils::findNodeByName(hud(), name);
        EXPECT_NE(node, nullptr) << name;
        return node && node->isVisible();
    }
    // Goes from the simulation's position to a map point and from there to the screen; mapToScreen
    // changes its argument in place. The result can be compared with panel and arrow positions as
    // long as the view does not move in between.
    engine::Vec2 screenOf(uint32_t entity)
    {
        const auto position = sim().positionInfo.getPosition(entity);
        engine::Vec2 c = mapPoint({ position.x, position.y });
        h.hud.cameraHandler.mapToScreen(c);
        return c;
    }
    size_t count(OrderType type) const
    {
        return static_cast<size_t>(std::count_if(
            received.begin(), received.end(), [type](const Received& r) { return r.type == type; }));
    }
    // Builds the combat afresh from the current state, so hit points or positions changed before
    // the call count in it. The cast is unchecked: the order passed in must be a ranged attack, as
    // the one from aimAtEnemy is.
    std::unique_ptr<gamerules::RangedCombat> combatOf(const orders::PossibleOrder& possible)
    {
        return static_cast<const orders::RangedAttackOrder&>(*possible.order)
            .makeCombat(world(), sim().entityManager, sim().mod, sim().combatInfo, sim().positionInfo,
                sim().entityInfo, sim().replaySystem);
    }
};

} // namespace

TEST_F(CombatAnalysis, AFirstClickShowsBothPanelsAndASecondIssues)
{
    ASSERT_NE(ui().getCombatAnalysis(), nullptr);
    const auto shot = aimAtEnemy();
    ASSERT_NE(shot, nullptr);
    // The state before the click: the confirm button hidden and the main menu button shown. The
    // analysis swaps them, and the checks at the end expect this state again.
    EXPECT_FALSE(visible("combatConfirmButton"));
    EXPECT_TRUE(visible("mainMenuButton"));
    tap(hexOf(kEnemyTank));
    EXPECT_TRUE(received.empty());
    ASSERT_NE(analysis().getOrder(), nullptr);
    // Compares the pointers, so the analysis must hold the very order filed for the hex and not an
    // equal one made anew.
    EXPECT_EQ(analysis().getOrder()->order, shot->order);
    for (const char* name : { "panelAttacker", "panelDefender", "spriteCombatAnalysisLeftArrow",
             "spriteCombatAnalysisRightArrow", "combatConfirmButton", "combatCancelButton" })
        EXPECT_TRUE(visible(name)) << name;
    EXPECT_FALSE(visible("mainMenuButton"));
    // The second click on the same target lets the shot go and puts the HUD back.
    tap(hexOf(kEnemyTank));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].type, OrderType::RangedAttack);
    EXPECT_EQ(received[0].entity, kTank);
    EXPECT_EQ(analysis().getOrder(), nullptr);
    for (const char* name : { "panelAttacker", "panelDefender", "combatConfirmButton", "combatCancelButton" })
        EXPECT_FALSE(visible(name)) << name;
    EXPECT_TRUE(visible("mainMenuButton"));
}

TEST_F(CombatAnalysis, SwitchedOffTheFirstClickIssues)
{
    // Switched off before the unit is selected. The tap inside aimAtEnemy only selects the tank,
    // so the single tap that follows is the first one on the target.
    h.sample.config.setBool(core::SETTING_COMBAT_ANALYSIS_ENABLED, false);
    ASSERT_NE(aimAtEnemy(), nullptr);
    tap(hexOf(kEnemyTank));
    EXPECT_EQ(count(OrderType::RangedAttack), 1u);
    EXPECT_EQ(analysis().getOrder(), nullptr);
    EXPECT_FALSE(visible("panelAttacker"));
}

TEST_F(CombatAnalysis, AClickElsewhereDropsTheAnalysisWithoutIssuing)
{
    ASSERT_NE(aimAtEnemy(), nullptr);
    int32_t elsewhere = -1;
    // Looks for a hex our tank could move to with no unit on it; the last one found is kept. A tap
    // there would be a fitting move order, so an empty received afterwards shows that the click
    // was used up by dropping the analysis. The choice is made before the analysis opens.
    for (const auto& [hex, possible] : ui().getOrdersByHex())
        if (possible->order->type() == OrderType::Move && h.hud.stacks.getTopEntity(world().getHex(hex)) < 0)
            elsewhere = hex;
    ASSERT_GE(elsewhere, 0);
    tap(hexOf(kEnemyTank));
    ASSERT_NE(analysis().getOrder(), nullptr);
    tap(elsewhere);
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(analysis().getOrder(), nullptr);
    EXPECT_FALSE(visible("panelAttacker"));
}

TEST_F(CombatAnalysis, ConfirmIssuesAndCancelHidesAndSelectsAgain)
{
    ASSERT_NE(aimAtEnemy(), nullptr);
    tap(hexOf(kEnemyTank));
    ASSERT_NE(analysis().getOrder(), nullptr);
    ASSERT_TRUE(sim().commandManager.run("combatCancel();"));
    EXPECT_EQ(analysis().getOrder(), nullptr);
    EXPECT_FALSE(visible("panelDefender"));
    EXPECT_EQ(selected(), static_cast<int32_t>(kTank));
    // The orders must still be filed after the cancel, since the next tap on the enemy opens the
    // analysis again without the tank being tapped first.
    EXPECT_FALSE(ui().getOrdersByHex().empty());
    EXPECT_TRUE(received.empty());

    tap(hexOf(kEnemyTank));
    ASSERT_NE(analysis().getOrder(), nullptr);
    // Switched off meanwhile: the confirm command waits for the switch.
    h.sample.config.setBool(core::SETTING_COMBAT_ANALYSIS_ENABLED, false);
    // The command itself runs and reports success while the switch is off; it just lets nothing
    // go. The order stays held, and the same command issues it once the switch is back on.
    ASSERT_TRUE(sim().commandManager.run("combatConfirm();"));
    EXPECT_TRUE(received.empty());
    h.sample.config.setBool(core::SETTING_COMBAT_ANALYSIS_ENABLED, true);
    ASSERT_TRUE(sim().commandManager.run("combatConfirm();"));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].type, OrderType::RangedAttack);
    EXPECT_EQ(analysis().getOrder(), nullptr);
}

TEST_F(CombatAnalysis, PanelsStandOutsideTheirUnitsWithTheTextsOutwards)
{
    const int32_t home = hexOf(kTank);
    const staticmodel::Hex* east = world().getHex(home);
    // Both hexes are fixed before the loop, since the rounds swap the two tanks between them and
    // hexOf(kTank) changes on the way.
    for (int step = 0; step < 3 && east; ++step)
        east = east->getNeighbour(1);
    ASSERT_NE(east, nullptr);
    // West of its target, then east of it.
    for (bool attackerLeft : { true, false }) {
        SCOPED_TRACE(attackerLeft);
        place(kTank, attackerLeft ? home : east->getIndex());
        place(kEnemyTank, attackerLeft ? east->getIndex() : home);
        tap(hexOf(kTank));
        ASSERT_EQ(selected(), static_cast<int32_t>(kTank));
        tap(hexOf(kEnemyTank));
        ASSERT_NE(analysis().getOrder(), nullptr);
        const engine::Vec2 attacker = screenOf(kTank);
        const engine::Vec2 target = screenOf(kEnemyTank);
        // Makes sure the screen agrees with the hexes chosen before any panel is judged. Equal x
        // counts as the attacker being on the left.
        ASSERT_EQ(attacker.x <= target.x, attackerLeft);
        EXPECT_EQ(analysis().isAttackerPanelLeft(), attackerLeft);
        EXPECT_EQ(analysis().isDefenderPanelLeft(), !attackerLeft);
        const gameui::ShootingModifierView& shooter = analysis().getAttackerView();
        const gameui::ShootingModifierView& other = analysis().getDefenderView();
        const engine::ui::Layout* a = shooter.getPanel();
        const engine::ui::Layout* d = other.getPanel();
        ASSERT_NE(shooter.getSummary(), nullptr);
        if (attackerLeft) {
            // A panel's x is its left edge. Left of its unit, the panel's x plus its width must
            // stay below the unit's x; right of its unit, the x alone must lie beyond it.
            EXPECT_LT(a->getPositionX() + a->getContentSize().width, attacker.x);
            EXPECT_GT(d->getPositionX(), target.x);
            // The summary ends 6 units left of its panel.
            EXPECT_FLOAT_EQ(
                shooter.getSummary()->getPositionX() + shooter.getSummary()->getContentSize().width, -6);
        } else {
            EXPECT_GT(a->getPositionX(), attacker.x);
            EXPECT_LT(d->getPositionX() + d->getContentSize().width, target.x);
            // The summary's x is measured within its panel, so outwards on the right means the
            // panel's width plus 6: for a panel 100 wide it starts at 106. On the left its right
            // end is at -6.
            EXPECT_FLOAT_EQ(shooter.getSummary()->getPositionX(), a->getContentSize().width + 6);
        }
        ASSERT_TRUE(sim().commandManager.run("combatCancel();"));
        // Cancelling leaves the tank selected, so it is deselected too. The next round then starts
        // with a tap that selects it at its new hex, with orders for the swapped positions.
        ui().selectEntity(-1, false, false);
    }
}

TEST_F(CombatAnalysis, AClickInsideAPanelSwitchesTheTextsAndSelectsNothing)
{
    ASSERT_NE(aimAtEnemy(), nullptr);
    tap(hexOf(kEnemyTank));
    ASSERT_NE(analysis().getOrder(), nullptr);
    ASSERT_TRUE(h.sample.config.getBool(core::SETTING_COMBAT_ANALYSIS_SHOW_TEXT));
    const engine::ui::Layout* panel = analysis().getDefenderView().getPanel();
    // A point 3 units in from the panel's lower left corner. handleTap takes map coordinates, so
    // the screen point is converted in place first; the UI has to find out for itself that the tap
    // falls on a panel.
    engine::Vec2 inside = panel->getPosition() + engine::Vec2(3, 3);
    h.hud.cameraHandler.screenToMap(inside);
    ui().handleTap(inside, false, false, 0.1f);
    EXPECT_FALSE(h.sample.config.getBool(core::SETTING_COMBAT_ANALYSIS_SHOW_TEXT));
    // The tap was on the defender's panel, yet the attacker's texts go as well: the switch is one
    // setting that both views follow.
    EXPECT_FALSE(analysis().getAttackerView().getSummary()->isVisible());
    EXPECT_FALSE(analysis().getAttackerView().getBackground()->isVisible());
    EXPECT_NE(analysis().getOrder(), nullptr);
    // The tap also lies over some spot of the map. The selection, the held order and the empty
    // received show that it was not passed on to the hex beneath.
    EXPECT_EQ(selected(), static_cast<int32_t>(kTank));
    EXPECT_TRUE(received.empty());
    // And back, from the setting itself.
    h.sample.config.setBool(core::SETTING_COMBAT_ANALYSIS_SHOW_TEXT, true);
    EXPECT_TRUE(analysis().getAttackerView().getSummary()->isVisible());
}

TEST_F(CombatAnalysis, TalliesBarAndSummaryFollowTheOdds)
{
    const auto shot = aimAtEnemy();
    ASSERT_NE(shot, nullptr);
    auto* points = sim().entityManager.get<components::HitPointsComponent>(kTank);
    ASSERT_NE(points, nullptr);
    const gameui::ShootingModifierView& view = analysis().getAttackerView();
    // Hit points are set before both the show and the combat built for comparison, so the two work
    // from the same state. Seven hit points give seven attacks and one mark for each.
    points->current = 7;
    // The analysis is opened directly, without a tap, so the odds can be shown again for the same
    // order after the hit points change.
    ASSERT_TRUE(analysis().show(shot));
    auto combat = combatOf(*shot);
    const auto* tank = dynamic_cast<const gamerules::TankCombat*>(combat.get());
    ASSERT_NE(tank, nullptr);
    ASSERT_EQ(tank->getAttacks(), 7);
    ASSERT_EQ(view.getTallies().size(), 7u);
    const float w = view.getTallies()[0]->getContentSize().width;
    ASSERT_GT(w, 0);
    for (size_t i = 1; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(view.getTallies()[i]->isVisible());
        // One wider gap before the fifth mark.
        const float gap = std::ceil(w * 1.1f) + (i == 4 ? std::ceil(w * 0.7f) : 0.0f);
        EXPECT_FLOAT_EQ(view.getTallies()[i]->getPositionX() - view.getTallies()[i - 1]->getPositionX(), gap);
    }
    // The bar's frame brought to points, then the chance of its height.
    ASSERT_NE(view.getChanceToHitBar(), nullptr);
    // The scale is the product of two factors: one over the art's scale, and the chance of a
    // single attack. A chance of 0.5 with art at scale 2 gives 0.25.
    EXPECT_FLOAT_EQ(
        view.getChanceToHitBar()->getScaleY(), tank->getChancePerAttack() / h.rig.artFrames.getScale());
    EXPECT_EQ(view.getSummary()->getString(), gameui::TankShootingModifierView::summaryText(7, tank->getChancePerAttack()));
    // The shared HUD's rows of the other family stay out of sight.
    for (const char* other : { "spriteAttackerBaseStrengthIcon", "textAttackBaseStrengthDetails" })
        EXPECT_FALSE(visible(other)) << other;

    analysis().hide();
    points->current = 2;
    ASSERT_TRUE(analysis().show(shot));
    // Marks once made are kept: with two attacks there are still seven sprites, of which the first
    // two are visible. The number of attacks is therefore the count of visible marks, not the size
    // of the list.
    ASSERT_EQ(view.getTallies().size(), 7u);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(view.getTallies()[i]->isVisible(), i < 2) << i;
    EXPECT_EQ(view.getSummary()->getString().substr(0, 2), "2 ");
}

TEST_F(CombatAnalysis, ArtOfTwiceTheDensityIsBroughtToPointsOnce)
{
    const auto shot = aimAtEnemy();
    ASSERT_NE(shot, nullptr);
    auto* panel = t2d::utils::findOptionalControl<engine::ui::Layout>(hud(), "panelAttacker");
    ASSERT_NE(panel, nullptr);
    // The frames of a high-density run: the sheet's pictures have two texture pixels to a
    // point of the layout.
    art::Frames dense(h.rig.spriteFrames, 2.0f, 1.0f);
    // A second view on the panel that the HUD's own analysis uses too. The test works through this
    // view alone, so the dense frames are the ones that decide the scales checked below.
    gameui::TankShootingModifierView view(*panel, dense, true);
    auto* points = sim().entityManager.get<components::HitPointsComponent>(kTank);
    ASSERT_NE(points, nullptr);
    // Six hit points, set before the combat is built, give the six marks expected below. This view
    // has made no marks before, so there are no hidden extra ones in its list.
    points->current = 6;
    const auto combat = combatOf(*shot);
    const auto* tank = dynamic_cast<const gamerules::TankCombat*>(combat.get());
    ASSERT_NE(tank, nullptr);
    const engine::SpriteFrame* reference
        = h.rig.spriteFrames.getSpriteFrameByName(gameui::TankShootingModifierRows::kReferenceIcon);
    ASSERT_NE(reference, nullptr);
    // The height is in points: a reference picture 64 pixels tall counts as 32 at this density.
    EXPECT_FLOAT_EQ(view.getRows().getIconHeight(), reference->getOriginalSize().height / 2);
    auto* background = t2d::utils::findOptionalControl<engine::Sprite>(panel, "chanceToHitBarBackground");
    ASSERT_NE(background, nullptr);
    // Shown twice: the second show scales nothing again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // A show that multiplied the current scale instead of setting it would pass the first
        // round with 0.5 and fail the second with 0.25.
        ASSERT_TRUE(view.show(shot->order, *combat, world(), true));
        for (const engine::Sprite* icon : view.getRows().getActiveIcons()) {
            ASSERT_NE(icon, nullptr);
            EXPECT_FLOAT_EQ(icon->getScaleX(), 0.5f);
            EXPECT_FLOAT_EQ(icon->getScaleY(), 0.5f);
        }
        ASSERT_EQ(view.getTallies().size(), 6u);
        for (const engine::Sprite* mark : view.getTallies())
            EXPECT_FLOAT_EQ(mark->getScaleX(), 0.5f);
        EXPECT_FLOAT_EQ(background->getScaleY(), 0.5f);
        // Density and chance both go into the bar's height: a chance of 0.4 gives a scale of 0.2,
        // while the background behind it stays at 0.5.
        EXPECT_FLOAT_EQ(view.getChanceToHitBar()->getScaleY(), 0.5f * tank->getChancePerAttack());
        // The panel holds the rows and one tally's height, in points.
        const float tally = view.getTallies()[0]->getContentSize().height * 0.5f;
        // The mark's content height is in texture pixels and is halved before it is added. With
        // rows 100 high, a gap of 8 and a mark 32 pixels tall, the panel would be 100 + 8 + 16 =
        // 124 high.
        EXPECT_FLOAT_EQ(
            panel->getContentSize().height, view.getRows().getHeight() + view.getRows().getRowGap() + tally);
    }
}

TEST_F(CombatAnalysis, AViewShowsNothingForACombatOfAnotherFamily)
{
    const auto shot = aimAtEnemy();
    ASSERT_NE(shot, nullptr);
    const auto& order = static_cast<const orders::RangedAttackOrder&>(*shot->order);
    // The weapon is dereferenced for the Napoleonic combat below, so it has to be there.
    ASSERT_NE(order.getWeapon(), nullptr);
    // Read by the Napoleonic rules, the tanks' fight is not the tank panels' to explain.
    const gamerules::NapoleonicCombat napoleonic(kTank, kEnemyTank, *order.getWeapon(), world(),
        sim().entityManager, sim().mod, sim().combatInfo, sim().positionInfo);
    gameui::ShootingModifierView& view = analysis().getAttackerView();
    // The order and the tanks are the right ones and only the combat's class differs. The view
    // must go by that class, return false and leave its panel hidden rather than read the combat
    // as a tank fight.
    EXPECT_FALSE(view.show(shot->order, napoleonic, world(), true));
    EXPECT_FALSE(view.getPanel()->isVisible());
    // Nor a space shot between the same tanks.
    const gamerules::SpaceCombat space(kTank, kTank, kEnemyTank, 0, world(), sim().entityManager,
        sim().combatInfo, sim().positionInfo, sim().mod);
    EXPECT_FALSE(view.show(shot->order, space, world(), true));
    EXPECT_FALSE(analysis().getDefenderView().show(shot->order, space, world(), false));
    EXPECT_FALSE(view.getPanel()->isVisible());
    // Its own family it shows.
    auto combat = combatOf(*shot);
    ASSERT_NE(combat, nullptr);
    // The counter-check: the same view and order succeed with the matching combat, so the refusals
    // above come from the family and not from the order or the panel.
    EXPECT_TRUE(view.show(shot->order, *combat, world(), true));
    EXPECT_TRUE(view.getPanel()->isVisible());
}

TEST_F(CombatAnalysis, TheMakerChoosesThePanelsByTheFamilyOfRangedRules)
{
    auto* panel = t2d::utils::findOptionalControl<engine::ui::Layout>(hud(), "panelDefender");
    ASSERT_NE(panel, nullptr);
    struct Case {
        const char* era;
        bool napoleonic;
    };
    // Four eras lead to the Napoleonic panels; the other four listed, Space and Medieval among
    // them, get the tank panels.
    for (const Case& c : { Case { "Ancient", true }, Case { "Renaissance", true }, Case { "Napoleonic", true },
             Case { "ACW", true }, Case { "WW2", false }, Case { "Space", false }, Case { "Modern", false },
             Case { "Medieval", false } }) {
        SCOPED_TRACE(c.era);
        // A small mod that sets just the era, for example {"era": "ACW"}. It is declared before
        // the view, so it outlives the view made from it within each round.
        testsupport::LoadedMod mod(testsupport::modWith(std::string(R"({"era": ")") + c.era + "\"}"));
        const std::unique_ptr<gameui::ShootingModifierView> view = gameui::ShootingModifierViewMaker::create(
            *panel, h.rig.artFrames, false, sim().entityInfo, sim().entityManager, *mod);
        ASSERT_NE(view, nullptr);
        // typeid on a reference to a polymorphic object gives the class it really has. The
        // comparison is exact: a class derived from either view would not match.
        const gameui::ShootingModifierView& made = *view;
        EXPECT_EQ(typeid(made) == typeid(gameui::NapoleonicShootingModifierView), c.napoleonic);
        EXPECT_EQ(typeid(made) == typeid(gameui::TankShootingModifierView), !c.napoleonic);
        // The view was made with false as its third argument, which marks it as the defender's.
        EXPECT_FALSE(view->isAttacker());
    }
}

TEST_F(CombatAnalysis, TheShippedPanelsHoldEveryControlOfBothFamiliesRows)
{
    struct Control {
        const char* panel;
        const char* name;
        bool text;
    };
    // Numbered controls are listed with index 0 alone. The last field tells which class the
    // control must have: a text when true, a sprite when false.
    const Control controls[] = {
        { "panelAttacker", "textAttackerModifierAmount0", true },
        { "panelAttacker", "textAttackerModifierDetails0", true },
        { "panelAttacker", "spriteAttackerModifierIcon0", false },
        { "panelAttacker", "spriteAttackerModifiedStrength", false },
        { "panelAttacker", "textAttackStrengthDetails", true },
        { "panelAttacker", "textModifiedAttackStrength", true },
        { "panelAttacker", "textModifiedAttackStrengthDetails", true },
        { "panelAttacker", "spriteAttackerBaseStrengthIcon", false },
        { "panelAttacker", "textAttackerBaseStrength", true },
        { "panelAttacker", "textAttackBaseStrengthDetails", true },
        { "panelAttacker", "spriteAttackerWeaponIcon", false },
        { "panelAttacker", "textAttackStrength", true },
        { "panelAttacker", "spriteMoveAndShoot", false },
        { "panelAttacker", "textMoveAndShoot", true },
        { "panelAttacker", "textMoveAndShootDetails", true },
        { "panelAttacker", "spriteAttacksPenalty", false },
        { "panelAttacker", "textAttacksPenalty", true },
        { "panelAttacker", "textAttacksPenaltyDetails", true },
        { "panelAttacker", "spriteAttacksTally0", false },
        { "panelAttacker", "chanceToHitBar", false },
        { "panelAttacker", "chanceToHitBarBackground", false },
        { "panelAttacker", "textAttackerSummary", true },
        { "panelDefender", "textDefenderModifierAmount0", true },
        { "panelDefender", "textDefenderModifierDetails0", true },
        { "panelDefender", "spriteDefenderModifierIcon0", false },
        { "panelDefender", "spriteDefenderModifiedStrength", false },
        { "panelDefender", "textDefenceStrengthDetails", true },
        { "panelDefender", "textModifiedDefenceStrength", true },
        { "panelDefender", "textModifiedDefenceStrengthDetails", true },
        { "panelDefender", "spriteDefenderArmourIcon", false },
        { "panelDefender", "textDefenceStrength", true },
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        engine::Node* panel = t2d::utils::findNodeByName(hud(), c.panel);
        ASSERT_NE(panel, nullptr);
        // Searched below the named panel and not in the whole HUD, so a control placed in the
        // other panel fails here. The class is checked as well, since a node of the right name but
        // the wrong kind could not serve the rows.
        engine::Node* node = t2d::utils::findNodeByName(panel, c.name);
        ASSERT_NE(node, nullptr);
        if (c.text)
            EXPECT_NE(dynamic_cast<engine::ui::Text*>(node), nullptr);
        else
            EXPECT_NE(dynamic_cast<engine::Sprite*>(node), nullptr);
    }
    // The measures come from the layout: icon 0 at the margin, one row gap above the
    // modified strength, the texts at mid-height of their icons.
    const auto& rows = static_cast<const gameui::TankShootingModifierView&>(analysis().getAttackerView()).getRows();
    // These are fixed numbers of the shipped layout: a change to the panels' spacing or icon size
    // has to be followed here.
    EXPECT_EQ(rows.getMargin(), 16.0f);
    EXPECT_EQ(rows.getRowGap(), 8.0f);
    EXPECT_EQ(rows.getTextOffset(), 16.0f);
    EXPECT_EQ(rows.getIconHeight(), 32.0f);
}

TEST_F(CombatAnalysis, TheToggleShowsAndAnnouncesTheSwitch)
{
    ASSERT_NE(ui().getCombatAnalysisToggle(), nullptr);
    auto* button = t2d::utils::findOptionalControl<engine::ui::Button>(hud(), "combatAnalysisToggleButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getRendererNormal().getName(), gameui::CombatAnalysisToggle::kImageOn);
    gameui::NotificationView& notifications = h.hud.notifications;
    ASSERT_NE(notifications.getTextControl(), nullptr);
    // Puts a line into the log that the announcement must replace. If the log were not cleared,
    // two lines would be counted below; in the second round the same holds for the first round's
    // message.
    notifications.notify("Earlier news");
    struct Case {
        bool enabled;
        const char* message;
        const char* image;
    };
    for (const Case& c : { Case { false, "Combat Analysis is now off.", gameui::CombatAnalysisToggle::kImageOff },
             Case { true, "Combat Analysis is now on.", gameui::CombatAnalysisToggle::kImageOn } }) {
        SCOPED_TRACE(c.message);
        // The button is not pressed: changing the setting alone must bring both the message and
        // the new picture, so a change made anywhere else shows as well.
        h.sample.config.setBool(core::SETTING_COMBAT_ANALYSIS_ENABLED, c.enabled);
        // The log is cleared first: only the announcement is left.
        ASSERT_EQ(notifications.getLines().size(), 1u);
        EXPECT_EQ(notifications.getLines().front().message, c.message);
        EXPECT_EQ(button->getRendererNormal().getName(), c.image);
    }
}

TEST_F(CombatAnalysis, AnOffMapShooterPutsBothPanelsOnTheSideAwayFromTheOffMapButton)
{
    ASSERT_TRUE(bringEnemyTankNear());
    auto* button = t2d::utils::findOptionalControl<engine::ui::Button>(hud(), "selectOffMapButton");
    ASSERT_NE(button, nullptr);
    const t2d::utils::Vec3 guns = sim().positionInfo.getPosition(kOffMapGuns);
    ASSERT_EQ(world().getHexAt({ guns.x, guns.y }), nullptr) << "the guns stand off the map";
    // The guns' direct shot at the tank, as an off-map ship's would be filed.
    const auto* weapons = sim().entityManager.get<components::RangedWeaponComponent>(kOffMapGuns);
    ASSERT_NE(weapons, nullptr);
    ASSERT_FALSE(weapons->links.empty());
    // Built by hand from the guns' first weapon rather than taken from the orders filed on
    // selection. The guns are named twice and the tank is the target.
    const auto shot = std::make_shared<orders::PossibleOrder>(std::make_shared<orders::RangedAttackOrder>(
        kOffMapGuns, kOffMapGuns, kEnemyTank, 0, weapons->links[0].weaponSpec));
    struct Case {
        float buttonX;
        bool left;
    };
    // The button at x 150: both panels right of their units; at 250: both left.
    for (const Case& c : { Case { 150, false }, Case { 250, true } }) {
        SCOPED_TRACE(c.buttonX);
        button->setPositionX(c.buttonX);
        ASSERT_TRUE(analysis().show(shot));
        // Unlike two units on the map, whose panels stand on opposite sides, here both panels take
        // the same side, and the button's place decides which.
        EXPECT_EQ(analysis().isAttackerPanelLeft(), c.left);
        EXPECT_EQ(analysis().isDefenderPanelLeft(), c.left);
        // The shooter's panel stands beside the button, the texts on the side the panels took.
        const engine::ui::Layout* shooter = analysis().getAttackerView().getPanel();
        // The same formula holds in both cases: with a button 60 wide the panel is at 210 for x
        // 150 and at 310 for x 250. What changes with the side is where the texts go.
        EXPECT_FLOAT_EQ(shooter->getPositionX(), c.buttonX + button->getContentSize().width);
        EXPECT_EQ(analysis().getAttackerView().getDetailsLeft(), c.left);
        EXPECT_EQ(analysis().getDefenderView().getDetailsLeft(), c.left);
        analysis().hide();
    }
    EXPECT_TRUE(received.empty());
}

TEST_F(CombatAnalysis, NearTheBottomAPanelRisesToTheMarginButKeepsItsArrow)
{
    ASSERT_NE(aimAtEnemy(), nullptr);
    // Opened once just to measure: the view sets its panel's height when it shows a combat, and
    // the search for fitting hexes below needs that height. The cancel afterwards clears the way
    // for the two cases.
    tap(hexOf(kEnemyTank));
    ASSERT_NE(analysis().getOrder(), nullptr);
    const engine::ui::Layout* panel = analysis().getAttackerView().getPanel();
    const auto* arrow = t2d::utils::findOptionalControl<engine::Sprite>(hud(), "spriteCombatAnalysisRightArrow");
    const auto* endTurn = t2d::utils::findOptionalControl<engine::ui::Button>(hud(), "endTurnButton");
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(endTurn, nullptr);
    const float margin = endTurn->getContentSize().height;
    // Half the arrow's height, rounded up. An arrow centred at y then reaches from y - ha to y +
    // ha, which the panel has to cover.
    const float ha = std::ceil(arrow->getContentSize().height * 0.5f);
    const float ph = panel->getContentSize().height;
    // The panel must be clearly taller than the arrow, or it could not cover the arrow from foot
    // to top once it has been moved.
    ASSERT_GT(ph, 2 * ha + 2);
    ASSERT_TRUE(sim().commandManager.run("combatCancel();"));
    // The tank brought low on the screen, its target three hexes east on the same row: a
    // little above the margin the panel rises to it; below the margin the panel stops at
    // its arrow's foot.
    struct Case {
        const char* name;
        bool belowMargin;
    };
    for (const Case& c : { Case { "above the margin", false }, Case { "below the margin", true } }) {
        SCOPED_TRACE(c.name);
        int32_t chosen = -1;
        // Takes the first hex in index order that fits the case and has a hex three steps east for
        // the target.
        for (int32_t i = 0; i < world().getHexCount() && chosen < 0; ++i) {
            const staticmodel::Hex* hex = world().getHex(i);
            const staticmodel::Hex* east = hex;
            for (int step = 0; step < 3 && east; ++step)
                east = east->getNeighbour(1);
            if (!east)
                continue;
            const float y = centreOf(i).y;
            // Foot of a panel centred on its unit, rounded. Take a margin of 50, a panel 200 high
            // and ha 20: at y 90 the centred foot is -10 and the arrow's foot 70, the first case;
            // at y 60 the arrow's foot is 40, the second. The arrow's foot must also stay above 0.
            const bool centredBelow = std::rint(y - ph * 0.5f) < margin;
            if (centredBelow && (y - ha < margin) == c.belowMargin && y - ha > 0)
                chosen = i;
        }
        ASSERT_GE(chosen, 0) << "a hex that low";
        place(kTank, chosen);
        ASSERT_TRUE(bringEnemyTankNear());
        tap(hexOf(kTank));
        tap(hexOf(kEnemyTank));
        ASSERT_NE(analysis().getOrder(), nullptr);
        ASSERT_TRUE(analysis().isAttackerPanelLeft());
        const float y = screenOf(kTank).y;
        EXPECT_FLOAT_EQ(arrow->getPositionY(), y);
        // With the same numbers, y 90 gives min(70, 50) = 50, the margin, and y 60 gives min(40,
        // 50) = 40, the arrow's foot.
        EXPECT_FLOAT_EQ(panel->getPositionY(), std::min(y - ha, margin));
        // Inside the margin where it can be, and the arrow within the panel's height.
        EXPECT_LE(panel->getPositionY(), margin);
        // The panel's foot is no higher than the arrow's, and on the next line its top no lower
        // than the arrow's top. Together they keep the arrow against the panel's side in both
        // cases.
        EXPECT_LE(panel->getPositionY(), arrow->getPositionY() - ha);
        EXPECT_GE(panel->getPositionY() + ph, arrow->getPositionY() + ha);
        ASSERT_TRUE(sim().commandManager.run("combatCancel();"));
        // Deselects as well as cancelling, so that the first tap of the next case selects the tank
        // on its new hex.
        ui().selectEntity(-1, false, false);
    }
}
