// The odds of a shot on crossroads stay readable: with a panel of the HUD's column over them,
// the analysis panels and their texts move clear of every panel of the HUD, and the click that
// confirms the shot still reaches its target.
#include "support/HubTapBed.h"

#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "gameui/CombatAnalysis.h"
#include "menuui/WindowController.h"
#include "t2d/engineutils/WidgetUtils.h"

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
        auto* window = h.windows.getWindowController<menuui::WindowController>("map-overlay");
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
    placeEnemyTankInReach();
    ui().selectEntity(static_cast<int32_t>(kTank), false, false);
    tap(hexOf(kEnemyTank));
    gameui::CombatAnalysis* analysis = ui().getCombatAnalysis();
    ASSERT_NE(analysis, nullptr);
    ASSERT_NE(analysis->getOrder(), nullptr) << "the click shows the odds first";

    // The event log's panel moved over the odds on the screen, as the HUD's column stands over
    // the west edge of the map where the player's units start.
    auto* log = t2d::utils::findOptionalControl<engine::ui::Widget>(hudRoot(), "panelEventLog");
    ASSERT_NE(log, nullptr);
    const float width = log->getParent()->getContentSize().width;
    const std::vector<engine::Rect> before = analysis->getShownBoxes();
    const auto onScreen = std::find_if(before.begin(), before.end(),
        [width](const engine::Rect& box) { return box.getMinX() >= 0 && box.getMaxX() <= width; });
    ASSERT_NE(onScreen, before.end());
    log->setVisible(true);
    log->setAnchorPoint(engine::Vec2(0, 1));
    // Its right edge reaches into the odds, as the column's does from the west.
    log->setPosition(
        engine::Vec2(onScreen->getMinX() + 40.0f - log->getContentSize().width, onScreen->getMaxY() + 20.0f));
    ASSERT_TRUE(overlaps(*onScreen, log->getBoundingBox()));
    analysis->reposition();

    const std::vector<std::pair<std::string, engine::Rect>> panels = shownPanels();
    const std::vector<engine::Rect> boxes = analysis->getShownBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const engine::Rect& shown : boxes)
        for (const auto& [name, box] : panels)
            EXPECT_FALSE(overlaps(shown, box))
                << name << " covers the odds at " << shown.getMinX() << "," << shown.getMinY();
    // The confirming click on the target still reaches the map, not a panel.
    tap(hexOf(kEnemyTank));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].type, orders::OrderType::RangedAttack);
}
