// modcheck run as a mod writer runs it: on the sample mod, on a copy of it in another
// folder, on copies with one mistake each (a reference, a required key, a terrain
// sheet, and the mistakes of a new scenario from tests/fixtures/modcheck/), every
// fault named "file:line:column: what".
#include "support/TestSupport.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace fs = std::filesystem;

namespace
{

int runModcheck(const std::string& arguments, std::string& output)
{
    return testsupport::runCommand(
        (testsupport::binaryDir() / "modcheck").string() + " " + arguments + " 2>&1", &output);
}

// A mod folder holding a copy of the sample's data (mod.json changed by edit) and, when asked, its art.
class ModCopy
{
public:
    ModCopy(const std::function<void(rapidjson::Document&)>& edit, bool withArt)
    {
        fs::copy(testsupport::sourceDir() / "data", dir_.path() / "data", fs::copy_options::recursive);
        rapidjson::Document mod;
        mod.Parse(testsupport::readFile(dir_.path() / "data" / "mod.json").c_str());
        edit(mod);
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        mod.Accept(writer);
        testsupport::writeFile(dir_.path() / "data" / "mod.json", buffer.GetString());
        if (withArt)
            fs::create_directory_symlink(testsupport::binaryDir() / "art", dir_.path() / "art");
    }
    std::string str() const { return dir_.str(); }
    fs::path data() const { return dir_.path() / "data"; }

    // Replaces the first `from` in the copy's data/<file> with `to`; false when it has none.
    bool edit(const std::string& file, const std::string& from, const std::string& to) const
    {
        const fs::path path = data() / file;
        std::string text = testsupport::readFile(path);
        const size_t at = text.find(from);
        if (at == std::string::npos)
            return false;
        text.replace(at, from.size(), to);
        testsupport::writeFile(path, text);
        return true;
    }

    // Copies a folder of tests/fixtures/modcheck/ over a folder of the copy's data/.
    void overlay(const std::string& fixture, const std::string& into) const
    {
        fs::create_directories(data() / into);
        fs::copy(testsupport::fixturePath("modcheck/" + fixture), data() / into,
            fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

private:
    testsupport::TempDir dir_;
};

// The output holds the fault "<file>:<line>:<column>: <rest>" on a line of its own;
// a line or column of 0 stands for any number there.
bool hasFault(const std::string& output, const std::string& file, int line, int column, const std::string& rest)
{
    const auto number = [](std::string_view text, size_t& at, int wanted) {
        const size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        return at > start && (wanted == 0 || text.substr(start, at - start) == std::to_string(wanted));
    };
    size_t from = 0;
    while (from <= output.size()) {
        const size_t end = std::min(output.find('\n', from), output.size());
        const std::string_view text = std::string_view(output).substr(from, end - from);
        size_t at = file.size() + 1;
        if (text.starts_with(file + ":") && number(text, at, line) && at < text.size() && text[at++] == ':'
            && number(text, at, column) && text.substr(at).starts_with(": " + rest))
            return true;
        from = end + 1;
    }
    return false;
}

} // namespace

TEST(Modcheck, PrintsTheSampleMod)
{
    std::string output;
    // Without an argument it checks the mod beside it, which is the sample in the build folder.
    ASSERT_EQ(runModcheck("", output), 0) << output;
    for (const char* line : { "Era: WW2 (5)", "Tile size: 64 x 42", "Hex spacing: 55.42563 x 42",
             "Camera tilt: 0.7109042 rad (40.73 degrees), sine 0.6525192",
             "HUD windows: confirm-end-turn, main-menu, map-overlay, objectives",
             "  bayonet: close combat, strength 2",
             "  rifle: ranged, range 1 to 5, 1 attack(s), projectile bullet",
             "  tank-gun: ranged, range 1 to 8, 1 attack(s), projectile shell",
             "  medium-tank: base texture tank",
             "  house: layers house_smoke/, statics/house-roof.png, statics/house-base.png, "
             "secondary "
             "terrain Fields",
             "  truck: capacity 2", "armies: 2 eras, 5 specifications, 7 entity groups",
             // The default army of each specification at the mod's default size.
             "spec ww2/blue-infantry: 117 of 200 points, 2 groups",
             "spec ww2/red-armour: 160 of 200 points, 1 groups",
             "spec ww2/bl/blue-recon: 12 of 200 points, 1 groups",
             "spec skirmish/patrol: 50 of 200 points, 1 groups", "No faults found." })
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
    EXPECT_EQ(output.find("warning"), std::string::npos) << output;
}

// A default army size below what a specification must field: its default army is
// printed above the limit, with the note; one that fits has none.
TEST(Modcheck, NotesDefaultArmiesThatDoNotFit)
{
    ModCopy copy([](rapidjson::Document& mod) { mod["defaultArmySize"] = 100; }, false);
    std::string output;
    runModcheck(copy.str(), output);
    for (const char* line : { "spec ww2/red-armour: 160 of 100 points, 1 groups\n"
                              "  note: even the cheapest valid selection of ww2/red-armour is above 100 points\n",
             "spec skirmish/patrol: 50 of 100 points, 1 groups\n" })
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
    EXPECT_EQ(output.find("valid selection of skirmish/patrol"), std::string::npos) << output;
}

// The era test mods that carry a scenario are played whole by the game test: each
// must resolve every reference and be worth no warning, as the sample is.
TEST(Modcheck, PassesEveryEraTestModThatCarriesAScenario)
{
    size_t checked = 0;
    for (const auto& entry : fs::directory_iterator(testsupport::fixturePath("mods"))) {
        if (!fs::is_directory(entry.path() / "data" / "scenarios"))
            continue;
        testsupport::TempDir copy;
        fs::copy(entry.path(), copy.path(), fs::copy_options::recursive);
        fs::create_directory_symlink(testsupport::binaryDir() / "art", copy.path() / "art");
        std::string output;
        EXPECT_EQ(runModcheck(copy.str(), output), 0) << entry.path() << "\n" << output;
        EXPECT_NE(output.find("No faults found."), std::string::npos) << entry.path() << "\n" << output;
        EXPECT_EQ(output.find("warning"), std::string::npos) << entry.path() << "\n" << output;
        ++checked;
    }
    // The Napoleonic and Ancient mods at least: a loop that finds none checks nothing.
    EXPECT_GE(checked, 2u);
}

// A campaign's windows are layouts: a misspelt one leaves its campaign unopened. They are
// checked where the mod's layouts lie beside data/, as they do beside the game.
TEST(Modcheck, ACampaignWindowIsALayoutBesideData)
{
    struct Case {
        const char* from;
        const char* to;
        const char* fault;
    };
    for (const Case& c : {
             Case { "\"window\":\"campaign-menu-breakout\"", "\"window\":\"campaign-menu-breakot\"",
                 "campaigns[0].window: no window 'campaign-menu-breakot' (no layout "
                 "cs/campaign-menu-breakot.layout.json beside data/)" },
             Case { "\"nextWindow\":\"campaign-menu-training\"", "\"nextWindow\":\"campaign-menu-trainig\"",
                 "campaigns[0].nextWindow: no window 'campaign-menu-trainig'" },
             Case { "\"victoryWindow\":\"campaign-victory-training\"",
                 "\"victoryWindow\":\"../cs/campaign-victory-training\"",
                 "campaigns[1].victoryWindow: no window '../cs/campaign-victory-training'" },
         }) {
        ModCopy copy([](rapidjson::Document&) {}, false);
        fs::create_directory_symlink(testsupport::sourceDir() / "cs", fs::path(copy.str()) / "cs");
        std::string output;
        EXPECT_EQ(runModcheck(copy.str(), output), 0) << output;
        ASSERT_TRUE(copy.edit("mod.json", c.from, c.to)) << c.from;
        EXPECT_EQ(runModcheck(copy.str(), output), 1) << c.fault << "\n" << output;
        EXPECT_TRUE(hasFault(output, "data/mod.json", 0, 0, c.fault)) << c.fault << "\n" << output;
    }
}

TEST(Modcheck, FailsWithTheFileAndKeyOfEachReferenceThatDoesNotResolve)
{
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        // The fault's file, then what follows its line and column.
        const char* faultFile;
        const char* fault;
    };
    for (const Case& c : {
             Case { "blueprints/rifle-squad.json", "\"rifle\": 6", "\"rifel\": 6", "data/blueprints/rifle-squad.json",
                 "components.Inventory.a.rifel: no weapon 'rifel' in data/weapons/" },
             Case { "blueprints/truck.json", "{ \"s\": \"truck\" }", "{ \"s\": \"lorry\" }",
                 "data/blueprints/truck.json", "components.ModelDraw.s: no model 'lorry' in data/models/" },
             Case { "blueprints/truck.json", "\"trs\": \"truck\"", "\"trs\": \"lorry\"", "data/blueprints/truck.json",
                 "components.ChildLinks.trs: no transporter 'lorry' in data/transporter-specs/" },
             Case { "blueprints/medium-tank.json", "\"0\": \"medium-tank-turret\"", "\"0\": \"tank-turret\"",
                 "data/blueprints/medium-tank.json",
                 "children.0: no blueprint 'tank-turret' (looked for tank-turret.json in data/blueprints/, "
                 "data/blueprints/weapon-spawn/, data/blueprints/variants/)" },
             Case { "blueprints/truck.json", "\"ModelDraw\"", "\"ModelDrw\"", "data/blueprints/truck.json",
                 "components.ModelDrw: no component type 'ModelDrw'" },
             Case { "blueprints/rifle-squad.json", "\"w\": \"bayonet\"", "\"w\": \"bayonnet\"",
                 "data/blueprints/rifle-squad.json",
                 "components.CloseWeapon.w: no close weapon 'bayonnet' in data/weapons/" },
             Case { "scenarios/hill-112/state.json", "\"control-point\"", "\"contrl-point\"",
                 "data/scenarios/hill-112/state.json", "entities[23].blueprint: no blueprint 'contrl-point'" },
             Case { "scenarios/hill-112/state.json", "\"main.script\"", "\"mian.script\"",
                 "data/scenarios/hill-112/state.json", "script: no script file 'data/scenarios/hill-112/mian.script'" },
             Case { "scenarios/crossroads/world.json", "\"objective-bridge\": [148, 149, 150]",
                 "\"objective-bridge\": [148, 149, 15000]", "data/scenarios/crossroads/world.json",
                 "areas.objective-bridge[2]: area 'objective-bridge': hex 15000 is not on the map (hexes 0 to 299)" },
             Case { "scenarios/crossroads/world.json", "\"spec\": \"house\"", "\"spec\": \"hut\"",
                 "data/scenarios/crossroads/world.json",
                 "staticitems[0].spec: no static item 'hut' in data/static-item-specs/" },
             Case { "weapons/bayonet.json", "{", "{,", "data/weapons/bayonet.json",
                 "Missing a name for object member." },
             // The copy's mod.json is written compactly.
             Case { "mod.json", "\"era\":\"WW2\"", "\"era\":\"WW9\"", "data/mod.json",
                 "era: unknown era 'WW9' (known: " },
             Case { "mod.json", "\"state\":\"basics/state\"", "\"state\":\"basic/state\"", "data/mod.json",
                 "campaigns[1].scenarios[0].state: no scenario state 'data/campaigns/training/basic/state.json'" },
             Case { "mod.json", "\"state\":\"hill-112/state\",\"humanside\":1",
                 "\"state\":\"hill-112/state\",\"humanside\":4", "data/mod.json",
                 "scenariopacks[1].scenarios[1].humanside: side 4 is no side of data/scenarios/hill-112/state.json" },
             Case { "data-packs/basic/data-pack.json", "\"farmland\"", "\"farmlands\"",
                 "data/data-packs/basic/data-pack.json",
                 "scenarios.meeting-engagement[0].scenario: no data/data-packs/basic/scenarios/meeting-engagement/"
                 "farmlands/main.script" },
             // The army catalogue: codes and era folders stay below data/armyspecs/, and what
             // the specifications and groups name exists.
             Case { "armyspecs/ww2/index.json", "\"name\": \"red-armour\"", "\"name\": \"../x\"",
                 "data/armyspecs/ww2/index.json",
                 "armyspecs[1].name: the specification code 'ww2/../x' is no plain relative path" },
             Case { "armyspecs/index.json", "\"dir\": \"skirmish\"", "\"dir\": \"../x\"",
                 "data/armyspecs/index.json",
                 "eras[1].dir: the era folder '../x' is no plain relative path" },
             Case { "armyspecs/ww2/index.json", "\"name\": \"red-armour\", \"side\": \"red\"",
                 "\"name\": \"red-armour\", \"side\": \"blue\"", "data/armyspecs/ww2/index.json",
                 "armyspecs[1].side: the index says 'blue', data/armyspecs/ww2/red-armour.json says 'red'" },
             Case { "armyspecs/ww2/red-armour.json", "\"scout-team\"", "\"scouts\"",
                 "data/armyspecs/ww2/red-armour.json",
                 "army.groups[2].entities: no entity group data/entitygroups/scouts.json" },
             Case { "entitygroups/rifle-platoon.json", "\"truck\"", "\"lorry\"",
                 "data/entitygroups/rifle-platoon.json",
                 "entities[2].blueprint: no blueprint 'lorry'" },
             // A campaign's forces are fixed armies under plain names, placed at its worlds' points.
             Case { "mod.json", "\"coreForceName\":\"task-force-blue\"", "\"coreForceName\":\"task-force-red\"",
                 "data/mod.json", "campaigns[0].coreForceName: no fixed army data/fixedarmies/task-force-red.json" },
             Case { "mod.json", "\"optionalForces\":[\"recon-platoon\"]", "\"optionalForces\":[\"../recon-platoon\"]",
                 "data/mod.json",
                 "campaigns[0].scenarios[1].optionalForces[0]: the fixed-army name '../recon-platoon' is no plain file name" },
             Case { "fixedarmies/recon-platoon.json", "\"recon-flank\"", "\"recon-flnk\"",
                 "data/fixedarmies/recon-platoon.json",
                 "entities[0].place: no deployment point 'recon-flnk' in the worlds of campaign 'campaigns/breakout/'" },
             // The sounds a unit or a weapon plays are the art's.
             Case { "blueprints/medium-tank.json", "\"move\": [\"tank-engine\"]", "\"move\": [\"tank-engin\"]",
                 "data/blueprints/medium-tank.json",
                 "components.Sound.move[0]: no sound 'tank-engin' in the art's sounds/sounds.json" },
             Case { "weapons/howitzer.json", "\"soundshoot\": [\"tank-gun-shot\"]",
                 "\"soundshoot\": [\"howitzer-shot\"]", "data/weapons/howitzer.json",
                 "soundshoot[0]: no sound 'howitzer-shot' in the art's sounds/sounds.json" },
             // A spawnable may be based on another spawnable of the state, but not on nothing.
             Case { "scenarios/crossroads/state.json", "{\"blueprint\": \"reinforcement-squad\"",
                 "{\"blueprint\": \"reinforcement-sqad\"", "data/scenarios/crossroads/state.json",
                 "spawnable.veteran-squad.blueprint: no blueprint 'reinforcement-sqad'" },
             // The briefing's map preview is a frame of the art.
             Case { "mod.json", "\"preview\":\"previews/ford\"", "\"preview\":\"previews/frod\"", "data/mod.json",
                 "scenariopacks[0].scenarios[1].preview: no preview picture 'previews/frod' in the art" },
             Case { "mod.json", "\"preview\":\"previews/breakout-day2\"", "\"preview\":\"breakout-day2\"",
                 "data/mod.json", "campaigns[0].scenarios[1].preview: no preview picture 'breakout-day2' in the art" },
             // A script's spawns and areas are the scenario's own; the game would not find a misspelt one.
             Case { "scenarios/crossroads/main.script", "spawn(-1, \"reinforcement-tank\")",
                 "spawn(-1, \"reinforcement-tnak\")", "data/scenarios/crossroads/main.script",
                 "trigger \"Reinforcements\": spawn: no spawnable 'reinforcement-tnak' in the scenario's state" },
             Case { "scenarios/crossroads/main.script", "setObjectiveState(41, 0);", "setObjectiveState(41, 9);",
                 "data/scenarios/crossroads/main.script",
                 "trigger \"Captures\": setObjectiveState: no objective state 9 (0 blank, 1 attained, 2 failed, "
                 "3 information)" },
             Case { "scenarios/crossroads/main.script", "0, \"objective-bridge\");", "0, \"objective-brdge\");",
                 "data/scenarios/crossroads/main.script",
                 "trigger \"Reinforcements\": spawnInArea: no area 'objective-brdge' in the scenario's world" },
             Case { "scenarios/crossroads/main.script", "gameTurn() == 4 &&",
                 "gameTurn() == 4 && countUnitsOfSideInArea(\"objective-crossroad\", 0) >= 0 &&",
                 "data/scenarios/crossroads/main.script",
                 "trigger \"Reinforcements\": countUnitsOfSideInArea: no area 'objective-crossroad' in the "
                 "scenario's world" },
         }) {
        ModCopy copy([](rapidjson::Document&) {}, false);
        ASSERT_TRUE(copy.edit(c.file, c.from, c.to)) << c.file << ": " << c.from;

        std::string output;
        EXPECT_EQ(runModcheck(copy.str(), output), 1) << c.fault << "\n" << output;
        EXPECT_TRUE(hasFault(output, c.faultFile, 0, 0, c.fault)) << c.fault << "\n" << output;
        EXPECT_NE(output.find(" fault(s) in "), std::string::npos) << output;
    }
}

// Inventory keys name ammunition: a weapon, the shared ammunition of one, or either with
// the smoke suffix. Each key here must resolve; a misspelt one still must not.
TEST(Modcheck, ReadsInventoryKeysAsAmmunition)
{
    struct Case {
        const char* inventory;
        bool resolves;
    };
    for (const Case& c : {
             Case { "\"rifle\": 6, \"rifle__s\": 2", true },
             Case { "\"mortar-bomb\": 6, \"mortar-bomb__s\": 1", true },
             Case { "\"rifel__s\": 2", false },
             Case { "\"mortar-bmb\": 6", false },
         }) {
        ModCopy copy([](rapidjson::Document&) {}, true);
        ASSERT_TRUE(copy.edit("blueprints/rifle-squad.json", "\"rifle\": 6", c.inventory));

        std::string output;
        EXPECT_EQ(runModcheck(copy.str(), output), c.resolves ? 0 : 1) << c.inventory << "\n" << output;
        EXPECT_EQ(output.find(": components.Inventory.a.") == std::string::npos, c.resolves)
            << c.inventory << "\n"
            << output;
    }
}

TEST(Modcheck, RefusesAModWithoutARequiredKey)
{
    for (const char* key : { "era", "hudWindows" }) {
        ModCopy copy([&](rapidjson::Document& mod) { mod.RemoveMember(key); }, true);
        std::string output;
        EXPECT_NE(runModcheck(copy.str(), output), 0) << key;
        EXPECT_NE(output.find(std::string("Invalid data 'data/mod.json': '") + key + "' is missing"),
            std::string::npos)
            << output;
        EXPECT_EQ(output.find("Era:"), std::string::npos) << output;
    }
}

// The art is the game's: a copy of the mod without art/ reads the art beside modcheck, and
// --art names another folder, which here lacks the terrain sheet.
TEST(Modcheck, FailsWithoutTheTerrainSheetAfterShowingTheFallbackTile)
{
    ModCopy copy([](rapidjson::Document&) {}, false);
    testsupport::TempDir noArt;
    std::string output;
    ASSERT_EQ(runModcheck(copy.str() + " --art " + noArt.str(), output), 1) << output;
    for (const char* line : { "Mod: cannot find core-ingame-5551-green/core-ingame-5551-green.plist",
             "Did not find a tile called core-ingame-5551-green/open01.png", "Tile size: 48 x 32",
             "Hex spacing: 41.56922 x 32", "Camera tilt: 0.6922681 rad (39.66 degrees), sine 0.6382848" })
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
    EXPECT_TRUE(hasFault(output, "data/mod.json", 0, 0,
        "defaultTerrainTileset: no terrain sheet 'core-ingame-5551-green/core-ingame-5551-green.plist' in the art folders"))
        << output;
}

TEST(Modcheck, PassesOnACopyOfTheSampleModInAnotherFolder)
{
    ModCopy copy([](rapidjson::Document&) {}, false);
    std::string output;
    EXPECT_EQ(runModcheck(copy.str(), output), 0) << output;
    EXPECT_NE(output.find("No faults found."), std::string::npos) << output;
    EXPECT_EQ(output.find("no generated art"), std::string::npos) << output;
}

// The mistakes of a modder who copies a scenario and changes it, each from a fixture laid
// over a copy of the sample mod; every fault of a case comes in the one run, at its place.
TEST(Modcheck, FindsTheMistakesOfANewScenario)
{
    struct Fault {
        std::string file;
        int line;
        int column;
        const char* rest;
    };
    struct Case {
        // Laid over data/ as they are, or as a scenario folder after the valid "outpost".
        const char* fixture;
        bool scenario;
        std::vector<Fault> faults;
        // Only these faults are reported; a blueprint that breaks also breaks every scenario using it.
        bool only = true;
    };
    const std::string off = "data/scenarios/unit-off-the-map/";
    const std::string side = "data/scenarios/unit-of-a-missing-side/";
    const std::string terrain = "data/scenarios/bad-terrain-codes/world.json";
    const std::string script = "data/scenarios/unknown-script-commands/main.script";
    const std::vector<Case> cases = {
             Case { "outpost", true, {} },
             Case { "unit-off-the-map", true,
                 { { off + "state.json", 13, 13,
                     "entities[11]: rifle-squad 21 of side 1 stands off the map at (12, 2) and is no off-map kind" } } },
             Case { "unit-of-a-missing-side", true,
                 { { side + "state.json", 13, 13,
                     "entities[11]: rifle-squad 22 of side 7 belongs to side 7, which the scenario does not have" } } },
             Case { "objective-of-a-missing-side", true,
                 { { "data/scenarios/objective-of-a-missing-side/state.json", 13, 13,
                     "entities[11]: objective 40 of side 4 belongs to side 4, which the scenario does not have" } } },
             Case { "misspelt-weapon", false,
                 // The game drops each of the rifle squads of every scenario: what its load logs about
                 // them follows from the one mistake and is counted into it, not named again.
                 { { "data/blueprints/rifle-squad.json", 4, 27,
                     "components.RangedWeapon.w: no ranged weapon 'rilfe' in data/weapons/, and " } } },
             Case { "bad-terrain-codes", true,
                 { { terrain, 9, 26, "map.hexes[3].t: hex at column 3, row 0: 't' 9 is no hex terrain" },
                     { terrain, 10, 22,
                         "map.hexes[8].t2: hex at column 2, row 1: 't2' 12 is no secondary hex terrain" },
                     { terrain, 11, 18,
                         "map.hexes[13].s: hex at column 1, row 2: side terrain 's' is no base64 text" },
                     { terrain, 12, 30,
                         "map.hexes[20].s: hex at column 2, row 3: side terrain 's' holds 0 bits where 6 sides x "
                         "'hsttc' 1 = 6 are needed" },
                     { "data/scenarios/bad-terrain-codes/state.json", 1, 1, "the game does not load this scenario" } } },
             Case { "unknown-script-commands", true,
                 { { script, 6, 9, "trigger \"Reinforce\": no command 'spawnn'" },
                     { script, 7, 9, "trigger \"Reinforce\": 'setControl' takes 2 argument(s) (uu), not 1" } } },
         };
    for (const Case& c : cases) {
        ModCopy copy([](rapidjson::Document&) {}, false);
        const std::string into = c.scenario ? std::string("scenarios/") + c.fixture : std::string();
        if (c.scenario)
            copy.overlay("outpost", into);
        copy.overlay(c.fixture, into);
        std::string output;
        EXPECT_EQ(runModcheck(copy.str(), output), c.faults.empty() ? 0 : 1) << c.fixture << "\n" << output;
        for (const Fault& fault : c.faults)
            EXPECT_TRUE(hasFault(output, fault.file, fault.line, fault.column, fault.rest))
                << c.fixture << ": " << fault.rest << "\n"
                << output;
        if (c.only) {
            EXPECT_EQ(output.find(std::to_string(c.faults.size()) + " fault(s) in ") != std::string::npos,
                !c.faults.empty())
                << c.fixture << "\n" << output;
        }
    }
}

TEST(Modcheck, Usage)
{
    std::string output;
    // Asking for help is no mistake: the usage goes to standard output.
    ASSERT_EQ(
        testsupport::runCommand((testsupport::binaryDir() / "modcheck").string() + " --help", &output), 0);
    EXPECT_NE(output.find("usage: modcheck [DIR]"), std::string::npos) << output;
    EXPECT_EQ(runModcheck("a b", output), 2);
    EXPECT_NE(output.find("usage: modcheck [DIR]"), std::string::npos) << output;
    testsupport::TempDir empty;
    EXPECT_EQ(runModcheck(empty.str(), output), 2);
    EXPECT_NE(output.find("modcheck: no data/ folder in"), std::string::npos) << output;
}

// A scenario whose scripts never end the game is playable, but a game of it never ends:
// the modder is warned, by the state that names the script, and the mod still passes.
// A comment that names an ending command is no ending.
TEST(Modcheck, WarnsOfAScenarioWhoseScriptsNeverEndTheGame)
{
    ModCopy copy([](rapidjson::Document&) {}, true);
    testsupport::writeFile(copy.data() / "scenarios" / "hill-112" / "main.script",
        "// victory(0); would end it.\n"
        "trigger(\"Count\", StartTurn) {\n    actions = {\n        setVar(\"n\", 1);\n    }\n}\n");
    std::string output;
    EXPECT_EQ(runModcheck(copy.str(), output), 0) << output;
    EXPECT_TRUE(hasFault(output, "data/scenarios/hill-112/state.json", 1, 1,
        "warning: its scripts (data/scenarios/hill-112/main.script) never end the game"))
        << output;
    // The scenarios that do end are not named.
    EXPECT_EQ(output.find("data/scenarios/crossroads/state.json:1:1: warning"), std::string::npos) << output;
    EXPECT_NE(output.find("No faults found."), std::string::npos) << output;
}
