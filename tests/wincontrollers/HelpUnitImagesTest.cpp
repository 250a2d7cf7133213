// Unit help pictures: found by the nearest named blueprint in a sheet of its own or the
// common sheet, quietly; a nearer base's picture for a derived blueprint; none for a
// blueprint without a named one, nor for a name that is not a plain file name.
#include "wincontrollers/HelpUnitImages.h"

#include "app/HeadlessSimulation.h"
#include "app/SimulationObjects.h"
#include "components/Blueprint.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "state/BlueprintManager.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

TEST(HelpUnitImages, PicturesComeFromTheCommonSheetByBlueprintName)
{
    app::HeadlessSimulation sim(testsupport::binaryDir().string() + "/");
    ASSERT_TRUE(sim.isModLoaded());
    wincontrollers::HelpUnitImages images(sim.objects().entityManager, sim.spriteFrames(), sim.files());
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

TEST(HelpUnitImages, ASheetOfItsOwnComesFirstAndOnlyPlainNamesAreLookedUp)
{
    app::HeadlessSimulation sim(testsupport::binaryDir().string() + "/");
    ASSERT_TRUE(sim.isModLoaded());
    // The fixture folder holds the sheet "help-unit-images-gb-inf" only.
    std::vector<std::string> paths = sim.files().getSearchPaths();
    paths.push_back(testsupport::fixturePath("unitpanels").string() + "/");
    sim.files().setSearchPaths(paths);
    wincontrollers::HelpUnitImages images(sim.objects().entityManager, sim.spriteFrames(), sim.files());
    const auto make = [](const char* name, const components::Blueprint* base) {
        return std::make_unique<components::Blueprint>(
            name, base == nullptr, base, components::DraftEntity {}, std::map<int, std::string> {});
    };
    struct Case {
        const char* name;
        const char* sheet;
    };
    for (const Case& c : { Case { "gb-inf-rifles", "help-unit-images-gb-inf" },
             Case { "rifle-squad", "help2-unit-images" }, Case { "medium-tank", "help2-unit-images" } }) {
        SCOPED_TRACE(c.name);
        auto blueprint = make(c.name, nullptr);
        engine::SpriteFrame* frame = images.getImage(*blueprint);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(
            frame, sim.spriteFrames().getSpriteFrameByName(std::string(c.sheet) + "/" + c.name + ".png"));
    }
    EXPECT_FALSE(sim.spriteFrames().isSpriteFramesWithFileLoaded(
        "help-unit-images-rifle/help-unit-images-rifle.plist"));

    // A derived blueprint without a picture of its own name finds its base's.
    auto squad = make("rifle-squad", nullptr);
    auto veteran = make("veteran-rifle-squad", squad.get());
    auto renamed = std::make_unique<components::Blueprint>(
        "elite-rifle-squad", true, veteran.get(), components::DraftEntity {}, std::map<int, std::string> {});
    EXPECT_EQ(images.getImage(*renamed), images.getImage(*squad));

    // A template with no named blueprint anywhere.
    components::Blueprint unnamed("spawned", false, nullptr, components::DraftEntity {}, {});
    {
        testsupport::LogCapture log;
        EXPECT_EQ(images.getImage(unnamed), nullptr);
        EXPECT_TRUE(log.contains("HelpUnitImages: blueprint lacks global blueprint"));
    }
    // Names come from saved games: one that climbs out of the folders finds nothing.
    for (const char* name : { "../x", "a/b-c-d", "x\\y-z-w" }) {
        SCOPED_TRACE(name);
        testsupport::LogCapture log;
        auto hostile = make(name, nullptr);
        EXPECT_EQ(images.getImage(*hostile), nullptr);
        size_t warnings = 0;
        for (const std::string& line : log.lines())
            warnings += line.find("HelpUnitImages") != std::string::npos;
        EXPECT_EQ(warnings, 1u);
    }
}
