// modcheck run as a mod writer runs it: on the sample mod, on the era test mods
// that carry a scenario, on a copy without a required key, and on a copy without
// its terrain sheet.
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

private:
    testsupport::TempDir dir_;
};

} // namespace

TEST(Modcheck, PrintsTheSampleMod)
{
    std::string output;
    // Without an argument it checks the mod beside it, which is the sample in the build folder.
    ASSERT_EQ(runModcheck("", output), 0) << output;
    for (const char* line : { "Era: WW2 (5)", "Tile size: 64 x 42", "Hex spacing: 55.42563 x 42",
             "Camera tilt: 0.7109042 rad (40.73 degrees), sine 0.6525192",
             "HUD windows: map-overlay, objectives", "  bayonet: close combat, strength 2",
             "  rifle: ranged, range 1 to 5, 1 attack(s), projectile bullet",
             "  tank-gun: ranged, range 1 to 8, 1 attack(s), projectile shell",
             "  medium-tank: base texture tank",
             "  house: layers house_smoke/, statics/house-roof.png, statics/house-base.png, "
             "secondary "
             "terrain Fields",
             "  truck: capacity 2", "All references resolve." })
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
    EXPECT_EQ(output.find("warning"), std::string::npos) << output;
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
        EXPECT_NE(output.find("All references resolve."), std::string::npos) << entry.path() << "\n" << output;
        EXPECT_EQ(output.find("warning"), std::string::npos) << entry.path() << "\n" << output;
        ++checked;
    }
    // The Napoleonic and Ancient mods at least: a loop that finds none checks nothing.
    EXPECT_GE(checked, 2u);
}

TEST(Modcheck, FailsWithTheFileAndKeyOfEachReferenceThatDoesNotResolve)
{
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* miss;
    };
    for (const Case& c : {
             Case { "blueprints/rifle-squad.json", "\"rifle\": 6", "\"rifel\": 6",
                 "modcheck: data/blueprints/rifle-squad.json: components.Inventory.a.rifel: no weapon "
                 "'rifel' in "
                 "data/weapons/" },
             Case { "blueprints/truck.json", "{ \"s\": \"truck\" }", "{ \"s\": \"lorry\" }",
                 "modcheck: data/blueprints/truck.json: components.ModelDraw.s: no model 'lorry' in "
                 "data/models/" },
             Case { "blueprints/truck.json", "\"trs\": \"truck\"", "\"trs\": \"lorry\"",
                 "modcheck: data/blueprints/truck.json: components.ChildLinks.trs: no transporter 'lorry' in "
                 "data/transporter-specs/" },
             Case { "blueprints/medium-tank.json", "\"0\": \"medium-tank-turret\"", "\"0\": \"tank-turret\"",
                 "modcheck: data/blueprints/medium-tank.json: children.0: no blueprint 'tank-turret' (looked "
                 "for "
                 "tank-turret.json in data/blueprints/, data/blueprints/weapon-spawn/, "
                 "data/blueprints/variants/)" },
             Case { "scenarios/hill-112/state.json", "\"control-point\"", "\"contrl-point\"",
                 "modcheck: data/scenarios/hill-112/state.json: entities[23].blueprint: no blueprint "
                 "'contrl-point'" },
             Case { "scenarios/crossroads/world.json", "\"spec\": \"house\"", "\"spec\": \"hut\"",
                 "modcheck: data/scenarios/crossroads/world.json: staticitems[0].spec: no static item 'hut' "
                 "in "
                 "data/static-item-specs/" },
             Case { "weapons/bayonet.json", "{", "{,",
                 "modcheck: data/weapons/bayonet.json: line 1, column 2: Missing a name for object member." },
             // The copy's mod.json is written compactly.
             Case { "mod.json", "\"era\":\"WW2\"", "\"era\":\"WW9\"",
                 "modcheck: data/mod.json: era: unknown era 'WW9' (known: " },
             // A spawnable may be based on another spawnable of the state, but not on nothing.
             Case { "scenarios/crossroads/state.json", "{\"blueprint\": \"reinforcement-squad\"",
                 "{\"blueprint\": \"reinforcement-sqad\"",
                 "modcheck: data/scenarios/crossroads/state.json: spawnable.veteran-squad.blueprint: no "
                 "blueprint "
                 "'reinforcement-sqad'" },
         }) {
        ModCopy copy([](rapidjson::Document&) {}, true);
        const fs::path path = fs::path(copy.str()) / "data" / c.file;
        std::string text = testsupport::readFile(path);
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.file << ": " << c.from;
        text.replace(at, std::string(c.from).size(), c.to);
        testsupport::writeFile(path, text);

        std::string output;
        EXPECT_EQ(runModcheck(copy.str(), output), 1) << c.miss << "\n" << output;
        EXPECT_NE(output.find(c.miss), std::string::npos) << c.miss << "\n" << output;
        EXPECT_NE(output.find(" references do not resolve"), std::string::npos) << output;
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
        const fs::path path = fs::path(copy.str()) / "data" / "blueprints" / "rifle-squad.json";
        std::string text = testsupport::readFile(path);
        const std::string from = "\"rifle\": 6";
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, from.size(), c.inventory);
        testsupport::writeFile(path, text);

        std::string output;
        EXPECT_EQ(runModcheck(copy.str(), output), c.resolves ? 0 : 1) << c.inventory << "\n" << output;
        EXPECT_EQ(output.find("components.Inventory.a.") == std::string::npos, c.resolves)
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

TEST(Modcheck, FailsWithoutTheTerrainSheetAfterShowingTheFallbackTile)
{
    ModCopy copy([](rapidjson::Document&) {}, false);
    std::string output;
    ASSERT_EQ(runModcheck(copy.str(), output), 1) << output;
    for (const char* line : { "Mod: cannot find core-ingame-5551-green/core-ingame-5551-green.plist",
             "modcheck: data/mod.json: defaultTerrainTileset: no terrain sheet "
             "'core-ingame-5551-green/core-ingame-5551-green.plist' in the art folders",
             "Did not find a tile called core-ingame-5551-green/open01.png", "Tile size: 48 x 32",
             "Hex spacing: 41.56922 x 32", "Camera tilt: 0.6922681 rad (39.66 degrees), sine 0.6382848" })
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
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
