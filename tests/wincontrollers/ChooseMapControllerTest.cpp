// "choose-map" headless: the maps of a type with their title, size and preview (the
// pack's own or the fallback sheet), what confirming hands the army session and the
// session, failed starts, types without maps, missing previews and paths outside "data/".
#include "wincontrollers/ChooseMapController.h"

#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "net/ArmySession.h"
#include "staticmodel/DataPackList.h"
#include "staticmodel/DataPackScenarioList.h"
#include "support/LogCapture.h"
#include "t2d/utils/Files.h"
#include "wincontrollers/ForceBuilderWindowsTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{

using wincontrollers::ChooseMapController;

// Opens the map choice with a list of player choices and a scenario type, then checks the maps
// listed and what confirming passes on. Setup fills the list and preview and registers the confirm
// command, so it has to come between showing the window and confirming. Confirming sends the
// chosen map to a recording starter and the player choices to the army session, where the tests
// read them back. The last test builds a second controller on the same window nodes to use packs
// from a temporary folder.
struct ChooseMapWindow : forcebuildertest::ForceBuilderWindows {
    // Returns null without calling setup when the window has no controller, so callers assert on
    // the result first. The false passed to setup is the flag that isSingleArmy reports.
    ChooseMapController* open(const std::vector<armies::PlayerChoice>& choices, const std::string& type)
    {
        w.h.windows.showWindow("choose-map");
        ChooseMapController* window = map();
        if (window)
            window->setup(choices, type, false);
        return window;
    }
    template <typename T> T* node(const std::string& name) { return w.node<T>("choose-map", name); }
    // The node is used without a check, so the name must be that of a Text in this window.
    std::string text(const std::string& name) { return node<engine::ui::Text>(name)->getString(); }
    engine::SpriteFrameCache& cache() { return w.h.rig.artFrames.getSpriteFrameCache(); }
};

// The position in the list is the side: side 0 brings the army "mine" and side 1 the computer
// force "axis-infantry". That is why the confirming test expects side 1, and not side 0, among the
// computer sides.
const std::vector<armies::PlayerChoice> kChooseMapAgainstComputer { { "mine", "", 0 }, { "", "axis-infantry", 200 } };

} // namespace

TEST(ChooseMapController, ListsTheTypesMapsWithTitleSizeAndThePacksPreview)
{
    ChooseMapWindow f;
    ChooseMapController* window = f.open(kChooseMapAgainstComputer, "meeting-engagement");
    ASSERT_NE(window, nullptr);
    // Both packs offer the type: the maps are listed byte-wise, the first one chosen.
    EXPECT_EQ(window->getMaps(), (std::vector<std::string> { "basic/farmland", "core/hilltop" }));
    auto* list = f.node<engine::ui::ListView>("listMap");
    // Asserted rather than expected, because the next lines read the first item.
    ASSERT_EQ(list->getItems().size(), 2u);
    auto* title = dynamic_cast<engine::ui::Text*>(t2d::utils::findNodeByName(list->getItems()[0], "lblTitle"));
    ASSERT_NE(title, nullptr);
    // The row shows the map's "pack/map" name, while the description label shows its title,
    // "Farmland".
    EXPECT_EQ(title->getString(), "basic/farmland");
    // The selection picture is moved into the chosen row as its child, so its parent tells which
    // map is selected.
    EXPECT_EQ(f.node<engine::ui::ImageView>("selectedBackground")->getParent(), list->getItems()[0]);
    EXPECT_EQ(f.text("lblDesc"), "Farmland");
    EXPECT_EQ(f.text("lblSize"), "120");

    auto* preview = f.node<engine::Sprite>("mapPreview");
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    // Compares the frame itself with the one in the cache. A name missing there could leave both
    // sides null and equal, which the check after it rules out.
    EXPECT_EQ(preview->getSpriteFrame(), f.cache().getSpriteFrameByName("data-pack-basic/farmland.png"));
    EXPECT_NE(preview->getSpriteFrame(), nullptr);
    auto* border = f.node<engine::ui::ImageView>("imgBorder");
    // The border is the preview's unscaled size times the art scale, plus 10 in each direction: a
    // preview 100 wide at scale 2 would need a border 210 wide.
    const float scale = f.w.h.rig.artFrames.getScale();
    EXPECT_FLOAT_EQ(border->getContentSize().width, preview->getContentSize().width * scale + 10);
    EXPECT_FLOAT_EQ(border->getContentSize().height, preview->getContentSize().height * scale + 10);
    // Setup has registered the command; the test without the selection picture checks the
    // opposite.
    EXPECT_NE(f.w.h.sim.commandManager.findCommand("confirmMapChoice"), nullptr);
}

TEST(ChooseMapController, AMapThePackDoesNotDescribeFallsBackToTheRandomMapSheet)
{
    ChooseMapWindow f;
    ChooseMapController* window = f.open(kChooseMapAgainstComputer, "attack-defence");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(f.text("lblDesc"), "Riverside");
    // The fallback sheet carries the pack's name, here "basic", and the frame in it the map's
    // name, "riverside.png".
    EXPECT_TRUE(f.cache().isSpriteFramesWithFileLoaded(
        "map-preview-random-map-basic/map-preview-random-map-basic.plist"));
    auto* preview = f.node<engine::Sprite>("mapPreview");
    EXPECT_TRUE(preview->isVisible());
    ASSERT_NE(preview->getSpriteFrame(), nullptr);
    EXPECT_EQ(preview->getSpriteFrame(), f.cache().getSpriteFrameByName("map-preview-random-map-basic/riverside.png"));
}

TEST(ChooseMapController, ConfirmingHandsTheChoicesOverAndStartsOnlyTheComputerForcesSides)
{
    struct Case {
        const char* what;
        std::vector<armies::PlayerChoice> choices;
        std::map<uint32_t, uint32_t> difficulties;
        std::set<uint32_t> aiSides;
        bool succeed;
    };
    // A choice that names a computer force puts its index into the computer sides and gives it a
    // difficulty: index 1 yields sides { 1 } and difficulties { 1: 2 }. A single army leaves both
    // empty.
    const Case cases[] = {
        { "player against a computer force", kChooseMapAgainstComputer, { { 1, 2 } }, { 1 }, true },
        // A single army names no computer force: the scenario's own computer sides stay.
        { "single army", { { "mine", "", 100 } }, {}, {}, true },
        { "failed start", kChooseMapAgainstComputer, { { 1, 2 } }, { 1 }, false },
    };
    for (const Case& c : cases) {
        ChooseMapWindow f;
        // The starter's answer is set before confirming, since the command calls it at once.
        f.w.starter.succeed = c.succeed;
        testsupport::LogCapture log;
        ASSERT_NE(f.open(c.choices, "meeting-engagement"), nullptr);
        ASSERT_TRUE(f.w.run("confirmMapChoice();")) << c.what;
        // The failed case also expects one start: the starter records the attempt even when it
        // reports failure.
        ASSERT_EQ(f.w.starter.starts.size(), 1u) << c.what;
        const auto& start = f.w.starter.starts[0];
        // The first listed map, "basic/farmland", is chosen without a click. Its name is split
        // into the pack folder and the map folder, with the type between them.
        EXPECT_EQ(start.path, "data/data-packs/basic/scenarios/meeting-engagement/farmland/state.json") << c.what;
        EXPECT_EQ(start.campaignUid, "") << c.what;
        EXPECT_EQ(start.setup.difficulties, c.difficulties) << c.what;
        EXPECT_EQ(start.setup.aiSides, c.aiSides) << c.what;
        EXPECT_FALSE(start.setup.disableLossSmoothing) << c.what;
        EXPECT_EQ(start.setup.challenge, nullptr) << c.what;
        EXPECT_TRUE(log.contains("Play scenario data-packs/basic/scenarios/meeting-engagement/farmland/state.json"))
            << c.what;
        // The choices are in the army session after a failed start as well.
        const std::vector<armies::PlayerChoice>& handed = f.w.h.sim.armySession.getPendingArmyChoices();
        ASSERT_EQ(handed.size(), c.choices.size()) << c.what;
        EXPECT_EQ(handed[0].choiceName, c.choices[0].choiceName) << c.what;
        // A successful start leaves no window open; a failed one closes the map choice and leads
        // to the start menu.
        EXPECT_EQ(f.w.h.windows.getOpenWindows(),
            c.succeed ? std::vector<std::string> {} : std::vector<std::string> { "start-menu" })
            << c.what;
    }
}

TEST(ChooseMapController, ATypeWithoutMapsListsNothingAndConfirmsNothing)
{
    // One type that no pack has, and two that would step out of a pack's scenario folder if they
    // were used as part of a path.
    for (const char* type : { "no-such-type", "..", "../basic" }) {
        ChooseMapWindow f;
        testsupport::LogCapture log;
        ChooseMapController* window = f.open(kChooseMapAgainstComputer, type);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->getMaps().empty()) << type;
        // Called directly, so the method itself must cope with an empty list: nothing is started
        // and the window stays open.
        window->confirmMapChoice();
        EXPECT_TRUE(f.w.starter.starts.empty()) << type;
        EXPECT_TRUE(f.w.h.windows.isWindowOpen("choose-map")) << type;
    }
}

TEST(ChooseMapController, WithoutTheSelectionPictureSetupOnlyStoresItsArguments)
{
    ChooseMapWindow f;
    // The fixture folder comes first in the search order, so its files are found before the
    // sample's. The paths must be set before the window is shown, because that is when its layout
    // is read.
    f.w.h.rig.files.setSearchPaths({ testsupport::fixturePath("force-builder/no-selection").string() + "/",
        (testsupport::binaryDir() / "cs").string() + "/", "art/sd/", "art/" });
    testsupport::LogCapture log;
    f.w.h.windows.showWindow("choose-map");
    ChooseMapController* window = f.map();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(log.contains("In ChooseMapController, missing control 'selectedBackground'"));
    window->setup(kChooseMapAgainstComputer, "meeting-engagement", true);
    // The flag passed to setup is stored, but the map list stays empty and no confirm command is
    // registered.
    EXPECT_TRUE(window->isSingleArmy());
    EXPECT_TRUE(window->getMaps().empty());
    EXPECT_EQ(f.w.h.sim.commandManager.findCommand("confirmMapChoice"), nullptr);
}

// A pack outside the executable's folder whose description names a preview no sheet has.
TEST(ChooseMapController, AMissingPreviewIsHiddenAndAPathOutsideDataIsPassedOnUnchanged)
{
    testsupport::TempDir root;
    const std::string pack = root.str() + "/data/data-packs/outside/";
    const std::string map = pack + "scenarios/meeting-engagement/field/";
    std::filesystem::create_directories(map);
    const std::string sample = testsupport::binaryDir().string() + "/data/data-packs/basic/scenarios/meeting-engagement/farmland/";
    // The map's files are copies of the sample's farmland, so the location and the preview name
    // are what set this pack apart.
    for (const char* file : { "state.json", "world.json", "main.script" })
        std::filesystem::copy_file(sample + file, map + file);
    testsupport::writeFile(pack + "data-pack.json",
        R"({"scenarios": {"meeting-engagement": [{"scenario": "field", "preview": "no-sheet/field.png"}]}})");
    // The file access is rooted in the temporary folder, and the pack list and scenario list are
    // built on it in turn. Each takes the one before it, so they are declared in this order.
    engine::FileUtils files(root.str() + "/");
    core::DataPackList packs(files);
    core::DataPackScenarioList scenarios(packs);

    ChooseMapWindow f;
    f.w.h.windows.showWindow("choose-map");
    ASSERT_NE(f.map(), nullptr);
    testsupport::LogCapture log;
    // Uses the nodes of the window already open and the fixture's services, but the temporary
    // folder's scenarios and files in place of the fixture's own.
    ChooseMapController window(f.map()->getRootNode(),
        ChooseMapController::Collaborators { scenarios, f.w.h.sim.blueprintManager, f.w.h.sim.mod.getCampaignList(),
            f.w.h.sim.commandManager, f.w.h.windows, f.w.h.rig.artFrames, f.w.starter, f.w.h.sim.armySession,
            files });
    window.setup(kChooseMapAgainstComputer, "meeting-engagement", false);
    EXPECT_EQ(window.getMaps(), (std::vector<std::string> { "outside/field" }));
    EXPECT_TRUE(log.contains("ChooseMap: Missing preview 'no-sheet/field.png'"));
    EXPECT_FALSE(f.node<engine::Sprite>("mapPreview")->isVisible());

    window.confirmMapChoice();
    // This controller is a local object, while the command manager belongs to the fixture and
    // outlives it. Its commands are removed so that none can refer to it after the test ends.
    f.w.h.sim.commandManager.removeCommands(&window);
    ASSERT_EQ(f.w.starter.starts.size(), 1u);
    const std::string state = map + "state.json";
    // Makes sure the case is the intended one: the path, with the executable's folder stripped,
    // must not begin with "data/". Searching backwards from position 0 looks at the start of the
    // text alone.
    ASSERT_NE(t2d::utils::stripExecutableDirectory(state).rfind("data/", 0), 0u);
    // With no "data/" to cut off, the whole path is kept and the starter still gets "data/" in
    // front of it.
    EXPECT_EQ(f.w.starter.starts[0].path, "data/" + t2d::utils::stripExecutableDirectory(state));
}
