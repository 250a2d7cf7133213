// The layers of the source tree, held on every include of src/: the folders stand in the build
// order of docs/architecture.md's floor table, which this test reads, and a folder never includes
// one above it; besides, the simulation never includes the drawing, the windows or the network.
// A wrong-way include fails here with its file, line and the rule it breaks.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The floors and the exceptions live in docs/architecture.md, so that the page and the test are
// one list: a row of a table there is "| cell | cell | ... |", and the cells this test reads are
// quoted in backticks.
std::vector<std::vector<std::string>> tableRowsAfter(const std::string& document, const std::string& heading)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(document);
    std::string line;
    bool inSection = false;
    bool inTable = false;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) {
            if (inSection)
                break;
            inSection = line == heading;
            continue;
        }
        if (!inSection)
            continue;
        if (line.rfind("|", 0) != 0) {
            if (inTable)
                break;
            continue;
        }
        inTable = true;
        std::vector<std::string> cells;
        size_t at = 1;
        for (size_t bar = line.find('|', at); bar != std::string::npos; bar = line.find('|', at)) {
            std::string cell = line.substr(at, bar - at);
            const size_t first = cell.find_first_not_of(' ');
            const size_t last = cell.find_last_not_of(' ');
            cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
            at = bar + 1;
        }
        // The rule under the header row.
        if (!cells.empty() && cells[0].find_first_not_of("-:") != std::string::npos)
            rows.push_back(cells);
    }
    if (!rows.empty())
        rows.erase(rows.begin());
    return rows;
}

// The text between the first pair of backticks; empty when there is none.
std::string quoted(const std::string& cell)
{
    const size_t open = cell.find('`');
    const size_t close = open == std::string::npos ? open : cell.find('`', open + 1);
    return close == std::string::npos ? std::string() : cell.substr(open + 1, close - open - 1);
}

// Every folder of src/ in the build order, bottom first, from the floor table: its first cell is
// the floor's number, its second the folder ("t2d/utils/"). A folder that is on no floor fails the
// suite, so a new folder is placed before it is used.
std::vector<std::string> readFloors(const std::string& document)
{
    std::vector<std::string> floors;
    for (const auto& row : tableRowsAfter(document, "## Floors")) {
        std::string folder = row.size() > 1 ? quoted(row[1]) : std::string();
        if (!folder.empty() && folder.back() == '/')
            folder.pop_back();
        floors.push_back(folder);
    }
    return floors;
}

// An include that breaks a rule on purpose, named with its reason in docs/architecture.md.
struct Exception {
    // The including file, from src/ on, without its extension (".h" and ".cpp" alike),
    // or a folder ending with "/" for every file in it.
    std::string file;
    // The included path's start.
    std::string include;
};

// The exception table's rows: the including file, the included path's start, the reason.
std::vector<Exception> readExceptions(const std::string& document)
{
    std::vector<Exception> exceptions;
    for (const auto& row : tableRowsAfter(document, "## Arrows that still run against the floors"))
        exceptions.push_back({ row.empty() ? "" : quoted(row[0]), row.size() > 1 ? quoted(row[1]) : "" });
    return exceptions;
}

struct Layers {
    std::vector<std::string> floors;
    std::vector<Exception> exceptions;
};

const Layers& documented()
{
    static const Layers layers = [] {
        const std::string document
            = testsupport::readFile(testsupport::sourceDir() / "docs" / "architecture.md");
        return Layers { readFloors(document), readExceptions(document) };
    }();
    return layers;
}

// What a folder may not include: quoted includes by folder, and system headers by prefix.
struct Rule {
    // A folder of src/, with its subfolders ("engine" covers "engine/ui").
    const char* folder;
    std::vector<const char*> forbidden;
    const char* why;
    // When set, only these folders may be included (besides the folder itself).
    std::vector<const char*> allowedOnly = {};
};

// The folders above the mod's floor.
const std::vector<const char*> kAboveTheMod = { "state/", "components/", "logic/", "gamerules/", "orders/",
    "behaviours/", "ai/", "systems/", "net/", "app/", "art/", "staticview/", "gameui/", "menuui/",
    "wincontrollers/", "sound/", "drawing/", "scripting/", "replay/", "armies/", "scores/" };

// The folders above the floor of the events and the game log's writer.
const std::vector<const char*> kAboveTheEvents = { "state/", "components/", "logic/", "gamerules/", "orders/",
    "behaviours/", "ai/", "systems/", "net/", "app/", "art/", "staticview/", "gameui/", "menuui/",
    "wincontrollers/", "sound/", "drawing/", "replay/", "armies/", "scores/" };

const std::vector<const char*> kPresentation = { "engine/", "t2d/engineutils/", "art/", "staticview/",
    "gameui/", "menuui/", "wincontrollers/", "sound/", "drawing/" };

std::vector<const char*> with(std::vector<const char*> list, std::initializer_list<const char*> more)
{
    list.insert(list.end(), more);
    return list;
}

const std::vector<Rule>& rules()
{
    static const std::vector<Rule> table = {
        { "t2d/utils", {}, "the engine-free utilities lie below everything, the engine included",
            { "t2d/utils/" } },
        { "engine", {}, "the engine layer stands on the engine-free utilities only",
            { "engine/", "t2d/utils/" } },
        { "platform", {}, "the platform pieces stand on the engine and the utilities",
            { "platform/", "engine/", "t2d/utils/" } },
        { "t2d/engineutils",
            { "state/", "components/", "logic/", "gamerules/", "orders/", "behaviours/", "ai/", "systems/",
                "net/", "app/", "gameui/", "menuui/", "wincontrollers/" },
            "the utilities above the engine serve every layer above them and know nothing of the game" },
        { "staticmodel", kAboveTheMod, "the mod's static data is read before any entity exists" },
        { "gamerules/tables", with(kAboveTheMod, { "staticmodel/" }),
            "the modifier tables are read with the mod, before any rule exists, and share only the "
            "ground floor's checks with the mod's readers" },
        { "art/catalogue", kAboveTheMod, "the art catalogue is read with the mod, before anything is drawn" },
        { "replay/records", with(kAboveTheEvents, { "events/", "scripting/", "simtypes/" }),
            "the rules' records and the writer they hand them to know nothing of the game log behind it" },
        { "events", with(kAboveTheEvents, { "scripting/", "simtypes/" }),
            "the event hub hands events to whoever subscribes and to the script's hook; it knows the game "
            "log's writer and nothing of the scripts, the rules or the art" },
        { "components",
            { "net/", "app/", "gameui/", "menuui/", "wincontrollers/", "staticview/", "sound/", "ai/",
                "drawing/", "replay/", "logic/", "systems/" },
            "components are read from saved games and turns without a server client or a window, and "
            "know neither the rule queries nor the systems" },
        { "state",
            { "net/", "app/", "gameui/", "menuui/", "wincontrollers/", "staticview/", "sound/", "ai/",
                "drawing/", "replay/", "logic/", "gamerules/", "orders/", "behaviours/", "systems/" },
            "the state pipeline loads and writes states headless and offline; the rules and the systems "
            "it serves answer through the interfaces it declares (the art's models, which the Model Draw "
            "factory looks up, stand below the components)" },
        { "gamerules", with(kPresentation, { "net/", "app/", "replay/", "systems/" }),
            "the rules run the same headless, on every peer and in replays; the systems that drive them "
            "stand above them" },
        { "logic", with(kPresentation, { "net/", "app/", "replay/", "systems/" }),
            "the rule queries run the same headless" },
        { "orders", with(kPresentation, { "net/", "app/", "replay/", "systems/" }),
            "orders are carried out the same headless" },
        { "behaviours", with(kPresentation, { "net/", "app/", "replay/", "systems/" }),
            "behaviour trees run the same headless" },
        { "simtypes", with(kPresentation, { "net/", "app/", "replay/", "systems/" }),
            "the orders' and the trees' plain types run the same headless" },
        { "ai", with(kPresentation, { "net/", "app/", "replay/", "systems/" }),
            "the computer opponent plays headless" },
        { "systems", with(kPresentation, { "app/", "replay/" }),
            "the simulation's systems run in every step, headless too; the drawing systems live in "
            "drawing/" },
        { "drawing", { "app/", "gameui/", "menuui/", "wincontrollers/", "net/" },
            "the drawing systems draw what the simulation holds; the windows and the network stand above "
            "them" },
        { "menuui", { "app/", "gameui/", "wincontrollers/" },
            "the window manager drives every window through the controller base and the maker it is handed; "
            "the controllers and the in-game interface stand above it" },
        { "wincontrollers", { "app/", "gameui/" },
            "the windows reach the in-game interface through its HUD hooks" },
        { "scripting",
            { "app/", "gameui/", "menuui/", "wincontrollers/", "ai/", "drawing/", "replay/", "engine/",
                "art/", "staticview/", "sound/", "net/", "logic/", "gamerules/", "orders/", "behaviours/",
                "systems/", "armies/", "scores/" },
            "scripts reach the interface through the command manager's commands, the game log through "
            "its writer, and the game through the queries and commands the rules register" },
        { "core",
            { "app/", "gameui/", "menuui/", "wincontrollers/", "staticview/", "drawing/", "sound/", "art/" },
            "the settings and the player manager are built by the composition root and open no window; the "
            "session, which does, is the application's" },
        { "net", { "app/", "gameui/", "menuui/", "wincontrollers/" }, "the server client knows no window" },
        { "replay", { "app/", "gameui/", "menuui/", "wincontrollers/" },
            "the game log and the replays are read and sent headless" },
        { "armies", { "app/", "net/" },
            "armies are built by the composition root, never include it; they read the player's "
            "folder through the interface the server client's player content implements" },
        { "art", { "app/", "gameui/", "menuui/", "wincontrollers/" },
            "art is drawn into, never drives, the windows" },
    };
    return table;
}

struct Violation {
    std::string file;
    int line = 0;
    std::string include;
    std::string why;
};

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool inFolder(const std::string& relative, const std::string& folder)
{
    return startsWith(relative, folder + "/");
}

// Marks the exception that allows the include as used.
bool excepted(
    const Layers& layers, const std::string& stem, const std::string& include, std::vector<bool>& used)
{
    for (size_t i = 0; i < layers.exceptions.size(); ++i) {
        const Exception& e = layers.exceptions[i];
        const bool matches
            = !e.file.empty() && e.file.back() == '/' ? startsWith(stem, e.file) : stem == e.file;
        if (matches && !e.include.empty() && startsWith(include, e.include)) {
            used[i] = true;
            return true;
        }
    }
    return false;
}

// The place of a path's folder in the build order, the longest folder that holds it
// ("gamerules/tables/Die.h" is in "gamerules/tables", not "gamerules"); -1 for none.
int floorOf(const Layers& layers, const std::string& relative)
{
    int found = -1;
    for (size_t i = 0; i < layers.floors.size(); ++i)
        if (inFolder(relative, layers.floors[i])
            && (found < 0 || layers.floors[i].size() > layers.floors[static_cast<size_t>(found)].size()))
            found = static_cast<int>(i);
    return found;
}

// A forbidden folder covers its subfolders, except those on a floor of their own: the plain data
// and interfaces that a lower floor reads live there.
bool forbids(const Layers& layers, const std::string& forbidden, const std::string& include)
{
    if (!startsWith(include, forbidden))
        return false;
    const int floor = floorOf(layers, include);
    return floor < 0 || layers.floors[static_cast<size_t>(floor)].size() + 1 <= forbidden.size();
}

// Headers that talk to SDL or GL: only the backends and the application shell.
bool isWindowSystemHeader(const std::string& header)
{
    for (const char* prefix : { "SDL", "GL/", "GLES", "EGL/", "KHR/" })
        if (startsWith(header, prefix))
            return true;
    return false;
}

void checkFile(const Layers& layers, const fs::path& root, const fs::path& path, std::vector<Violation>& out,
    std::vector<bool>& used)
{
    const std::string relative = fs::relative(path, root).generic_string();
    const std::string stem = relative.substr(0, relative.rfind('.'));
    const int floor = floorOf(layers, relative);
    if (floor < 0)
        out.push_back({ relative, 0, "",
            "its folder is on no floor: place it in the floor table here and in docs/architecture.md" });
    std::ifstream in(path);
    std::string text;
    int lineNumber = 0;
    while (std::getline(in, text)) {
        ++lineNumber;
        size_t at = text.find_first_not_of(" \t");
        if (at == std::string::npos || text.compare(at, 8, "#include") != 0)
            continue;
        const size_t open = text.find_first_of("\"<", at + 8);
        if (open == std::string::npos)
            continue;
        const size_t close = text.find(text[open] == '"' ? '"' : '>', open + 1);
        if (close == std::string::npos)
            continue;
        const std::string include = text.substr(open + 1, close - open - 1);
        if (text[open] == '<') {
            if (isWindowSystemHeader(include) && !inFolder(relative, "engine/backend")
                && !inFolder(relative, "app") && !inFolder(relative, "platform"))
                out.push_back({ relative, lineNumber, include,
                    "only the engine's backends, the platform layer and the application talk to SDL and "
                    "GL" });
            continue;
        }
        // Generated headers of the build (no folder) belong to nobody's layer.
        if (include.find('/') == std::string::npos || excepted(layers, stem, include, used))
            continue;
        if (startsWith(include, "app/") && !inFolder(relative, "app")) {
            out.push_back(
                { relative, lineNumber, include, "only the application includes the composition root" });
            continue;
        }
        bool ruleBroken = false;
        for (const Rule& rule : rules()) {
            if (!inFolder(relative, rule.folder))
                continue;
            bool broken = false;
            for (const char* forbidden : rule.forbidden)
                broken = broken || forbids(layers, forbidden, include);
            if (!rule.allowedOnly.empty()) {
                bool allowed = false;
                for (const char* folder : rule.allowedOnly)
                    allowed = allowed || startsWith(include, folder);
                broken = broken || !allowed;
            }
            if (broken) {
                out.push_back({ relative, lineNumber, include, rule.why });
                ruleBroken = true;
            }
        }
        const int included = floorOf(layers, include);
        if (!ruleBroken && floor >= 0 && included > floor)
            out.push_back({ relative, lineNumber, include,
                "it runs up the build order: " + layers.floors[static_cast<size_t>(included)]
                    + " stands above " + layers.floors[static_cast<size_t>(floor)] });
    }
}

// The violations under root; unusedExceptions, when given, receives the exceptions no include needed.
std::vector<Violation> findViolations(const fs::path& root, const Layers& layers = documented(),
    std::vector<std::string>* unusedExceptions = nullptr)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()
            && (entry.path().extension() == ".h" || entry.path().extension() == ".cpp"))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<Violation> out;
    std::vector<bool> used(layers.exceptions.size(), false);
    for (const fs::path& file : files)
        checkFile(layers, root, file, out, used);
    if (unusedExceptions)
        for (size_t i = 0; i < used.size(); ++i)
            if (!used[i])
                unusedExceptions->push_back(
                    layers.exceptions[i].file + " -> " + layers.exceptions[i].include);
    return out;
}

std::string describe(const std::vector<Violation>& violations)
{
    std::string text;
    for (const Violation& v : violations)
        text += v.include.empty() ? "src/" + v.file + ": " + v.why + "\n"
                                  : "src/" + v.file + ":" + std::to_string(v.line) + " includes \""
                + v.include + "\": " + v.why + "\n";
    return text;
}

} // namespace

TEST(IncludeLayers, TheSourceTreeKeepsItsLayers)
{
    const fs::path src = testsupport::sourceDir() / "src";
    ASSERT_TRUE(fs::is_directory(src / "state"));
    // Each floor names a folder of src/, once.
    std::vector<std::string> floors = documented().floors;
    ASSERT_GT(floors.size(), 20u);
    for (const std::string& folder : floors)
        EXPECT_TRUE(!folder.empty() && fs::is_directory(src / folder)) << "'" << folder << "'";
    std::sort(floors.begin(), floors.end());
    EXPECT_EQ(std::adjacent_find(floors.begin(), floors.end()), floors.end());
    std::vector<std::string> unused;
    const std::vector<Violation> violations = findViolations(src, documented(), &unused);
    EXPECT_TRUE(violations.empty()) << describe(violations);
    // An exception stays only while an include needs it.
    EXPECT_EQ(unused, std::vector<std::string> {});
}

TEST(IncludeLayers, AWrongWayIncludeOrAFolderOnNoFloorIsFoundAndAnExceptionIsNot)
{
    testsupport::TempDir tmp;
    const fs::path src = tmp.path() / "src";
    struct Case {
        const char* file;
        const char* text;
        int violations;
    };
    for (const Case& c :
        {
            Case { "gamerules/Rule.cpp",
                "#include \"gamerules/tables/Die.h\"\n#include \"logic/PositionInfo.h\"\n", 0 },
            Case { "gamerules/Rule.cpp", "#include \"engine/Sprite.h\"\n", 1 },
            // The plain vectors are on the ground floor; the engine's header is the engine's.
            Case { "gamerules/Rule.h", "#include \"t2d/utils/Geometry.h\"\n", 0 },
            Case { "gamerules/Rule.h", "#include \"engine/Math.h\"\n", 1 },
            Case { "logic/Query.h", "  #include \"net/Client.h\" // the server\n", 1 },
            Case { "state/Reader.cpp", "#include \"net/Challenge.h\"\n", 1 },
            Case { "t2d/utils/Helper.cpp", "#include \"engine/Math.h\"\n#include \"BuildInfo.h\"\n", 1 },
            Case { "engine/Node.cpp", "#include \"core/Config.h\"\n", 1 },
            Case { "engine/Renderer.cpp", "#include <GL/gl.h>\n", 1 },
            Case { "engine/backend/gl/Gl.cpp", "#include <GL/gl.h>\n", 0 },
            Case { "state/Loader.cpp", "#include \"app/GameObjects.h\"\n", 1 },
            Case { "systems/MoveSystem.cpp", "#include \"art/Frames.h\"\n", 1 },
            Case { "systems/MoveSystem.cpp", "#include \"drawing/DrawSystem.h\"\n", 1 },
            Case { "drawing/DrawSystem.cpp", "#include \"art/Frames.h\"\n#include \"engine/Sprite.h\"\n", 0 },
            Case { "systems/ProjectileSystem.cpp", "#include \"art/ModelResourceManager.h\"\n", 1 },
            Case { "systems/ReplaySystem.cpp", "#include \"replay/RemoteStepQueue.h\"\n", 0 },
            Case { "systems/ReplaySystem.cpp", "#include \"replay/GameLog.h\"\n", 1 },
            Case { "drawing/PlanViewSystem.cpp", "#include \"gameui/HexHighlightLayer.h\"\n", 1 },
            // The presentation's floors: the window manager, the windows, the in-game interface.
            Case { "menuui/WindowManager.cpp", "#include \"wincontrollers/MessageController.h\"\n", 1 },
            Case { "wincontrollers/MessageController.cpp", "#include \"menuui/WindowManager.h\"\n", 0 },
            Case { "wincontrollers/MapOverlayController.cpp", "#include \"gameui/InGameUI.h\"\n", 1 },
            Case { "gameui/InGameUI.cpp",
                "#include \"wincontrollers/HudHooks.h\"\n#include \"menuui/WindowManager.h\"\n"
                "#include \"drawing/PlanOverlays.h\"\n",
                0 },
            // A folder on no floor is refused even when its includes are harmless.
            Case { "widgets/Knob.cpp", "#include \"t2d/utils/logger.h\"\n", 1 },
            Case { "t2d/widgets/Knob.h", "", 1 },
            // The data subfolders of higher folders are on the floors that read them, and
            // include nothing above their floor.
            Case { "staticmodel/Mod.cpp", "#include \"gamerules/tables/TankModifiers.h\"\n", 0 },
            Case { "staticmodel/Mod.cpp", "#include \"gamerules/TankModifiers.h\"\n", 1 },
            Case { "staticmodel/ModelSpec.cpp", "#include \"art/catalogue/ArtInfo.h\"\n", 0 },
            Case { "staticmodel/ModelSpec.cpp", "#include \"art/Frames.h\"\n", 1 },
            Case { "gamerules/tables/TankModifiers.cpp", "#include \"gamerules/LineOfSight.h\"\n", 1 },
            // The tables and the mod's readers share the ground floor's checks.
            Case { "gamerules/tables/TankModifiers.cpp", "#include \"t2d/utils/ModDataError.h\"\n", 0 },
            Case { "gamerules/tables/TankModifiers.cpp", "#include \"staticmodel/ModFile.h\"\n", 1 },
            // The armies reach the server client's player content through their own interface.
            Case { "armies/ArmySpecList.cpp", "#include \"armies/PlayerDirectory.h\"\n", 0 },
            Case { "armies/ArmySpecList.cpp", "#include \"net/PlayerContent.h\"\n", 1 },
            Case { "core/Config.cpp", "#include \"art/ModelResourceManager.h\"\n", 1 },
            Case { "art/catalogue/ArtInfo.cpp", "#include \"engine/FileUtils.h\"\n", 0 },
            // The rules write to the game log through its writer; the log stands above the orders.
            Case { "gamerules/ModernCombat.cpp", "#include \"replay/records/GameLogWriter.h\"\n", 0 },
            Case { "gamerules/ModernCombat.cpp", "#include \"replay/GameLog.h\"\n", 1 },
            Case { "scripting/Trigger.cpp", "#include \"replay/GameLog.h\"\n", 1 },
            Case { "replay/records/GameLogWriter.h", "#include \"replay/GameLog.h\"\n", 1 },
            Case { "replay/records/GameLogWriter.h", "#include \"orders/Order.h\"\n", 1 },
            // The events stand above the writer, which the scripts' triggers write through.
            Case { "replay/records/GameLogWriter.h", "#include \"events/EventManager.h\"\n", 1 },
            Case { "replay/GameLog.cpp", "#include \"orders/Order.h\"\n#include \"net/Client.h\"\n", 0 },
            // The rules reach the systems through the interfaces declared below them.
            Case { "behaviours/Node.cpp", "#include \"systems/ReplaySystem.h\"\n", 1 },
            Case { "behaviours/Node.cpp", "#include \"state/ReplayRecords.h\"\n", 0 },
            Case { "state/Writer.cpp", "#include \"logic/PositionInfo.h\"\n", 1 },
            Case { "scripting/Query.cpp", "#include \"gamerules/LineOfSight.h\"\n", 1 },
            // The build order alone: no rule names these arrows, the floor table does.
            Case { "core/Config.cpp", "#include \"state/EntityManager.h\"\n", 1 },
            Case { "state/EntityManager.cpp", "#include \"core/Config.h\"\n", 0 },
            Case { "components/HitPointsComponent.cpp", "#include \"state/EntityManager.h\"\n", 1 },
            // An exception row lets its own include through, no other.
            Case { "components/Blueprint.cpp", "#include \"state/EntityManager.h\"\n", 1 },
            Case { "scripting/StateBuilder.cpp", "#include \"engine/FileUtils.h\"\n", 0 },
            Case { "scripting/StateBuilder.cpp", "#include \"engine/Sprite.h\"\n", 1 },
            Case { "scripting/Script.cpp", "#include \"engine/FileUtils.h\"\n", 1 },
            // The event hub stands below the scripts, the art and the components.
            Case { "events/EventManager.cpp", "#include \"scripting/Script.h\"\n", 1 },
            Case { "art/ModelResourceManager.cpp", "#include \"events/EventManager.h\"\n", 0 },
            Case { "components/BehaviourTreeComponent.cpp", "#include \"simtypes/Order.h\"\n", 0 },
            Case { "components/BehaviourTreeComponent.cpp", "#include \"orders/OrderMessage.h\"\n", 1 },
            Case { "logic/EntityInfo.cpp", "#include \"orders/PossibleOrders.h\"\n", 1 },
            Case { "orders/MoveOrder.cpp", "#include \"logic/EntityInfo.h\"\n", 0 },
            Case { "net/Client.cpp", "#include \"scores/Achievements.h\"\n", 1 },
            Case { "staticmodel/DataPackList.cpp", "#include \"t2d/engineutils/SearchPathFiles.h\"\n", 0 },
            Case { "core/DataPackList.cpp", "#include \"t2d/engineutils/SearchPathFiles.h\"\n", 1 },
        }) {
        fs::remove_all(src);
        testsupport::writeFile(src / c.file, c.text);
        const std::vector<Violation> found = findViolations(src);
        EXPECT_EQ(static_cast<int>(found.size()), c.violations) << c.file << "\n"
                                                                << c.text << describe(found);
    }
    // The message names the file, the line and the rule.
    fs::remove_all(src);
    testsupport::writeFile(src / "orders" / "Move.cpp", "\n#include \"gameui/InGameUI.h\"\n");
    EXPECT_EQ(describe(findViolations(src)),
        "src/orders/Move.cpp:2 includes \"gameui/InGameUI.h\": orders are carried out the same headless\n");
    fs::remove_all(src);
    testsupport::writeFile(src / "core" / "Config.cpp", "#include \"state/EntityManager.h\"\n");
    EXPECT_EQ(describe(findViolations(src)),
        "src/core/Config.cpp:1 includes \"state/EntityManager.h\": it runs up the build order: state stands "
        "above core\n");
    fs::remove_all(src);
    testsupport::writeFile(src / "widgets" / "Knob.h", "");
    EXPECT_EQ(describe(findViolations(src)),
        "src/widgets/Knob.h: its folder is on no floor: place it in the floor table here and in "
        "docs/architecture.md\n");
}

// The page's tables are what the test holds: a floor table read from a page, in its order, and an
// exception row that lets exactly its include through.
TEST(IncludeLayers, TheFloorsAndTheExceptionsAreReadFromThePage)
{
    const std::string page
        = "# Title\n\n## Floors\n\nText.\n\n| floor | folder | why |\n|---|---|---|\n"
          "| 1 | `low/` | the bottom |\n| 2 | `mid` | text with `code` |\n"
          "| 3 | `high/` | the top |\n\nAfter the table.\n| 9 | `not/` | another table |\n\n"
          "## Arrows that still run against the floors\n\n| file | includes | why |\n|---|---|---|\n"
          "| `low/Thing` | `high/Other.h` | a reason |\n\n## Next\n| 1 | `nor/` | x |\n";
    const Layers layers { readFloors(page), readExceptions(page) };
    EXPECT_EQ(layers.floors, (std::vector<std::string> { "low", "mid", "high" }));
    ASSERT_EQ(layers.exceptions.size(), 1u);

    testsupport::TempDir tmp;
    const fs::path src = tmp.path() / "src";
    struct Case {
        const char* file;
        const char* text;
        int violations;
    };
    for (const Case& c : {
             Case { "high/A.cpp", "#include \"low/B.h\"\n#include \"mid/C.h\"\n", 0 },
             Case { "mid/A.cpp", "#include \"high/B.h\"\n", 1 },
             Case { "low/A.cpp", "#include \"mid/B.h\"\n#include \"high/B.h\"\n", 2 },
             // The exception names one file and one include.
             Case { "low/Thing.cpp", "#include \"high/Other.h\"\n", 0 },
             Case { "low/Thing.cpp", "#include \"high/Another.h\"\n", 1 },
             Case { "low/Thang.cpp", "#include \"high/Other.h\"\n", 1 },
             Case { "other/A.cpp", "", 1 },
         }) {
        fs::remove_all(src);
        testsupport::writeFile(src / c.file, c.text);
        std::vector<std::string> unused;
        const std::vector<Violation> found = findViolations(src, layers, &unused);
        EXPECT_EQ(static_cast<int>(found.size()), c.violations) << c.file << "\n"
                                                                << c.text << describe(found);
    }
    // An exception no include needs is reported, so the table only shrinks.
    fs::remove_all(src);
    testsupport::writeFile(src / "low" / "Thing.cpp", "");
    std::vector<std::string> unused;
    findViolations(src, layers, &unused);
    EXPECT_EQ(unused, (std::vector<std::string> { "low/Thing -> high/Other.h" }));
}
