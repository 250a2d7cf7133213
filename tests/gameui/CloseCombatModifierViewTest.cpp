// The close-combat panels on the Napoleonic test mod's HUD, read from a combat of the test's
// own making: the matchup (or, in action-point games, the attacks and the minimum roll),
// the modifiers with their icons, the total, and each side's own marks, bar and summary;
// and a charge clicked in the game, with its arrow.
#include "gameui/CloseCombatModifierView.h"

#include "core/SettingsKeys.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "gamerules/CloseCombat.h"
#include "gamerules/tables/CloseModifier.h"
#include "gameui/CloseCombatModifierRows.h"
#include "gameui/CombatAnalysis.h"
#include "gameui/InGameUI.h"
#include "gameui/PathArrowLayer.h"
#include "menuui/WindowController.h"
#include "orders/PossibleOrder.h"
#include "orders/PossibleOrders.h"
#include "scripting/CommandManager.h"
#include "simtypes/Order.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/NapoleonicTroopList.h"
#include "staticmodel/TroopType.h"
#include "staticmodel/World.h"
#include "support/EraHubBed.h"
#include "support/LogCapture.h"
#include "support/NapoleonicMod.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// A modifier with fixed answers. The amount and description are what a row should print, while the
// icon is a name in capitals that the view turns into a frame name: "InBuilding" is looked up as
// modifier-in-building.png.
class Modifier : public gamerules::CloseModifier
{
public:
    // The strings are taken by value and moved into the members, so a modifier owns its texts and
    // can be made from literals.
    Modifier(int amount, std::string description, std::string icon)
        : amount_(amount)
        , description_(std::move(description))
        , icon_(std::move(icon))
    {
    }
    int getAmount() const override { return amount_; }
    const std::string& getDescription() const override { return description_; }
    std::string getTypeName() const override { return "Test"; }
    std::string getIcon() const override { return icon_; }

private:
    int amount_;
    std::string description_;
    std::string icon_;
};

// A close combat with the values a test gives it.
class Combat : public gamerules::CloseCombat
{
public:
    // Troop types are indexes into the mod's troop list; by default troop 0 attacks troop 1. An
    // index outside the list, such as 999, is a case of its own below.
    int attackerType = 0;
    int defenderType = 1;
    int baseAdvantage = 0;
    // The combat owns its modifiers and hands out pointers to them. Fill these lists before
    // calling show: a later emplace_back may move the elements and leave earlier pointers
    // dangling.
    std::vector<Modifier> attackerModifiers;
    std::vector<Modifier> defenderModifiers;
    // Totals are set by hand and not summed from the modifiers. A test can thus tell that the
    // panel prints the combat's own total: an advantage of -2 with modifiers 1 and 2 stands beside
    // a total of 3.
    int attackerTotal = 0;
    int defenderTotal = 0;
    // Chances are fractions from 0 to 1; 0.5 reads as 50% in the summary.
    float defenderChance = 0.25f;
    float attackerChance = 0.5f;
    int attackerAttacks = 1;
    int defenderAttacks = 3;
    int minimumRoll = 7;

    int getAttackerTroopType() const override { return attackerType; }
    int getDefenderTroopType() const override { return defenderType; }
    int getBaseAdvantage() const override { return baseAdvantage; }
    std::vector<const gamerules::CloseModifier*> getAttackerModifiers() const override
    {
        return list(attackerModifiers);
    }
    std::vector<const gamerules::CloseModifier*> getDefenderModifiers() const override
    {
        return list(defenderModifiers);
    }
    int getAttackerModifierTotal() const override { return attackerTotal; }
    int getDefenderModifierTotal() const override { return defenderTotal; }
    float getDefenderHitChance() const override { return defenderChance; }
    float getAttackerHitChance() const override { return attackerChance; }
    int getAttackerAttacks() const override { return attackerAttacks; }
    int getDefenderAttacks() const override { return defenderAttacks; }
    int getAttackerMinimumRoll() const override { return minimumRoll; }

private:
    // Gives the address of each element in the order of the vector, and an empty list for an empty
    // vector. The loop has to bind by reference: the address of a copy would be dead after its
    // turn. The pointers hold as long as the vector is neither changed nor destroyed.
    static std::vector<const gamerules::CloseModifier*> list(const std::vector<Modifier>& modifiers)
    {
        std::vector<const gamerules::CloseModifier*> out;
        for (const Modifier& m : modifiers)
            out.push_back(&m);
        return out;
    }
};

// The fixture loads the Napoleonic mod with its HUD, and most tests then build their own view over
// a panel of that HUD and feed it a made-up combat. The charge test uses the analysis the game
// itself owns.
class CloseCombatModifierView : public testsupport::EraHubBed
{
protected:
    CloseCombatModifierView()
        : EraHubBed("napoleonic", "two-villages")
    {
    }

    // Finds the side's close panel in the open map overlay. Without that window the root is null,
    // and callers have to be ready for a null panel.
    engine::ui::Layout* panel(bool attacker)
    {
        auto* window = h.windows.getWindowController<menuui::WindowController>("map-overlay");
        engine::Node* root = window ? window->getRootNode() : nullptr;
        return t2d::utils::findOptionalControl<engine::ui::Layout>(
            root, attacker ? "panelAttackerClose" : "panelDefenderClose");
    }
    // Builds a fresh view over the side's panel, or returns null without a panel, which the tests
    // assert on. A mod passed in replaces the bed's own for the troop list and rules, while the
    // panel still comes from the bed's HUD. The view is given references, so that mod has to
    // outlive it.
    std::unique_ptr<gameui::CloseCombatModifierView> view(
        bool attacker, const staticmodel::Mod* mod = nullptr)
    {
        engine::ui::Layout* p = panel(attacker);
        if (!p)
            return nullptr;
        const staticmodel::Mod& m = mod ? *mod : h.sim.mod;
        return std::make_unique<gameui::CloseCombatModifierView>(
            *p, h.rig.artFrames, attacker, m.getNapoleonicTroopList(), m);
    }
    static std::vector<std::string> amounts(const gameui::CloseCombatModifierRows& rows)
    {
        std::vector<std::string> out;
        for (const engine::ui::Text* text : rows.getActiveAmounts())
            out.push_back(text ? text->getString() : "<none>");
        return out;
    }
    // A sprite does not give its frame's name here, so its frame is compared with the cached
    // frames of three known names. A null sprite, or one with another frame, yields "<other>".
    std::string frameOf(const engine::Sprite* sprite)
    {
        engine::SpriteFrameCache& cache = h.rig.spriteFrames;
        for (const std::string& name : { std::string("core-ingame-4444-hdonly/modifier-in-building.png"),
                 std::string("core-ingame-4444-hdonly/modifier-total.png"),
                 std::string("core-ingame-4444-hdonly/modifier-veteran.png") })
            if (sprite && sprite->getSpriteFrame() == cache.getSpriteFrameByName(name))
                return name;
        return "<other>";
    }
};

} // namespace

TEST(CloseCombatModifierViewTexts, AmountsAreSignedWholeNumbersAndTheSummaryTellsTheOdds)
{
    for (const auto& [amount, text] :
        { std::pair { 0, "+0" }, std::pair { -2, "-2" }, std::pair { 3, "+3" } })
        EXPECT_EQ(gameui::CloseCombatModifierRows::amountText(amount), text) << amount;
    // A single attack has its own wording, without the plural and without "each".
    EXPECT_EQ(gameui::CloseCombatModifierView::summaryText(1, 0.5f), "1 attack, with\n50% chance of success");
    // 0.125 is 12.5 percent, and the summary is expected to say 12, not 13.
    EXPECT_EQ(gameui::CloseCombatModifierView::summaryText(3, 0.125f),
        "3 attacks, each with\n12% chance of success");
}

TEST_F(CloseCombatModifierView, TheAttackerReadsTheMatchupTheModifiersAndTheTotal)
{
    const auto& troops = h.sim.mod.getNapoleonicTroopList();
    ASSERT_NE(troops.troop(0), nullptr);
    ASSERT_NE(troops.troop(1), nullptr);
    struct Case {
        const char* name;
        int attackerType;
        int baseAdvantage;
        bool modifiers;
        // Expected amounts from the top: the base advantage on the matchup row, then one for each
        // modifier, then the total. For the first case that is -2, then +1 and +2, then +3.
        std::vector<std::string> amounts;
        std::string matchup;
        std::string attackerBox;
    };
    const std::string a = troops.troop(0)->getDescription();
    const std::string d = troops.troop(1)->getDescription();
    // The third case has attacker type 999, which has no troop: the matchup says "unknown" and the
    // box "?", while the defender's name is still read as usual.
    const Case cases[] = {
        { "two modifiers", 0, -2, true, { "-2", "+1", "+2", "+3" }, a + " attacking " + d,
            troops.troop(0)->getAbbreviation() },
        { "no modifiers: the matchup and the total", 0, 0, false, { "+0", "+3" }, a + " attacking " + d,
            troops.troop(0)->getAbbreviation() },
        { "a troop type outside the list", 999, 1, false, { "+1", "+3" }, "unknown attacking " + d, "?" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new view, but all of them stand on the same panel of the HUD.
        auto attacker = view(true);
        ASSERT_NE(attacker, nullptr);
        Combat combat;
        combat.attackerType = c.attackerType;
        combat.baseAdvantage = c.baseAdvantage;
        combat.attackerTotal = 3;
        if (c.modifiers) {
            combat.attackerModifiers.emplace_back(1, "In a building", "InBuilding");
            // No hyphenated frame "t-o-t-a-l": the lower-case name is tried next.
            combat.attackerModifiers.emplace_back(2, "All together", "TOTAL");
        }
        ASSERT_TRUE(attacker->show(nullptr, combat, world(), true));
        EXPECT_TRUE(attacker->getPanel()->isVisible());
        const auto& rows = attacker->getRows();
        EXPECT_EQ(amounts(rows), c.amounts);
        // The row list must not be empty before its first element is read; indexing an empty
        // vector is undefined.
        ASSERT_FALSE(rows.getActiveDetails().empty());
        EXPECT_EQ(rows.getActiveDetails()[0]->getString(), c.matchup);
        EXPECT_EQ(rows.getAttackerType()->getString(), c.attackerBox);
        EXPECT_EQ(rows.getDefenderType()->getString(), troops.troop(1)->getAbbreviation());
        if (c.modifiers) {
            // Row 0 is the matchup, so the first modifier's icon is at index 1 and the second's at
            // index 2.
            EXPECT_EQ(frameOf(rows.getActiveIcons()[1]), "core-ingame-4444-hdonly/modifier-in-building.png");
            EXPECT_EQ(frameOf(rows.getActiveIcons()[2]), "core-ingame-4444-hdonly/modifier-total.png");
            EXPECT_EQ(rows.getActiveDetails()[1]->getString(), "In a building");
        }
        // The total row is last, with the layout's words.
        EXPECT_EQ(rows.getActiveDetails().back()->getString(), "Modifier total");
        // Rows stand from the top down, a row's height apart.
        for (size_t i = 1; i < rows.getActiveIcons().size(); ++i)
            EXPECT_FLOAT_EQ(
                rows.getActiveIcons()[i - 1]->getPositionY() - rows.getActiveIcons()[i]->getPositionY(),
                rows.getIconHeight() + rows.getRowGap())
                << i;
        // Hiding also readies the shared panel for the next case, whose visibility check would
        // otherwise pass on what this one left behind.
        attacker->hide();
        EXPECT_FALSE(attacker->getPanel()->isVisible());
    }
}

TEST_F(CloseCombatModifierView, AnIconMissingFromTheSheetIsWarnedAboutWithItsFirstName)
{
    auto defender = view(false);
    ASSERT_NE(defender, nullptr);
    Combat combat;
    combat.defenderModifiers.emplace_back(-1, "Odd", "NoSuchPicture");
    // The capture has to exist before show is called, as the warning is logged while the rows are
    // filled.
    testsupport::LogCapture log;
    ASSERT_TRUE(defender->show(nullptr, combat, world(), false));
    EXPECT_TRUE(
        log.contains("Missing modifier icon: 'core-ingame-4444-hdonly/modifier-no-such-picture.png'"));
    // The row stays in spite of its missing icon. The defender has no matchup row, so the
    // modifier's -1 comes first and the total, left at 0, follows.
    EXPECT_EQ(amounts(defender->getRows()), (std::vector<std::string> { "-1", "+0" }));
}

TEST_F(CloseCombatModifierView, EachSideHasItsOwnMarksBarAndSummary)
{
    auto attacker = view(true);
    auto defender = view(false);
    ASSERT_NE(attacker, nullptr);
    ASSERT_NE(defender, nullptr);
    Combat combat;
    // The two sides get different attacks and chances, so a panel that read the other side's
    // values would fail.
    combat.attackerAttacks = 1;
    combat.attackerChance = 0.5f;
    combat.defenderAttacks = 6;
    combat.defenderChance = 0.125f;
    ASSERT_TRUE(attacker->show(nullptr, combat, world(), true));
    ASSERT_TRUE(defender->show(nullptr, combat, world(), false));
    struct Side {
        const gameui::CloseCombatModifierView& view;
        size_t marks;
        float chance;
        const char* summary;
    };
    for (const Side& s : { Side { *attacker, 1, 0.5f, "1 attack, with\n50% chance of success" },
             Side { *defender, 6, 0.125f, "6 attacks, each with\n12% chance of success" } }) {
        SCOPED_TRACE(s.summary);
        ASSERT_NE(s.view.getSummary(), nullptr);
        EXPECT_EQ(s.view.getSummary()->getString(), s.summary);
        // The panel may hold more marks than it shows, so the visible ones are counted rather than
        // the list's size: 1 for the attacker and 6 for the defender.
        const auto& tallies = s.view.getTallies();
        const size_t shown = static_cast<size_t>(std::count_if(
            tallies.begin(), tallies.end(), [](const engine::Sprite* t) { return t->isVisible(); }));
        EXPECT_EQ(shown, s.marks);
        ASSERT_NE(s.view.getChanceToHitBar(), nullptr);
        // The layout's sprites keep their own scale: the bar is the chance of its height.
        EXPECT_FLOAT_EQ(s.view.getChanceToHitBar()->getScaleY(), s.chance);
        for (const engine::Sprite* t : tallies)
            EXPECT_FLOAT_EQ(t->getScaleX(), 1.0f);
    }
    // The texts go outwards: the attacker's panel stands left, so its texts end left of it.
    EXPECT_FLOAT_EQ(
        attacker->getSummary()->getPositionX() + attacker->getSummary()->getContentSize().width, -6);
    // The defender's text begins 6 units beyond the panel's right edge, mirroring the attacker's,
    // which ends at -6, that is 6 units before the left edge at 0.
    EXPECT_FLOAT_EQ(defender->getSummary()->getPositionX(), defender->getPanel()->getContentSize().width + 6);
    // Texts off: summary, details and their backgrounds go.
    attacker->setShowText(false);
    EXPECT_FALSE(attacker->getSummary()->isVisible());
    EXPECT_FALSE(attacker->getBackground()->isVisible());
    for (const engine::ui::Text* details : attacker->getRows().getActiveDetails())
        EXPECT_FALSE(details->isVisible());
}

TEST_F(CloseCombatModifierView, InAnActionPointGameTheAttackerShowsItsAttacksAndMinimumRoll)
{
    // This mod supplies the rules and troops, but the HUD remains the bed's. It is declared before
    // the views because they are built on references into it.
    testsupport::NapoleonicMod actionPoints("mods/napoleonic/mod-action-points.json");
    const staticmodel::Mod& mod = actionPoints.graph().mod;
    ASSERT_TRUE(mod.usesActionPoints());
    Combat combat;
    combat.attackerAttacks = 4;
    combat.minimumRoll = 9;
    combat.attackerTotal = -1;
    {
        auto attacker = view(true, &mod);
        ASSERT_NE(attacker, nullptr);
        ASSERT_TRUE(attacker->show(nullptr, combat, world(), true));
        const auto& rows = attacker->getRows();
        // Attacks and minimum roll are plain numbers, and just the total carries a sign. The
        // matchup row is gone: the base advantage of 0 would have read "+0".
        EXPECT_EQ(amounts(rows), (std::vector<std::string> { "4", "9", "-1" }));
        EXPECT_EQ(rows.getActiveDetails()[1]->getString(), "Minimum roll to hit");
        for (const engine::ui::Text* text : rows.getActiveAmounts())
            EXPECT_TRUE(text->isVisible());
        // The troop box stays hidden.
        EXPECT_FALSE(rows.getAttackerType()->isVisible());
        EXPECT_FALSE(rows.getTroopTypes()->isVisible());
    }
    // A HUD without the minimum-roll controls goes without that row.
    engine::Node* minRoll = t2d::utils::findNodeByName(panel(true), "textAttackerMinRoll");
    ASSERT_NE(minRoll, nullptr);
    // The first view ended with its block, so no view still refers to the control taken out here.
    // The next one is built after the removal and has to manage without it.
    minRoll->removeFromParent();
    auto attacker = view(true, &mod);
    ASSERT_NE(attacker, nullptr);
    ASSERT_TRUE(attacker->show(nullptr, combat, world(), true));
    // The total moves up to the second row; no empty row is left where the minimum roll was.
    EXPECT_EQ(amounts(attacker->getRows()), (std::vector<std::string> { "4", "-1" }));
}

TEST_F(CloseCombatModifierView, AChargeClickShowsItsArrowAndPanelsAndAMissingArrowPictureOnlyWarns)
{
    constexpr uint32_t kHussars = 14;
    constexpr uint32_t kEnemyLine = 20;
    // The analysis is switched on so that the first tap on the enemy files the charge for
    // confirmation.
    h.sample.config.setBool(core::SETTING_COMBAT_ANALYSIS_ENABLED, true);
    seeEverything();
    gameui::CombatAnalysis* analysis = ui().getCombatAnalysis();
    ASSERT_NE(analysis, nullptr);
    ASSERT_TRUE(analysis->hasCloseCombatViews());
    const staticmodel::Hex* from = world().getHexAt({ 4.0f, 5.0f });
    ASSERT_NE(from, nullptr);
    // The first step may leave the map, so it is checked for null before the second is taken from
    // it.
    const staticmodel::Hex* at = from->getNeighbour(1) ? from->getNeighbour(1)->getNeighbour(1) : nullptr;
    ASSERT_NE(at, nullptr);
    place(kHussars, from->getIndex());
    place(kEnemyLine, at->getIndex());
    // The order of the rounds matters: the second removes a frame from the cache and nothing puts
    // it back, so the round with the full set of pictures has to come first.
    for (bool pictureMissing : { false, true }) {
        SCOPED_TRACE(pictureMissing);
        if (pictureMissing)
            h.rig.spriteFrames.removeSpriteFrameByName(gameui::PathArrowLayer::whiteFrame("3"));
        // A new capture for each round keeps the log of one round out of the check of the other.
        testsupport::LogCapture log;
        tap(hexOf(kHussars));
        ASSERT_EQ(player().getSelected(), static_cast<int32_t>(kHussars));
        tap(hexOf(kEnemyLine));
        ASSERT_NE(analysis->getOrder(), nullptr);
        EXPECT_EQ(analysis->getOrder()->order->type(), orders::OrderType::Charge);
        EXPECT_TRUE(analysis->getAttackerCloseView()->getPanel()->isVisible());
        EXPECT_TRUE(analysis->getDefenderCloseView()->getPanel()->isVisible());
        const auto& pieces = ui().getPathArrows()->getPieces();
        ASSERT_GE(pieces.size(), 2u);
        // The removed frame is the one the arrow's first piece uses. That piece stays in the list
        // with a null white sprite, while the last piece has its sprite in both rounds.
        EXPECT_EQ(pieces.front().white == nullptr, pictureMissing);
        EXPECT_NE(pieces.back().white, nullptr);
        EXPECT_EQ(log.contains("missing texture core-ingame-alpha/arrow3.png"), pictureMissing);
        EXPECT_TRUE(received.empty());
        if (!pictureMissing) {
            // Cancelling drops the filed charge and empties the arrow. The second round is not
            // cancelled: its charge stays filed for the tap after the loop.
            ASSERT_TRUE(h.sim.commandManager.run("combatCancel();"));
            EXPECT_TRUE(ui().getPathArrows()->getPieces().empty());
            // Deselecting lets the next round start afresh, with its first tap selecting the
            // hussars again.
            ui().selectEntity(-1, false, false);
        }
    }
    // The second tap issues the charge.
    tap(hexOf(kEnemyLine));
    // One order in all: neither the cancelled round nor the missing picture has added or swallowed
    // one. The count is asserted before the first element is read.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0]->type(), orders::OrderType::Charge);
}
