// Fixed armies over the sample mod's blueprints: kinds counted in order of first
// appearance, units whose blueprint is missing, files that do not read (and are read
// again on the next request), names that would lead out of the folder, and the
// breakout campaign's own forces.
#include "armies/FixedArmies.h"

#include "components/Blueprint.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/Mod.h"
#include "support/LogCapture.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{

// Everything one test needs: blueprints come from the sample mod, while army files come from a
// temporary folder, so a test controls each file's text and can change it between two requests.
// Each test makes its own rig, so no loaded army carries over to another test.
struct FixedArmiesRig {
    void writeArmy(const std::string& name, const std::string& text)
    {
        testsupport::writeFile(folder.path() / "data" / "fixedarmies" / (name + ".json"), text);
    }
    armies::FixedArmies& own()
    {
        // The list is made on the first call and then kept, so repeated requests reach the same
        // object and can show what it remembers. Resetting the pointer makes the next call build a
        // list with nothing loaded.
        if (!list)
            list = std::make_unique<armies::FixedArmies>(sample.blueprints, folder.str() + "/");
        return *list;
    }

    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    testsupport::TempDir folder;
    // Declared last, so it is destroyed before the sample whose blueprints it was constructed
    // with.
    std::unique_ptr<armies::FixedArmies> list;
};

struct KindSeen {
    std::string blueprint;
    int32_t count;
    // EXPECT_EQ on vectors of kinds needs this comparison; both the name and the count must match.
    bool operator==(const KindSeen&) const = default;
};

std::vector<KindSeen> kindsOfFixedArmy(const armies::FixedArmy& army)
{
    std::vector<KindSeen> kinds;
    for (int32_t i = 0; i < army.getKindCount(); ++i) {
        // Set anew for every kind, so a count that getKind fails to write shows up as -1 instead
        // of repeating the previous kind's number.
        int32_t count = -1;
        const components::Blueprint* blueprint = army.getKind(i, count);
        kinds.push_back(KindSeen { blueprint ? blueprint->getName() : "(none)", count });
    }
    return kinds;
}

std::vector<std::string> entriesOfFixedArmy(const armies::FixedArmy& army)
{
    std::vector<std::string> entries;
    // Entries are dereferenced unchecked, so this relies on every index below getEntryCount()
    // giving an entry with a blueprint.
    for (int32_t i = 0; i < army.getEntryCount(); ++i)
        entries.push_back(army.getEntry(i)->blueprint->getName() + "@"
            + t2d::utils::internedCString(army.getEntry(i)->place));
    return entries;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// KindSeen. Without it a failed comparison would print raw bytes.
void PrintTo(const KindSeen& kind, std::ostream* out)
{
    *out << kind.blueprint << " x" << kind.count;
}

} // namespace

TEST(FixedArmies, KindsFollowTheFirstAppearanceOfEachBlueprint)
{
    FixedArmiesRig rig;
    rig.writeArmy("pqpr", R"({"entities": [
        {"blueprint": "rifle-squad", "place": "a"}, {"blueprint": "truck", "place": "b"},
        {"blueprint": "rifle-squad", "place": "c"}, {"blueprint": "medium-tank", "place": "d"}]})");
    const armies::FixedArmy* army = rig.own().get("pqpr");
    ASSERT_NE(army, nullptr);
    EXPECT_EQ(entriesOfFixedArmy(*army),
        (std::vector<std::string> { "rifle-squad@a", "truck@b", "rifle-squad@c", "medium-tank@d" }));
    // Four entries make three kinds: the rifle squads at entries 0 and 2 merge, and the kind keeps
    // the position of the first one.
    EXPECT_EQ(kindsOfFixedArmy(*army),
        (std::vector<KindSeen> { { "rifle-squad", 2 }, { "truck", 1 }, { "medium-tank", 1 } }));
    // A kind's blueprint is its first entry's.
    int32_t count = 0;
    // Kind and entry indices differ once a blueprint repeats: kind 2 is the tank at entry 3. The
    // pointers are compared, so both must refer to the same blueprint object.
    EXPECT_EQ(army->getKind(2, count), army->getEntry(3)->blueprint);
    // Outside the army: nothing, and the count untouched.
    count = 42;
    // Index 3 is one past the last kind, though it is still a valid entry; for entries the first
    // index outside is 4.
    for (int32_t index : { -1, 3 })
        EXPECT_EQ(army->getKind(index, count), nullptr) << index;
    EXPECT_EQ(count, 42);
    for (int32_t index : { -1, 4 })
        EXPECT_EQ(army->getEntry(index), nullptr) << index;
    // Kept: the file is not read again.
    rig.writeArmy("pqpr", R"({"entities": []})");
    EXPECT_EQ(rig.own().get("pqpr"), army);
}

TEST(FixedArmies, UnusableElementsLeaveNoEntryAndLaterKindsCountOnlyKeptOnes)
{
    FixedArmiesRig rig;
    rig.writeArmy("gaps", R"({"entities": [
        {"blueprint": "no-such-unit", "place": "a"},
        {"blueprint": "rifle-squad"},
        {"place": "b"},
        "truck", {"blueprint": 3, "place": "c"}, {"blueprint": "truck", "place": ["d"]},
        {"blueprint": "truck", "place": "e"},
        {"blueprint": "no-such-unit", "place": "f"},
        {"blueprint": "medium-tank", "place": "g"},
        {"blueprint": "truck", "place": "h"}]})");
    testsupport::LogCapture log;
    const armies::FixedArmy* army = rig.own().get("gaps");
    ASSERT_NE(army, nullptr);
    EXPECT_EQ(
        entriesOfFixedArmy(*army), (std::vector<std::string> { "truck@e", "medium-tank@g", "truck@h" }));
    // No rifle squad appears although its blueprint exists, because its element has no place. The
    // trucks at "e" and "h" count as 2 across the tank between them.
    EXPECT_EQ(kindsOfFixedArmy(*army), (std::vector<KindSeen> { { "truck", 2 }, { "medium-tank", 1 } }));
    int32_t count = 0;
    // Indices run over the kept entries: the tank is the ninth element in the file but entry 1
    // here.
    EXPECT_EQ(army->getKind(1, count), army->getEntry(1)->blueprint);
    EXPECT_TRUE(log.contains("BlueprintManager: Missing blueprint 'no-such-unit'"))
        << testing::PrintToString(log.lines());
    // Seven of the ten elements leave no entry, yet the message says 3, so its number is not the
    // total left out.
    EXPECT_TRUE(log.contains("FixedArmies: 'gaps': passed over 3 entities"))
        << testing::PrintToString(log.lines());
}

TEST(FixedArmies, AnArmyThatDoesNotReadIsNoneAndIsReadAgainNextTime)
{
    FixedArmiesRig rig;
    struct Case {
        const char* text;
        const char* why;
    };
    // Each case asks twice through the same list, first with bad text and then with good text
    // under the same name. A list that remembered the failure would return null the second time.
    for (const Case& c :
        { Case { "{\"entities\": [", "does not parse" }, Case { "", "empty" }, Case { "{}", "no entities" },
            Case { R"({"entities": {"blueprint": "truck"}})", "entities not an array" },
            Case { R"([{"blueprint": "truck", "place": "a"}])", "root not an object" } }) {
        rig.writeArmy("broken", c.text);
        EXPECT_EQ(rig.own().get("broken"), nullptr) << c.why;
        rig.writeArmy("broken", R"({"entities": [{"blueprint": "truck", "place": "a"}]})");
        const armies::FixedArmy* army = rig.own().get("broken");
        ASSERT_NE(army, nullptr) << c.why;
        EXPECT_EQ(army->getEntryCount(), 1) << c.why;
        // The next case starts from a fresh list.
        rig.list.reset();
    }
    // A missing file too.
    EXPECT_EQ(rig.own().get("absent"), nullptr);
    rig.writeArmy("absent", R"({"entities": []})");
    // An empty array is a valid army with no entries, unlike "{}" above, which gives none.
    EXPECT_NE(rig.own().get("absent"), nullptr);
}

TEST(FixedArmies, NamesThatLeaveTheFolderAreRefused)
{
    FixedArmiesRig rig;
    // Files where each refused name would lead.
    testsupport::writeFile(rig.folder.path() / "data" / "x.json", R"({"entities": []})");
    // The file exists, so a null for "a/b" comes from the name itself. Entity groups differ here:
    // their list accepts a name with a subfolder.
    testsupport::writeFile(
        rig.folder.path() / "data" / "fixedarmies" / "a" / "b.json", R"({"entities": []})");
    for (const char* name : { "../x", "/x", "a/b", "", ".." }) {
        // A fresh capture for each name, so a message logged for an earlier one cannot satisfy the
        // check.
        testsupport::LogCapture log;
        EXPECT_EQ(rig.own().get(name), nullptr) << name;
        EXPECT_TRUE(log.contains(std::string("FixedArmies: refused the name '") + name + "'"))
            << name << testing::PrintToString(log.lines());
    }
}

TEST(FixedArmies, TheBreakoutCampaignsForcesLoad)
{
    FixedArmiesRig rig;
    const staticmodel::Campaign* breakout = rig.sample.mod.getCampaignList().findByUid("breakout");
    ASSERT_NE(breakout, nullptr);
    // This is the sample's own list, not the rig's, so the temporary folder plays no part.
    armies::FixedArmies& fixed = rig.sample.graph.fixedArmies;
    const armies::FixedArmy* core = fixed.get(breakout->getCoreForceName());
    ASSERT_NE(core, nullptr);
    // Places need not be unique: the tank and the truck share "core-centre".
    EXPECT_EQ(entriesOfFixedArmy(*core),
        (std::vector<std::string> { "rifle-squad@core-north", "medium-tank@core-centre",
            "rifle-squad@core-south", "truck@core-centre" }));
    const staticmodel::CampaignScenario* day2 = breakout->getScenario(1);
    ASSERT_NE(day2, nullptr);
    // Stops the test before element 0 is read from an empty list.
    ASSERT_EQ(day2->optionalForces.size(), 1u);
    const armies::FixedArmy* recon = fixed.get(t2d::utils::internedCString(day2->optionalForces[0]));
    ASSERT_NE(recon, nullptr);
    EXPECT_EQ(kindsOfFixedArmy(*recon), (std::vector<KindSeen> { { "rifle-section", 2 } }));
}
