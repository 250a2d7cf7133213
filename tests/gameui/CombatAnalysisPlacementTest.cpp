// The odds of a shot on crossroads stay readable: with the attacker under a panel of the HUD's
// column, the analysis panels and their texts stay on the screen and meet no panel of the HUD.
#include "support/HubTapBed.h"

#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "gameui/CameraHandler.h"
#include "gameui/CombatAnalysis.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/WindowController.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

class CombatAnalysisPlacement : public testsupport::HubTapBed
{
protected:
    engine::Node* hudRoot()
    {
        auto* window = h.windows.getWindowController<wincontrollers::WindowController>("map-overlay");
        return window ? window->getRootNode() : nullptr;
    }
    // The HUD panels shown now, by name.
    std::vector<std::pair<std::string, engine::Rect>> shownPanels()
    {
        std::vector<std::pair<std::string, engine::Rect>> out;
        for (const char* name : { "sidesPanel", "actionPoints", "panelGeneral", "panelVictoryPoints",
                 "panelDeployment", "panelEventLog", "panelEventLogHidden", "panelTerrain",
                 "panelTerrainHidden", "lossesMeters" })
            if (auto* panel = t2d::utils::findOptionalControl<engine::ui::Widget>(hudRoot(), name))
                if (panel->isVisible())
                    out.emplace_back(name, panel->getBoundingBox());
        return out;
    }
    static bool overlaps(const engine::Rect& a, const engine::Rect& b)
    {
        return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY()
            && b.getMinY() < a.getMaxY();
    }
};

} // namespace

TEST_F(CombatAnalysisPlacement, ThePanelsAndTheirTextsMeetNoPanelOfTheHud)
{
    ASSERT_NE(hudRoot(), nullptr);
    h.sample.config.setBool(core::SETTING_COMBAT_ANALYSIS_ENABLED, true);
    const staticmodel::Hex* at = world().getHex(hexOf(kTank));
    for (int step = 0; step < 3 && at; ++step)
        at = at->getNeighbour(1);
    ASSERT_NE(at, nullptr);
    auto* position = sim().entityManager.get<components::PositionComponent>(kEnemyTank);
    position->x = at->getPosition().x;
    position->y = at->getPosition().y;
    sim().positionInfo.invalidate();
    ui().selectEntity(static_cast<int32_t>(kTank), false, false);
    tap(hexOf(kEnemyTank));
    gameui::CombatAnalysis* analysis = ui().getCombatAnalysis();
    ASSERT_NE(analysis, nullptr);
    ASSERT_NE(analysis->getOrder(), nullptr) << "the click shows the odds first";

    // The event log's panel moved over the attacker, as the HUD's column stands over the
    // west edge of the map where the player's units start.
    gameui::CameraHandler& camera = h.hud.cameraHandler;
    engine::Vec2 tank = centreOf(hexOf(kTank));
    camera.mapToScreen(tank);
    auto* log = t2d::utils::findOptionalControl<engine::ui::Widget>(hudRoot(), "panelEventLog");
    ASSERT_NE(log, nullptr);
    log->setVisible(true);
    log->setAnchorPoint(engine::Vec2(0, 1));
    log->setPosition(engine::Vec2(std::max(tank.x - 20.0f, 0.0f), tank.y + 60.0f));
    analysis->reposition();
    const std::vector<std::pair<std::string, engine::Rect>> panels = shownPanels();
    bool attackerUnderAPanel = false;
    for (const auto& [name, box] : panels)
        attackerUnderAPanel = attackerUnderAPanel || box.containsPoint(tank);
    const std::vector<engine::Rect> boxes = analysis->getShownBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    const float width = log->getParent()->getContentSize().width;
    for (const engine::Rect& shown : boxes) {
        for (const auto& [name, box] : panels)
            EXPECT_FALSE(overlaps(shown, box))
                << name << " covers the odds at " << shown.getMinX() << "," << shown.getMinY();
        // On the screen, where it fits.
        if (shown.size.width <= width) {
            EXPECT_GE(shown.getMinX(), 0.0f);
            EXPECT_LE(shown.getMaxX(), width);
        }
    }
    EXPECT_TRUE(attackerUnderAPanel) << "no view put the attacker under the HUD";
}
