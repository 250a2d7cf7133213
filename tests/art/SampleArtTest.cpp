// The generated sample art against the sample catalogue: every listed animation has a
// sheet holding exactly its frames, in both resolutions, the high one at twice the size;
// the remnant tiles the models name exist with their substitutes.
#include "art/catalogue/ArtInfo.h"
#include "art/FrameAnimationManager.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "staticmodel/ModelSpecManager.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <utility>

namespace
{

struct Resolution {
    explicit Resolution(const std::string& folder) { files.setSearchPaths({ folder }); }
    engine::FileUtils files { testsupport::binaryDir().string() + "/" };
    engine::TextureCache textures { files };
    engine::SpriteFrameCache spriteFrames { files, textures };
    art::ArtInfo artInfo { files };
    art::FrameAnimationManager animations { artInfo, files, spriteFrames, textures };
};

} // namespace

TEST(SampleArt, EveryCataloguedAnimationHasItsFramesInBothResolutions)
{
    rapidjson::Document doc;
    doc.Parse(testsupport::readFile(testsupport::sourceDir() / "data/artinfo.json").c_str());
    ASSERT_TRUE(doc.IsObject());
    testsupport::LogCapture log;
    Resolution sd("art/sd/"), hd("art/hd/");
    hd.spriteFrames.setContentScaleFactor(2);
    int checked = 0;
    for (const auto& member : std::as_const(doc)["animations"].GetObject()) {
        const std::string name = member.name.GetString();
        const int count = sd.artInfo.getFrameCount(name);
        ASSERT_GT(count, 0) << name;
        art::FrameAnimation* low = sd.animations.getAnimation(name);
        art::FrameAnimation* high = hd.animations.getAnimation(name);
        ASSERT_NE(low, nullptr) << name;
        ASSERT_NE(high, nullptr) << name;
        EXPECT_EQ(low->getFrameCount(), count) << name;
        EXPECT_EQ(high->getFrameCount(), count) << name;
        for (int i = 0; i < std::min(count, low->getFrameCount()) && i < high->getFrameCount(); ++i) {
            EXPECT_EQ(high->getFrame(i)->getOriginalSizeInPixels().width,
                2 * low->getFrame(i)->getOriginalSizeInPixels().width)
                << name << i;
            EXPECT_EQ(high->getFrame(i)->getOriginalSize().height, low->getFrame(i)->getOriginalSize().height)
                << name << i;
        }
        // Freed at once: the whole catalogue need not sit in memory.
        sd.animations.freeAnimation(name);
        hd.animations.freeAnimation(name);
        ++checked;
    }
    EXPECT_EQ(checked, 263);
    EXPECT_EQ(sd.textures.getTextureCount(), 0u);
    EXPECT_TRUE(log.empty());

    // The remnant tile of the sample models, plain and through the set "green".
    staticmodel::ModelSpecManager specs(sd.files, sd.artInfo);
    ASSERT_TRUE(sd.spriteFrames.addSpriteFramesWithFile("remnants/remnants.plist"));
    for (const char* model : { "medium-tank", "truck" }) {
        const staticmodel::ModelSpec* spec = specs.get(model);
        ASSERT_NE(spec, nullptr) << model;
        const std::string tile = t2d::utils::internedCString(spec->getRemnantTile());
        EXPECT_NE(sd.spriteFrames.getSpriteFrameByName(tile), nullptr) << model;
        const std::string green = sd.artInfo.getSubstitution("green")->substitute(tile);
        EXPECT_NE(green, tile);
        EXPECT_NE(sd.spriteFrames.getSpriteFrameByName(green), nullptr) << model;
    }
}
