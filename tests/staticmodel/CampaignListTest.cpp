/*
 * Builds campaign lists and scenario pack lists from JSON text and checks which entries survive,
 * what falls back to a default and what is logged. The two tests on a full campaign list share one
 * literal, so a change to it moves the expected counts, indexes and uids in both. Each campaign
 * test first loads the side specifications from a fixture folder, as the list resolves side names
 * through them while it is built. Lookups then go by window, uid or scenario path, and the
 * expected answers are mostly pointers to the list's own objects.
 */
#include "staticmodel/CampaignList.h"
#include "engine/FileUtils.h"
#include "staticmodel/ScenarioPackList.h"
#include "staticmodel/SideSpecList.h"
#include "support/LogCapture.h"
#include "support/ParseJson.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

using namespace staticmodel;

namespace
{

// Six elements, of which 0, 2 and 5 become campaigns. Element 1 is a number, element 3 has an
// empty "dir", and element 4 repeats the window "second". The states "a/state" and "x/state" occur
// in more than one campaign, so a path lookup has to take the folder into account to find the
// right one.
const char* const CAMPAIGNS = R"([
    {"dir": "campaigns/first/", "window": "first", "nextWindow": "n1", "victoryWindow": "v1", "uid": "c1",
     "primaryHumanSide": "green", "primaryAISide": "amber", "tutorial": "yes",
     "scenarios": [{"state": "a/state", "humanside": 0, "preview": "pa", "externalpreview": 4, "scenarioId": "ida"},
                   {"state": "b/state"},
                   {"state": "b/state", "humanside": 1, "optionalForces": ["f1", "f2"]},
                   "not an object"]},
    7,
    {"dir": "campaigns/second/", "window": "second", "nextWindow": "", "victoryWindow": "", "uid": "c2",
     "title": "", "unordered": true, "scenarios": [{"state": "x/state", "humanside": 0}]},
    {"dir": "", "window": "third", "nextWindow": "", "victoryWindow": "", "uid": "c3",
     "scenarios": [{"state": "x/state", "humanside": 0}]},
    {"dir": "campaigns/dup/", "window": "second", "nextWindow": "", "victoryWindow": "", "uid": "c4",
     "scenarios": [{"state": "x/state", "humanside": 0}]},
    {"dir": "campaigns/last/", "window": "last", "nextWindow": 5, "victoryWindow": "", "uid": "c2",
     "title": "Last", "scenarios": [{"state": "a/state", "humanside": 0}, {"state": "x/state", "humanside": 1}]}
])";

} // namespace

TEST(CampaignList, ValidCampaignsInFileOrder)
{
    engine::FileUtils files(testsupport::fixturePath("side-specs").string());
    SideSpecList sides(files);
    rapidjson::Document doc = testsupport::parseJson(CAMPAIGNS);
    // The capture has to exist before the list, because the messages are logged while the
    // constructor runs.
    testsupport::LogCapture log;
    CampaignList list(doc, sides);
    EXPECT_TRUE(log.contains("Invalid campaign at index 3 in campaigns list"));
    EXPECT_TRUE(log.contains("More than one campaign definion for window 'second'"));
    // The lookups below rely on all three being there, so a wrong count ends the test here.
    ASSERT_EQ(list.size(), 3u);

    const Campaign* first = list.getFirstValidCampaign();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getUid(), "c1");
    EXPECT_EQ(first->getTitle(), "Campaign c1");
    // Compared as pointers: the campaign hands out the same object that the side list holds.
    EXPECT_EQ(first->getPrimaryHumanSide(), sides.get("green"));
    EXPECT_EQ(first->getPrimaryAISide(), nullptr); // its file says "Amber"
    // "tutorial" is the string "yes", and only a proper value turns the flag on; the string leaves
    // it false.
    EXPECT_FALSE(first->isTutorial());
    EXPECT_TRUE(first->hasOptionalForces());
    // The entry without "humanside" and the string are skipped but counted.
    ASSERT_EQ(first->getScenarioCount(), 2u);
    const CampaignScenario* a = first->getScenario(0);
    // Wrapped in std::string so that the characters are compared and not two pointers.
    EXPECT_EQ(internedCString(a->preview), std::string("pa"));
    // The number 4 given for "externalpreview" is read as no text, and the scenario is kept all
    // the same.
    EXPECT_EQ(a->externalPreview, "");
    EXPECT_EQ(a->scenarioId, "ida");
    // The stored index is the place in the JSON array, not among the kept scenarios. Entry 1 was
    // skipped for its missing "humanside", so the second kept scenario carries index 2.
    EXPECT_EQ(first->getScenario(1)->index, 2u);
    EXPECT_EQ(first->getScenario(1)->humanSide, 1);
    EXPECT_EQ(first->getScenario(1)->optionalForces.size(), 2u);
    EXPECT_TRUE(first->getScenario(1)->preview.isNull());
    EXPECT_EQ(first->getScenario(2), nullptr);
    // The path is put together as "data/" + "campaigns/first/" + "b/state" + ".json". A position
    // past the last kept scenario gives an empty string.
    EXPECT_EQ(first->getScenarioPathAt(1), "data/campaigns/first/b/state.json");
    EXPECT_EQ(first->getScenarioPathAt(2), "");

    const Campaign* second = list.findByWindow("second");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getUid(), "c2");
    // An empty title counts like a missing one: it is replaced by "Campaign " and the uid.
    EXPECT_EQ(second->getTitle(), "Campaign c2");
    EXPECT_TRUE(second->isUnordered());
    EXPECT_EQ(list.findByWindow("third"), nullptr);
    // The number 5 given for "nextWindow" becomes an empty string and does not cost the campaign
    // its place in the list.
    EXPECT_EQ(list.findByWindow("last")->getNextWindow(), "");

    std::vector<const Campaign*> all;
    list.appendAll(all);
    ASSERT_EQ(all.size(), 3u);
    // The next campaign follows the order of the file. The last one and a null pointer both have
    // no successor.
    EXPECT_EQ(list.getNext(all[0]), all[1]);
    EXPECT_EQ(list.getNext(all[2]), nullptr);
    EXPECT_EQ(list.getNext(nullptr), nullptr);
}

TEST(CampaignList, LookupsByPathAndUid)
{
    engine::FileUtils files(testsupport::fixturePath("side-specs").string());
    SideSpecList sides(files);
    rapidjson::Document doc = testsupport::parseJson(CAMPAIGNS);
    CampaignList list(doc, sides);
    const Campaign* first = list.findByWindow("first");
    const Campaign* last = list.findByWindow("last");

    // Two campaigns share the uid c2: the first in file order answers.
    EXPECT_EQ(list.findByUid("c2"), list.findByWindow("second"));
    // The uid c4 belongs to the entry dropped for its repeated window, so it can't be found by uid
    // either.
    EXPECT_EQ(list.findByUid("c4"), nullptr);

    // A value no lookup here would return, so that the checks show whether the index was written.
    size_t index = 99;
    EXPECT_EQ(list.findCampaignOfScenario("data/campaigns/first/b/state.json", index), first);
    // This index counts the kept scenarios, unlike the index stored in the scenario: b/state is 1
    // here but 2 there. It can be passed to getScenario and getScenarioPathAt.
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(list.findCampaignOfScenario("data/campaigns/last/x/state.json", index), last);
    EXPECT_EQ(index, 1u);
    index = 99;
    EXPECT_EQ(list.findCampaignOfScenario("campaigns/first/b/state.json", index), nullptr);
    // A lookup that finds nothing leaves the caller's index as it was.
    EXPECT_EQ(index, 99u);
    EXPECT_EQ(list.findCampaignOfScenarioForSide("data/campaigns/first/a/state.json", 0, index), first);
    // The path matches but the scenario's human side is 0, so asking for side 1 finds nothing.
    EXPECT_EQ(list.findCampaignOfScenarioForSide("data/campaigns/first/a/state.json", 1, index), nullptr);

    // A campaign is asked without "data/"; a pack with it.
    EXPECT_EQ(first->findScenarioByPath("campaigns/first/a/state.json"), first->getScenario(0));
    EXPECT_EQ(first->findScenarioByPath("data/campaigns/first/a/state.json"), nullptr);
}

// An object at the root gives an empty list and one message, not an exception.
TEST(CampaignList, NotAnArray)
{
    engine::FileUtils files(testsupport::fixturePath("side-specs").string());
    SideSpecList sides(files);
    rapidjson::Document doc = testsupport::parseJson(R"({"dir": "x/"})");
    testsupport::LogCapture log;
    CampaignList list(doc, sides);
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(list.getFirstValidCampaign(), nullptr);
    EXPECT_TRUE(log.contains("CampaignList is not an array."));
}

TEST(Campaign, NormaliseId)
{
    struct Case {
        const char* id;
        const char* normalised;
    };
    // Each prefix goes at most once and in a fixed order: one leading slash, then "scenarios/",
    // then "campaign-". So "//east" keeps its second slash, and "campaign-scenarios/x" keeps
    // "scenarios/", which shows up only after its turn has passed.
    for (const Case& c : { Case { "/scenarios/campaign-east/", "east" }, Case { "east", "east" },
             Case { "//east", "/east" }, Case { "campaign-scenarios/x", "scenarios/x" }, Case { "", "" } })
        EXPECT_EQ(Campaign::normaliseId(c.id), c.normalised) << c.id;
}

TEST(ScenarioPackList, PacksTitlesAndLookups)
{
    // The pack at index 2 has no scenarios and is rejected, so p10 moves from index 3 in the file
    // to position 2 in the list.
    rapidjson::Document doc = testsupport::parseJson(R"([
        {"dir": "packs/one/", "uid": "p7", "so": 1, "scenarios": [{"state": "s1", "humanside": 0},
                                                                   {"state": "s2", "humanside": 1, "preview": "p"}]},
        {"dir": "packs/two/", "uid": "p8", "title": "Two", "so": 2, "scenarios": [{"state": "s1", "humanside": 0}]},
        {"dir": "packs/empty/", "uid": "p9", "scenarios": []},
        {"dir": "packs/three/", "uid": "p10", "title": "", "scenarios": [{"state": "s1", "humanside": 0}]}
    ])");
    testsupport::LogCapture log;
    ScenarioPackList list(doc);
    EXPECT_TRUE(log.contains("Invalid pack at index 2 in packs list"));
    ASSERT_EQ(list.getCount(), 3u);
    const ScenarioPack* one = list.getPack(0);
    EXPECT_EQ(one->getTitle(), "Pack p7");
    // Only the value 1 sets this flag: the pack with "so": 2 below reads as false.
    EXPECT_TRUE(one->getSo());
    EXPECT_EQ(list.getPack(1)->getTitle(), "Two");
    EXPECT_FALSE(list.getPack(1)->getSo());
    EXPECT_EQ(list.getPack(2)->getTitle(), "Pack p10");
    EXPECT_EQ(list.getPack(3), nullptr);

    EXPECT_EQ(one->getScenarioPathAt(1), "data/packs/one/s2.json");
    EXPECT_EQ(one->getScenarioPathAt(2), "");
    EXPECT_EQ(one->findScenarioByPath("data/packs/one/s2.json"), one->getScenario(1));
    EXPECT_EQ(one->findScenarioByPath("packs/one/s2.json"), nullptr);
    // Both of the first two packs have a state s1, so the folder in the path decides which pack
    // answers.
    EXPECT_EQ(list.findPackOfScenario("data/packs/two/s1.json"), list.getPack(1));
    EXPECT_EQ(list.findPackOfScenario("data/packs/empty/s1.json"), nullptr);
    EXPECT_EQ(list.indexOf(list.getPack(2)), 2);
    EXPECT_EQ(list.indexOf(nullptr), -1);

    EXPECT_EQ(ScenarioPackList().getCount(), 0u);
    rapidjson::Document notArray = testsupport::parseJson("{}");
    testsupport::LogCapture notArrayLog;
    EXPECT_EQ(ScenarioPackList(notArray).getCount(), 0u);
    EXPECT_TRUE(notArrayLog.contains("ScenarioPackList is not an array."));
}
