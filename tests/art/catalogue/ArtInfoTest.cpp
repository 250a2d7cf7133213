// The art catalogue: frame counts and durations, substitution sets, and catalogues
// that lack a member, repeat names or hold values of the wrong type.
#include "art/catalogue/ArtInfo.h"

#include "engine/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

using testsupport::LogCapture;

namespace
{

// The fixture read as "data/artinfo.json" of a mod.
struct Catalogue {
    // Copies the fixture to the path the catalogue is read from and only then builds the ArtInfo,
    // which reads the file in its constructor. That is why artInfo is a pointer filled in the body
    // and not a plain member.
    explicit Catalogue(const std::string& fixture)
    {
        testsupport::writeFile(dir.path() / "data" / "artinfo.json",
            testsupport::readFile(testsupport::fixturePath("art/" + fixture)));
        artInfo = std::make_unique<art::ArtInfo>(files);
    }
    // Declared before files, whose root is this folder. Members are destroyed in reverse order, so
    // the folder also outlives everything that reads from it.
    testsupport::TempDir dir;
    engine::FileUtils files { dir.str() + "/" };
    // Already capturing when the constructor body runs, so the messages of loading the catalogue
    // end up here.
    LogCapture log;
    std::unique_ptr<art::ArtInfo> artInfo;
};

} // namespace

TEST(ArtInfo, CountsDurationsAndSubstitutionsOfTheSampleCatalogue)
{
    engine::FileUtils files(testsupport::sourceDir().string() + "/");
    LogCapture log;
    const art::ArtInfo info(files);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(info.getFrameCount("tank_Walk-11/"), 6);
    EXPECT_EQ(info.getFrameCount("tank_Idle-6/"), 0);
    EXPECT_EQ(info.getFrameCount("tank-turret_standing/"), 24);
    // An unknown name is no failure: it gives 0 frames and so a duration of 0, and a caller cannot
    // tell it from an animation listed with 0 frames.
    EXPECT_EQ(info.getFrameCount("nothing/"), 0);
    // Eight frames of a thirtieth of a second, about 0.27 seconds. The equality is exact because
    // the test forms the same float product.
    EXPECT_EQ(info.getDuration("tank_Death-0/"), 8 * 0.033333335f);
    EXPECT_EQ(info.getDuration("nothing/"), 0.0f);
    const art::Substitutions* green = info.getSubstitution("green");
    ASSERT_NE(green, nullptr);
    EXPECT_EQ(info.getFirstSubstitutions(), green);
    EXPECT_STREQ(t2d::utils::internedCString(green->getName()), "green");
    EXPECT_EQ(green->substitute("wreck01.png"), "wreck01-green.png");
    // A name without replacement comes back unchanged.
    EXPECT_EQ(green->substitute("open01.png"), "open01.png");
    // Asking for an unknown set by name gives null, so this result needs a check, unlike that of
    // getFirstSubstitutions.
    EXPECT_EQ(info.getSubstitution("winter"), nullptr);
}

TEST(ArtInfo, ThirtyFramesLastOneSecond)
{
    rapidjson::Document doc;
    doc.Parse(R"({"animations": {"a/": 30, "b/": 1}, "substitutions": {}})");
    // Built from a parsed document without any file; the second argument is the name that messages
    // use for the source.
    const art::ArtInfo info(doc, "test");
    EXPECT_EQ(info.getDuration("a/"), 30 * 0.033333335f);
    EXPECT_EQ(info.getDuration("b/"), 0.033333335f);
}

TEST(ArtInfo, MissingFileOrMissingAnimationsLeavesItEmpty)
{
    {
        // The folder stays empty, so the lookup of data/artinfo.json fails.
        testsupport::TempDir dir;
        engine::FileUtils files(dir.str() + "/");
        LogCapture log;
        const art::ArtInfo info(files);
        EXPECT_TRUE(log.contains("ArtInfo: cannot find 'data/artinfo.json'"));
        EXPECT_EQ(info.getAnimationCount(), 0u);
        // Even without a file there is a first set, so callers can use it without a null check.
        ASSERT_NE(info.getFirstSubstitutions(), nullptr);
    }
    Catalogue c("artinfo-no-animations.json");
    EXPECT_TRUE(c.log.contains("Error parsing 'data/artinfo.json': Missing member 'animations'"));
    EXPECT_EQ(c.artInfo->getAnimationCount(), 0u);
    // The substitutions are not read either.
    EXPECT_EQ(c.artInfo->getSubstitution("green"), nullptr);
}

TEST(ArtInfo, WithoutSetsTheFirstSetIsOneThatReplacesNothing)
{
    // The two fixtures get there by different ways: one has no sets, the other is given up at its
    // missing animations before its sets are read.
    for (const char* fixture : { "artinfo-no-substitutions.json", "artinfo-no-animations.json" }) {
        Catalogue c(fixture);
        const art::Substitutions* first = c.artInfo->getFirstSubstitutions();
        ASSERT_NE(first, nullptr) << fixture;
        EXPECT_STREQ(t2d::utils::internedCString(first->getName()), "") << fixture;
        EXPECT_EQ(first->substitute("wreck01.png"), "wreck01.png") << fixture;
        EXPECT_EQ(first->size(), 0u);
        EXPECT_TRUE(c.log.contains("'data/artinfo.json' has no substitution set")) << fixture;
    }
    // The dependence goes one way only: missing sets leave the animations readable, while missing
    // animations also cost the sets.
    Catalogue c("artinfo-no-substitutions.json");
    EXPECT_EQ(c.artInfo->getFrameCount("tank_Walk-0/"), 8);
}

TEST(ArtInfo, ZeroCountsAndRepeatedNames)
{
    {
        Catalogue c("artinfo-zero-counts.json");
        EXPECT_EQ(c.artInfo->getFrameCount("tank_Walk-0/"), 0);
        EXPECT_EQ(c.artInfo->getDuration("tank_Walk-0/"), 0.0f);
        // The neighbour keeps its 8 frames, so a count of zero does not end the reading of the
        // table.
        EXPECT_EQ(c.artInfo->getFrameCount("tank_Walk-1/"), 8);
    }
    Catalogue c("artinfo-duplicates.json");
    // Of two members with the same name the first counts, in every table.
    EXPECT_EQ(c.artInfo->getFrameCount("tank_Walk-0/"), 3);
    const art::Substitutions* green = c.artInfo->getSubstitution("green");
    ASSERT_NE(green, nullptr);
    EXPECT_EQ(green->substitute("wreck01.png"), "first.png");
    EXPECT_EQ(c.artInfo->getFirstSubstitutions(), green);
    // The set "winter" is still there: a repeated name is passed over without stopping the rest.
    EXPECT_NE(c.artInfo->getSubstitution("winter"), nullptr);
}

TEST(ArtInfo, ValuesOfTheWrongTypeAreSkippedWithTheirKey)
{
    Catalogue c("artinfo-wrong-types.json");
    // Each bad count is skipped by itself: the name answers 0 like an unknown one, and the message
    // gives the full key, such as 'animations.negative/'.
    for (const char* name : { "negative/", "fraction/", "text/", "flag/", "huge/" }) {
        EXPECT_EQ(c.artInfo->getFrameCount(name), 0) << name;
        EXPECT_TRUE(c.log.contains(std::string("'data/artinfo.json': frame count of 'animations.") + name
            + "' is not an unsigned integer"))
            << name;
    }
    EXPECT_EQ(c.artInfo->getFrameCount("good/"), 2);
    EXPECT_TRUE(c.log.contains("'data/artinfo.json': 'substitutions.list' is not an object"));
    EXPECT_TRUE(c.log.contains("'data/artinfo.json' set 'green': replacement 'number.png' is not a string"));
    const art::Substitutions* green = c.artInfo->getSubstitution("green");
    ASSERT_NE(green, nullptr);
    // The member 'list' is no object and makes no set, so it cannot become the first one either.
    EXPECT_EQ(c.artInfo->getFirstSubstitutions(), green);
    // A replacement that is not a string is left out, and the name comes back unchanged as if it
    // had never been listed.
    EXPECT_EQ(green->substitute("number.png"), "number.png");
    EXPECT_EQ(green->substitute("wreck01.png"), "wreck01-green.png");

    // Here the tables themselves or the whole document have the wrong type. Loading still ends
    // with no animations, a usable first set and at least one message.
    for (const char* text : { R"({"animations": [], "substitutions": {"s": {}}})",
             R"({"animations": {}, "substitutions": "green"})", "[1, 2]" }) {
        rapidjson::Document doc;
        doc.Parse(text);
        LogCapture log;
        const art::ArtInfo info(doc, "data/artinfo.json");
        EXPECT_EQ(info.getAnimationCount(), 0u) << text;
        EXPECT_NE(info.getFirstSubstitutions(), nullptr) << text;
        EXPECT_FALSE(log.empty()) << text;
    }
}
