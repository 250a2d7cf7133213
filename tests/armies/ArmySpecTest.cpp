// Army specifications and their catalogue: points by quality, what makes a
// specification invalid, the sample catalogue, broken indexes and files from
// tests/fixtures/armies/, saved-army names and codes that would lead out of the
// specifications' folder.
#include "armies/ArmySpec.h"
#include "armies/ArmySpecGroup.h"
#include "armies/ArmySpecList.h"
#include "armies/EntityGroup.h"
#include "armies/EntityGroupBuilder.h"
#include "armies/EntityGroupList.h"

#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "net/PlayerContent.h"
#include "staticmodel/SideSpec.h"
#include "support/LogCapture.h"
#include "support/SampleModFactories.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>

namespace fs = std::filesystem;
using armies::ArmySpec;
using armies::ArmySpecGroup;
using components::TroopQuality;

namespace
{

// A catalogue over a folder of the test's own (specifications and entity groups),
// with the sample mod's sides and blueprints and a Library of its own.
class ArmySpecTest : public testing::Test
{
protected:
    // Settings, player content and the small entity groups are prepared first, and the lists come
    // last. A test can then write a specification that names "three" or "nine" and ask for it
    // straight away.
    ArmySpecTest()
    {
        // The player name goes in before PlayerContent is built from these settings, so whatever
        // it reads while being constructed already sees it.
        settings.setString("username", "tester");
        playerContent = std::make_unique<net::PlayerContent>(settings);
        // Groups whose totals the points cases need, from trucks given their own points.
        for (const auto& [name, points] : std::vector<std::pair<std::string, std::string>> { { "three", "3" },
                 { "nine", "9" }, { "two-and-a-half", "2.5" }, { "three-and-a-half", "3.5" } })
            writeData("entitygroups/" + name + ".json",
                R"({"entities": [{"blueprint": "truck", "VictoryPoints": {"ap": )" + points + "}}]}");
        // Comes last because renew() dereferences playerContent and hands the lists the folder
        // that the loop above has just filled.
        renew();
    }

    // A fresh catalogue, which reads the index again.
    void renew()
    {
        // The old specification list holds a reference to the old group list, so it has to go
        // before the next line replaces that one. Without the reset it would refer to a destroyed
        // object until its own replacement.
        list.reset();
        groups = std::make_unique<armies::EntityGroupList>(sample.blueprints, builder, root());
        list = std::make_unique<armies::ArmySpecList>(*groups, sample.sides, *playerContent, root());
    }
    // Ends in a slash because the lists take a string prefix, the folder above "data", not a path
    // object.
    std::string root() const { return folder.str() + "/"; }
    // Paths are relative to the folder's "data" directory, where both lists look for their files.
    void writeData(const std::string& path, const std::string& text)
    {
        testsupport::writeFile(folder.path() / "data" / path, text);
    }
    // Turns a code into its file: "era/points" becomes data/armyspecs/era/points.json. No check is
    // made on the code here, so a test gives it a plain one.
    void writeSpec(const std::string& code, const std::string& text)
    {
        writeData("armyspecs/" + code + ".json", text);
    }
    // The target path carries its own folder and extension, unlike the code given to writeSpec. It
    // may rename the fixture, which is how one becomes an era's index.json.
    void copyFixture(const std::string& fixture, const std::string& path)
    {
        // copy_file does not create missing folders, so the parent has to exist before the copy.
        fs::create_directories((folder.path() / "data" / path).parent_path());
        fs::copy_file(testsupport::fixturePath("armies/" + fixture), folder.path() / "data" / path,
            fs::copy_options::overwrite_existing);
    }
    fs::path savedArmies() const { return fs::path(playerContent->getPlayerDirectory()) / "armies"; }

    // The order of the members from here on matters, since they are built downwards and destroyed
    // upwards. The home folder comes before the variable that points at it, and both before
    // playerContent, so saved armies land in a temporary folder. The list stands last and is
    // therefore destroyed first, ahead of the groups, sides and player content it refers to.
    testsupport::TempDir home;
    testsupport::ScopedEnv dataHome { "XDG_DATA_HOME", home.str().c_str() };
    core::LaunchOptions options;
    core::Config settings { options };
    std::unique_ptr<net::PlayerContent> playerContent;
    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    // Takes the sample's entity factory, so it has to be declared after the sample.
    armies::EntityGroupBuilder builder { sample.entityFactory };
    testsupport::TempDir folder;
    std::unique_ptr<armies::EntityGroupList> groups;
    std::unique_ptr<armies::ArmySpecList> list;
};

// Leaves come in the specification's own index order, so comparing the result checks the order as
// well as the names.
std::vector<std::string> leafNames(const ArmySpec& spec)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < spec.getLeafGroupCount(); ++i)
        names.push_back(spec.getLeafGroup(i)->getName());
    return names;
}

// Keeps the order it is given and dereferences each pointer, so the vector must hold no null.
std::vector<std::string> codesOf(const std::vector<const ArmySpec*>& specs)
{
    std::vector<std::string> codes;
    for (const ArmySpec* spec : specs)
        codes.push_back(spec->getCode());
    return codes;
}

std::vector<std::string> sideCodes(const std::vector<const staticmodel::SideSpec*>& sides)
{
    std::vector<std::string> codes;
    for (const staticmodel::SideSpec* side : sides)
        codes.push_back(side->getCode());
    return codes;
}

} // namespace

TEST(ArmySpecGroup, QualityFactorsAndRounding)
{
    // The second argument is the points and the result is already multiplied: 3 x 1.333 = 3.999.
    // Rounding is a separate step, so fractions are expected here.
    EXPECT_FLOAT_EQ(armies::qualityPointsFactor(TroopQuality::Veteran, 3.0f), 3.999f);
    EXPECT_FLOAT_EQ(armies::qualityPointsFactor(TroopQuality::Levy, 9.0f), 5.0879079f);
    EXPECT_FLOAT_EQ(armies::qualityPointsFactor(TroopQuality::Raw, 10.0f), 7.518797f);
    EXPECT_FLOAT_EQ(armies::qualityPointsFactor(TroopQuality::Elite, 10.0f), 17.689f);
    // Average and the COUNT sentinel leave the points untouched, so these two compare exactly
    // where the multiplied ones above allow for float error.
    EXPECT_EQ(armies::qualityPointsFactor(TroopQuality::Average, 2.5f), 2.5f);
    EXPECT_EQ(armies::qualityPointsFactor(TroopQuality::COUNT, 2.5f), 2.5f);

    struct Case {
        float value;
        int32_t rounded;
    };
    // Ties go to the even neighbour on both sides of zero. 0.49999997 is there because adding 0.5
    // to it in float gives 1, so rounding by "add a half and floor" would return 1 instead of 0.
    // Values outside the int32_t range stop at its ends and NaN gives 0, since casting any of
    // these directly is undefined behaviour in C++.
    for (const Case& c : { Case { 2.5f, 2 }, Case { 3.5f, 4 }, Case { -2.5f, -2 }, Case { 0.49999997f, 0 },
             Case { 3.999f, 4 }, Case { 5.0879f, 5 }, Case { 1e10f, INT32_MAX }, Case { -1e10f, INT32_MIN },
             Case { std::numeric_limits<float>::infinity(), INT32_MAX },
             Case { std::numeric_limits<float>::quiet_NaN(), 0 } })
        EXPECT_EQ(armies::roundPointsHalfEven(c.value), c.rounded) << c.value;
}

TEST_F(ArmySpecTest, PointsByQuality)
{
    // The names are labels for failure messages and do not set the quality: "average on 3.5" has
    // no "quality" member, and its case below expects hasQuality to be false.
    writeSpec("era/points", R"({"army": {"side": "blue", "groups": [
        {"name": "veteran on 3", "entities": "three", "quality": "Veteran"},
        {"name": "levy on 9", "entities": "nine", "quality": "Levy"},
        {"name": "average on 2.5", "entities": "two-and-a-half", "quality": "Average"},
        {"name": "none on 2.5", "entities": "two-and-a-half"},
        {"name": "average on 3.5", "entities": "three-and-a-half"},
        {"name": "elite on 3", "entities": "three", "quality": "Elite"},
        {"name": "raw on 9", "entities": "nine", "quality": "Raw"}]}})");
    copyFixture("spec-lower-case-elite.json", "armyspecs/era/lower-case-elite.json");

    struct Case {
        const char* code;
        int32_t leaf;
        int32_t points;
        bool hasQuality;
        TroopQuality quality;
    };
    // One capture spans the whole loop because a specification is read when getSpec first asks for
    // it. The warning about 'elite' therefore appears during the last case and is checked after
    // the loop.
    testsupport::LogCapture log;
    for (const Case& c : {
             // 3 x 1.333 = 3.999 gives 4, where truncation would give 3. Further down, 9 x
             // 0.5653231 = 5.088 gives 5, 3 x 1.7689 = 5.307 gives 5 and 9 x 0.7518797 = 6.767
             // gives 7.
             Case { "era/points", 0, 4, true, TroopQuality::Veteran },
             Case { "era/points", 1, 5, true, TroopQuality::Levy },
             // Halves go to the even neighbour.
             Case { "era/points", 2, 2, true, TroopQuality::Average },
             Case { "era/points", 3, 2, false, TroopQuality::Average },
             Case { "era/points", 4, 4, false, TroopQuality::Average },
             Case { "era/points", 5, 5, true, TroopQuality::Elite },
             Case { "era/points", 6, 7, true, TroopQuality::Raw },
             // Quality names are exact: no quality, no factor.
             Case { "era/lower-case-elite", 0, 2, false, TroopQuality::Average },
         }) {
        const ArmySpec* spec = list->getSpec(c.code);
        ASSERT_NE(spec, nullptr) << c.code;
        const ArmySpecGroup* group = spec->getLeafGroup(c.leaf);
        ASSERT_NE(group, nullptr) << c.code << " " << c.leaf;
        EXPECT_EQ(group->getPoints(), c.points) << group->getName();
        // getQuality returns Average both for a group that says so and for one that says nothing,
        // so hasQuality is what tells the two apart.
        EXPECT_EQ(group->hasQuality(), c.hasQuality) << group->getName();
        EXPECT_EQ(group->getQuality(), c.quality) << group->getName();
    }
    EXPECT_TRUE(log.contains("Invalid quality 'elite'"));
}

TEST_F(ArmySpecTest, TheSampleSpecificationReadsEveryField)
{
    // This is the list of the sample mod itself, not the fixture's own one over the temporary
    // folder.
    armies::ArmySpecList& sampleList = sample.graph.armySpecList;
    const ArmySpec* spec = sampleList.getSpec("ww2/blue-infantry");
    ASSERT_NE(spec, nullptr);
    // A second request returns the same object. Callers can therefore compare specifications by
    // address, as the army choice tests do with a loaded army.
    EXPECT_EQ(sampleList.getSpec("ww2/blue-infantry"), spec);
    EXPECT_EQ(spec->getCode(), "ww2/blue-infantry");
    EXPECT_EQ(spec->getEra(), "ww2");
    EXPECT_EQ(spec->getTitle(), "Blue infantry company");
    EXPECT_FALSE(spec->getDesc().empty());
    EXPECT_EQ(spec->getMaxAp(), 50);
    ASSERT_NE(spec->getSide(), nullptr);
    EXPECT_EQ(spec->getSide()->getCode(), "blue");

    // Leaves depth-first in file order; headings are not among them.
    EXPECT_EQ(leafNames(*spec),
        (std::vector<std::string> {
            "First platoon", "Scouts", "Tanks", "Second platoon", "Guns", "Reserve platoon" }));
    // Top-level groups and leaves are numbered separately: three groups give indexes 0 to 2, six
    // leaves give 0 to 5. An index just outside either range, below or above, returns null.
    EXPECT_EQ(spec->getGroupCount(), 3);
    EXPECT_EQ(spec->getGroup(-1), nullptr);
    EXPECT_EQ(spec->getGroup(3), nullptr);
    EXPECT_EQ(spec->getLeafGroup(-1), nullptr);
    EXPECT_EQ(spec->getLeafGroup(6), nullptr);

    // Each product is rounded for its own leaf: 66.65 gives 67, 5.26 gives 5, 212.27 gives 212 and
    // 28.27 gives 28. The last two leaves keep their plain totals.
    std::vector<int32_t> points;
    for (int32_t i = 0; i < spec->getLeafGroupCount(); ++i)
        points.push_back(spec->getLeafGroup(i)->getPoints());
    // 50 x 1.333, 7 x 0.7518797, 120 x 1.7689, 50 x 0.5653231, 40, 50.
    EXPECT_EQ(points, (std::vector<int32_t> { 67, 5, 212, 28, 40, 50 }));

    const ArmySpecGroup* first = spec->getLeafGroup(0);
    const ArmySpecGroup* core = spec->getGroup(0);
    EXPECT_EQ(first->getParent(), core);
    // The leaf names no area: the deployer takes its heading's.
    EXPECT_EQ(first->getDeploymentArea(), "");
    EXPECT_EQ(core->getDeploymentArea(), "blue-deploy");
    EXPECT_EQ(core->getReserveArea(), "blue-reserve");
    // A heading has no entities of its own, so code that walks the groups from the top has to
    // expect null here.
    EXPECT_EQ(core->getEntities(), nullptr);
    EXPECT_TRUE(first->isNonOptional());
    EXPECT_FALSE(first->isOrNext());
    EXPECT_TRUE(spec->getLeafGroup(1)->isOrNext());
    EXPECT_TRUE(spec->getLeafGroup(2)->isOrNext());
    EXPECT_FALSE(spec->getLeafGroup(3)->isOrNext());

    const ArmySpecGroup* guns = spec->getLeafGroup(4);
    // Guns lies two levels down, under Artillery inside the second top-level group, so the parent
    // links are followed one step at a time.
    EXPECT_EQ(guns->getParent()->getName(), "Artillery");
    EXPECT_EQ(guns->getParent()->getParent(), spec->getGroup(1));
    EXPECT_TRUE(guns->isArriveOffMap());
    // The turns are a std::set, so they come out in ascending order and without duplicates,
    // however the file lists them.
    EXPECT_EQ(guns->getPreplannedTurns(), (std::set<int32_t> { 1, 3 }));
    EXPECT_EQ(guns->getMinimumPlanAhead(), 1);
    // Guns has preplanned turns and reports -1 here, while the reserve platoon below reports 3 and
    // has an empty set of turns.
    EXPECT_EQ(guns->getRandomArrival(), -1);

    const ArmySpecGroup* reserve = spec->getLeafGroup(5);
    // A top-level group without subgroups is a leaf itself: it counts among both the groups and
    // the leaves, and its parent is null.
    EXPECT_EQ(reserve->getParent(), nullptr);
    // Reserve-only together with non-optional is the combination for which the default army choice
    // gives the value 2.
    EXPECT_TRUE(reserve->isReserveOnly());
    EXPECT_TRUE(reserve->isNonOptional());
    EXPECT_EQ(reserve->getRandomArrival(), 3);
    EXPECT_EQ(reserve->getMinimumPlanAhead(), 2);
    EXPECT_TRUE(reserve->getPreplannedTurns().empty());
    ASSERT_NE(reserve->getEntities(), nullptr);
    EXPECT_EQ(reserve->getEntities()->getName(), "rifle-platoon");
}

TEST_F(ArmySpecTest, InvalidSpecificationsAreReportedOnceAndRefused)
{
    copyFixture("spec-heading-with-entities.json", "armyspecs/era/heading-with-entities.json");
    struct Case {
        const char* code;
        const char* text;
    };
    // Each text breaks one thing. In "era/leaf-without-entities" the first group is good and the
    // bad leaf sits under a second one, so a single fault at any depth refuses the whole
    // specification.
    for (const Case& c :
        {
            Case { "era/heading-with-entities", nullptr },
            Case { "era/leaf-without-entities",
                R"({"army": {"side": "blue", "groups": [{"entities": "three"}, {"groups": [{"name": "leaf"}]}]}})" },
            Case { "era/missing-group", R"({"army": {"side": "blue", "groups": [{"entities": "absent"}]}})" },
            Case { "era/no-side", R"({"army": {"groups": [{"entities": "three"}]}})" },
            Case {
                "era/unknown-side", R"({"army": {"side": "nowhere", "groups": [{"entities": "three"}]}})" },
            Case { "era/army-not-object", R"({"army": [1]})" },
            Case { "era/no-army", R"({"title": "x"})" },
        }) {
        // A null text means that the fixture copied above already supplies the file.
        if (c.text)
            writeSpec(c.code, c.text);
        const std::string message = std::string("ArmySpec '") + c.code + "' was not valid.";
        {
            // The inner scope ends this capture before the second lookup, so the later check for
            // silence does not see the message from the first.
            testsupport::LogCapture log;
            EXPECT_EQ(list->getSpec(c.code), nullptr) << c.code;
            EXPECT_TRUE(log.contains(message)) << c.code;
            EXPECT_TRUE(list->isInvalid(c.code)) << c.code;
        }
        testsupport::LogCapture log;
        // The refusal is remembered: the second request still returns null but does not report the
        // specification again.
        EXPECT_EQ(list->getSpec(c.code), nullptr) << c.code;
        EXPECT_FALSE(log.contains(message)) << c.code << ": reported once";
    }
}

TEST_F(ArmySpecTest, MembersOfTheWrongTypeRefuseTheSpecification)
{
    // The member is the path from the root of the document, with array positions counted from
    // zero, as in "army.groups[1].quality" for the second group.
    struct Case {
        const char* code;
        const char* text;
        const char* member;
    };
    for (const Case& c :
        {
            Case { "era/title",
                R"({"army": {"title": 5, "side": "blue", "groups": [{"entities": "three"}]}})",
                "army.title" },
            Case { "era/maxap",
                R"({"army": {"maxap": 2.5, "side": "blue", "groups": [{"entities": "three"}]}})",
                "army.maxap" },
            Case { "era/side", R"({"army": {"side": ["blue"], "groups": [{"entities": "three"}]}})",
                "army.side" },
            Case { "era/quality",
                R"({"army": {"side": "blue", "groups": [{"entities": "three"}, {"entities": "nine", "quality": 3}]}})",
                "army.groups[1].quality" },
            Case { "era/entities",
                R"({"army": {"side": "blue", "groups": [{"entities": {"name": "three"}}]}})",
                "army.groups[0].entities" },
            Case { "era/or-next",
                R"({"army": {"side": "blue", "groups": [{"entities": "three", "orNext": 1}]}})",
                "army.groups[0].orNext" },
            Case { "era/plan",
                R"({"army": {"side": "blue", "groups": [{"entities": "three",
                     "preplanned": {"turns": [1], "minimumPlanAhead": "2"}}]}})",
                "army.groups[0].preplanned.minimumPlanAhead" },
        }) {
        writeSpec(c.code, c.text);
        testsupport::LogCapture log;
        EXPECT_EQ(list->getSpec(c.code), nullptr) << c.code;
        EXPECT_TRUE(log.contains(std::string("armyspecs/") + c.code + ".json")) << c.code;
        // Searching with the quotes included makes the whole path match, so a longer or shorter
        // path to a neighbouring member would not pass.
        EXPECT_TRUE(log.contains(std::string("'") + c.member + "'")) << c.code;
        EXPECT_TRUE(list->isInvalid(c.code)) << c.code;
    }
    // Nothing else is lost: a good specification beside them still reads.
    writeSpec("era/good", R"({"army": {"side": "blue", "groups": [{"entities": "three"}]}})");
    ASSERT_NE(list->getSpec("era/good"), nullptr);
    // With "maxap" left out the limit is 50. A missing member thus has a default, while one of the
    // wrong type, like the 2.5 above, refuses the specification.
    EXPECT_EQ(list->getSpec("era/good")->getMaxAp(), 50);
}

TEST_F(ArmySpecTest, AFileThatDoesNotParseIsReadAgainNextTime)
{
    // The array and both objects are left open, so this is a syntax error and not a readable
    // document with bad contents.
    writeSpec("era/later", R"({"army": {"side": "blue", "groups": [{"entities": "three"})");
    EXPECT_EQ(list->getSpec("era/later"), nullptr);
    // Neither a file that does not parse nor one that is absent is marked invalid. That mark would
    // make the list refuse the code later, even after the file had been put right.
    EXPECT_FALSE(list->isInvalid("era/later"));
    EXPECT_EQ(list->getSpec("era/missing"), nullptr);
    EXPECT_FALSE(list->isInvalid("era/missing"));

    // The same list is asked again without renew(), so the value 80 can only come from reading the
    // file a second time.
    writeSpec("era/later", R"({"army": {"side": "blue", "maxap": 80, "groups": [{"entities": "three"}]}})");
    const ArmySpec* spec = list->getSpec("era/later");
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->getMaxAp(), 80);
}

TEST_F(ArmySpecTest, TheSampleCatalogue)
{
    armies::ArmySpecList& sampleList = sample.graph.armySpecList;
    // The entry put in beforehand shows that getEras appends to the caller's vector and does not
    // clear it.
    std::vector<std::string> eras { "kept" };
    sampleList.getEras(eras);
    EXPECT_EQ(eras, (std::vector<std::string> { "kept", "ww2", "skirmish" }));
    EXPECT_EQ(sampleList.getEraTitle("ww2"), "Second World War");
    // An era without a title and an era that does not exist both give an empty string, so the
    // title cannot be used to test whether an era exists.
    EXPECT_EQ(sampleList.getEraTitle("skirmish"), "");
    EXPECT_EQ(sampleList.getEraTitle("none"), "");

    // By display name; grey has only a side-only entry.
    std::vector<const staticmodel::SideSpec*> sides;
    sampleList.getSides(sides);
    EXPECT_EQ(sideCodes(sides), (std::vector<std::string> { "blue", "grey", "red" }));
    std::map<std::string, std::vector<const staticmodel::SideSpec*>> byEra;
    sampleList.getSidesByEra(byEra);
    ASSERT_EQ(byEra.size(), 2u);
    EXPECT_EQ(sideCodes(byEra["ww2"]), (std::vector<std::string> { "blue", "grey", "red" }));
    EXPECT_EQ(sideCodes(byEra["skirmish"]), (std::vector<std::string> { "red" }));

    const staticmodel::SideSpec* blue = sample.sides.get("blue");
    const staticmodel::SideSpec* red = sample.sides.get("red");
    const staticmodel::SideSpec* grey = sample.sides.get("grey");
    ASSERT_TRUE(blue && red && grey);
    std::vector<const ArmySpec*> specs;
    // The codes come back in an order that is not alphabetical, and a code may have more than one
    // folder in it, as "ww2/bl/blue-recon" does.
    sampleList.getSpecs(specs, *blue, "ww2");
    EXPECT_EQ(codesOf(specs),
        (std::vector<std::string> { "ww2/blue-infantry", "ww2/bl/blue-recon", "ww2/blue-battlegroup" }));
    // getSpecs appends, so the vector is emptied between questions. The two red calls below rely
    // on this to gather both eras into one list.
    specs.clear();
    sampleList.getSpecs(specs, *red, "ww2");
    sampleList.getSpecs(specs, *red, "skirmish");
    EXPECT_EQ(codesOf(specs), (std::vector<std::string> { "ww2/red-armour", "skirmish/patrol" }));
    specs.clear();
    // Grey is listed as a side of ww2 without a specification and blue has nothing in skirmish;
    // both calls add nothing.
    sampleList.getSpecs(specs, *grey, "ww2");
    sampleList.getSpecs(specs, *blue, "skirmish");
    EXPECT_TRUE(specs.empty());

    // Every indexed specification of the sample is valid.
    std::vector<std::string> codes;
    sampleList.getCodes(codes);
    // Three blue and two red specifications, the same five that the calls above returned.
    EXPECT_EQ(codes.size(), 5u);
    for (const std::string& code : codes)
        EXPECT_NE(sampleList.getSpec(code), nullptr) << code;
}

TEST_F(ArmySpecTest, AModWithoutAnIndexHasAnEmptyCatalogueAndSaysNothing)
{
    testsupport::LogCapture log;
    std::vector<std::string> eras;
    list->getEras(eras);
    std::vector<const staticmodel::SideSpec*> sides;
    list->getSides(sides);
    EXPECT_TRUE(eras.empty());
    EXPECT_TRUE(sides.empty());
    EXPECT_TRUE(log.empty());
    // A specification asked for by code is still found without the index.
    writeSpec("era/direct", R"({"army": {"side": "red", "groups": [{"entities": "nine"}]}})");
    // The path follows from the code alone, so the missing index affects what can be listed but
    // not what can be asked for.
    EXPECT_NE(list->getSpec("era/direct"), nullptr);
}

TEST_F(ArmySpecTest, BrokenIndexesKeepWhatTheyCan)
{
    // Of the five eras, the one without "dir" is skipped and "../x" is refused, which leaves
    // modern, broken and empty in file order. A missing title does not cost an era its place.
    writeData("armyspecs/index.json", R"({"eras": [{"dir": "modern", "title": "Modern"}, {"dir": "broken"},
        {"title": "no folder"}, {"dir": "../x", "title": "outside"}, {"dir": "empty"}]})");
    // Blue-force and red-force are the two good entries. The others are a specification whose file
    // names another side, a side without a name, a name without a side, and a name that climbs out
    // of the folder.
    writeData("armyspecs/modern/index.json", R"({"armyspecs": [{"name": "blue-force", "side": "blue"},
        {"name": "other-side", "side": "blue"}, {"side": "green"}, {"name": "red-force", "side": "red"},
        {"name": "no-side"}, {"name": "../../x", "side": "blue"}]})");
    writeData("armyspecs/empty/index.json", R"({"armyspecs": [{"side": "yellow"}]})");
    copyFixture("era-index-does-not-parse.json", "armyspecs/broken/index.json");
    copyFixture("spec-names-other-side.json", "armyspecs/modern/other-side.json");
    writeSpec("modern/blue-force", R"({"army": {"side": "blue", "groups": [{"entities": "three"}]}})");
    writeSpec("modern/red-force", R"({"army": {"side": "red", "groups": [{"entities": "nine"}]}})");
    // The file is a valid red one, but its index entry gives no side, so the red query below does
    // not return it.
    writeSpec("modern/no-side", R"({"army": {"side": "red", "groups": [{"entities": "nine"}]}})");
    // A specification where the refused code leads.
    writeData("x.json", R"({"army": {"side": "blue", "groups": [{"entities": "three"}]}})");
    // The constructor built its lists before these files existed, so a fresh catalogue is made
    // once they are all in place.
    renew();

    testsupport::LogCapture log;
    std::vector<std::string> eras;
    list->getEras(eras);
    // The era whose index does not parse keeps its place; the refused folder has none.
    EXPECT_EQ(eras, (std::vector<std::string> { "modern", "broken", "empty" }));
    EXPECT_TRUE(log.contains("../x"));
    EXPECT_EQ(list->getEraTitle("modern"), "Modern");

    const staticmodel::SideSpec* blue = sample.sides.get("blue");
    const staticmodel::SideSpec* red = sample.sides.get("red");
    ASSERT_TRUE(blue && red);
    std::vector<const ArmySpec*> specs;
    list->getSpecs(specs, *blue, "modern");
    EXPECT_EQ(codesOf(specs), (std::vector<std::string> { "modern/blue-force" }));
    specs.clear();
    // Listed under blue, written as red: returned for neither.
    list->getSpecs(specs, *red, "modern");
    EXPECT_EQ(codesOf(specs), (std::vector<std::string> { "modern/red-force" }));
    specs.clear();
    list->getSpecs(specs, *blue, "broken");
    EXPECT_TRUE(specs.empty());
    // The code is the era's folder and the entry's name joined by a slash. From armyspecs it leads
    // to data/x.json, which holds a valid blue specification, so its absence from the blue list
    // comes from the refused code and not from a missing file.
    EXPECT_TRUE(list->isInvalid("modern/../../x"));

    std::vector<const staticmodel::SideSpec*> sides;
    list->getSides(sides);
    // Sides named without a specification count here, so green and yellow appear, although
    // yellow's era offers no side in the map below.
    EXPECT_EQ(sideCodes(sides), (std::vector<std::string> { "blue", "green", "red", "yellow" }));
    // The old key shows that getSidesByEra adds to the caller's map and leaves other entries
    // alone.
    std::map<std::string, std::vector<const staticmodel::SideSpec*>> byEra { { "stale", {} } };
    list->getSidesByEra(byEra);
    EXPECT_EQ(sideCodes(byEra["modern"]), (std::vector<std::string> { "blue", "green", "red" }));
    EXPECT_TRUE(byEra["broken"].empty());
    // Sides but no specification: the era offers no side.
    EXPECT_TRUE(byEra["empty"].empty());
    // Uses count because operator[] would insert a missing key and so hide its loss.
    EXPECT_EQ(byEra.count("stale"), 1u);
}

TEST_F(ArmySpecTest, IndexesWithMembersOfTheWrongTypeAreNotUsed)
{
    // A null modernIndex stands for an ordinary index with one entry, "a". The last column is the
    // number of eras that should remain.
    struct Case {
        const char* eraIndex;
        const char* modernIndex;
        const char* member;
        size_t eras;
    };
    for (const Case& c : {
             // One wrong member discards the index it is in, not just its entry: eras[0] is good
             // here, yet no era is left. A fault in an era's own index costs that era its
             // specifications but not its place, hence the 1 in the last two cases.
             Case { R"({"eras": [{"dir": "modern"}, {"dir": 5}]})", nullptr, "eras[1].dir", 0 },
             Case { R"({"eras": [{"dir": "modern", "title": true}]})", nullptr, "eras[0].title", 0 },
             Case { R"({"eras": ["modern"]})", nullptr, "eras[0]", 0 },
             Case { R"({"eras": [{"dir": "modern"}]})", R"({"armyspecs": [{"name": "a", "side": 1}]})",
                 "armyspecs[0].side", 1 },
             Case { R"({"eras": [{"dir": "modern"}]})", R"({"armyspecs": [{"name": ["a"]}]})",
                 "armyspecs[0].name", 1 },
         }) {
        writeData("armyspecs/index.json", c.eraIndex);
        writeData("armyspecs/modern/index.json",
            c.modernIndex ? c.modernIndex : R"({"armyspecs": [{"name": "a"}]})");
        // Each case rewrites the index files, so the catalogue has to be rebuilt or it could
        // answer from the case before.
        renew();
        testsupport::LogCapture log;
        std::vector<std::string> eras;
        list->getEras(eras);
        EXPECT_EQ(eras.size(), c.eras) << c.member;
        std::vector<std::string> codes;
        list->getCodes(codes);
        EXPECT_TRUE(codes.empty()) << c.member;
        EXPECT_TRUE(log.contains(std::string("'") + c.member + "'")) << c.member;
    }
}

TEST_F(ArmySpecTest, CodesLeadingOutOfTheFolderAreRefusedUnread)
{
    const std::string valid = R"({"army": {"side": "blue", "groups": [{"entities": "three"}]}})";
    // Valid specifications wherever the codes would lead.
    writeData("mod.json", valid);
    testsupport::writeFile(folder.path() / "mod.json", valid);
    // Files a and b are what "ww2//a" and "ww2/./b" would open on disk. Those spellings stay
    // inside the folder and are refused all the same, so one file cannot be reached under several
    // codes.
    writeSpec("ww2/a", valid);
    writeSpec("ww2/b", valid);
    for (const char* code :
        { "../mod", "ww2/../../mod", "/etc/x", "ww2//a", "ww2/./b", "ww2/", "", "ww2/a\\b" }) {
        testsupport::LogCapture log;
        EXPECT_EQ(list->getSpec(code), nullptr) << code;
        // Unlike a missing file, a refused code is marked invalid, since no later change on disk
        // could make it acceptable.
        EXPECT_TRUE(list->isInvalid(code)) << code;
        EXPECT_TRUE(log.contains("not a plain relative path")) << code;
    }
    // The plain spellings read.
    EXPECT_NE(list->getSpec("ww2/a"), nullptr);
    EXPECT_NE(list->getSpec("ww2/b"), nullptr);

    // An entity group named by a specification is held to the same rule.
    writeData("blueprints/truck.json", R"({"entities": []})");
    writeSpec("ww2/outside-group",
        R"({"army": {"side": "blue", "groups": [{"entities": "../blueprints/truck"}]}})");
    EXPECT_EQ(list->getSpec("ww2/outside-group"), nullptr);
    // The group list records the refused name as failed, and the specification that needed the
    // group is refused with it.
    EXPECT_TRUE(groups->hasFailed("../blueprints/truck"));
}

TEST_F(ArmySpecTest, SavedArmiesAndTheNextName)
{
    writeSpec(
        "era/army", R"({"army": {"title": "Army", "side": "blue", "groups": [{"entities": "three"}]}})");
    const ArmySpec* spec = list->getSpec("era/army");
    ASSERT_NE(spec, nullptr);
    // With no saved army yet, the numbering starts at 1 after the specification's title.
    EXPECT_EQ(list->nextArmyName(*spec), "Army 1");

    // Only "Army 2" and "Army 10" count towards the next number. The rest have no usable number,
    // another title, a leading dot or another extension.
    for (const char* name : { "Army 2.json", "Army 10.json", "Army x.json", "Other 12.json", ".Army 50.json",
             "Army 40.txt", "Army.json", "Army -3.json" })
        testsupport::writeFile(savedArmies() / name, "{}");
    // A folder whose name looks like a saved army must not count, or the next number would be 31.
    fs::create_directories(savedArmies() / "Army 30.json");
    {
        testsupport::LogCapture log;
        // One more than the highest number, 10, and not the first gap: 1 and 3 to 9 are free and
        // stay unused.
        EXPECT_EQ(list->nextArmyName(*spec), "Army 11");
        EXPECT_TRUE(log.contains("Can't parse choice name: ")) << "Army x";
        EXPECT_TRUE(log.contains("'x'"));
    }
    std::vector<std::string> saved { "kept" };
    list->listSavedArmies(saved);
    // The names are sorted as text, so "Army 10" stands before "Army 2". Names that the numbering
    // skips, such as "Army x" and "Army -3", are still listed, while the hidden file, the .txt
    // file and the folder are not.
    EXPECT_EQ(saved,
        (std::vector<std::string> { "kept", "Army", "Army -3", "Army 10", "Army 2", "Army x", "Other 12" }));

    // Numbers that one more would carry past the int range do not count.
    struct Case {
        const char* file;
        const char* next;
    };
    // The files pile up from case to case. 2147483646 is the highest number that can still be
    // raised by one, and it keeps deciding the answer while the later files are added.
    for (const Case& c : { Case { "Army 2147483646.json", "Army 2147483647" },
             Case { "Army 2147483647.json", "Army 2147483647" },
             Case { "Army 99999999999999999999.json", "Army 2147483647" },
             Case { "Army +20.json", "Army 2147483647" } }) {
        testsupport::writeFile(savedArmies() / c.file, "{}");
        EXPECT_EQ(list->nextArmyName(*spec), c.next) << c.file;
    }
    // With the largest usable number gone, the two that are too large are still on disk and still
    // ignored. "Army +20" now leads, its plus sign being accepted, so the answer is 21 and not 11.
    fs::remove(savedArmies() / "Army 2147483646.json");
    EXPECT_EQ(list->nextArmyName(*spec), "Army 21");
}
