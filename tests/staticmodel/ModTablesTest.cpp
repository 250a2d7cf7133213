// Every table of "data/mod.json" built from the sample mod, and every structural
// error of their input refused with an "Invalid data" reason that names the key.
#include "engine/FileUtils.h"
#include "gamerules/tables/AncientCloseModifiers.h"
#include "gamerules/tables/LeadershipModifiers.h"
#include "gamerules/tables/NapoleonicCloseModifiers.h"
#include "gamerules/tables/NapoleonicMoraleModifiers.h"
#include "gamerules/tables/NapoleonicRangedModifiers.h"
#include "gamerules/tables/TankModifiers.h"
#include "staticmodel/AchievementDefinitions.h"
#include "staticmodel/AncientTroopList.h"
#include "staticmodel/BuffVisuals.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/HexHighlightColours.h"
#include "staticmodel/HexSideTerrainList.h"
#include "staticmodel/HexTerrainList.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/LossesMeterArc.h"
#include "staticmodel/NapoleonicTroopList.h"
#include "staticmodel/ScenarioPackList.h"
#include "staticmodel/SecondaryHexTerrainList.h"
#include "staticmodel/SideSpecList.h"
#include "staticmodel/StatDisplayTypes.h"
#include "staticmodel/StatsLayout.h"
#include "staticmodel/WindowLayouts.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "t2d/engineutils/SearchPathFiles.h"
#include "t2d/utils/EnumNames.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/ModDataError.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

using namespace staticmodel;

namespace
{

const rapidjson::Value* member(const rapidjson::Value& document, const char* key)
{
    // Yields null when the document has no such key, which the callers below rely on.
    return findMember(document, key);
}

// Builds the table that reads key from the document, as the mod loader does.
void buildTable(const std::string& key, const rapidjson::Value& document, SideSpecList& sides)
{
    // Static, because present below may refer to it for the rest of the call. It stands in for an
    // absent key with those tables that take a reference; the tables that take a pointer are given
    // null instead and decide for themselves.
    static const rapidjson::Value emptyObject(rapidjson::kObjectType);
    const rapidjson::Value* value = member(document, key.c_str());
    const rapidjson::Value& present = value ? *value : emptyObject;
    // Secondary and side terrains look up their interpenetration types by name, so they need that
    // list too. The cases for them leave the key out, and an empty list is enough to get as far as
    // the error under test.
    const rapidjson::Value* types = member(document, "interpenetrationtypes");
    // Each branch builds a temporary and drops it at once, as only the constructor's checks
    // matter. The braces are needed: with round brackets, a statement such as
    // HexTerrainList(present); would declare a new variable called present and read nothing. An
    // unknown key ends in FAIL, which requires a function returning void, so a misspelt key cannot
    // pass as a table that was read.
    if (key == "hexterrains")
        HexTerrainList { present };
    else if (key == "interpenetrationtypes")
        InterpenetrationTypeList { present };
    else if (key == "secondaryhexterrains")
        SecondaryHexTerrainList { present, InterpenetrationTypeList(types ? *types : emptyObject) };
    else if (key == "hexsideterrains")
        HexSideTerrainList { present, InterpenetrationTypeList(types ? *types : emptyObject) };
    else if (key == "tankmodifiers")
        gamerules::TankModifiers { value };
    else if (key == "napoleonicrangedmodifiers")
        gamerules::NapoleonicRangedModifiers { value };
    else if (key == "napoleonicclosemodifiers")
        gamerules::NapoleonicCloseModifiers { value };
    else if (key == "ancientclosemodifiers")
        gamerules::AncientCloseModifiers { value };
    else if (key == "leadershipmodifiers")
        gamerules::LeadershipModifiers { value };
    else if (key == "napoleonicmoralemodifiers")
        gamerules::NapoleonicMoraleModifiers { value };
    else if (key == "napoleonictroops")
        NapoleonicTroopList { value };
    else if (key == "ancienttroops")
        AncientTroopList { value };
    else if (key == "buffs")
        BuffVisuals { value };
    else if (key == "colours")
        HexHighlightColours { document };
    else if (key == "windowlayouts")
        WindowLayouts { document };
    else if (key == "statslayout")
        StatsLayout { document, 1.0f };
    else if (key == "weaponStatTypes" || key == "unitStatTypes")
        StatDisplayTypes { member(document, "weaponStatTypes"), member(document, "unitStatTypes") };
    else if (key == "campaigns")
        CampaignList { present, sides };
    else if (key == "scenariopacks")
        ScenarioPackList { present };
    else if (key == "achievements")
        AchievementDefinitions { present };
    else if (key == "lossesMeters")
        LossesMeterArc::readList(value);
    else
        FAIL() << "no table reads " << key;
}

} // namespace

TEST(ModTables, StructuralErrorsNameTheKey)
{
    struct Case {
        // Selects the branch of buildTable. The two stat type keys share one branch because a
        // single class reads both lists; a case gives just one of them, so the other arrives as
        // null and must not be reported.
        std::string key;
        std::string json;
        // The start of the expected message after the file name. It is a path to the faulty place,
        // with array positions in brackets and object members after dots, as in
        // campaigns[0].scenarios[0], and then the complaint. Left empty, it means that the
        // document must be accepted.
        std::string reason;
    };
    // Members shared by the campaign records, without the enclosing braces, so that each case can
    // add its own members after them.
    const char* const scenario = R"("dir": "c/", "window": "w", "nextWindow": "n", "victoryWindow": "v")";
    // The object stays open here: a case appends the remaining members and the closing brace.
    const std::string campaign = std::string("{") + scenario;
    // This one goes further and stops inside the first scenario. A case either closes it first, as
    // in "}], "title": 1}", to put its error into the campaign, or goes on with ", "preview":
    // 3}]}" to put it into the scenario.
    const std::string c = campaign + R"(, "uid": "u", "scenarios": [{"state": "s", "humanside": 0)";
    // The counterpart for scenario packs, also cut off inside the first scenario. Its campaign
    // window names are left out, as a pack is read without them.
    const std::string pack = R"({"dir": "p/", "uid": "u", "scenarios": [{"state": "s", "humanside": 0)";
    // The 13 modifiers are valid so that reading gets past them to the retreats. The trailing
    // comma lets a case continue with that member.
    const std::string ancient
        = R"({"description": "d", "abbr": "a", "modifiers": [0,0,0,0,0,0,0,0,0,0,0,0,0],)";
    // Pairs of one campaign record and its expected reason, kept apart from the main list because
    // the enclosing array is the same for all of them. The first record has no scenarios and is
    // still valid; it shows that the later records fail for the one member they change.
    const std::vector<std::pair<std::string, std::string>> campaignCases = {
        { campaign + R"(, "uid": "u", "scenarios": []})", "" },
        { std::string(
              R"({"window": "w", "nextWindow": "n", "victoryWindow": "v", "uid": "u", "scenarios": []})"),
            "campaigns[0]: 'dir' is missing" },
        { campaign + R"(, "scenarios": []})", "campaigns[0]: 'uid' is missing" },
        { campaign + R"(, "uid": 7, "scenarios": []})", "campaigns[0]: 'uid' must be a string" },
        { campaign + R"(, "uid": "u"})", "campaigns[0]: 'scenarios' is missing" },
        { c + R"(}], "unordered": 1})", "campaigns[0]: 'unordered' must be a boolean" },
        { c + R"(}], "title": 1})", "campaigns[0]: 'title' must be a string" },
        { c + R"(}], "desc": false})", "campaigns[0]: 'desc' must be a string" },
        { c + R"(}], "primaryHumanSide": 0})", "campaigns[0]: 'primaryHumanSide' must be a string" },
        { c + R"(}], "coreForceName": []})", "campaigns[0]: 'coreForceName' must be a string" },
        { c + R"(, "preview": 3}]})", "campaigns[0].scenarios[0]: 'preview' must be a string" },
        { c + R"(, "optionalForces": ["a", 2]}]})",
            "campaigns[0].scenarios[0].optionalForces: elements must be" },
        { campaign + R"(, "uid": "u", "scenarios": [{"state": 1, "humanside": 0}]})",
            "campaigns[0].scenarios[0]: 'state' must be a string" },
        { campaign + R"(, "uid": "u", "scenarios": [{"state": "s", "humanside": -1}]})",
            "campaigns[0].scenarios[0]: 'humanside' must be a non-negative integer" },
    };
    // Some documents break more than one rule, and the expected reason then fixes which check
    // comes first. An Ancient troop with empty modifiers and no retreats is refused for the
    // missing member; with both present and both too short, the modifiers are named. Null is a
    // legal value for 'ends-movement' although leaving the member out is an error. Cases with a
    // good first record and a bad second one, such as hexterrains[1], check that the index of the
    // bad record is reported.
    std::vector<Case> cases = {
        { "hexterrains", R"({"hexterrains": {}})", "hexterrains: must be an array" },
        { "hexterrains", R"({"hexterrains": [{"tilename": "a"}, 5]})", "hexterrains[1]: must be an object" },
        { "hexterrains", R"({"hexterrains": [{}]})", "hexterrains[0]: 'tilename' is missing" },
        { "hexterrains", R"({"hexterrains": [{"tilename": 1}]})",
            "hexterrains[0]: 'tilename' must be a string" },
        { "hexterrains", R"({"hexterrains": [{"tilename": "a", "blocksLineOfSight": 1}]})",
            "hexterrains[0]: 'blocksLineOfSight' must be a boolean" },
        { "hexterrains", R"({"hexterrains": [{"tilename": "a"}, {"tilename": "b"}, {"tilename": "c"},
            {"tilename": "d"}]})",
            "hexterrains: needs 5 records, one per terrain type, but has 4" },
        { "interpenetrationtypes", R"({"interpenetrationtypes": []})",
            "interpenetrationtypes: Overall interpenetration type is not an object" },
        { "interpenetrationtypes", R"({"interpenetrationtypes": {"a": 1}})",
            "interpenetrationtypes.a: Interpenetration type is not an object" },
        { "interpenetrationtypes", R"({"interpenetrationtypes": {"a": {"movingNoStop": []}}})",
            "interpenetrationtypes.a: Interpenetration type 'moving' is not an array" },
        { "interpenetrationtypes", R"({"interpenetrationtypes": {"a": {"moving": [], "movingNoStop": {}}}})",
            "interpenetrationtypes.a: Interpenetration type 'movingNoStop' is not an array" },
        { "interpenetrationtypes", R"({"interpenetrationtypes": {"a": {"moving": [1], "movingNoStop": []}}})",
            "interpenetrationtypes.a.moving: type names must be strings" },
        { "interpenetrationtypes",
            R"({"interpenetrationtypes": {"a": {"moving": [], "movingNoStop": [], "movingCannotStop": [null]}}})",
            "interpenetrationtypes.a.movingCannotStop: type names must be strings" },
        { "interpenetrationtypes",
            R"({"interpenetrationtypes": {"a": {"moving": [], "movingNoStop": [], "moveCosts": {"a": "x"}}}})",
            "interpenetrationtypes.a.moveCosts: 'a' must be a number" },
        { "interpenetrationtypes",
            R"({"interpenetrationtypes": {"a": {"moving": [], "movingNoStop": [], "morphIcon": 1}}})",
            "interpenetrationtypes.a: 'morphIcon' must be a string" },
        { "interpenetrationtypes",
            R"({"interpenetrationtypes": {"a": {"moving": [], "movingNoStop": [], "description": {}}}})",
            "interpenetrationtypes.a: 'description' must be a string" },
        { "secondaryhexterrains", R"({"secondaryhexterrains": []})",
            "secondaryhexterrains: must be an object" },
        { "secondaryhexterrains", R"({"secondaryhexterrains": {"Marsh": 1}})",
            "secondaryhexterrains.Marsh: must be an object" },
        { "secondaryhexterrains", R"({"secondaryhexterrains": {"Marsh": {}}})",
            "secondaryhexterrains.Marsh: 'ends-movement' is missing" },
        { "secondaryhexterrains", R"({"secondaryhexterrains": {"Marsh": {"ends-movement": 1}}})",
            "secondaryhexterrains.Marsh: 'ends-movement' must be a string" },
        { "secondaryhexterrains",
            R"({"secondaryhexterrains": {"Rocks": {"ends-movement": null, "soft-cover": 1}}})",
            "secondaryhexterrains.Rocks: 'soft-cover' must be a string" },
        { "secondaryhexterrains",
            R"({"secondaryhexterrains": {"Rocks": {"ends-movement": null, "tiles": 1}}})",
            "secondaryhexterrains.Rocks: 'tiles' must be a string" },
        { "secondaryhexterrains",
            R"({"secondaryhexterrains": {"Rocks": {"ends-movement": null, "disordering": "yes"}}})",
            "secondaryhexterrains.Rocks: 'disordering' must be a boolean" },
        { "secondaryhexterrains",
            R"({"secondaryhexterrains": {"Rocks": {"ends-movement": null, "interpenetrationtype": 2}}})",
            "secondaryhexterrains.Rocks: 'interpenetrationtype' must be a string" },
        { "secondaryhexterrains",
            R"({"secondaryhexterrains": {"Rocks": {"ends-movement": null, "num-trees": [1.5]}}})",
            "secondaryhexterrains.Rocks.num-trees: elements must be integers" },
        { "hexsideterrains", R"({"hexsideterrains": 3})", "hexsideterrains: must be an object" },
        { "hexsideterrains", R"({"hexsideterrains": {"Road": []}})",
            "hexsideterrains.Road: must be an object" },
        { "hexsideterrains", R"({"hexsideterrains": {"Road": {}}})",
            "hexsideterrains.Road: 'drawmode' is missing" },
        { "hexsideterrains", R"({"hexsideterrains": {"Road": {"drawmode": 1}}})",
            "hexsideterrains.Road: 'drawmode' must be a string" },
        { "hexsideterrains", R"({"hexsideterrains": {"Road": {"drawmode": "None", "displayname": 1}}})",
            "hexsideterrains.Road: 'displayname' must be a string" },
        { "hexsideterrains", R"({"hexsideterrains": {"Road": {"drawmode": "None", "lowlayer": 1}}})",
            "hexsideterrains.Road: 'lowlayer' must be a boolean" },
        { "hexsideterrains", R"({"hexsideterrains": {"Road": {"drawmode": "None", "hexterraineffect": 1}}})",
            "hexsideterrains.Road: 'hexterraineffect' must be a string" },
        { "hexsideterrains",
            R"({"hexsideterrains": {"Road": {"drawmode": "None", "hexterrain-hard-cover": 1}}})",
            "hexsideterrains.Road: 'hexterrain-hard-cover' must be a string" },
        { "hexsideterrains",
            R"({"hexsideterrains": {"Road": {"drawmode": "None", "interpenetrationtype": 1}}})",
            "hexsideterrains.Road: 'interpenetrationtype' must be a string" },
        { "tankmodifiers", R"({"tankmodifiers": {"PartialCover": 1}})",
            "tankmodifiers: 'FullCover' is missing" },
        { "tankmodifiers",
            R"({"tankmodifiers": {"PartialCover": 1, "FullCover": 1, "Levy": {"description": "x"},
            "Raw": 1, "Veteran": 1, "Elite": 1, "CoverFromHills": 1}})",
            "tankmodifiers.Levy: 'amount' is missing" },
        { "leadershipmodifiers", R"({"leadershipmodifiers": {}})",
            "leadershipmodifiers: 'WithFriendlyGeneral' is missing" },
        { "napoleonicrangedmodifiers", R"({"napoleonicrangedmodifiers": {"Raw": {"amount": 1}}})",
            "napoleonicrangedmodifiers.Raw: 'description' is missing" },
        { "napoleonicrangedmodifiers", R"({"napoleonicrangedmodifiers": {"attacksbyhp": [1, "x"]}})",
            "napoleonicrangedmodifiers.attacksbyhp: elements must be numbers" },
        { "napoleonicclosemodifiers", R"({"napoleonicclosemodifiers": {"InWoods": {"description": "x"}}})",
            "napoleonicclosemodifiers.InWoods: 'amount' is missing" },
        { "ancientclosemodifiers",
            R"({"ancientclosemodifiers": {"Shock1": {"amount": 1, "description": "x"}}})",
            "ancientclosemodifiers.Shock1: 'icon' is missing" },
        { "napoleonicmoralemodifiers", R"({"napoleonicmoralemodifiers": {"Uphill": {"amount": 1}}})",
            "napoleonicmoralemodifiers.Uphill: 'description' is missing" },
        { "napoleonictroops", R"({"napoleonictroops": {}})", "napoleonictroops: 'Infantry' is missing" },
        { "ancienttroops", R"({"ancienttroops": {"None": {}}})",
            "ancienttroops.None: 'description' is missing" },
        { "ancienttroops",
            R"({"ancienttroops": {"None": {"description": "d", "abbr": "a", "modifiers": []}}})",
            "ancienttroops.None: 'retreats' is missing" },
        { "ancienttroops", (R"({"ancienttroops": {"None": )" + ancient + R"("retreats": [0]}}})"),
            "ancienttroops.None: 'retreats' needs 13 elements" },
        { "ancienttroops",
            (R"({"ancienttroops": {"None": )" + ancient + R"("retreats": [0,0,0,0,0,0,0,0,0,0,0,0,0.5]}}})"),
            "ancienttroops.None: 'retreats' elements must be integers" },
        { "ancienttroops",
            R"({"ancienttroops": {"None": {"description": "d", "abbr": "a", "modifiers": [1], "retreats": []}}})",
            "ancienttroops.None: 'modifiers' needs 13 elements" },
        { "napoleonictroops",
            R"({"napoleonictroops": {"Infantry": {"description": "d", "abbr": "a", "modifiers": [0,0,0,0,0,0,0,0,[]]}}})",
            "napoleonictroops.Infantry: 'modifiers' elements must be numbers or \"n\"" },
        { "buffs", R"({"buffs": {"Alert": {}}})", "buffs.Alert: 'visual' is missing" },
        { "colours", R"({"colours": []})", "colours: must be an object" },
        { "windowlayouts", R"({"windowlayouts": 0.5})", "windowlayouts: must be an object" },
        { "statslayout", R"({"statslayout": []})", "statslayout: must be an object" },
        { "statslayout", R"({"statslayout": {"fixedbuffpositions": [1, 2]}})",
            "statslayout.fixedbuffpositions: must be an object" },
        { "weaponStatTypes", R"({"weaponStatTypes": [{"type": "Range"}]})",
            "weaponStatTypes[0]: 'displayType' is missing" },
        { "unitStatTypes",
            R"({"unitStatTypes": [{"type": "Range", "displayType": "Bar"}, {"type": "Ammo"}]})",
            "unitStatTypes[1]: 'displayType' is missing" },
        { "unitStatTypes", R"({"unitStatTypes": [{"type": 1, "displayType": "Bar"}]})",
            "unitStatTypes[0]: 'type' must be a string" },
        { "unitStatTypes", R"({"unitStatTypes": [{"type": "Range", "displayType": 2}]})",
            "unitStatTypes[0]: 'displayType' must be a string" },
        { "scenariopacks", R"({"scenariopacks": [{"uid": "u", "scenarios": []}]})",
            "scenariopacks[0]: 'dir' is missing" },
        { "scenariopacks", R"({"scenariopacks": [{"dir": "p/", "uid": "u"}]})",
            "scenariopacks[0]: 'scenarios' is missing" },
        { "scenariopacks", R"({"scenariopacks": [{"dir": "p/", "scenarios": []}]})",
            "scenariopacks[0]: 'uid' is missing" },
        { "scenariopacks", (R"({"scenariopacks": [)" + pack + R"(}], "title": 5}]})"),
            "scenariopacks[0]: 'title' must be a string" },
        { "scenariopacks", (R"({"scenariopacks": [)" + pack + R"(}], "so": -1}]})"),
            "scenariopacks[0]: 'so' must be a non-negative integer" },
        { "scenariopacks", (R"({"scenariopacks": [)" + pack + R"(, "preview": 1}]}]})"),
            "scenariopacks[0].scenarios[0]: 'preview' must be a string" },
        { "achievements", R"({"achievements": []})", "achievements: must be an object" },
        { "lossesMeters", R"({"lossesMeters": [{}, 1]})", "lossesMeters[1]: must be an object" },
    };
    // Puts each record alone into a "campaigns" array, which is why the reasons above speak of
    // campaigns[0].
    for (const auto& [json, reason] : campaignCases)
        cases.push_back({ "campaigns", R"({"campaigns": [)" + json + "]}", reason });

    // The side specs come from a fixture folder, not from the sample mod. Only the campaign table
    // uses them, so one list made before the loop serves all the cases, and whatever loading it
    // logs stays out of their captures.
    engine::FileUtils files(testsupport::fixturePath("side-specs").string());
    SideSpecList sides(files);
    // Within the loop, c is the current case and hides the JSON fragment of the same name above.
    for (const Case& c : cases) {
        rapidjson::Document doc;
        doc.Parse(c.json.c_str());
        // Guards the test's own text: a slip in the pasted fragments must show up as a parse error
        // here, not as a puzzling refusal by a table.
        ASSERT_FALSE(doc.HasParseError()) << c.json;
        // A capture for each case, so that the message of an earlier one cannot satisfy the check
        // below.
        testsupport::LogCapture log;
        // Runs the reader the way the mod loader does: a structural error raised inside the lambda
        // ends up as a logged reason and a false result, so the loop goes on to the next case.
        bool read = tryReadModData("data/mod.json", [&] { buildTable(c.key, doc, sides); });
        // A case without a reason has to be read without error, and there is no message to look
        // for.
        if (c.reason.empty()) {
            EXPECT_TRUE(read) << c.json;
            continue;
        }
        EXPECT_FALSE(read) << c.json;
        // The text is searched for within the log, so a reason may be cut short, like the one for
        // optionalForces that ends at "elements must be". The prefix with the file name is matched
        // as well, so changing either part of the message breaks these cases.
        EXPECT_TRUE(log.contains(std::string("Invalid data 'data/mod.json': ") + c.reason))
            << c.json << "\nlogged: " << (log.lines().empty() ? "" : log.lines().back());
    }
}

TEST(ModTables, SampleModBuildsEveryTable)
{
    // Rooted at the source folder, so this test reads the real sample mod and its sides, where the
    // test above uses fixtures and inline JSON. Edits to data/mod.json can therefore require new
    // values below.
    engine::FileUtils files(testsupport::sourceDir().string());
    rapidjson::Document doc;
    // Everything after this reads from doc, so there is no point in going on without it.
    ASSERT_TRUE(t2d::utils::loadJsonFile(files, doc, "data/mod.json", "Mod"));
    // Campaigns give out pointers to these specs, as the check of getPrimaryAISide shows, so the
    // list is declared first and is destroyed after them.
    SideSpecList sides(files);
    // The count includes every side of the sample mod, so adding a side means raising it.
    ASSERT_EQ(sides.size(), 7u);
    EXPECT_EQ(sides.get("blue")->getDisplayName(), "Blue Army");
    // Both lookups must lead to the same object, not merely to equal ones.
    EXPECT_EQ(sides.findByDisplayName("Red Army"), sides.get("red"));

    // Starts after the document and the sides are loaded: the claim that nothing is logged covers
    // the tables alone.
    testsupport::LogCapture log;
    // Has to come before the two terrain lists. Their records point into it, as the check for
    // "woods" shows by comparing addresses, so it also has to live longer than they do.
    InterpenetrationTypeList types(doc["interpenetrationtypes"]);
    // Indexing the document directly presumes that the key exists, since RapidJSON asserts on a
    // missing member. The tables built through member() accept a null pointer and leave that
    // decision to the table.
    HexTerrainList terrains(doc["hexterrains"]);
    SecondaryHexTerrainList secondary(doc["secondaryhexterrains"], types);
    HexSideTerrainList sideTerrains(doc["hexsideterrains"], types);
    gamerules::TankModifiers tank(member(doc, "tankmodifiers"));
    gamerules::NapoleonicRangedModifiers ranged(member(doc, "napoleonicrangedmodifiers"));
    gamerules::NapoleonicCloseModifiers close(member(doc, "napoleonicclosemodifiers"));
    gamerules::AncientCloseModifiers ancientClose(member(doc, "ancientclosemodifiers"));
    gamerules::LeadershipModifiers leadership(member(doc, "leadershipmodifiers"));
    gamerules::NapoleonicMoraleModifiers morale(member(doc, "napoleonicmoralemodifiers"));
    NapoleonicTroopList napoleonicTroops(member(doc, "napoleonictroops"));
    AncientTroopList ancientTroops(member(doc, "ancienttroops"));
    BuffVisuals buffs(member(doc, "buffs"));
    CampaignList campaigns(doc["campaigns"], sides);
    ScenarioPackList packs(doc["scenariopacks"]);
    AchievementDefinitions achievements(doc["achievements"]);
    StatDisplayTypes statTypes(member(doc, "weaponStatTypes"), member(doc, "unitStatTypes"));
    // Not a table class of its own: a static function reads the array and returns one arc for each
    // record, in file order.
    std::vector<LossesMeterArc> meters = LossesMeterArc::readList(member(doc, "lossesMeters"));
    // The second argument is 2 here and 1 in buildTable, so the font size expected below holds for
    // this value only.
    StatsLayout stats(doc, 2.0f);
    WindowLayouts layouts(doc);
    HexHighlightColours colours(doc);
    // The sample mod is clean: nothing to warn about.
    EXPECT_TRUE(log.empty()) << log.lines().front();

    // Relations are looked up by index, not by name, which is why the type is fetched twice: here
    // it is asked how it relates to its own kind.
    EXPECT_EQ(types.get("vehicle")->getRelation(types.get("vehicle")->getIndex()),
        InterpenetrationRelation::MovingCannotStop);
    EXPECT_TRUE(terrains.get(3)->blocksLineOfSight());
    // Compares pointers: the name in the terrain record has been resolved to the entry in types
    // when the table was built.
    EXPECT_EQ(secondary.get(1)->getInterpenetrationType(), types.get("woods"));
    // The enum value is the position in the list, and the display name is free text from the mod,
    // so a Hedge may well be shown as "Bocage". Code must identify terrain by its type and not by
    // this name.
    EXPECT_EQ(sideTerrains.get(static_cast<int32_t>(HexSideTerrainType::Hedge))->getDisplayName(), "Bocage");
    // One half is exact in binary, so plain equality is sound here.
    EXPECT_EQ(tank.get(static_cast<int32_t>(gamerules::TankModifierType::Elite)).amount, 0.5f);
    EXPECT_EQ(close.get(0).getDescription(), "Uphill");
    EXPECT_EQ(napoleonicTroops.getTroop(0)->getDescription(), "Infantry");
    EXPECT_EQ(buffs.get(BuffType::Suppressed)->visualType, BuffVisualType::Animated);
    EXPECT_EQ(campaigns.size(), 2u);
    // Reads through the campaign found by its uid to the side spec it refers to, and again expects
    // the very object from sides.
    EXPECT_EQ(campaigns.findByUid("breakout")->getPrimaryAISide(), sides.get("red"));
    EXPECT_EQ(packs.getCount(), 2u);
    // The name is made for the number asked about, here 25, which appears at its end. Calling at()
    // throws if the list turns out to be empty, where plain indexing would be undefined behaviour.
    EXPECT_EQ(
        achievements.getUnitsDestroyedAchievements().at(0).getAchievementName(25), "TANKS_DESTROYED_25");
    EXPECT_EQ(statTypes.getUnitStatTypes().at(2).positionStat, StatType::ArmourRear);
    // An assertion that stops the test, because meters[1] on the next line is not bounds-checked.
    ASSERT_EQ(meters.size(), 2u);
    EXPECT_EQ(meters[1].getStartAngle(), 340.0f);
    EXPECT_EQ(stats.getDesignationFontSize(), 24);
    EXPECT_EQ(stats.getDesignationFont(), "fonts/DejaVuSans.ttf");
    // 0.9 has no exact float form, so this equality holds only while the layout keeps the value as
    // read, without further arithmetic on it.
    EXPECT_EQ(layouts.getEditArmyGroupEndVSpacing(), 0.9f);
    // The enumerator is cast to an index, so the order of HexHighlightColour decides which colour
    // is returned.
    EXPECT_EQ(colours.getColour(static_cast<int32_t>(HexHighlightColour::HexHighlightAttack)),
        engine::Color3B(230, 40, 40));
}

TEST(EnumNames, ExactLookupAndNamesOfValues)
{
    // Three names for the values 0 to 2; the position in the array is the enum value.
    const std::array<const char*, 3> names = { "None", "OnEnter", "OnEnterAndLeave" };
    EXPECT_EQ(t2d::utils::findEnumName(names, "OnEnter"), 1);
    // Upper and lower case matter, and -1 means not found, so a caller has to check before casting
    // the result to the enum.
    EXPECT_EQ(t2d::utils::findEnumName(names, "onenter"), -1);
    EXPECT_EQ(t2d::utils::findEnumName(names, ""), -1);
    EXPECT_EQ(t2d::utils::enumValueName(names, 2, "TerrainEndsMovement"), "OnEnterAndLeave");
    // The value just past the last name, equal to the size of the array, is reported as "COUNT"
    // rather than as unknown. From 4 upwards, and below zero, the type name given by the caller
    // goes into the placeholder text instead, and the array is not read.
    EXPECT_EQ(t2d::utils::enumValueName(names, 3, "TerrainEndsMovement"), "COUNT");
    EXPECT_EQ(t2d::utils::enumValueName(names, 4, "TerrainEndsMovement"), "[Unknown TerrainEndsMovement]");
    EXPECT_EQ(t2d::utils::enumValueName(names, -1, "TerrainEndsMovement"), "[Unknown TerrainEndsMovement]");
}
