// The model cache: base textures that clash, names read again after a failure,
// unsafe names refused, and the sample models.
#include "staticmodel/ModelSpecManager.h"

#include "art/catalogue/ArtInfo.h"
#include "engine/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace staticmodel;
using testsupport::LogCapture;

TEST(ModelSpecManager, TwoModelsMayNotShareABaseTexture)
{
    testsupport::TempDir dir;
    for (const char* name : { "tank", "tank-copy", "truck" })
        testsupport::writeFile(dir.path() / "data" / "models" / (std::string(name) + ".json"),
            std::string(R"({"basetexturename": ")") + (name[1] == 'a' ? "tank" : "truck") + "\"}");
    engine::FileUtils files(dir.str() + "/");
    const art::ArtInfo artInfo(files);
    ModelSpecManager models(files, artInfo);

    const ModelSpec* tank = models.get("tank");
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->getName(), "tank");
    EXPECT_EQ(tank->getBaseTextureName(), "tank");
    EXPECT_EQ(models.get("tank"), tank);
    for (int attempt = 0; attempt < 2; ++attempt) {
        LogCapture log;
        EXPECT_EQ(models.get("tank-copy"), nullptr);
        EXPECT_TRUE(
            log.contains("ModelSpecs 'tank-copy' and 'tank' have the same base texture name: 'tank'. Each "
                         "ModelSpec needs to have a different base texture name."))
            << attempt;
    }
    EXPECT_NE(models.get("truck"), nullptr);
}

TEST(ModelSpecManager, FailedNamesAreReadAgain)
{
    testsupport::TempDir dir;
    engine::FileUtils files(dir.str() + "/");
    const art::ArtInfo artInfo(files);
    ModelSpecManager models(files, artInfo);
    const auto file = dir.path() / "data" / "models" / "jeep.json";
    for (int attempt = 0; attempt < 2; ++attempt) {
        LogCapture log;
        EXPECT_EQ(models.get("jeep"), nullptr);
        EXPECT_TRUE(log.contains("ModelSpecManager: cannot find 'data/models/jeep.json'"));
    }
    EXPECT_FALSE(models.exists("jeep"));
    testsupport::writeFile(file, R"({"actions": []})");
    {
        LogCapture log;
        EXPECT_EQ(models.get("jeep"), nullptr);
        EXPECT_TRUE(log.contains("Invalid data 'data/models/jeep.json': 'basetexturename' is missing"));
    }
    EXPECT_TRUE(models.exists("jeep"));
    testsupport::writeFile(file, R"({"basetexturename": "jeep"})");
    ASSERT_NE(models.get("jeep"), nullptr);
}

TEST(ModelSpecManager, NamesThatAreNoPlainFileNamesAreRefused)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir.path() / "data" / "outside.json", R"({"basetexturename": "x"})");
    engine::FileUtils files(dir.str() + "/");
    const art::ArtInfo artInfo(files);
    ModelSpecManager models(files, artInfo);
    for (const std::string& name :
        { std::string("../outside"), dir.str() + "/data/outside", std::string("") }) {
        LogCapture log;
        EXPECT_EQ(models.get(name), nullptr) << name;
        EXPECT_FALSE(models.exists(name)) << name;
        EXPECT_TRUE(log.contains("ModelSpecManager: refused the name '" + name + "'")) << name;
    }
}

TEST(ModelSpecManager, SampleModels)
{
    engine::FileUtils files(testsupport::sourceDir().string() + "/");
    const art::ArtInfo artInfo(files);
    ModelSpecManager models(files, artInfo);
    LogCapture log;
    for (const auto& [name, texture] :
        { std::pair { "rifle-squad", "infantry" }, { "medium-tank", "tank" }, { "truck", "truck" } }) {
        EXPECT_TRUE(models.exists(name));
        ASSERT_NE(models.get(name), nullptr) << name;
        EXPECT_EQ(models.get(name)->getBaseTextureName(), texture);
    }
    EXPECT_TRUE(log.empty());
}
