/*
 * Checks that names turn into file paths through an ordered list of search paths with the root
 * behind them, and that names leading outside are refused. Further tests cover creating and
 * removing directories and files, the writable path taken from the environment, and reading XML
 * property lists into typed values. The tests build throwaway directories and read back both the
 * returned value and the captured log, since failures here come back as an empty result or false
 * together with a message.
 */
#include "engine/FileUtils.h"

#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

using engine::FileUtils;
using engine::PlistValue;

namespace
{

bool parse(const std::string& xml, PlistValue& out)
{
    // The size travels with the pointer, so the empty string in the broken cases reaches the
    // parser as zero bytes.
    return FileUtils::parsePropertyList(xml.data(), xml.size(), out, "test");
}

} // namespace

TEST(FileUtils, SearchPathsResolveUnderTheRootInOrder)
{
    testsupport::TempDir tmp;
    // unit.png exists in both hd and sd, so which copy is found depends on the order of the search
    // paths alone; only-sd.png shows the step on to the second path.
    testsupport::writeFile(tmp.path() / "art/hd/unit.png", "hd");
    testsupport::writeFile(tmp.path() / "art/sd/unit.png", "sd");
    testsupport::writeFile(tmp.path() / "art/sd/only-sd.png", "sd");
    testsupport::writeFile(tmp.path() / "data/mod.json", "{}");
    testsupport::TempDir elsewhere;
    testsupport::writeFile(elsewhere.path() / "extra.png", "extra");

    FileUtils files(tmp.str());
    // The root gains a trailing slash when it was given without one.
    EXPECT_EQ(files.getResourceRoot(), tmp.str() + "/");
    // One entry ends in a slash and the other does not; both must come out with exactly one.
    files.setSearchPaths({ "art/hd", "art/sd/" });
    files.addSearchPath(elsewhere.str());
    // Relative entries are joined to the root and the absolute one is kept. The root is searched
    // as well but is not listed here.
    EXPECT_EQ(files.getSearchPaths(),
        (std::vector<std::string> { tmp.str() + "/art/hd/", tmp.str() + "/art/sd/", elsewhere.str() + "/" }));

    EXPECT_EQ(files.fullPathForFilename("unit.png"), tmp.str() + "/art/hd/unit.png");
    EXPECT_EQ(files.fullPathForFilename("only-sd.png"), tmp.str() + "/art/sd/only-sd.png");
    EXPECT_EQ(files.fullPathForFilename("extra.png"), elsewhere.str() + "/extra.png");
    // The root itself is always searched last.
    EXPECT_EQ(files.fullPathForFilename("data/mod.json"), tmp.str() + "/data/mod.json");
    // A directory is not a file.
    files.setPopupNotify(false);
    EXPECT_EQ(files.fullPathForFilename("data"), "");
    // An absolute path is taken as it is only below a search path or the root.
    EXPECT_EQ(files.fullPathForFilename(tmp.str() + "/art/hd/unit.png"), tmp.str() + "/art/hd/unit.png");
    EXPECT_EQ(files.fullPathForFilename(elsewhere.str() + "/extra.png"), elsewhere.str() + "/extra.png");

    EXPECT_TRUE(files.isFileExist("unit.png"));
    EXPECT_TRUE(files.isFileExist(elsewhere.str() + "/extra.png"));
    // An absolute path names one place. unit.png exists under art/hd and art/sd but not in this
    // directory, so the lookup must not fall back to searching for the bare name.
    EXPECT_FALSE(files.isFileExist(elsewhere.str() + "/unit.png"));
    EXPECT_FALSE(files.isFileExist("missing.png"));
    EXPECT_TRUE(files.isDirectoryExist("art/hd"));
    EXPECT_TRUE(files.isDirectoryExist("data"));
    EXPECT_TRUE(files.isDirectoryExist(elsewhere.str()));
    EXPECT_FALSE(files.isDirectoryExist("unit.png"));

    // With an empty list the root remains as the one place to look: unit.png lies deeper, in
    // art/hd, and is no longer found, while data/mod.json is spelled out from the root.
    files.setSearchPaths({});
    EXPECT_EQ(files.fullPathForFilename("unit.png"), "");
    EXPECT_EQ(files.getStringFromFile("data/mod.json"), "{}");
    EXPECT_EQ(files.getDataFromFile("data/mod.json"), (std::vector<uint8_t> { '{', '}' }));
    EXPECT_TRUE(files.getDataFromFile("missing").empty());
}

TEST(FileUtils, NamesResolveOnlyBelowTheSearchPaths)
{
    testsupport::TempDir tmp;
    testsupport::writeFile(tmp.path() / "art/unit.png", "png");
    testsupport::writeFile(tmp.path() / "secret.txt", "secret");
    // The root is the art directory, so secret.txt lies one level above it and exists on disk. A
    // refusal therefore cannot be mistaken for a missing file.
    FileUtils files(tmp.str() + "/art");
    // No sd directory is created. The entry gives sd/../../secret.txt something to climb out of:
    // art/sd/../../secret.txt comes down to secret.txt beside art.
    files.setSearchPaths({ "sd" });
    struct Case {
        std::string name;
        const char* message;
    };
    for (const Case& c : {
             // The path through art/../ begins with the text of the root yet ends up outside it,
             // so comparing prefixes without resolving the dots would let it pass. ./unit.png
             // would lead to a real file and is still refused, because the rule is about the form
             // of the name.
             Case { "/dev/zero", "it lies outside the search paths" },
             Case { "/etc/passwd", "it lies outside the search paths" },
             Case { tmp.str() + "/secret.txt", "it lies outside the search paths" },
             Case { tmp.str() + "/art/../secret.txt", "it lies outside the search paths" },
             Case { "../secret.txt", "not a plain relative path" },
             Case { "sd/../../secret.txt", "not a plain relative path" },
             Case { "./unit.png", "not a plain relative path" },
         }) {
        // A new capture for each case keeps a message from an earlier name from satisfying the
        // checks of a later one.
        testsupport::LogCapture log;
        EXPECT_EQ(files.fullPathForFilename(c.name), "") << c.name;
        EXPECT_TRUE(log.contains("FileUtils: refused")) << c.name;
        EXPECT_TRUE(log.contains(c.message)) << c.name;
    }
    // Reading goes through the same refusal and yields no bytes, though the file is there.
    EXPECT_TRUE(files.getDataFromFile("../secret.txt").empty());
    EXPECT_EQ(files.fullPathForFilename("unit.png"), tmp.str() + "/art/unit.png");
    EXPECT_EQ(files.getStringFromFile("unit.png"), "png");
}

TEST(FileUtils, PopupNotifyWarnsAboutMissingFiles)
{
    testsupport::TempDir tmp;
    FileUtils files(tmp.str());
    // Warnings are on unless switched off, which is why other tests turn them off before looking
    // for absent files.
    EXPECT_TRUE(files.isPopupNotify());
    {
        // The block ends this capture before the quiet half starts its own, which has to stay
        // empty to the end.
        testsupport::LogCapture log;
        // The existence check warns too, not just the path lookup, so probing for an optional file
        // leaves a line in the log while the setting is on.
        EXPECT_FALSE(files.isFileExist("sheets/missing.plist"));
        EXPECT_EQ(files.fullPathForFilename("fonts/missing.ttf"), "");
        EXPECT_TRUE(log.contains("warning: FileUtils: can't find 'sheets/missing.plist'"));
        EXPECT_TRUE(log.contains("warning: FileUtils: can't find 'fonts/missing.ttf'"));
    }
    files.setPopupNotify(false);
    EXPECT_FALSE(files.isPopupNotify());
    testsupport::LogCapture log;
    EXPECT_FALSE(files.isFileExist("sheets/missing.plist"));
    EXPECT_EQ(files.fullPathForFilename("fonts/missing.ttf"), "");
    EXPECT_TRUE(log.empty());
}

TEST(FileUtils, DirectoriesAndRemoval)
{
    testsupport::TempDir tmp;
    std::string nested = tmp.str() + "/a/b/c";
    // Neither a nor a/b exists yet, so the missing parents have to be created as well.
    EXPECT_TRUE(FileUtils::createDirectory(nested));
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    // A directory that is already there counts as success, so callers can repeat the call.
    EXPECT_TRUE(FileUtils::createDirectory(nested));
    testsupport::LogCapture log;
    EXPECT_FALSE(FileUtils::createDirectory("relative/dir"));
    testsupport::writeFile(tmp.path() / "file", "x");
    // A regular file stands where a parent directory would be needed, so creation fails.
    EXPECT_FALSE(FileUtils::createDirectory(tmp.str() + "/file/sub"));
    EXPECT_TRUE(log.contains("FileUtils: can't create directory"));

    EXPECT_TRUE(FileUtils::removeFile(tmp.str() + "/file"));
    // The first call has removed the file; removing what is no longer there reports false.
    EXPECT_FALSE(FileUtils::removeFile(tmp.str() + "/file"));
}

TEST(FileUtils, WritablePathIsTheLibraryDirectory)
{
    {
        // The value ends in a slash, and the result must not contain a doubled one. The block
        // limits this setting to the first check.
        testsupport::ScopedEnv data("XDG_DATA_HOME", "/data/home/");
        EXPECT_EQ(FileUtils::getWritablePath(), "/data/home/tessel/");
    }
    testsupport::ScopedEnv home("HOME", "/home/player");
    // The cast gives the null entry the type const char*; with a bare nullptr the elements would
    // deduce different types and the list would not compile.
    for (const char* value : { static_cast<const char*>(nullptr), "", "relative/dir" }) {
        // An unset, empty or relative XDG_DATA_HOME falls back to the default.
        testsupport::ScopedEnv data("XDG_DATA_HOME", value);
        EXPECT_EQ(FileUtils::getWritablePath(), "/home/player/.local/share/tessel/")
            << (value ? value : "unset");
    }
}

TEST(FileUtils, ReadsPropertyLists)
{
    // The fixture directory becomes the root, so the property list is found by its bare name.
    FileUtils files(testsupport::fixturePath("").string());
    engine::ValueMap map = files.getValueMapFromFile("plist-all-types.plist");
    // The seven keys are frames, count, scale, flat, list, bytes and empty, and each is looked at
    // below.
    ASSERT_EQ(map.size(), 7u);
    const PlistValue* frame = map["frames"].find("tank.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->find("frame")->asString(), "{{2,4},{30,20}}");
    EXPECT_TRUE(frame->find("rotated")->asBool());
    EXPECT_EQ(frame->find("sourceSize")->asString(), "{32,24}");
    // An absent key gives a null pointer, so a key that may be missing needs a check before it is
    // dereferenced.
    EXPECT_EQ(frame->find("offset"), nullptr);
    EXPECT_EQ(map["count"].asInt(), -42);
    // An integer can also be read as a double.
    EXPECT_EQ(map["count"].asDouble(), -42.0);
    EXPECT_EQ(map["scale"].asDouble(), 0.75);
    // The type is checked first, because false alone could also be the empty value that a wrong
    // accessor returns.
    EXPECT_EQ(map["flat"].type(), PlistValue::Type::Boolean);
    EXPECT_FALSE(map["flat"].asBool());
    const PlistValue::Array& list = map["list"].asArray();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].asString(), "a b");
    EXPECT_EQ(list[1].asInt(), 7);
    EXPECT_EQ(list[2].type(), PlistValue::Type::Array);
    // The leading zero and the 0xFF show that the bytes are neither cut off at a zero nor changed
    // by sign.
    EXPECT_EQ(map["bytes"].asData(), (std::vector<uint8_t> { 0x00, 0x01, 0x02, 0xFF }));
    EXPECT_EQ(map["empty"].type(), PlistValue::Type::String);
    // Another type's accessor gives the empty value.
    EXPECT_EQ(map["count"].asString(), "");
    EXPECT_TRUE(map["scale"].asArray().empty());
}

TEST(FileUtils, RejectsBrokenPropertyLists)
{
    struct Case {
        const char* xml;
        const char* message;
    };
    // The cases move from broken XML, through well-formed XML with no plist element or nothing in
    // it, to bad content. Twenty nines exceed the 64-bit range, whose signed maximum is about
    // 9.2e18, and must be reported, not clamped.
    for (const Case& c : { Case { "", "can't parse" }, Case { "<plist><dict><key>a</key>", "can't parse" },
             Case { "<dict/>", "is not a property list" }, Case { "<plist/>", "is not a property list" },
             Case { "<plist><dict><key>a</key></dict></plist>", "no value for key 'a'" },
             Case { "<plist><dict><string>a</string></dict></plist>", "expected <key>" },
             Case { "<plist><integer>12x</integer></plist>", "bad integer" },
             Case { "<plist><integer>99999999999999999999</integer></plist>", "bad integer" },
             Case { "<plist><real>1.5.2</real></plist>", "bad real" },
             Case { "<plist><data>AA*B</data></plist>", "bad base64" },
             Case { "<plist><set/></plist>", "unsupported element <set>" } }) {
        testsupport::LogCapture log;
        PlistValue value;
        EXPECT_FALSE(parse(c.xml, value)) << c.xml;
        EXPECT_TRUE(log.contains(c.message)) << c.xml << ": " << (log.empty() ? "" : log.lines().back());
    }

    PlistValue value;
    // Surrounding spaces and a plus sign are accepted, whereas the trailing letter in 12x above is
    // an error.
    ASSERT_TRUE(parse("<plist><integer> +12 </integer></plist>", value));
    EXPECT_EQ(value.asInt(), 12);
    ASSERT_TRUE(parse("<plist><real>-1e3</real></plist>", value));
    EXPECT_EQ(value.asDouble(), -1000.0);

    // A property list whose top value is not a dict gives an empty map.
    testsupport::TempDir tmp;
    // This file parses without error; it is the step from value to map that fails, with a message
    // of its own.
    testsupport::writeFile(tmp.path() / "array.plist", "<plist><array/></plist>");
    FileUtils files(tmp.str());
    testsupport::LogCapture log;
    EXPECT_TRUE(files.getValueMapFromFile("array.plist").empty());
    EXPECT_TRUE(log.contains("does not hold a dict"));
}
