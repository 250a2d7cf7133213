// The combat analysis in the games of other eras, each with the game's own HUD: the
// Napoleonic test mod waits for confirmation with its family's rows filled, the Ancient
// test mod (and the same mod read as Renaissance) lets a ranged attack go out at once,
// and crossroads read as a Medieval mod explains its shots with the tank panels.
#include "gameui/CombatAnalysis.h"

#include "app/SessionTestSupport.h"
#include "components/ComponentType.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/SettingsKeys.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "gameui/InGameUI.h"
#include "gameui/NapoleonicShootingModifierRows.h"
#include "gameui/NapoleonicShootingModifierView.h"
#include "gameui/TankShootingModifierView.h"
#include "orders/OrderDispatcher.h"
#include "orders/PossibleOrder.h"
#include "orders/PossibleOrders.h"
#include "scripting/CommandManager.h"
#include "simtypes/Order.h"
#include "staticmodel/Era.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "support/EraHubBed.h"
#include "support/TestSupport.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{

using orders::OrderType;

// A scenario of a test mod (its mod.json's era replaced when asked) started with the
// game's own HUD and the analysis on, side 0 local in its first turn, every hex seen.
class EraAnalysisGame
{
public:
    EraAnalysisGame(const std::string& mod, const std::string& era, bool sampleMod = false)
    {
        namespace fs = std::filesystem;
        std::string root;
        if (sampleMod) {
            patched.emplace(era);
            root = patched->root();
        } else {
            folder.emplace(mod);
            if (!era.empty()) {
                const fs::path file = folder->folder.path() / "data" / "mod.json";
                std::string text = testsupport::readFile(file);
                const std::string from = "\"era\": \"";
                const size_t at = text.find(from);
                const size_t end = at == std::string::npos ? at : text.find('"', at + from.size());
                if (end != std::string::npos)
                    text.replace(at + from.size(), end - at - from.size(), era);
                testsupport::writeFile(file, text);
            }
            root = folder->root();
        }
        h.emplace(root, std::vector<std::string> { (testsupport::binaryDir() / "cs").string() + "/" });
    }
    ~EraAnalysisGame()
    {
        if (listening)
            h->sim.orderDispatcher.removeListener(this);
    }

    // False (with a failure) when the game did not reach side 0's first turn.
    bool start(const std::string& scenario)
    {
        h->sim.playerManager.setLocalPlayerId(0);
        if (!h->start(scenario)) {
            ADD_FAILURE() << scenario << " did not start";
            return false;
        }
        for (int i = 0; i < 10 && h->turnCounter().stage != components::TurnCounterStage::Playing; ++i)
            h->sim.speedController.update(true);
        if (h->turnCounter().stage != components::TurnCounterStage::Playing || h->turnCounter().phasingSide != 0) {
            ADD_FAILURE() << scenario << " is not at side 0's turn";
            return false;
        }
        h->windows.closeWindow("objectives");
        auto* side = h->sim.entityManager.get<components::SideComponent>(0);
        if (!side || !h->ui.getWorld()) {
            ADD_FAILURE() << "no side 0 or no world";
            return false;
        }
        side->visibility.assign(static_cast<size_t>(world().getHexCount()), true);
        h->sim.orderDispatcher.addListener(
            this, [this](const orders::Order& order, uint32_t, int) { received.push_back(order.type()); });
        listening = true;
        return true;
    }

    const staticmodel::World& world() { return *h->ui.getWorld(); }
    int32_t hexOf(uint32_t entity) { return h->sim.positionInfo.getHexIndex(entity); }
    void tap(int32_t hex)
    {
        const engine::Vec2 spacing = h->sim.mod.getHexSpacing();
        const engine::Vec2 at = world().getHex(hex)->getPosition();
        h->ui.handleTap(engine::Vec2(at.x * spacing.x, at.y * spacing.y), false, false, 0.1f);
    }
    // The target put three hexes east of the shooter, the shooter (its close weapon taken,
    // so that it cannot charge instead) selected: the filed shot, when it is the only
    // order on the target's hex.
    std::shared_ptr<orders::PossibleOrder> aim(uint32_t shooter, uint32_t target)
    {
        h->sim.entityManager.removeComponent(shooter, components::ComponentType::CloseWeapon);
        const staticmodel::Hex* at = world().getHex(hexOf(shooter));
        for (int step = 0; step < 3 && at; ++step)
            at = at->getNeighbour(1);
        if (!at)
            return nullptr;
        auto* position = h->sim.entityManager.get<components::PositionComponent>(target);
        if (!position)
            return nullptr;
        position->x = at->getPosition().x;
        position->y = at->getPosition().y;
        h->sim.entityManager.notifyEntityChanged(target);
        h->sim.positionInfo.invalidate();
        tap(hexOf(shooter));
        if (h->ui.getViewingPlayer()->getSelected() != static_cast<int32_t>(shooter))
            return nullptr;
        std::shared_ptr<orders::PossibleOrder> shot;
        for (auto [it, end] = h->ui.getOrdersByHex().equal_range(hexOf(target)); it != end; ++it) {
            if (it->second->order->type() != OrderType::RangedAttack) {
                ADD_FAILURE() << "another order on the target's hex: " << it->second->order->describe();
                return nullptr;
            }
            shot = it->second;
        }
        return shot;
    }

    std::optional<testsupport::EraModFolder> folder;
    std::optional<sessiontest::PatchedSampleRoot> patched;
    std::optional<sessiontest::SessionHarness> h;
    std::vector<OrderType> received;
    bool listening = false;
};

} // namespace

TEST(CombatAnalysisEras, AncientAndRenaissanceShotsGoAtOnceNapoleonicOnesWait)
{
    struct Case {
        const char* mod;
        const char* era; // replaces the mod's own, or empty
        const char* scenario;
        staticmodel::Era expected;
        uint32_t shooter;
        uint32_t target;
        bool waits;
    };
    for (const Case& c : {
             Case { "ancient", "", "the-ford", staticmodel::Era::Ancient, 13, 23, false },
             Case { "ancient", "Renaissance", "the-ford", staticmodel::Era::Renaissance, 13, 23, false },
             Case { "napoleonic", "", "two-villages", staticmodel::Era::Napoleonic, 10, 20, true },
         }) {
        SCOPED_TRACE(std::string(c.mod) + " " + c.era);
        EraAnalysisGame game(c.mod, c.era);
        ASSERT_TRUE(game.start(std::string("data/scenarios/") + c.scenario + "/state.json"));
        ASSERT_EQ(game.h->sim.mod.getEra(), c.expected);
        ASSERT_TRUE(game.h->sample.config.getBool(core::SETTING_COMBAT_ANALYSIS_ENABLED));
        gameui::CombatAnalysis* analysis = game.h->ui.getCombatAnalysis();
        ASSERT_NE(analysis, nullptr) << "the game's own HUD has both panels";
        const auto shot = game.aim(c.shooter, c.target);
        ASSERT_NE(shot, nullptr);
        game.tap(game.hexOf(c.target));
        EXPECT_EQ(analysis->getOrder() != nullptr, c.waits);
        EXPECT_EQ(game.received.size(), c.waits ? 0u : 1u);
        if (c.waits) {
            // The confirm key's command lets it go.
            ASSERT_TRUE(game.h->sim.commandManager.run("combatConfirm();"));
            EXPECT_EQ(analysis->getOrder(), nullptr);
        }
        EXPECT_EQ(game.received, std::vector<OrderType> { OrderType::RangedAttack });
    }
}

TEST(CombatAnalysisEras, TheNapoleonicRowsOfAVolleyInAGame)
{
    EraAnalysisGame game("napoleonic", "");
    ASSERT_TRUE(game.start("data/scenarios/two-villages/state.json"));
    gameui::CombatAnalysis* analysis = game.h->ui.getCombatAnalysis();
    ASSERT_NE(analysis, nullptr);
    constexpr uint32_t kLine = 10;
    constexpr uint32_t kEnemyLine = 20;
    ASSERT_NE(game.aim(kLine, kEnemyLine), nullptr);
    game.tap(game.hexOf(kEnemyLine));
    ASSERT_NE(analysis->getOrder(), nullptr);
    const gameui::ShootingModifierView& shooterView = analysis->getAttackerView();
    const gameui::ShootingModifierView& targetView = analysis->getDefenderView();
    ASSERT_EQ(typeid(shooterView), typeid(gameui::NapoleonicShootingModifierView));
    ASSERT_EQ(typeid(targetView), typeid(gameui::NapoleonicShootingModifierView));
    const auto& shooter = static_cast<const gameui::NapoleonicShootingModifierView&>(shooterView).getRows();
    const auto& target = static_cast<const gameui::NapoleonicShootingModifierView&>(targetView).getRows();

    // Base strength, then the muskets' effectiveness at three hexes, then one row a modifier;
    // the line has not moved, so no move-and-shoot row.
    ASSERT_EQ(shooter.getActiveAmounts().size(), 2u + static_cast<size_t>(shooter.getModifierCount()));
    EXPECT_EQ(shooter.getActiveAmounts()[0]->getString(), "8");
    EXPECT_EQ(shooter.getActiveAmounts()[1]->getString(), "25%");
    // The muskets' effectiveness at that range differs between formations: the line's is named.
    EXPECT_EQ(shooter.getActiveDetails()[1]->getString(), "effectiveness of Muskets at range 3 in Line");
    for (size_t i = 2; i < shooter.getActiveAmounts().size(); ++i) {
        const std::string amount = shooter.getActiveAmounts()[i]->getString();
        ASSERT_FALSE(amount.empty()) << i;
        EXPECT_TRUE(amount[0] == '+' || amount[0] == '-') << amount;
    }
    // Every shown row has its icon, and the panel is tall enough for them.
    for (const engine::Sprite* icon : shooter.getActiveIcons())
        EXPECT_TRUE(icon && icon->isVisible());
    EXPECT_GE(shooter.getHeight(),
        2 * shooter.getMargin() + static_cast<float>(shooter.getActiveIcons().size()) * shooter.getIconHeight());
    // The target's side: its own modifiers, or "None".
    ASSERT_FALSE(target.getActiveAmounts().empty());
    if (target.getModifierCount() == 0) {
        EXPECT_EQ(target.getActiveAmounts()[0]->getString(), "None");
        // 1.5 icon heights left of the amounts, still inside the panel and clear of its arrow.
        EXPECT_GE(target.getActiveAmounts()[0]->getPositionX(), 0.0f);
    }
    // The shared HUD's armour row is the tank family's: out of sight.
    for (const char* other : { "spriteDefenderArmourIcon", "textDefenceStrengthDetails" }) {
        const engine::Node* node = t2d::utils::findNodeByName(targetView.getPanel(), other);
        ASSERT_NE(node, nullptr) << other;
        EXPECT_FALSE(node->isVisible()) << other;
    }
    ASSERT_NE(shooterView.getSummary(), nullptr);
    EXPECT_NE(shooterView.getSummary()->getString().find("chance of success"), std::string::npos)
        << shooterView.getSummary()->getString();
    EXPECT_TRUE(game.received.empty());
}

TEST(CombatAnalysisEras, AMedievalModExplainsItsShotsWithTheTankPanels)
{
    // Crossroads read as a Medieval mod: tank rules, so tank panels.
    EraAnalysisGame game("", "mods/era-medieval.json", true);
    ASSERT_TRUE(game.start(sessiontest::kCrossroads));
    ASSERT_EQ(game.h->sim.mod.getEra(), staticmodel::Era::Medieval);
    gameui::CombatAnalysis* analysis = game.h->ui.getCombatAnalysis();
    ASSERT_NE(analysis, nullptr);
    const gameui::ShootingModifierView& view = analysis->getAttackerView();
    ASSERT_EQ(typeid(view), typeid(gameui::TankShootingModifierView));
    constexpr uint32_t kTank = 14;
    constexpr uint32_t kEnemyTank = 23;
    ASSERT_NE(game.aim(kTank, kEnemyTank), nullptr);
    game.tap(game.hexOf(kEnemyTank));
    ASSERT_NE(analysis->getOrder(), nullptr);
    EXPECT_TRUE(view.getPanel()->isVisible());
    EXPECT_TRUE(analysis->getDefenderView().getPanel()->isVisible());
    ASSERT_NE(view.getSummary(), nullptr);
    EXPECT_NE(view.getSummary()->getString().find("% chance of success"), std::string::npos)
        << view.getSummary()->getString();
    game.tap(game.hexOf(kEnemyTank));
    EXPECT_EQ(game.received, std::vector<OrderType> { OrderType::RangedAttack });
}
