// The weapon the player chose decides what a click on an enemy does. In the Napoleonic and
// Space test mods (no automatic weapon choice) a selection files, outlines and analyses only
// the chosen ranged weapon's shots, and charges and melee only with the close weapon chosen;
// a change of weapon re-analyses, so a confirmation fires the weapon now chosen. In the
// sample mod, which picks the weapon per target, each hex keeps its most effective shot and
// every weapon's reach is outlined.
#include "support/EraHubBed.h"
#include "support/HubTapBed.h"

#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "gameui/CombatAnalysis.h"
#include "gameui/CombatAnalysisTextPanel.h"
#include "gameui/WeaponButtons.h"
#include "orders/ChargeOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/PossibleRangedAttacks.h"
#include "orders/RangedAttackOrder.h"
#include "scripting/CommandManager.h"
#include "staticmodel/RangedWeaponSpec.h"

#include <algorithm>
#include <string>

namespace
{

using orders::OrderType;

// What the tables of the selection hold under one hex.
struct Filed {
    size_t ranged = 0;
    size_t close = 0;
    std::set<const staticmodel::RangedWeaponSpec*> weapons;
};

Filed filedUnder(const gameui::InGameUI& ui, int32_t hex)
{
    Filed out;
    for (auto [it, end] = ui.getOrdersByHex().equal_range(hex); it != end; ++it) {
        const orders::Order& order = *it->second->order;
        if (order.type() == OrderType::RangedAttack) {
            ++out.ranged;
            out.weapons.insert(static_cast<const orders::RangedAttackOrder&>(order).getWeapon());
        } else if (order.type() == OrderType::Charge || order.type() == OrderType::Melee) {
            ++out.close;
        }
    }
    return out;
}

// The ranged weapons the filed shots of the whole table use.
std::set<const staticmodel::RangedWeaponSpec*> filedWeapons(const gameui::InGameUI& ui)
{
    std::set<const staticmodel::RangedWeaponSpec*> out;
    for (const auto& [hex, possible] : ui.getOrdersByHex())
        if (possible->order->type() == OrderType::RangedAttack)
            out.insert(static_cast<const orders::RangedAttackOrder&>(*possible->order).getWeapon());
    return out;
}

class NapoleonicChosenWeapon : public testsupport::EraHubBed
{
protected:
    NapoleonicChosenWeapon()
        : testsupport::EraHubBed("napoleonic", "two-villages")
    {
    }
    static constexpr uint32_t kLine = 10;
    static constexpr uint32_t kEnemyLine = 20;

    // The enemy line next to ours (east of it), every hex seen, our line selected by a click.
    void standFaceToFace()
    {
        const staticmodel::Hex* east = eastOf(kLine);
        ASSERT_NE(east, nullptr);
        place(kEnemyLine, east->getIndex());
        seeEverything();
        tap(hexOf(kLine));
        ASSERT_EQ(player().getSelected(), static_cast<int32_t>(kLine));
        ASSERT_NE(ui().getWeaponButtons(), nullptr);
        // The line may both fire and fight the enemy: the choice is the player's.
        bool shot = false;
        bool close = false;
        for (const auto& possible : player().getList()) {
            const orders::Order& order = *possible->order;
            if (order.type() == OrderType::RangedAttack
                && static_cast<const orders::RangedAttackOrder&>(order).getTarget() == kEnemyLine)
                shot = true;
            if (order.type() == OrderType::Melee || order.type() == OrderType::Charge)
                close = true;
        }
        ASSERT_TRUE(shot);
        ASSERT_TRUE(close);
    }
};

class SpaceChosenWeapon : public testsupport::EraHubBed
{
protected:
    explicit SpaceChosenWeapon(const std::string& hud = "")
        : testsupport::EraHubBed("space", "outpost", "", hud)
    {
    }
    static constexpr uint32_t kTank = 17;
    static constexpr uint32_t kRaiders = 20;

    // The raiders some hexes east of the battle tank, in both its guns' reach.
    void bringRaidersNear(int steps)
    {
        const staticmodel::Hex* at = eastOf(kTank, steps);
        ASSERT_NE(at, nullptr);
        place(kRaiders, at->getIndex());
        seeEverything();
    }
    // The weapons that have a shot at the raiders, in button order.
    std::vector<int32_t> buttonsWithAShot()
    {
        std::vector<int32_t> out;
        gameui::WeaponButtons& buttons = *ui().getWeaponButtons();
        for (const auto& possible : player().getList())
            if (possible->order->type() == OrderType::RangedAttack) {
                const auto& shot = static_cast<const orders::RangedAttackOrder&>(*possible->order);
                const int32_t index = buttons.findWeapon(kTank, shot.getWeapon());
                if (shot.getTarget() == kRaiders && index >= 0
                    && std::find(out.begin(), out.end(), index) == out.end())
                    out.push_back(index);
            }
        std::sort(out.begin(), out.end());
        return out;
    }
    void command(const std::string& text)
    {
        std::string error;
        ASSERT_TRUE(h.sim.commandManager.run(text, &error)) << text << ": " << error;
    }
    const staticmodel::RangedWeaponSpec* firedWeapon()
    {
        for (const auto& order : received)
            if (order->type() == OrderType::RangedAttack)
                return static_cast<const orders::RangedAttackOrder&>(*order).getWeapon();
        return nullptr;
    }
};

// The Space HUD whose analysis is a box of text.
class SpaceTextChosenWeapon : public SpaceChosenWeapon
{
protected:
    SpaceTextChosenWeapon()
        : SpaceChosenWeapon("hud/space-text-analysis")
    {
    }
};

class SampleModChosenWeapon : public testsupport::HubTapBed
{
};

} // namespace

TEST_F(NapoleonicChosenWeapon, AClickWithTheMusketChosenFiresAndNeverMelees)
{
    standFaceToFace();
    gameui::WeaponButtons& buttons = *ui().getWeaponButtons();
    const staticmodel::RangedWeaponSpec* musket = buttons.getSelectedRangedWeapon();
    ASSERT_NE(musket, nullptr) << "a fresh selection starts at the first weapon";
    const Filed filed = filedUnder(ui(), hexOf(kEnemyLine));
    EXPECT_EQ(filed.close, 0u);
    EXPECT_EQ(filed.weapons, (std::set<const staticmodel::RangedWeaponSpec*> { musket }));
    // The outline is the musket's reach.
    std::set<int32_t> reach;
    orders::collectWeaponRangeHexes(
        kLine, h.sim.entityManager, world(), *musket, h.sim.combatInfo, h.sim.positionInfo, reach, h.sim.mod);
    EXPECT_EQ(ui().getOutlineHexes(), reach);

    tap(hexOf(kEnemyLine));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0]->type(), OrderType::RangedAttack);
    EXPECT_EQ(static_cast<const orders::RangedAttackOrder&>(*received[0]).getWeapon(), musket);
}

TEST_F(NapoleonicChosenWeapon, AClickWithTheCloseWeaponChosenFightsAndNeverFires)
{
    standFaceToFace();
    gameui::WeaponButtons& buttons = *ui().getWeaponButtons();
    const int32_t closeIndex = buttons.findCloseWeapon();
    ASSERT_GE(closeIndex, 0);
    ui().selectWeapon(closeIndex);
    ASSERT_NE(buttons.getSelectedCloseWeapon(), nullptr);
    // A weapon kept over a re-selection: the close weapon stays chosen.
    EXPECT_EQ(buttons.getSelected(), closeIndex);
    const Filed filed = filedUnder(ui(), hexOf(kEnemyLine));
    EXPECT_EQ(filed.ranged, 0u);
    EXPECT_GT(filed.close, 0u);
    EXPECT_TRUE(filedWeapons(ui()).empty());
    EXPECT_TRUE(ui().getOutlineHexes().empty());

    tap(hexOf(kEnemyLine));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received[0]->type() == OrderType::Melee || received[0]->type() == OrderType::Charge);
}

TEST_F(SpaceChosenWeapon, AClickFiresTheChosenGunOnlyAndItsReachIsOutlined)
{
    bringRaidersNear(4);
    ui().selectEntity(static_cast<int32_t>(kTank), false, false);
    ASSERT_EQ(player().getSelected(), static_cast<int32_t>(kTank));
    const std::vector<int32_t> armed = buttonsWithAShot();
    ASSERT_GE(armed.size(), 2u) << "both guns must reach the raiders";
    gameui::WeaponButtons& buttons = *ui().getWeaponButtons();
    ui().selectWeapon(armed[1]);
    const staticmodel::RangedWeaponSpec* second = buttons.getSelectedRangedWeapon();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(filedWeapons(ui()), (std::set<const staticmodel::RangedWeaponSpec*> { second }));
    std::set<int32_t> reach;
    orders::collectWeaponRangeHexes(
        kTank, h.sim.entityManager, world(), *second, h.sim.combatInfo, h.sim.positionInfo, reach, h.sim.mod);
    EXPECT_EQ(ui().getOutlineHexes(), reach);

    tap(hexOf(kRaiders));
    EXPECT_EQ(firedWeapon(), second);
}

TEST_F(SpaceTextChosenWeapon, AnAdjacentTargetOpensTheChosenGunsAnalysisAndAWeaponChangeReanalyses)
{
    bringRaidersNear(1);
    h.sample.config.setBool(core::SETTING_COMBAT_ANALYSIS_ENABLED, true);
    ui().selectEntity(static_cast<int32_t>(kTank), false, false);
    const std::vector<int32_t> armed = buttonsWithAShot();
    ASSERT_GE(armed.size(), 2u) << "both guns must reach the raiders";
    gameui::WeaponButtons& buttons = *ui().getWeaponButtons();
    ui().selectWeapon(armed[0]);
    const staticmodel::RangedWeaponSpec* first = buttons.getSelectedRangedWeapon();
    ASSERT_NE(first, nullptr);
    // With a gun chosen the charge is not offered: the click analyses the gun's shot.
    EXPECT_EQ(filedUnder(ui(), hexOf(kRaiders)).close, 0u);
    tap(hexOf(kRaiders));
    EXPECT_TRUE(received.empty());
    std::shared_ptr<orders::PossibleOrder> shown = ui().getCombatAnalysis()
        ? ui().getCombatAnalysis()->getOrder()
        : ui().getTextAnalysis()->getOrder();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->order->type(), OrderType::RangedAttack);
    EXPECT_EQ(static_cast<const orders::RangedAttackOrder&>(*shown->order).getWeapon(), first);

    // The other gun chosen through the command of its button: the analysis now shows its shot
    // at the same target, and a confirmation fires it.
    command("selectWeapon(" + std::to_string(armed[1]) + ");");
    const staticmodel::RangedWeaponSpec* second = buttons.getSelectedRangedWeapon();
    ASSERT_NE(second, first);
    shown = ui().getCombatAnalysis() ? ui().getCombatAnalysis()->getOrder()
                                     : ui().getTextAnalysis()->getOrder();
    ASSERT_NE(shown, nullptr);
    const auto& analysed = static_cast<const orders::RangedAttackOrder&>(*shown->order);
    EXPECT_EQ(analysed.getWeapon(), second);
    EXPECT_EQ(analysed.getTarget(), kRaiders);
    EXPECT_EQ(ui().getPendingCombatByHex().count(hexOf(kRaiders)), 1u);
    command("combatConfirm();");
    EXPECT_EQ(firedWeapon(), second);
}

TEST_F(SpaceTextChosenWeapon, TheCloseWeaponChosenAnalysesTheChargeAndAGunChosenAfterwardsDropsIt)
{
    bringRaidersNear(1);
    h.sample.config.setBool(core::SETTING_COMBAT_ANALYSIS_ENABLED, true);
    ui().selectEntity(static_cast<int32_t>(kTank), false, false);
    gameui::WeaponButtons& buttons = *ui().getWeaponButtons();
    const int32_t closeIndex = buttons.findCloseWeapon();
    ASSERT_GE(closeIndex, 0);
    ui().selectWeapon(closeIndex);
    const Filed filed = filedUnder(ui(), hexOf(kRaiders));
    EXPECT_EQ(filed.ranged, 0u);
    ASSERT_GT(filed.close, 0u);
    tap(hexOf(kRaiders));
    std::shared_ptr<orders::PossibleOrder> shown = ui().getCombatAnalysis()
        ? ui().getCombatAnalysis()->getOrder()
        : ui().getTextAnalysis()->getOrder();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->order->type() == OrderType::Charge || shown->order->type() == OrderType::Melee);

    // A gun chosen now has no charge to show: the analysis goes, a confirmation does nothing.
    ui().selectWeapon(buttons.findRangedWeapon());
    shown = ui().getCombatAnalysis() ? ui().getCombatAnalysis()->getOrder()
                                     : ui().getTextAnalysis()->getOrder();
    EXPECT_EQ(shown, nullptr);
    command("combatConfirm();");
    EXPECT_TRUE(received.empty());
}

TEST_F(SampleModChosenWeapon, EachHexKeepsItsMostEffectiveShotAndEveryWeaponsReachIsOutlined)
{
    placeEnemyTankInReach();
    ui().selectEntity(static_cast<int32_t>(kTank), false, false);
    const int32_t target = hexOf(kEnemyTank);
    float best = 0.0f;
    for (const auto& possible : player().getList())
        if (possible->order->type() == OrderType::RangedAttack
            && static_cast<const orders::RangedAttackOrder&>(*possible->order).getTarget() == kEnemyTank)
            best = std::max(best, static_cast<const orders::PossibleRangedAttack&>(*possible).effectiveness);
    ASSERT_GT(best, 1.1920929e-7f);
    const Filed filed = filedUnder(ui(), target);
    ASSERT_EQ(filed.ranged, 1u);
    for (auto [it, end] = ui().getOrdersByHex().equal_range(target); it != end; ++it) {
        if (it->second->order->type() == OrderType::RangedAttack) {
            EXPECT_EQ(static_cast<const orders::PossibleRangedAttack&>(*it->second).effectiveness, best);
        }
    }
    std::set<int32_t> reach;
    orders::collectRangeHexes(
        kTank, sim().entityManager, world(), sim().combatInfo, sim().positionInfo, reach, sim().mod);
    EXPECT_EQ(ui().getOutlineHexes(), reach);
}
