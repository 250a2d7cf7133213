// Scenario details read without loading the scenario: the sample scenario, side
// descriptions, the computer's difficulty and the phasing side, mistyped values,
// the world file beside the state, the campaign a scenario belongs to, and the title
// read alone.
#include "staticmodel/ScenarioDetails.h"

#include "staticmodel/Campaign.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/ScenarioPackList.h"
#include "support/LogCapture.h"
#include "support/WorldTestMod.h"

#include <gtest/gtest.h>

using namespace staticmodel;
using testsupport::LogCapture;
using testsupport::WorldTestMod;

namespace
{

// States written into a fresh folder and read from there with the sample mod's campaigns.
class DetailsFolder
{
public:
    DetailsFolder()
        : files_(dir_.str() + "/")
    {
    }

    // Writes the state and reads it straight back. Reading twice with the same path overwrites the
    // first file, which does no harm as long as the earlier details need not return to it. The
    // path matters: it appears in the messages, and the world's place, the map name and the
    // campaign come from it.
    ScenarioDetails read(const std::string& state, const std::string& path = "data/s/state.json")
    {
        testsupport::writeFile(dir_.path() / path, state);
        return ScenarioDetails(files_, path, sample_.mod().getCampaignList());
    }
    // For files that must not be read at once, such as a world beside a state, or a state meant
    // for readTitle alone.
    void write(const std::string& path, const std::string& text)
    {
        testsupport::writeFile(dir_.path() / path, text);
    }
    const engine::FileUtils& files() const { return files_; }

private:
    // Has to stay above files_: members are initialised in the order of their declaration, and
    // files_ takes its path from this folder.
    testsupport::TempDir dir_;
    engine::FileUtils files_;
    WorldTestMod sample_;
};

} // namespace

TEST(ScenarioDetails, SampleScenario)
{
    WorldTestMod sample;
    LogCapture log;
    ScenarioDetails details(
        sample.files(), "data/scenarios/crossroads/state.json", sample.mod().getCampaignList());
    EXPECT_EQ(details.getTitle(), "Crossroads");
    // The plain description is that of side 0 here; the next check makes sure the two sides' texts
    // really differ.
    EXPECT_EQ(details.getDescription(), details.getDescriptionForSide(0));
    EXPECT_NE(details.getDescriptionForSide(1), details.getDescriptionForSide(0));
    EXPECT_EQ(details.getSides(), (std::vector<uint32_t> { 0, 1 }));
    EXPECT_EQ(details.getSideCodes(), (std::map<uint32_t, std::string> { { 0, "blue" }, { 1, "red" } }));
    // Side 1 is the computer's, so the difficulty checked next is taken from that side.
    EXPECT_EQ(details.getAISides(), (std::set<uint32_t> { 1 }));
    EXPECT_EQ(details.getAIDifficulty(), ScenarioDetails::Hard);
    EXPECT_EQ(details.getGameTurn(), 1);
    EXPECT_EQ(details.getInitialPhasingSide(), 0u);
    EXPECT_EQ(details.getPhasingSideCode(), "blue");
    EXPECT_EQ(details.getCampaign(), nullptr);
    EXPECT_EQ(details.getWorldPath(), "data/scenarios/crossroads/world.json");
    EXPECT_EQ(details.getMapName(), "crossroads");
    EXPECT_EQ(details.getHexCount(), 300);
    EXPECT_EQ(details.getGenre(), "temperate");
    // The streamed part is evaluated only when the check fails, so an empty log is never indexed.
    EXPECT_TRUE(log.empty()) << log.lines()[0];
    // The mod offers it in its scenario pack, and its folder holds all a scenario needs.
    const std::string path = "data/scenarios/crossroads/state.json";
    EXPECT_TRUE(sample.mod().getScenarioPackList().findPackOfScenario(path));
    EXPECT_TRUE(sample.files().isFileExist("data/scenarios/crossroads/main.script"));
}

// Shows the fall-back: a side without a text of its own gets the text of the lowest side listed,
// which is also the plain description.
TEST(ScenarioDetails, DescriptionsBySide)
{
    DetailsFolder folder;
    struct Case {
        const char* desc;
        const char* first;
        const char* side2;
        const char* side3;
    };
    // In the first row the texts are listed as 3, then 1. Side 2 has none and gets "one", from the
    // lowest side and not from the first entry. In the last row -1 becomes 4294967295 as an
    // unsigned number, so side 3 is the lowest.
    for (const Case& c : {
             Case { R"("desc": [{"for": 3, "text": "three"}, {"for": 1, "text": "one"}],)", "one", "one",
                 "three" },
             Case { R"("desc": "all",)", "all", "all", "all" },
             Case { "", "", "", "" },
             Case { R"("desc": 5,)", "", "", "" },
             // Compared as unsigned numbers, a negative side comes last.
             Case { R"("desc": [{"for": -1, "text": "last"}, {"for": 3, "text": "three"}],)", "three",
                 "three", "three" },
         }) {
        // Each description brings its own trailing comma, so the empty one still leaves valid
        // JSON.
        ScenarioDetails details = folder.read(std::string("{") + c.desc + R"("entities": []})");
        EXPECT_EQ(details.getDescription(), c.first) << c.desc;
        EXPECT_EQ(details.getDescriptionForSide(2), c.side2) << c.desc;
        EXPECT_EQ(details.getDescriptionForSide(3), c.side3) << c.desc;
    }
}

// The difficulty comes from a side the computer plays, and the phasing code from the side the turn
// counter names, or side 0 without a counter.
TEST(ScenarioDetails, DifficultyAndPhasingSide)
{
    DetailsFolder folder;
    struct Case {
        const char* state;
        int32_t difficulty;
        const char* phasingCode;
        int32_t gameTurn;
    };
    // In "entities" a number gives the id of the object after it. In the first row only side 1
    // belongs to the computer, so its Hard counts and side 0's Casual does not. "hard" in lower
    // case matches nothing and leaves Standard. In the last two rows the phasing side is 1, which
    // no side has, so its code is empty; a negative turn is kept as it is.
    for (const Case& c :
        {
            Case { R"("aiSides": [1], "entities": [0, {"Side": {"code": "a", "aid": "Casual"}},
                    1, {"Side": {"code": "b", "aid": "Hard"}}])",
                ScenarioDetails::Hard, "a", 0 },
            Case { R"("aiSides": [0], "entities": [0, {"Side": {"code": "a", "aid": "hard"}}])",
                ScenarioDetails::Standard, "a", 0 },
            // The table's terminator is no difficulty.
            Case { R"("aiSides": [0], "entities": [0, {"Side": {"code": "a", "aid": "COUNT"}}])",
                ScenarioDetails::Standard, "a", 0 },
            Case {
                R"("aiSides": [0], "entities": [0, {"Side": {"code": "a", "aid": "Casual"}}, 5, {"TurnCounter": {"gt": -3, "ps": 1}}])",
                ScenarioDetails::Casual, "", -3 },
            Case {
                R"("entities": [0, {"Side": {"code": "a"}}, 2, {"Side": {"code": "c"}}, 9, {"TurnCounter": {"ps": 1}}])",
                ScenarioDetails::Standard, "", 0 },
        }) {
        ScenarioDetails details = folder.read(std::string("{") + c.state + "}");
        EXPECT_EQ(details.getAIDifficulty(), c.difficulty) << c.state;
        EXPECT_EQ(details.getPhasingSideCode(), c.phasingCode) << c.state;
        EXPECT_EQ(details.getGameTurn(), c.gameTurn) << c.state;
    }
    // Phasing side 1 without a code: an empty code is filed for it.
    ScenarioDetails gap = folder.read(
        R"({"entities": [2, {"Side": {"code": "c"}}, 0, {"Side": {"code": "a"}}, 9, {"TurnCounter": {"ps": 1}}]})");
    // Sorted by id although the file lists 2 first. The phasing side 1 is not added here, even
    // though the code map gains an entry for it.
    EXPECT_EQ(gap.getSides(), (std::vector<uint32_t> { 0, 2 }));
    EXPECT_EQ(gap.getSideCodes().at(1), "");
    EXPECT_EQ(gap.getInitialPhasingSide(), 1u);
    // An object without an id of its own counts as the largest id.
    ScenarioDetails noId = folder.read(R"({"entities": [{"Side": {"code": "x"}}]})");
    // The largest unsigned 32-bit number, 2^32 - 1.
    EXPECT_EQ(noId.getSides(), (std::vector<uint32_t> { 4294967295u }));
}

// A wrong type ends the reading with one message, and what was read before it stays. The title and
// the number of sides show how far each case got.
TEST(ScenarioDetails, MistypedValuesStopTheReading)
{
    DetailsFolder folder;
    struct Case {
        const char* state;
        const char* reason;
        const char* title;
        size_t sides;
    };
    // Title and computer sides are read before the entities. With "x" at position 2 the side
    // before it is kept and the one after it is not, hence 1. Positions count ids as well as
    // objects, so the turn counter after the id 1 is entities[3].
    for (const Case& c :
        {
            Case { R"({"title": 5, "entities": []})", "'title' must be a string", "", 0 },
            Case { R"({"title": "T", "aiSides": [1, -1], "entities": []})",
                "aiSides[1]: must be a non-negative integer", "T", 0 },
            Case { R"({"title": "T"})", "'entities' is missing", "T", 0 },
            Case {
                R"({"title": "T", "entities": [0, {"Side": {"code": "a"}}, "x", 1, {"Side": {"code": "b"}}]})",
                "entities[2]: must be an id or an object", "T", 1 },
            Case {
                R"({"title": "T", "entities": [0, {"Side": {"code": "a"}}, 1, {"TurnCounter": {"ps": -1}}]})",
                "entities[3].TurnCounter: 'ps' must be a non-negative integer", "T", 1 },
            Case { R"({"title": "T", "desc": [{"for": 1}], "entities": []})", "desc[0]: 'text' is missing",
                "T", 0 },
            Case { R"([1])", "must be an object", "", 0 },
        }) {
        LogCapture log;
        ScenarioDetails details = folder.read(c.state);
        EXPECT_TRUE(log.contains(std::string("Invalid data 'data/s/state.json': ") + c.reason))
            << c.state << " " << (log.empty() ? "" : log.lines()[0]);
        EXPECT_EQ(details.getTitle(), c.title) << c.state;
        EXPECT_EQ(details.getSides().size(), c.sides) << c.state;
        // The description and the difficulty are at their defaults in all these cases, including
        // those where a side had been read.
        EXPECT_EQ(details.getDescription(), "");
        EXPECT_EQ(details.getAIDifficulty(), ScenarioDetails::Standard);
    }
    LogCapture log;
    WorldTestMod sample;
    ScenarioDetails missing(sample.files(), "data/scenarios/none/state.json", sample.mod().getCampaignList());
    EXPECT_TRUE(log.contains("ScenarioDetails: cannot find 'data/scenarios/none/state.json'"));
    // -1 stands for an unknown number of hexes, so it cannot be mistaken for a map with none.
    EXPECT_EQ(missing.getHexCount(), -1);
    EXPECT_TRUE(missing.getSides().empty());

    // Details built without a file must give the same defaults as those of a file that was not
    // found.
    ScenarioDetails empty;
    EXPECT_EQ(empty.getHexCount(), -1);
    EXPECT_EQ(empty.getAIDifficulty(), ScenarioDetails::Standard);
    EXPECT_EQ(empty.getDescription(), "");
}

// The world must be a plain file name in the state's own folder; its contents are read only when
// the hex count or genre is asked for.
TEST(ScenarioDetails, WorldBesideTheState)
{
    DetailsFolder folder;
    // A parent folder, a subfolder, an absolute path and a bare ".." are each refused with a
    // warning, and the world path stays empty.
    for (const char* name : { "../other/world.json", "maps/world.json", "/etc/world.json", ".." }) {
        LogCapture log;
        ScenarioDetails details = folder.read(std::string(R"({"world": ")") + name + R"(", "entities": []})");
        EXPECT_EQ(details.getWorldPath(), "") << name;
        EXPECT_TRUE(log.contains(std::string("ScenarioDetails: refused the name '") + name + "'")) << name;
        EXPECT_EQ(details.getHexCount(), -1) << name;
    }

    // A world without hexes leaves the count unknown and is read again on the next call.
    ScenarioDetails forest
        = folder.read(R"({"world": "world.json", "entities": []})", "data/maps/forest/state.json");
    // The state's folder followed by the name from the file. The world does not exist yet at this
    // point, and neither this path nor the map name needs it.
    EXPECT_EQ(forest.getWorldPath(), "data/maps/forest/world.json");
    EXPECT_EQ(forest.getMapName(), "forest");
    folder.write("data/maps/forest/world.json", R"({"genre": "woodland", "map": {"cols": 2}})");
    // This world has a map but no hexes, so the count stays unknown, though its genre is taken.
    EXPECT_EQ(forest.getHexCount(), -1);
    EXPECT_EQ(forest.getGenre(), "woodland");
    folder.write("data/maps/forest/world.json", R"({"genre": 3, "map": {"hexes": [{}, {}, {}]}})");
    // Now three hexes are found, and this result is kept. The file written next has none, yet the
    // count stays 3.
    EXPECT_EQ(forest.getHexCount(), 3);
    folder.write("data/maps/forest/world.json", R"({"map": {"hexes": []}})");
    EXPECT_EQ(forest.getHexCount(), 3) << "read once";
    // The world that gave the count had a number as genre, so the genre is empty and the earlier
    // "woodland" is not carried over.
    EXPECT_EQ(forest.getGenre(), "");

    // A state directly in the root has no folder to name the map after.
    EXPECT_EQ(folder.read(R"({"world": "w.json", "entities": []})", "state.json").getMapName(), "");
    EXPECT_EQ(folder.read(R"({"world": "w.json", "entities": []})", "maps/state.json").getMapName(), "maps/");
}

TEST(ScenarioDetails, CampaignAndSetters)
{
    DetailsFolder folder;
    // The state says nothing of a campaign: it is found from the path, which lies in the folder of
    // the sample mod's "breakout" campaign.
    ScenarioDetails day1
        = folder.read(R"({"title": "Day 1", "entities": []})", "data/campaigns/breakout/day1/state.json");
    ASSERT_TRUE(day1.getCampaign());
    EXPECT_EQ(day1.getCampaign()->getUid(), "breakout");
    // Details can also be filled by hand, without reading a file; each setter must hand back what
    // it was given.
    ScenarioDetails saved;
    saved.setTitle("Saved");
    saved.setOriginalState("scenarios/crossroads/state.json");
    saved.setCampaign(day1.getCampaign());
    EXPECT_EQ(saved.getTitle(), "Saved");
    EXPECT_EQ(saved.getOriginalState(), "scenarios/crossroads/state.json");
    EXPECT_EQ(saved.getCampaign(), day1.getCampaign());
}

// readTitle has to agree with the full read wherever both can be made, while stopping at the title
// and staying silent about mistyped values.
TEST(ScenarioDetails, ReadTitleGivesTheFullReadsTitleWithoutReadingFurther)
{
    DetailsFolder folder;
    struct Case {
        const char* state;
        const char* title;
        // The full read of the same file, where it can be made.
        bool sameAsFullRead;
        // Null when the log must stay empty.
        const char* warning;
    };
    for (const Case& c :
        {
            Case { R"({"title": "T", "entities": []})", "T", true, nullptr },
            // Only the root's own title counts, wherever it stands.
            Case {
                R"({"entities": [0, {"Side": {"code": "a", "title": "inner"}}], "desc": "d", "title": "Late"})",
                "Late", true, nullptr },
            Case { R"({"title": "A \"quoted\" caf\u00e9", "entities": []})", "A \"quoted\" caf\xc3\xa9", true,
                nullptr },
            Case { R"({"title": 5, "entities": []})", "", true, nullptr },
            Case { R"({"entities": []})", "", true, nullptr },
            Case { R"([{"title": "T"}])", "", true, nullptr },
            // What follows the title is not read, so a fault there does not hide it.
            Case { R"({"title": "T", "entities": [)", "T", false, nullptr },
            Case { R"({"desc": [, "title": "T"})", "", true,
                "ScenarioDetails: Error parsing 'data/s/state.json'" },
        }) {
        LogCapture log;
        // Written without a full read, since that could log messages of its own and spoil the
        // check for an empty log.
        folder.write("data/s/state.json", c.state);
        EXPECT_EQ(ScenarioDetails::readTitle(folder.files(), "data/s/state.json"), c.title) << c.state;
        if (c.warning) {
            EXPECT_TRUE(log.contains(c.warning)) << c.state;
        } else {
            EXPECT_TRUE(log.empty()) << c.state << " " << log.lines()[0];
        }
        // Comes after the log checks for the same reason: the capture is still running, and the
        // full read warns about some of these states.
        if (c.sameAsFullRead) {
            EXPECT_EQ(folder.read(c.state).getTitle(), c.title) << c.state;
        }
    }

    WorldTestMod sample;
    EXPECT_EQ(
        ScenarioDetails::readTitle(sample.files(), "data/scenarios/crossroads/state.json"), "Crossroads");
    LogCapture log;
    // A missing file gives an empty title and the same message as the full read does.
    EXPECT_EQ(ScenarioDetails::readTitle(sample.files(), "data/scenarios/none/state.json"), "");
    EXPECT_TRUE(log.contains("ScenarioDetails: cannot find 'data/scenarios/none/state.json'"));
}
