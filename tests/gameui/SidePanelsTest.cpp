// The victory-point tracks and the phasing side's flag on crossroads with the shipped HUD:
// the track frame from code, target and points, a side slot without a panel, the flag's
// fallback code and the warning when no flag frame exists.
#include "gameui/SidePanels.h"

#include "app/SessionTestSupport.h"
#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "gameui/InGameUI.h"
#include "gameui/PhasingPlayerFlag.h"
#include "staticmodel/SideSpec.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace
{

class SidePanelsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        h.sim.playerManager.setLocalPlayerId(0);
        ASSERT_TRUE(h.start(sessiontest::kCrossroads));
        ASSERT_NE(h.ui.getSidePanels(), nullptr);
        ASSERT_EQ(h.ui.getSidePanels()->getPanelCount(), 2u);
    }
    // The entity holding the side's action points and scenario points.
    uint32_t pointsHolder(uint32_t side)
    {
        for (const auto& [id, component] :
            h.sim.entityManager.getComponents(components::ComponentType::ActionPoints))
            if (static_cast<const components::ActionPointsComponent&>(*component).side
                == static_cast<int32_t>(side))
                return id;
        return 0;
    }
    std::string panelFrame(size_t slot)
    {
        return h.ui.getSidePanels()->getPanel(slot)->getRenderer().getName();
    }

    sessiontest::SessionHarness h { testsupport::binaryDir().string() + "/",
        { (testsupport::binaryDir() / "cs").string() + "/" } };
};

} // namespace

TEST_F(SidePanelsTest, TracksShowPointsAgainstTheTargetAndSkipSlotsWithoutAPanel)
{
    const uint32_t red = pointsHolder(1);
    auto& points = *h.sim.entityManager.get<components::ActionPointsComponent>(red);
    h.sim.entityManager.get<components::AllegianceComponent>(red)->nation = h.sim.sideSpecs.get("red");
    ASSERT_NE(h.sim.sideSpecs.get("red"), nullptr);
    struct Case {
        int32_t scored;
        const char* frame;
    };
    // Points above the target show the full track.
    for (const Case& c : { Case { 7, "core-ingame/vp-5-red-5.png" }, Case { 3, "core-ingame/vp-5-red-3.png" },
             Case { 0, "core-ingame/vp-5-red-0.png" } }) {
        points.spt = 5;
        points.scenarioPoints = c.scored;
        h.ui.getSidePanels()->update();
        EXPECT_EQ(panelFrame(1), c.frame) << c.scored;
    }
    // A third side's slot has no panel: skipped, nothing else changes.
    points.side = 2;
    points.scenarioPoints = 1;
    h.ui.getSidePanels()->update();
    EXPECT_EQ(panelFrame(1), "core-ingame/vp-5-red-0.png");
    EXPECT_EQ(panelFrame(0), "core-ingame/vp-5-blue-0.png") << "side 0 has no nation: as the layout has it";
    points.side = 1;
}

TEST_F(SidePanelsTest, FlagFallsBackToTheFallbackCodeElseWarnsOnce)
{
    auto* side = h.sim.entityManager.get<components::SideComponent>(h.turnCounter().phasingSide);
    ASSERT_NE(side, nullptr);
    const staticmodel::SideSpec* own = side->sideSpec;
    gameui::PhasingPlayerFlag& flag = h.ui.getPhasingFlag();

    // Green has no flag in the sample's art; its fallback blue has.
    side->sideSpec = h.sim.sideSpecs.get("green");
    ASSERT_NE(side->sideSpec, nullptr);
    flag.refresh();
    EXPECT_EQ(flag.getShownFrame(), "core-ingame/flag-blue.png");

    const staticmodel::SideSpec flagless("black", "Black Army", "the Black forces", "");
    side->sideSpec = &flagless;
    testsupport::LogCapture log;
    flag.refresh();
    flag.refresh();
    EXPECT_EQ(flag.getShownFrame(), "core-ingame/flag-blue.png") << "the last flag stays";
    const auto lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                  [](const std::string& line) {
                      return line.find("Missing frame 'core-ingame/flag-black.png'") != std::string::npos;
                  }),
        1);
    side->sideSpec = own;
}
