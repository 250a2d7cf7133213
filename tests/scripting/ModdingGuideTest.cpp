// docs/modding.md lists the script language's events, queries and commands; these tables
// must stay what the game's own registries hold (the graph's commands with the scripts'
// window commands beside it, as the game and modcheck have them). On a difference the
// test prints the tables as they should read.
#include "app/HeadlessSimulation.h"
#include "drawing/ScriptUISystem.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "events/EventType.h"
#include "events/Signature.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "support/TestSupport.h"
#include "support/WindowRig.h"
#include "t2d/utils/TextUtils.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

std::string trimmedModdingGuide(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    // A cell of spaces alone becomes an empty string. Without this return, substr would be called
    // with npos as its start and throw.
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The rows of the first table after the heading, each cell trimmed, the header rows left out.
std::vector<std::vector<std::string>> guideRowsModdingGuide(const std::string& text, const std::string& heading)
{
    std::vector<std::vector<std::string>> rows;
    // The heading must fill its line, with a line feed directly before and after it, so a longer
    // heading that starts with the same words is not taken for it.
    const size_t at = text.find("\n" + heading + "\n");
    if (at == std::string::npos)
        return rows;
    // The 2 steps over the two line feeds matched around the heading, so reading starts on the
    // line below it.
    std::istringstream in(text.substr(at + heading.size() + 2));
    bool inTable = false;
    int skipped = 0;
    for (std::string line; std::getline(in, line);) {
        // Text between the heading and its table is passed over. After the table has begun, the
        // first line without a leading bar ends it.
        if (line.rfind("|", 0) != 0) {
            if (inTable)
                break;
            // The next heading ends the search, so a section without a table gives no rows rather
            // than those of the section after it.
            if (line.rfind("#", 0) == 0)
                break;
            continue;
        }
        inTable = true;
        // The column titles and the line of dashes below them are the two rows skipped.
        if (skipped < 2) {
            ++skipped;
            continue;
        }
        std::vector<std::string> cells;
        // The first and last characters, the outer bars, are cut off before splitting; otherwise
        // they would add empty cells. "| a | b |" gives the cells "a" and "b", so a row has to end
        // in its bar.
        for (const std::string& cell : t2d::utils::split(line.substr(1, line.size() - 2), '|'))
            cells.push_back(trimmedModdingGuide(cell));
        rows.push_back(cells);
    }
    return rows;
}

// An empty signature is written as "none" in the guide, so that its cell is not blank.
std::string signatureTextModdingGuide(scripting::Signature signature)
{
    const std::string text = scripting::signatureLetters(signature);
    return text.empty() ? "none" : text;
}

// Writes the rows in the guide's own form, ready to be pasted below the two header rows.
std::string tableTextModdingGuide(const std::vector<std::vector<std::string>>& rows)
{
    std::string text;
    for (const std::vector<std::string>& row : rows)
        text += "| " + t2d::utils::join(row, " | ") + " |\n";
    return text;
}

// Each test gets its own simulation and its own copy of the guide's text, so commands registered
// in one test are not there in the next.
class ModdingGuide : public testing::Test
{
protected:
    ModdingGuide()
        : game_(testsupport::binaryDir().string() + "/")
        , guide_(testsupport::readFile(testsupport::sourceDir() / "docs" / "modding.md"))
    {
    }

    app::HeadlessSimulation game_;
    std::string guide_;
};

TEST_F(ModdingGuide, ListsTheEventsOfTheScriptLanguage)
{
    // The registries are compared with the mod loaded; a failed load ends the test here rather
    // than in a misleading difference between tables.
    ASSERT_TRUE(game_.isModLoaded());
    std::vector<std::vector<std::string>> expected;
    // The expected rows follow the numeric order of the ids, so the guide's rows must stand in
    // that order too.
    for (uint32_t i = 0; i < scripting::kEventTypeCount; ++i) {
        const scripting::EventType& type = game_.objects().eventManager.getEventType(scripting::EventId(i));
        // Arguments without a name are not readable in a script.
        std::vector<std::string> names;
        for (const std::string& name : type.getParameterNames())
            if (!name.empty())
                names.push_back(name);
        expected.push_back({ scripting::getEventIdName(i), signatureTextModdingGuide(type.getSignature()),
            t2d::utils::join(names, ", ") });
    }
    EXPECT_EQ(guideRowsModdingGuide(guide_, "### Events"), expected) << "should read:\n" << tableTextModdingGuide(expected);
}

TEST_F(ModdingGuide, ListsTheQueriesOfTheScriptLanguage)
{
    ASSERT_TRUE(game_.isModLoaded());
    const scripting::QueryManager& queries = game_.objects().queryManager;
    std::vector<std::vector<std::string>> expected;
    // The guide must keep the order in which getQueryNames gives the names, since the rows are
    // compared as a sequence.
    for (const std::string& name : queries.getQueryNames()) {
        const std::string code = queries.getQuery(name)->getCode();
        expected.push_back({ name, code.empty() ? "none" : code });
    }
    // Two empty tables would compare equal, so an empty registry has to fail by itself.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(guideRowsModdingGuide(guide_, "### Queries"), expected) << "should read:\n" << tableTextModdingGuide(expected);
}

TEST_F(ModdingGuide, ListsTheCommandsOfTheScriptLanguage)
{
    ASSERT_TRUE(game_.isModLoaded());
    scripting::CommandManager& commands = game_.objects().commandManager;
    // A window manager that registers none of the windowed game's own commands.
    testsupport::WindowRig rig(game_.objects(), game_.settings(), {}, false);
    // Built for the window commands it adds to the registry; nothing calls it afterwards. It must
    // exist before the names are collected below.
    drawing::ScriptUISystem scriptUI(game_.objects().entityManager, rig.windows, commands);
    std::vector<std::vector<std::string>> expected;
    // The empty prefix matches all the names.
    for (const std::string& name : commands.getCommandNamesStartingWith(""))
        if (const scripting::CommandManager::Command* command = commands.findCommand(name))
            expected.push_back({ name, signatureTextModdingGuide(command->signature) });
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(guideRowsModdingGuide(guide_, "### Commands"), expected) << "should read:\n" << tableTextModdingGuide(expected);
}

} // namespace
