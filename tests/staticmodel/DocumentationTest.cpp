// The documentation model: the sample file, the members it ignores, and a file that
// does not parse.
#include "staticmodel/Documentation.h"

#include "engine/FileUtils.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <string>
#include <vector>

using staticmodel::Documentation;

namespace
{

// Goes straight to fromJson, so a case needs no file on disk. The JSON document ends with this
// function, and the returned model is read after that.
Documentation documentationOf(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    // EXPECT and not ASSERT, because the fatal macros return without a value and can't be used in
    // a function that returns one.
    EXPECT_FALSE(document.HasParseError()) << text;
    return Documentation::fromJson(document);
}

// Each section as "title: header/paragraph, ...".
std::vector<std::string> describe(const Documentation& documentation)
{
    // One string for each section lets a case compare the whole model at once, order included. A
    // section without lines comes out as its title and a colon, such as "B:".
    std::vector<std::string> out;
    for (const staticmodel::DocumentationSection& section : documentation.getSections()) {
        std::string line = section.title + ":";
        for (const staticmodel::DocumentationLine& entry : section.lines)
            line += " " + entry.header + "/" + entry.paragraph;
        out.push_back(line);
    }
    return out;
}

} // namespace

TEST(Documentation, TheSampleFileHasATitleAndThreeSections)
{
    engine::FileUtils files(testsupport::binaryDir().string());
    // The constructor reads the file through the given FileUtils, where the cases further down
    // hand over parsed JSON.
    const Documentation documentation(files);
    EXPECT_EQ(documentation.getTitle(), "Rules of play");
    ASSERT_EQ(documentation.getSections().size(), 3u);
    EXPECT_EQ(documentation.getSections()[0].title, "Movement");
    EXPECT_EQ(documentation.getSections()[0].lines.size(), 3u);
    // A section with an empty list of lines is kept; the window gives it nothing.
    EXPECT_EQ(documentation.getSections()[1].title, "Reinforcements");
    EXPECT_TRUE(documentation.getSections()[1].lines.empty());
    // The line break written in the JSON must arrive as a real one in the paragraph.
    EXPECT_NE(documentation.getSections()[2].lines[0].paragraph.find('\n'), std::string::npos);
}

TEST(Documentation, MalformedPartsAreSkippedAndTheRestIsRead)
{
    struct Case {
        const char* why;
        const char* text;
        const char* title;
        std::vector<std::string> sections;
    };
    // A bad part costs only itself. Of the four sections 3, A without lines, the one titled 1, and
    // B, only B is left. A line needs both texts, but an empty header is still a text, so "/p"
    // stays. In the raw strings \n is a backslash and a letter that the JSON parser turns into a
    // line break; in the expected text it is a line break already.
    const Case cases[] = {
        { "no documentation object", R"({"sections": [{"title": "A", "lines": []}]})", "", {} },
        { "documentation not an object", R"({"documentation": [1, 2]})", "", {} },
        { "a title that is not text", R"({"documentation": {"title": 5, "sections": []}})", "", {} },
        { "sections not an array", R"({"documentation": {"title": "T", "sections": {"title": "A"}}})", "T",
            {} },
        { "a section that is not an object, one without lines, one with a number as title",
            R"({"documentation": {"sections": [3, {"title": "A"}, {"title": 1, "lines": []},
                {"title": "B", "lines": []}]}})",
            "", { "B:" } },
        { "lines without both texts, and one that is not an object",
            R"({"documentation": {"sections": [{"title": "A", "lines": [{"header": "h"}, {"paragraph": "p"},
                "x", {"header": "h", "paragraph": 2}, {"header": "", "paragraph": "p"}]}]}})",
            "", { "A: /p" } },
        { "texts are kept as written, line breaks included",
            R"({"documentation": {"title": "T", "sections": [{"title": "A", "lines": [{"header": "H",
                "paragraph": "one\ntwo"}]}]}})",
            "T", { "A: H/one\ntwo" } },
    };
    for (const Case& c : cases) {
        const Documentation documentation = documentationOf(c.text);
        // The reason is printed with a failure, as the loop would otherwise not show which case it
        // was in.
        EXPECT_EQ(documentation.getTitle(), c.title) << c.why;
        EXPECT_EQ(describe(documentation), c.sections) << c.why;
    }
}

TEST(Documentation, AFileThatDoesNotParseGivesAnEmptyModelAndAWarningNamingIt)
{
    testsupport::TempDir dir;
    // copy_file does not create missing folders, so the target's folder has to be there first.
    std::filesystem::create_directories(dir.path() / "data" / "documentation");
    // FILE_NAME is relative to the resource root and includes the data folder, so the copy lands
    // where the constructor looks for it.
    std::filesystem::copy_file(testsupport::fixturePath("documentation/documentation-unclosed.json"),
        dir.path() / Documentation::FILE_NAME);
    engine::FileUtils files(dir.str());
    // Set up before the model is built, since the warning comes from its constructor.
    testsupport::LogCapture log;
    const Documentation documentation(files);
    EXPECT_EQ(documentation.getTitle(), "");
    EXPECT_TRUE(documentation.getSections().empty());
    // Only the file's name is asked for, which leaves the rest of the wording free. A failure
    // prints the captured lines.
    EXPECT_TRUE(log.contains("documentation.json")) << testing::PrintToString(log.lines());

    // No file at all: empty too.
    testsupport::TempDir empty;
    // A root with nothing in it; the model must come out empty without an exception.
    engine::FileUtils none(empty.str());
    EXPECT_TRUE(Documentation(none).getSections().empty());
}
