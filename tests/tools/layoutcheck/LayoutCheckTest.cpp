/*
 * Runs the layoutcheck tool on small folders built from fixture layouts, and on the layouts that
 * ship with the game, and compares its exit status and printed text. Status 0 means no problems, 1
 * means that some were reported, and 2 that the folder or an option was refused. Most expectations
 * hold the complete output, so a changed message, order or count in the tool shows up here.
 */
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

using testsupport::TempDir;

namespace
{

// Passes the arguments through the shell as they stand, so one text can hold several, or none.
// Standard error is joined to standard output, so stray messages there also break the exact
// comparisons.
int runLayoutCheck(const std::string& arguments, std::string& output)
{
    return testsupport::runCommand(
        (testsupport::binaryDir() / "layoutcheck").string() + " " + arguments + " 2>&1", &output);
}

// Creates the folders above the target first. copy_file throws when the target already exists, so
// each target name can be used once per folder.
void copyLayout(const std::string& name, const std::filesystem::path& to)
{
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(testsupport::fixturePath("layouts/" + name + ".layout.json"), to);
}

} // namespace

TEST(LayoutCheck, ReportsEveryFaultOfEveryLayoutBelowTheFolder)
{
    TempDir data;
    copyLayout("test-window", data.path() / "layouts" / "test-window.layout.json");
    copyLayout("layout-unknown-class", data.path() / "layouts" / "hud" / "a.layout.json");
    copyLayout("layout-missing-frame", data.path() / "b.layout.json");
    copyLayout("layout-bad-json", data.path() / "c.layout.json");
    // Does not end in ".layout.json", so it must be neither parsed nor counted: the total below
    // stays at 4.
    testsupport::writeFile(data.path() / "notes.json", "not a layout");
    std::string output;
    EXPECT_EQ(runLayoutCheck(data.str(), output), 1) << output;
    const std::string dir = data.str();
    // The faults come in path order, b, c, then layouts/hud/a, and not in the order the files were
    // copied. The clean test-window is counted but gets no line, hence 4 layouts and 3 problems.
    EXPECT_EQ(output,
        "Layout '" + dir
            + "/b.layout.json': node 'root/okButton': missing frame 'ui-sample/no-such-picture.png' for "
              "'normal'\n"
              "Layout '"
            + dir
            + "/c.layout.json': not valid JSON: Missing a comma or '}' after an object member. (line 5, "
              "column 1)\n"
              "Layout '"
            + dir
            + "/layouts/hud/a.layout.json': node 'root/fuelGauge': unknown class 'Gauge'; built as a plain "
              "node\n"
              "layoutcheck: 4 layouts, 3 problems\n");
}

TEST(LayoutCheck, PassesCleanLayoutsAndTheSampleModAndRefusesBadUse)
{
    TempDir data;
    copyLayout("test-window", data.path() / "test-window.layout.json");
    std::string output;
    EXPECT_EQ(runLayoutCheck(data.str(), output), 0) << output;
    EXPECT_EQ(output, "layoutcheck: 1 layouts, 0 problems\n");
    // The game's own data: every layout it ships must load cleanly.
    EXPECT_EQ(runLayoutCheck("", output), 0) << output;
    // And the window layouts it ships beside the data.
    std::string windows;
    EXPECT_EQ(runLayoutCheck((testsupport::binaryDir() / "cs").string(), windows), 0) << windows;
    // Every file there is checked: the count follows the folder as windows are added.
    size_t shipped = 0;
    // Counts the top level alone, while the tool also walks subfolders, so the two totals agree as
    // long as cs has no layouts further down.
    for (const auto& entry : std::filesystem::directory_iterator(testsupport::binaryDir() / "cs"))
        if (entry.path().filename().string().ends_with(".layout.json"))
            ++shipped;
    EXPECT_EQ(windows, "layoutcheck: " + std::to_string(shipped) + " layouts, 0 problems\n");
    // And those of the combined new-game test mod.
    windows.clear();
    EXPECT_EQ(
        runLayoutCheck(testsupport::fixturePath("mods/combined-new-game/overlay/cs").string(), windows), 0)
        << windows;
    // A fixed count, unlike the one above: adding a layout to this fixture means changing it.
    EXPECT_EQ(windows, "layoutcheck: 2 layouts, 0 problems\n");
    EXPECT_EQ(runLayoutCheck(data.str() + "/missing", output), 2);
    EXPECT_EQ(runLayoutCheck("--bogus", output), 2);
    // Asking for help is no mistake: the usage goes to standard output.
    std::string help;
    // Bypasses runLayoutCheck, whose "2>&1" would also accept a usage text printed to standard
    // error.
    ASSERT_EQ(
        testsupport::runCommand((testsupport::binaryDir() / "layoutcheck").string() + " --help", &help), 0);
    EXPECT_EQ(help, "usage: layoutcheck [--resources DIR] [DATA_DIR]\n");
}

TEST(LayoutCheck, WalksLoopingLinksOnceAndRefusesLinksOutOfTheFolder)
{
    TempDir data;
    TempDir outside;
    copyLayout("test-window", data.path() / "test-window.layout.json");
    copyLayout("test-window", outside.path() / "elsewhere.layout.json");
    std::filesystem::create_directory_symlink(".", data.path() / "x");
    std::filesystem::create_directory_symlink(".", data.path() / "y");
    std::filesystem::create_symlink(
        outside.path() / "elsewhere.layout.json", data.path() / "out.layout.json");
    // This link stays inside the folder and must draw no complaint, in contrast to
    // out.layout.json.
    std::filesystem::create_symlink(data.path() / "test-window.layout.json", data.path() / "in.layout.json");
    std::string output;
    // Two links to "." would keep a walk that follows them busy for ever.
    EXPECT_EQ(testsupport::runCommand("timeout 60 " + (testsupport::binaryDir() / "layoutcheck").string()
                      + " " + data.str() + " 2>/dev/null",
                  &output),
        1);
    // If the walk did not end, timeout would stop it and return 124 in place of 1. The total of 2
    // also shows that the layouts are not counted again through x and y.
    EXPECT_EQ(output,
        "Layout '" + data.str()
            + "/out.layout.json': refused: a symlink that leads out of the folder\n"
              "layoutcheck: 2 layouts, 1 problems\n");
}

TEST(LayoutCheck, ASoundThatAClickPlaysAndTheArtLacksIsAFault)
{
    // The game's art and fonts, with sound definitions that lack the click's sound.
    TempDir resources;
    const std::filesystem::path art = resources.path() / "art";
    std::filesystem::create_directories(art / "sounds");
    // Linking the real pictures and fonts leaves the sound definitions as the one thing that can
    // be at fault.
    std::filesystem::create_directory_symlink(testsupport::binaryDir() / "art" / "sd", art / "sd");
    std::filesystem::create_directory_symlink(testsupport::binaryDir() / "fonts", resources.path() / "fonts");
    testsupport::writeFile(art / "sounds" / "sounds.json", R"({"sounds": [{"name": "victory"}]})");
    TempDir data;
    copyLayout("test-window", data.path() / "test-window.layout.json");
    std::string output;
    EXPECT_EQ(runLayoutCheck("--resources " + resources.str() + " " + data.str(), output), 1) << output;
    EXPECT_EQ(output,
        "Layout '" + data.str()
            + "/test-window.layout.json': node 'root/panelOrders/okButton': missing sound 'button-press' for a "
              "click\n"
              "layoutcheck: 1 layouts, 1 problems\n");
    // Defined, the same layout passes.
    testsupport::writeFile(art / "sounds" / "sounds.json", R"({"sounds": [{"name": "button-press"}]})");
    // Nothing but the sound's name has changed since the failing run, so the pass ties the fault
    // to that definition.
    EXPECT_EQ(runLayoutCheck("--resources " + resources.str() + " " + data.str(), output), 0) << output;
}
