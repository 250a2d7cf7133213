// Army choices: the default selection under a limit (the P/Q/R chain of points 10,
// 5 and 7), toggles, the saved-army files of tests/fixtures/armies/ (written,
// read back, broken) and armies received as text.
#include "armies/ArmySpecChoice.h"

#include "armies/ArmySpec.h"
#include "net/PlayerContent.h"
#include "support/ArmyCatalogue.h"
#include "support/LogCapture.h"
#include "support/ResourceLimit.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

std::vector<int32_t> choiceValues(const armies::ArmySpecChoice& choice)
{
    std::vector<int32_t> values;
    for (int32_t i = 0; i < choice.getStateCount(); ++i)
        values.push_back(choice.getState(i));
    return values;
}

// A choice with the given values, as a saved army would give them.
std::unique_ptr<armies::ArmySpecChoice> choiceWithValues(
    const armies::ArmySpec& spec, const std::vector<int32_t>& values, int32_t limit)
{
    rapidjson::Document state(rapidjson::kArrayType);
    for (int32_t value : values) {
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("value", value, state.GetAllocator());
        state.PushBack(entry, state.GetAllocator());
    }
    return std::make_unique<armies::ArmySpecChoice>(spec, "values", state, limit, nullptr);
}

} // namespace

// In a namespace of its own: the suite takes the class's name.
namespace armychoicetest
{

class ArmySpecChoice : public testing::Test
{
protected:
    ArmySpecChoice()
    {
        chain = catalogue.fixtureSpec("spec-chain-p-q-r.json", "test/chain");
        reserve = catalogue.fixtureSpec("spec-reserve-and-last-or-next.json", "test/reserve");
    }

    testsupport::ArmyCatalogue catalogue;
    const armies::ArmySpec* chain = nullptr;
    const armies::ArmySpec* reserve = nullptr;
};

TEST_F(ArmySpecChoice, DefaultSelectionUnderALimit)
{
    ASSERT_TRUE(chain);
    ASSERT_TRUE(reserve);
    struct Case {
        const armies::ArmySpec* spec;
        int32_t limit;
        std::vector<int32_t> values;
        int32_t total;
        int32_t reservePoints;
        bool note;
    };
    for (const Case& c : {
             Case { chain, 100, { 1, 0, 0 }, 10, 0, false },
             // Q, the chain's cheapest, in place of P: 5 fits under 8.
             Case { chain, 8, { 0, 1, 0 }, 5, 0, false },
             // Even Q does not fit: the chain goes.
             Case { chain, 4, { 0, 0, 0 }, 0, 0, true },
             // A non-optional reserve-only group gets 2 and counts as reserve; B, a last leaf
             // with "orNext", is a chain of one that is taken by default.
             Case { reserve, 100, { 2, 0, 1 }, 12, 5, false },
             // ... and dropped as a whole chain; A, outside chains, is never dropped.
             Case { reserve, 6, { 2, 0, 0 }, 5, 5, true },
             Case { reserve, 2, { 2, 0, 0 }, 5, 5, true },
         }) {
        testsupport::LogCapture log;
        armies::ArmySpecChoice choice(*c.spec, "army", c.limit, catalogue.playerContent.get());
        const std::string label = c.spec->getCode() + " at " + std::to_string(c.limit);
        EXPECT_EQ(choiceValues(choice), c.values) << label;
        EXPECT_EQ(choice.getTotalPoints(), c.total) << label;
        EXPECT_EQ(choice.getReservePoints(), c.reservePoints) << label;
        EXPECT_EQ(choice.isCheapestOverLimit(), c.note) << label;
        const std::string note = "ArmySpecChoice: Note: maxPointsSize of " + std::to_string(c.limit)
            + " is exceeded with even the cheapest valid selection for spec '" + c.spec->getCode() + "'.";
        EXPECT_EQ(log.contains(note), c.note) << label;
    }
}

TEST_F(ArmySpecChoice, TogglesKeepChainsAndTheLimit)
{
    ASSERT_TRUE(chain);
    ASSERT_TRUE(reserve);
    armies::ArmySpecChoice choice(*chain, "army", 100, nullptr);
    // Q on while P is taken: P goes.
    EXPECT_TRUE(choice.toggle(1));
    EXPECT_EQ(choiceValues(choice), (std::vector<int32_t> { 0, 1, 0 }));
    // Q is non-optional: it stays.
    EXPECT_FALSE(choice.toggle(1));
    EXPECT_EQ(choiceValues(choice), (std::vector<int32_t> { 0, 1, 0 }));
    // R on: Q goes.
    EXPECT_TRUE(choice.toggle(2));
    EXPECT_EQ(choiceValues(choice), (std::vector<int32_t> { 0, 0, 1 }));
    for (int32_t index : { -1, 3, 1000 })
        EXPECT_FALSE(choice.toggle(index)) << index;
    EXPECT_EQ(choiceValues(choice), (std::vector<int32_t> { 0, 0, 1 }));

    // A toggle raising the total above the limit changes nothing, not even the chain.
    armies::ArmySpecChoice atEight(*chain, "army", 8, nullptr);
    ASSERT_EQ(choiceValues(atEight), (std::vector<int32_t> { 0, 1, 0 }));
    EXPECT_FALSE(atEight.toggle(0));
    EXPECT_EQ(choiceValues(atEight), (std::vector<int32_t> { 0, 1, 0 }));
    armies::ArmySpecChoice withReserve(*reserve, "army", 12, nullptr);
    EXPECT_FALSE(withReserve.toggle(1));
    EXPECT_EQ(choiceValues(withReserve), (std::vector<int32_t> { 2, 0, 1 }));
    // An optional group comes off; a toggle never gives 2.
    armies::ArmySpecChoice roomy(*reserve, "army", 100, nullptr);
    EXPECT_TRUE(roomy.toggle(1));
    EXPECT_EQ(roomy.getState(1), 1);
    EXPECT_TRUE(roomy.toggle(1));
    EXPECT_EQ(roomy.getState(1), 0);

    // One lowering a total already above the limit is accepted, though still above it.
    auto above = choiceWithValues(*chain, { 1, 0, 0 }, 4);
    EXPECT_TRUE(above->toggle(1));
    EXPECT_EQ(choiceValues(*above), (std::vector<int32_t> { 0, 1, 0 }));
    EXPECT_EQ(above->getTotalPoints(), 5);
    // Raising it again is refused.
    EXPECT_FALSE(above->toggle(2));
    EXPECT_EQ(choiceValues(*above), (std::vector<int32_t> { 0, 1, 0 }));
}

TEST_F(ArmySpecChoice, SelectionRules)
{
    ASSERT_TRUE(chain);
    ASSERT_TRUE(reserve);
    struct Case {
        const armies::ArmySpec* spec;
        std::vector<int32_t> values;
        int32_t limit;
        bool obeys;
    };
    for (const Case& c : {
             Case { chain, { 1, 0, 0 }, 100, true },
             Case { chain, { 0, 0, 1 }, 7, true },
             // Over the limit.
             Case { chain, { 1, 0, 0 }, 9, false },
             // Two members of one chain.
             Case { chain, { 1, 1, 0 }, 100, false },
             // A chain led by a non-optional group dropped though its cheapest fits...
             Case { chain, { 0, 0, 0 }, 100, false },
             // ...and dropped since it does not, as the default selection does.
             Case { chain, { 0, 0, 0 }, 4, true },
             // 2 only on non-optional reserve-only groups.
             Case { chain, { 2, 0, 0 }, 100, false },
             Case { reserve, { 2, 0, 1 }, 100, true },
             Case { reserve, { 1, 0, 1 }, 100, true },
             Case { reserve, { 2, 2, 1 }, 100, false },
             // A non-optional group outside chains dropped.
             Case { reserve, { 0, 0, 1 }, 100, false },
             Case { reserve, { 0, 1, 1 }, 100, false },
         }) {
        auto choice = choiceWithValues(*c.spec, c.values, 1000);
        std::string label = c.spec->getCode() + " at " + std::to_string(c.limit) + ":";
        for (int32_t v : c.values)
            label += " " + std::to_string(v);
        EXPECT_EQ(choice->obeysSelectionRules(c.limit), c.obeys) << label;
    }
    // Whatever the limit, the default selection obeys the rules unless its groups
    // outside chains alone are above it.
    for (const armies::ArmySpec* spec : { chain, reserve })
        for (int32_t limit : { 0, 4, 6, 8, 12, 100 }) {
            const armies::ArmySpecChoice choice(*spec, "army", limit, nullptr);
            EXPECT_EQ(choice.obeysSelectionRules(limit), choice.getTotalPoints() <= limit)
                << spec->getCode() << " at " << limit;
        }
}

TEST_F(ArmySpecChoice, SavedArmiesRoundTrip)
{
    ASSERT_TRUE(chain);
    armies::ArmySpecChoice choice(*chain, "North/Army 3", 8, catalogue.playerContent.get());
    // The folder is made when missing.
    fs::remove_all(catalogue.savedArmies());
    ASSERT_TRUE(choice.save());
    EXPECT_EQ(choice.getName(), "North Army 3");
    const fs::path file = catalogue.savedArmies() / "North Army 3.json";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(testsupport::readFile(file),
        "{\n"
        "    \"spec\": \"test/chain\",\n"
        "    \"maxPointsSize\": 8,\n"
        "    \"state\": [\n"
        "        {\n"
        "            \"name\": \"P\",\n"
        "            \"value\": 0\n"
        "        },\n"
        "        {\n"
        "            \"name\": \"Q\",\n"
        "            \"value\": 1\n"
        "        },\n"
        "        {\n"
        "            \"name\": \"R\",\n"
        "            \"value\": 0\n"
        "        }\n"
        "    ]\n"
        "}\n");
    std::vector<std::string> names;
    catalogue.list->listSavedArmies(names);
    EXPECT_EQ(names, std::vector<std::string> { "North Army 3" });

    auto loaded = armies::ArmySpecChoice::load("North Army 3", *catalogue.list, *catalogue.playerContent);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->getName(), "North Army 3");
    EXPECT_EQ(&loaded->getSpec(), chain);
    EXPECT_EQ(loaded->getMaxPointsSize(), 8);
    EXPECT_EQ(choiceValues(*loaded), choiceValues(choice));
    // Saving what was loaded writes the same bytes.
    ASSERT_TRUE(loaded->save());
    EXPECT_EQ(testsupport::readFile(file), choice.toJson());

    int32_t points = -1;
    int32_t limit = -1;
    EXPECT_EQ(armies::ArmySpecChoice::readSummary(
                  "North Army 3", points, limit, *catalogue.list, *catalogue.playerContent),
        chain);
    EXPECT_EQ(points, 5);
    EXPECT_EQ(limit, 8);

    EXPECT_TRUE(armies::ArmySpecChoice::remove("North Army 3", *catalogue.playerContent));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(armies::ArmySpecChoice::remove("North Army 3", *catalogue.playerContent));
    EXPECT_FALSE(armies::ArmySpecChoice::load("North Army 3", *catalogue.list, *catalogue.playerContent));
}

TEST_F(ArmySpecChoice, SavedArmyFixtures)
{
    ASSERT_TRUE(chain);
    struct Case {
        const char* fixture;
        // Empty when it loads.
        std::string message;
        std::vector<int32_t> values;
        int32_t loadedLimit;
        int32_t summaryPoints;
        int32_t summaryLimit;
    };
    const std::string path = (catalogue.savedArmies() / "army.json").string();
    for (const Case& c : {
             Case { "army-without-max-points.json", "", { 0, 1, 0 }, 50, 5, 0 },
             Case { "army-longer-state.json", "Loaded state 'army': state length exceeded army spec length.",
                 { 1, 0, 0 }, 100, 10, 100 },
             // Dropped entries move the rest up: the summary counts the army that deploys.
             Case { "army-dropped-entries-move-up.json", "", { 1, 0, 0 }, 100, 10, 100 },
             Case { "army-missing-spec.json", "Missing 'spec' key in '" + path + "'", {}, 0, 0, 0 },
             Case { "army-no-such-spec.json", "No such spec 'test/none'", {}, 0, 0, 0 },
             Case { "army-missing-state.json", "Missing 'state' key in '" + path + "'", {}, 0, 0, 0 },
             // Members of the wrong type make the army unreadable, with a warning.
             Case { "army-value-not-integer.json", "the member 'state[0].value' has the wrong type", {}, 0, 0,
                 0 },
             Case { "army-max-points-not-integer.json", "the member 'maxPointsSize' has the wrong type", {},
                 0, 0, 0 },
             Case { "army-spec-not-string.json", "the member 'spec' has the wrong type", {}, 0, 0, 0 },
             Case { "army-state-not-array.json", "the member 'state' has the wrong type", {}, 0, 0, 0 },
         }) {
        catalogue.saveFixtureArmy(c.fixture, "army");
        const bool loads = !c.values.empty();
        {
            testsupport::LogCapture log;
            auto loaded = armies::ArmySpecChoice::load("army", *catalogue.list, *catalogue.playerContent);
            ASSERT_EQ(loaded != nullptr, loads) << c.fixture;
            if (loaded) {
                EXPECT_EQ(choiceValues(*loaded), c.values) << c.fixture;
                EXPECT_EQ(loaded->getMaxPointsSize(), c.loadedLimit) << c.fixture;
            }
            EXPECT_TRUE(c.message.empty() ? log.empty() : log.contains(c.message)) << c.fixture;
        }
        testsupport::LogCapture log;
        int32_t points = -1;
        int32_t limit = -1;
        const armies::ArmySpec* spec = armies::ArmySpecChoice::readSummary(
            "army", points, limit, *catalogue.list, *catalogue.playerContent);
        EXPECT_EQ(spec, loads ? chain : nullptr) << c.fixture;
        EXPECT_EQ(points, c.summaryPoints) << c.fixture;
        EXPECT_EQ(limit, c.summaryLimit) << c.fixture;
        EXPECT_TRUE(c.message.empty() || log.contains(c.message)) << c.fixture;
    }
}

TEST_F(ArmySpecChoice, SavingFailuresAreReported)
{
    ASSERT_TRUE(chain);
    {
        testsupport::LogCapture log;
        armies::ArmySpecChoice remote(*chain, "Remote Choice", 100, nullptr);
        EXPECT_FALSE(remote.save());
        EXPECT_TRUE(log.contains("ArmySpecChoice::save do not have playerContent"));
    }
    // Names that are no plain file name reach no path, whichever way they come in.
    for (const std::string& name :
        { std::string(".."), std::string("a..b"), std::string(""), std::string("back\\slash") }) {
        armies::ArmySpecChoice choice(*chain, name, 100, catalogue.playerContent.get());
        EXPECT_FALSE(choice.save()) << name;
        EXPECT_FALSE(armies::ArmySpecChoice::load(name, *catalogue.list, *catalogue.playerContent)) << name;
        EXPECT_FALSE(armies::ArmySpecChoice::remove(name, *catalogue.playerContent)) << name;
    }
    EXPECT_FALSE(armies::ArmySpecChoice::load("../army", *catalogue.list, *catalogue.playerContent));

    // A write that fails (a full disk, a folder that cannot be written): false, and
    // the old file stays.
    armies::ArmySpecChoice first(*chain, "Kept", 100, catalogue.playerContent.get());
    ASSERT_TRUE(first.save());
    const fs::path file = catalogue.savedArmies() / "Kept.json";
    const std::string before = testsupport::readFile(file);
    armies::ArmySpecChoice second(*chain, "Kept", 8, catalogue.playerContent.get());
    {
        testsupport::ResourceLimit limit(RLIMIT_FSIZE, 16);
        ASSERT_TRUE(limit.ok());
        EXPECT_FALSE(second.save());
    }
    EXPECT_EQ(testsupport::readFile(file), before);
    if (geteuid() != 0) {
        fs::permissions(catalogue.savedArmies(), fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_FALSE(second.save());
        fs::permissions(catalogue.savedArmies(), fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(testsupport::readFile(file), before);
    }
    EXPECT_TRUE(second.save());
    EXPECT_NE(testsupport::readFile(file), before);
}

TEST_F(ArmySpecChoice, RemoteChoices)
{
    ASSERT_TRUE(chain);
    struct Case {
        const char* text;
        // Empty: none, silently; "ok": a choice.
        const char* message;
    };
    for (const Case& c : {
             Case { "", "" },
             Case { "[1, 2]", "ArmySpecChoice::parseChoice: Invalid choice." },
             Case { "{\"spec\": ", "ArmySpecChoice::parseChoice: Invalid choice." },
             Case { "{\"state\": []}", "Missing 'spec' key in Remote Choice" },
             Case { "{\"spec\": \"test/none\", \"state\": []}", "No such spec 'test/none'" },
             Case { "{\"spec\": \"../test/chain\", \"state\": []}", "No such spec '../test/chain'" },
             Case { "{\"spec\": \"test/chain\"}", "Missing 'state' key in Remote Choice" },
             Case { "{\"spec\": \"test/chain\", \"state\": [{\"value\": 1.5}]}", "has the wrong type" },
             Case { "{\"spec\": \"test/chain\", \"state\": [{\"value\": 0}, {\"value\": 1}]}", "ok" },
         }) {
        testsupport::LogCapture log;
        auto choice = armies::ArmySpecChoice::parseChoice(c.text, *catalogue.list);
        const std::string message = c.message;
        EXPECT_EQ(choice != nullptr, message == "ok") << c.text;
        EXPECT_TRUE(message.empty() ? log.empty() : message == "ok" || log.contains(message)) << c.text;
        if (!choice)
            continue;
        EXPECT_EQ(choice->getName(), "Remote Choice");
        EXPECT_EQ(choice->getMaxPointsSize(), 50);
        EXPECT_EQ(choiceValues(*choice), (std::vector<int32_t> { 0, 1 }));
        // Received armies cannot be saved here.
        EXPECT_FALSE(choice->save());
    }
}

} // namespace armychoicetest
