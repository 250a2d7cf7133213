// Unit help pictures: found by the nearest named blueprint in the common sheet when a
// name has no sheet of its own, quietly; none for a blueprint without one.
#include "gameui/HelpUnitImages.h"

#include "app/HeadlessSimulation.h"
#include "app/SimulationObjects.h"
#include "components/BlueprintManager.h"
#include "engine/SpriteFrame.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(HelpUnitImages, PicturesComeFromTheCommonSheetByBlueprintName)
{
    app::HeadlessSimulation sim(testsupport::binaryDir().string() + "/");
    ASSERT_TRUE(sim.isModLoaded());
    gameui::HelpUnitImages images(sim.objects().entityManager, sim.spriteFrames(), sim.files());
    struct Case {
        const char* blueprint;
        bool found;
    };
    // Two dashes name a sheet of their own ("help-unit-images-heavy-anti"); without one
    // the common sheet serves, and asking for the absent sheet is not reported.
    for (const Case& c : { Case { "rifle-squad", true }, Case { "medium-tank", true },
             Case { "heavy-anti-aircraft-gun", true }, Case { "bullet", false } }) {
        SCOPED_TRACE(c.blueprint);
        const components::Blueprint* blueprint = sim.objects().blueprintManager.get(c.blueprint, true);
        ASSERT_NE(blueprint, nullptr);
        testsupport::LogCapture log;
        engine::SpriteFrame* frame = images.getImage(*blueprint);
        EXPECT_EQ(frame != nullptr, c.found);
        if (frame) {
            EXPECT_EQ(frame->getOriginalSize(), engine::Size(70, 35));
        }
        EXPECT_FALSE(log.contains("can't find")) << "the missing sheet of its own is no fault";
    }
    // An entity that does not exist has no blueprint, so no picture.
    EXPECT_EQ(images.getImageForEntity(999999), nullptr);
}
