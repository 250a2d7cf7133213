// Design ratios: reading them from the start-up file and picking the closest.
#include "app/DesignRatio.h"

#include "support/LogCapture.h"
#include "support/ParseJson.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

using app::DesignRatio;

TEST(DesignRatio, TheClosestRatioWinsAndTiesGoToTheEarlierOne)
{
    // The ratios are 1.6, about 1.778 twice, and about 1.333. 32:18 equals 16:9, which provides
    // the tie, and its different size and name tell which of the two was picked.
    const std::vector<DesignRatio> ratios { DesignRatio(16, 10, 1280, 800), DesignRatio(16, 9, 1280, 720),
        DesignRatio(32, 18, 1920, 1080), DesignRatio(4, 3, 1024, 768) };
    // 1.7 is 0.1 from 16:10 but about 0.078 from 16:9, so 16:9 wins, and of the equal pair the one
    // listed first.
    EXPECT_EQ(app::findClosestDesignRatio(ratios, 1.7f)->name, "16_9");
    EXPECT_EQ(app::findClosestDesignRatio(ratios, 1.7f)->pw, 1280.0f);
    EXPECT_EQ(app::findClosestDesignRatio(ratios, 1.6f)->name, "16_10");
    EXPECT_EQ(app::findClosestDesignRatio(ratios, 1.0f)->name, "4_3");
    // An empty list gives null, so callers have to check the result before using it.
    EXPECT_EQ(app::findClosestDesignRatio({}, 1.0f), nullptr);
    EXPECT_EQ(DesignRatio(13, 6, 1560, 720).name, "13_6");
    EXPECT_FLOAT_EQ(DesignRatio(13, 6, 1560, 720).ratio, 13.0f / 6.0f);
}

TEST(DesignRatio, ReadsObjectsSkipsOtherElementsAndRefusesBrokenObjects)
{
    rapidjson::Document doc = testsupport::parseJson(
        R"({"designratios": [{"rw": 16, "rh": 9, "pw": 1280, "ph": 720}, 3, "x", {"rw": 4, "rh": 3, "pw": 1024, "ph": 768}]})");
    std::vector<DesignRatio> ratios;
    std::string error;
    ASSERT_TRUE(app::readDesignRatios(doc["designratios"], ratios, error)) << error;
    // The number and the string are passed over without an error, and the 4:3 entry moves up to
    // index 1.
    ASSERT_EQ(ratios.size(), 2u);
    EXPECT_EQ(ratios[1].name, "4_3");
    EXPECT_EQ(ratios[1].ph, 768.0f);

    struct Case {
        const char* json;
        const char* error;
    };
    // Each text is a fragment to look for in the message. In the second case the empty object at
    // index 0 is reported and the zero height at index 1 is not, so reading stops at the first
    // broken object.
    for (const Case& c : { Case { R"([{"rw": 16, "rh": 9, "pw": 1280}])", "design ratio 0 needs 'ph'" },
             Case { R"([{}, {"rw": 16, "rh": 0, "pw": 1280, "ph": 720}])", "design ratio 0 needs 'rw'" },
             Case {
                 R"([{"rw": 16, "rh": 0, "pw": 1280, "ph": 720}])", "needs 'rh' as a positive whole number" },
             Case { R"([{"rw": 16, "rh": 9.5, "pw": 1280, "ph": 720}])", "needs 'rh'" },
             Case { R"({"rw": 16})", "'designratios' must be an array" } }) {
        rapidjson::Document list = testsupport::parseJson(c.json);
        // Both outputs are shared by the cases, so they are emptied to keep one case's results out
        // of the next.
        ratios.clear();
        error.clear();
        EXPECT_FALSE(app::readDesignRatios(list, ratios, error)) << c.json;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(DesignRatio, WithoutRatiosTheDefaultIsUsedWithWarnings)
{
    {
        // The braces end this capture before the loop below starts its own.
        testsupport::LogCapture log;
        const DesignRatio r = app::loadDesignRatio(nullptr, 1.7f);
        EXPECT_EQ(r.name, "16_10");
        EXPECT_EQ(r.pw, 1280.0f);
        EXPECT_EQ(r.ph, 800.0f);
        EXPECT_TRUE(log.contains("Did not find a design ratio."));
        // Without a document there is no list to count, so the "Loaded 0" warning must be absent
        // here, unlike in the cases below.
        EXPECT_FALSE(log.contains("Loaded 0 design ratios."));
    }
    // A list without objects, an object in place of the list, and no list at all.
    for (const char* json : { R"({"designratios": [1, 2]})", R"({"designratios": {}})", R"({})" }) {
        testsupport::LogCapture log;
        rapidjson::Document doc = testsupport::parseJson(json);
        // 1.7 lies closer to 16:9, so getting 16:10 shows that the fallback is fixed and does not
        // depend on the asked ratio.
        EXPECT_EQ(app::loadDesignRatio(&doc, 1.7f).name, "16_10") << json;
        EXPECT_TRUE(log.contains("Loaded 0 design ratios.")) << json;
        EXPECT_TRUE(log.contains("Did not find a design ratio.")) << json;
    }
    rapidjson::Document doc = testsupport::parseJson(
        R"({"designratios": [{"rw": 16, "rh": 10, "pw": 1280, "ph": 800}, {"rw": 16, "rh": 9, "pw": 1280, "ph": 720}]})");
    testsupport::LogCapture log;
    EXPECT_EQ(app::loadDesignRatio(&doc, 1.78f).name, "16_9");
    // A successful choice writes nothing to the log.
    EXPECT_TRUE(log.empty());
}
