// Blueprint help texts: read once on first use, a broken or missing file
// leaving every lookup empty without being read again.
#include "staticmodel/BlueprintHelp.h"

#include "engine/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace staticmodel;
using t2d::utils::internString;
using testsupport::LogCapture;

namespace
{

// Only builds the path and creates nothing. The name comes from the class, so the tests follow it
// if it changes.
std::filesystem::path helpFile(const testsupport::TempDir& dir)
{
    return dir.path() / BlueprintHelp::FILE_NAME;
}

} // namespace

TEST(BlueprintHelp, EntriesAndTheirMissingTexts)
{
    testsupport::TempDir dir;
    // "gun" stands twice on purpose: the parser keeps both members, and the later one has to win.
    testsupport::writeFile(helpFile(dir), R"({
        "scout": {"nonSelectableName": "Scouts", "designation": "Recce", "size": "Section", "coreEquipment": "Car"},
        "gun": {"helpText": "Old"},
        "gun": {"helpText": "A field gun."}
    })");
    engine::FileUtils files(dir.str() + "/");
    BlueprintHelp help(files);
    // Building the object reads nothing. The first get() below does, and sets the flag.
    EXPECT_FALSE(help.isLoaded());

    const BlueprintHelpEntry* scout = help.get(internString("scout"));
    ASSERT_NE(scout, nullptr);
    EXPECT_TRUE(help.isLoaded());
    // A text left out of an entry is a null string and not an error, so callers have to check
    // before using it.
    EXPECT_TRUE(scout->helpText.isNull());
    EXPECT_STREQ(t2d::utils::internedCString(scout->nonSelectableName), "Scouts");
    EXPECT_STREQ(t2d::utils::internedCString(scout->designation), "Recce");
    EXPECT_STREQ(t2d::utils::internedCString(scout->size), "Section");
    EXPECT_STREQ(t2d::utils::internedCString(scout->coreEquipment), "Car");
    const BlueprintHelpEntry* gun = help.get(internString("gun"));
    ASSERT_NE(gun, nullptr);
    EXPECT_STREQ(t2d::utils::internedCString(gun->helpText), "A field gun.") << "the later entry";

    // Read once: a changed file is not read again.
    std::filesystem::remove(helpFile(dir));
    // The file is gone by now, so an unknown name has to be answered from memory.
    EXPECT_EQ(help.get(internString("tank")), nullptr);
    // The same pointer and not just equal content: an entry stays where it is while other names
    // are looked up.
    EXPECT_EQ(help.get(internString("scout")), scout);
}

TEST(BlueprintHelp, MissingOrBrokenFilesGiveNothingAndAreNotTriedAgain)
{
    testsupport::TempDir dir;
    engine::FileUtils files(dir.str() + "/");
    {
        // In its own scope because this object remembers the failed read for good. The cases below
        // need fresh ones.
        BlueprintHelp help(files);
        LogCapture log;
        EXPECT_EQ(help.get(internString("scout")), nullptr);
        EXPECT_TRUE(log.empty()) << "no notice for a mod without help";
        EXPECT_TRUE(files.isPopupNotify()) << "the notice setting is restored";
        // A good file turns up after the first try has failed, and the lookup must still give
        // nothing.
        testsupport::writeFile(helpFile(dir), R"({"scout": {"helpText": "Scouts"}})");
        EXPECT_EQ(help.get(internString("scout")), nullptr);
    }
    struct Case {
        const char* json;
        const char* message;
    };
    // "scout" is asked for in each case, even where the fault lies elsewhere. In the second its
    // own entry is good and only "gun" is wrong, yet the lookup is empty: one bad entry discards
    // the whole file.
    for (const Case& c : { Case { R"(["scout"])", "the top level: must be an object" },
             Case {
                 R"({"scout": {"helpText": "Scouts"}, "gun": {"size": 3}})", "gun: 'size' must be a string" },
             Case { R"({"scout": "Scouts"})", "scout: must be an object" },
             Case { R"({"scout": )", "BlueprintHelp: Error parsing" } }) {
        testsupport::writeFile(helpFile(dir), c.json);
        BlueprintHelp help(files);
        LogCapture log;
        EXPECT_EQ(help.get(internString("scout")), nullptr) << c.json;
        EXPECT_TRUE(log.contains(c.message)) << c.json;
        // The flag means that the file has been tried, not that it was read with success. This is
        // what keeps a broken file from being parsed again at each lookup.
        EXPECT_TRUE(help.isLoaded());
    }
}

// Reads the help file in the source folder instead of a made-up one, so renaming these blueprints
// there, or giving the truck a designation, breaks this test.
TEST(BlueprintHelp, SampleHelp)
{
    engine::FileUtils files(testsupport::sourceDir().string() + "/");
    BlueprintHelp help(files);
    const BlueprintHelpEntry* truck = help.get(internString("truck"));
    ASSERT_NE(truck, nullptr);
    EXPECT_STREQ(t2d::utils::internedCString(truck->nonSelectableName), "Truck");
    EXPECT_TRUE(truck->designation.isNull());
    EXPECT_NE(help.get(internString("medium-tank")), nullptr);
    EXPECT_NE(help.get(internString("rifle-squad")), nullptr);
}
