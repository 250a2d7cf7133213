// The whole window flow of a single-player game, driven by clicks and keys only on the
// headless backend: the start menu, a new game of Outpost at Standard, its briefing and load,
// End Turn at each of the player's turns until the script ends the game, the objectives, the
// score screen and back to the scenario choice. A mod whose Outpost the computer wins ends on
// the defeat screen with nothing recorded.
#include "app/AppDelegate.h"
#include "app/GameObjects.h"
#include "components/ComponentType.h"
#include "components/TurnCounterComponent.h"
#include "engine/Application.h"
#include "engine/FileUtils.h"
#include "engine/PlatformInput.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/View.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/ui/Text.h"
#include "menuui/WindowManager.h"
#include "staticmodel/ScenarioPack.h"
#include "support/StartupTest.h"
#include "support/TestSupport.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/SingleWindowChooseScenarioController.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <rapidjson/document.h>
#include <string>
#include <vector>

namespace
{

// Plays complete games without a window, feeding mouse and key events to the application's
// platform input and reading the results from the window manager, the simulation and the local
// scores file. Each test calls launch(), then startOutpost(), then playToTheEnd(), and checks the
// screens that follow. Every wait runs frames through runUntil(), which counts them in framesRun
// against this one budget for the whole test. OutpostScriptRoot supplies another game folder when
// the scenario has to end differently.
constexpr int kMostFrames = 3000;
// Serves twice: as the path the session reports while the game is on, and as the key of the
// scenario's record in local-scores.json.
const std::string kOutpostPath = "data/scenarios/border/001/state.json";

// A game folder that plays the sample with Outpost's script replaced by a fixture's.
class OutpostScriptRoot
{
public:
    // Builds the folder from links into the build's own data. Only the folders on the way down to
    // border/001 are real, so that main.script can differ there without touching the build's copy.
    explicit OutpostScriptRoot(const std::string& scriptFixture)
    {
        namespace fs = std::filesystem;
        const fs::path build = testsupport::binaryDir();
        for (const char* entry : { "art", "cs", "fonts" })
            fs::create_directory_symlink(build / entry, folder_.path() / entry);
        const fs::path data = folder_.path() / "data";
        fs::create_directories(data / "scenarios" / "border" / "001");
        // "scenarios" is left out because it already exists here as a real folder, and creating a
        // link over it would throw. The next loop leaves out "border" for the same reason.
        for (const auto& entry : fs::directory_iterator(build / "data"))
            if (entry.path().filename() != "scenarios")
                fs::create_symlink(entry.path(), data / entry.path().filename());
        for (const auto& entry : fs::directory_iterator(build / "data" / "scenarios"))
            if (entry.path().filename() != "border")
                fs::create_symlink(entry.path(), data / "scenarios" / entry.path().filename());
        // border/ is a real folder here, so what the scenario pack needs from it is linked piece
        // by piece.
        fs::create_symlink(build / "data/scenarios/border/002", data / "scenarios/border/002");
        for (const char* file : { "state.json", "world.json" })
            fs::create_symlink(
                build / "data/scenarios/border/001" / file, data / "scenarios/border/001" / file);
        fs::copy_file(testsupport::fixturePath(scriptFixture), data / "scenarios/border/001/main.script");
    }
    std::string root() const { return folder_.str() + "/"; }

private:
    testsupport::TempDir folder_;
};

class WindowFlow : public testsupport::StartupTest
{
protected:
    bool launch(const std::string& root = {})
    {
        const std::vector<const char*> args { "--headless", "--screen-res", "1280x800", "--seed", "7" };
        // An empty root means the delegate's default game folder; only a test that brings its own
        // folder passes one.
        delegate = root.empty() ? std::make_unique<app::AppDelegate>(options(args))
                                : std::make_unique<app::AppDelegate>(options(args), root);
        if (!delegate->applicationDidFinishLaunching(application))
            return false;
        application.getDirector().startAnimation();
        game = delegate->getGame();
        return game != nullptr;
    }

    // Frames until done() holds; false when the frame budget ran out first.
    bool runUntil(const std::function<bool()>& done, const std::function<void()>& eachFrame = {})
    {
        while (!done()) {
            // A frame that reports false ends the wait just as a spent budget does. Since
            // framesRun is never reset, a slow early step leaves fewer frames for the later ones.
            if (framesRun >= kMostFrames || !application.runFrame())
                return false;
            ++framesRun;
            if (eachFrame)
                eachFrame();
        }
        return true;
    }
    bool windowOpen(const std::string& name) const { return game->windowManager->isWindowOpen(name); }
    // The window open and laid out, ready for the pointer.
    bool waitForWindow(const std::string& name)
    {
        if (!runUntil([&] { return windowOpen(name); }))
            return false;
        // Two more frames after the window opens: one first seen at frame 100 is ready at 102.
        // They count against the budget too, so a window that opens at frame 2999 is reported as a
        // failure.
        const int until = framesRun + 2;
        return runUntil([&] { return framesRun >= until; });
    }

    template <typename T> T* control(const std::string& window, const std::string& name) const
    {
        // Null in three cases: the window has no controller, no node has that name, or the node is
        // not a T. Asking for engine::Node accepts a control of any kind.
        auto* open = game->windowManager->getWindowController<menuui::WindowController>(window);
        return open ? dynamic_cast<T*>(t2d::utils::findNodeByName(open->getRootNode(), name)) : nullptr;
    }

    // A click at the centre of the window's control, as the mouse gives it.
    void click(const std::string& window, const std::string& name)
    {
        engine::Node* node = control<engine::Node>(window, name);
        // A fatal assertion leaves only this helper. The caller carries on, and its next wait then
        // fails as well.
        ASSERT_NE(node, nullptr) << window << "/" << name;
        const engine::Size size = node->getContentSize();
        const engine::Vec2 design = node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        const engine::View& view = *application.getView();
        // Design coordinates count y from the bottom and pixels from the top, hence the flip. With
        // a design height of 800, a scale of 0.5 and a viewport starting at y 10, a design y of
        // 200 becomes 10 + 600 * 0.5 = 310.
        const engine::Vec2 pixel(view.getViewportRect().origin.x + design.x * view.getScaleX(),
            view.getViewportRect().origin.y
                + (view.getDesignResolutionSize().height - design.y) * view.getScaleY());
        engine::PlatformInput& input = application.getInput();
        input.handleMouseMove(pixel);
        input.handleMouseDown(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel);
        input.handleMouseUp(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel);
    }
    void key(engine::KeyCode code)
    {
        application.getInput().handleKeyDown(code);
        application.getInput().handleKeyUp(code);
    }

    const components::TurnCounterComponent* turnCounter() const
    {
        const auto& counters
            = game->simulation->entityManager.getComponents(components::ComponentType::TurnCounter);
        // Null while no entity has the counter. The checks made frame by frame fetch the pointer
        // anew each time instead of keeping it, since loading a game changes the entities behind
        // it.
        if (counters.begin() == counters.end())
            return nullptr;
        return &static_cast<const components::TurnCounterComponent&>(*counters.begin()->second);
    }

    // From the start menu to the map of Outpost at Standard, its objectives closed.
    void startOutpost()
    {
        // The fatal assertions below return from this function only, so a test must look at
        // HasFatalFailure() before it goes on.
        ASSERT_TRUE(waitForWindow("start-menu"));
        click("start-menu", "btnNewGame");
        ASSERT_TRUE(waitForWindow("choose-scenario"));
        auto* choose
            = game->windowManager->getWindowController<wincontrollers::SingleWindowChooseScenarioController>(
                "choose-scenario");
        // The button clicked next names a scenario by its place, not its title, so the pack on
        // show has to be the expected one first.
        ASSERT_NE(choose, nullptr);
        ASSERT_NE(choose->getCurrentPack(), nullptr);
        ASSERT_EQ(choose->getCurrentPack()->getTitle(), "Border");
        click("choose-scenario", "btnScenario1");
        click("choose-scenario", "btnPlay");
        ASSERT_TRUE(waitForWindow("choose-difficulty-level"));
        click("choose-difficulty-level", "btnStandard");
        ASSERT_TRUE(waitForWindow("scenario-briefing"));
        key(engine::KeyCode::KEY_SPACE);
        // The overlay alone is not enough: the counter must exist and have reached Playing, or the
        // first End Turn could come too early.
        ASSERT_TRUE(runUntil([&] {
            const components::TurnCounterComponent* counter = turnCounter();
            return windowOpen("map-overlay") && counter
                && counter->stage == components::TurnCounterStage::Playing;
        }));
        EXPECT_EQ(game->simulation->session.getScenarioPath(), kOutpostPath);
        // The objectives the HUD opens at the start go on to the map.
        ASSERT_TRUE(waitForWindow("objectives"));
        click("objectives", "continueButton");
        // The window must be gone before playToTheEnd(), which takes an open "objectives" window
        // as the sign that the game is over. Were it still open, that wait would end at once with
        // no turn played.
        ASSERT_TRUE(runUntil([&] { return !windowOpen("objectives"); }));
    }

    // End Turn at each of the player's turns until the game is over and its objectives show.
    void playToTheEnd()
    {
        // Low enough that the first press need not wait: at frame 50 the gap is 1050.
        int lastPress = -1000;
        ASSERT_TRUE(runUntil([&] { return windowOpen("objectives"); },
            [&] {
                const components::TurnCounterComponent* counter = turnCounter();
                // Enter goes out only while side 0 is to move. The gap of more than 30 frames
                // keeps the key from being repeated on every frame in which the counter still
                // shows the turn just ended.
                if (counter && counter->stage == components::TurnCounterStage::Playing
                    && counter->phasingSide == 0 && framesRun - lastPress > 30) {
                    key(engine::KeyCode::KEY_ENTER);
                    lastPress = framesRun;
                }
            }))
            << "the game did not end within " << kMostFrames << " frames";
        ASSERT_NE(turnCounter(), nullptr);
        EXPECT_EQ(turnCounter()->stage, components::TurnCounterStage::Over);
        // Both tests come through here, so the fixture's script has to end the game on turn 3 as
        // well.
        EXPECT_EQ(turnCounter()->gameTurn, 3);
    }

    std::string scoresText() const
    {
        // A missing file reads as an empty string, so a search for the scenario's path finds
        // nothing whether the file is absent or merely lacks the record.
        const std::string path = engine::FileUtils::getWritablePath() + "local-scores.json";
        return std::filesystem::exists(path) ? testsupport::readFile(path) : std::string();
    }

    engine::Application application { engine::createHeadlessBackend() };
    // Declared after application, so it is destroyed before it.
    std::unique_ptr<app::AppDelegate> delegate;
    // Borrowed from the delegate, and null until launch() has succeeded.
    app::GameObjects* game = nullptr;
    int framesRun = 0;
};

} // namespace

TEST_F(WindowFlow, OutpostWonFromTheStartMenuToTheScoreScreenAndBack)
{
    ASSERT_TRUE(launch());
    startOutpost();
    if (HasFatalFailure())
        return;
    playToTheEnd();
    if (HasFatalFailure())
        return;
    auto* objective = control<engine::ui::Text>("objectives", "objective0");
    ASSERT_NE(objective, nullptr);
    EXPECT_EQ(objective->getString(), "Hold the outpost until turn 3");
    auto* image = control<engine::Sprite>("objectives", "objective_image0");
    ASSERT_NE(image, nullptr);
    // Compares the frame itself with the one in the cache, so the objective must be shown as
    // attained and not just have some picture.
    EXPECT_EQ(image->getSpriteFrame(),
        game->spriteFrames->getSpriteFrameByName("core-ingame/objective-attained.png"));
    // The window has a row for a second objective, which must stay hidden when the scenario shows
    // one.
    EXPECT_FALSE(control<engine::Node>("objectives", "objective1")->isVisible());

    click("objectives", "continueButton");
    ASSERT_TRUE(waitForWindow("score-screen-victory"));
    // By the time the score screen is up, the session no longer names a scenario.
    EXPECT_TRUE(game->simulation->session.getScenarioPath().empty());
    auto* score = control<engine::ui::Text>("score-screen-victory", "scoreSide0");
    ASSERT_NE(score, nullptr);
    // rfind() with position 0 matches only at the start, so this tests the prefix. The next line
    // asks for something after its 17 characters: "Blue Army Score: 40" has 19.
    EXPECT_EQ(score->getString().rfind("Blue Army Score: ", 0), 0u) << score->getString();
    EXPECT_GT(score->getString().size(), std::string("Blue Army Score: ").size());

    rapidjson::Document scores;
    scores.Parse(scoresText().c_str());
    ASSERT_TRUE(scores.IsObject()) << scoresText();
    const rapidjson::Value* record = nullptr;
    // The record is looked for one level down, inside each object member, and then at the top
    // level, so the check does not depend on the name of the enclosing member.
    for (auto member = scores.MemberBegin(); member != scores.MemberEnd(); ++member)
        if (member->value.IsObject() && member->value.HasMember(kOutpostPath.c_str()))
            record = &member->value[kOutpostPath.c_str()];
    if (!record && scores.HasMember(kOutpostPath.c_str()))
        record = &scores[kOutpostPath.c_str()];
    ASSERT_NE(record, nullptr) << scoresText();
    // Both members are checked before they are indexed, because rapidjson's operator[] requires
    // that the member exists.
    ASSERT_TRUE((*record).HasMember("ai") && (*record)["ai"].HasMember("0")) << scoresText();
    EXPECT_EQ((*record)["ai"]["0"]["greatestDifficulty"].GetInt(), 1);

    click("score-screen-victory", "continueButton");
    ASSERT_TRUE(waitForWindow("choose-scenario"));
    auto* choose
        = game->windowManager->getWindowController<wincontrollers::SingleWindowChooseScenarioController>(
            "choose-scenario");
    ASSERT_NE(choose, nullptr);
    ASSERT_NE(choose->getCurrentPack(), nullptr);
    EXPECT_EQ(choose->getCurrentPack()->getTitle(), "Border");
    EXPECT_FALSE(windowOpen("score-screen-victory"));
    // Stricter than the waits: a condition that first holds on frame 3000 still satisfies
    // runUntil(), but fails here.
    EXPECT_LT(framesRun, kMostFrames);
}

TEST_F(WindowFlow, OutpostLostEndsOnTheDefeatScreenWithNothingRecorded)
{
    // The script is the only scenario file that differs from the winning game, so the same clicks
    // and key presses lead to the other ending.
    OutpostScriptRoot root("flow/outpost-red-wins/main.script");
    ASSERT_TRUE(launch(root.root()));
    startOutpost();
    if (HasFatalFailure())
        return;
    playToTheEnd();
    if (HasFatalFailure())
        return;
    click("objectives", "continueButton");
    ASSERT_TRUE(waitForWindow("score-screen-defeat"));
    // Holds both when no scores file was written and when one exists without this scenario.
    EXPECT_EQ(scoresText().find(kOutpostPath), std::string::npos) << scoresText();
    EXPECT_LT(framesRun, kMostFrames);
}
