// The window manager's controllers: which windows have one, which one a flow gets
// by class or by window name, and how long what it was handed lasts.
#include "menuui/WindowManager.h"
#include "wincontrollers/ChooseDifficultyController.h"
#include "wincontrollers/ChooseForceController.h"
#include "wincontrollers/ScenarioBriefingController.h"

#include <gtest/gtest.h>
#include <string>

using wincontrollers::ChooseDifficultyController;
using wincontrollers::ChooseForceController;
using wincontrollers::ScenarioBriefingController;

namespace
{

enum class Kind { None, Difficulty, Force, Briefing };

Kind kindOf(const menuui::WindowManager& windows, const std::string& name)
{
    if (windows.getWindowController<ChooseDifficultyController>(name))
        return Kind::Difficulty;
    if (windows.getWindowController<ChooseForceController>(name))
        return Kind::Force;
    if (windows.getWindowController<ScenarioBriefingController>(name))
        return Kind::Briefing;
    return Kind::None;
}

} // namespace

TEST(WindowManager, EachSetUpWindowOpensWithItsControllerAndOthersWithNone)
{
    struct Case {
        std::string window;
        Kind kind;
    };
    for (const Case& c : {
             Case { "choose-difficulty-level", Kind::Difficulty },
             Case { "choose-difficulty-level-army-builder", Kind::Difficulty },
             Case { "choose-campaign-force", Kind::Force },
             Case { "scenario-briefing", Kind::Briefing },
             Case { "start-menu", Kind::None },
             Case { "new-game", Kind::None },
         }) {
        menuui::WindowManager windows;
        EXPECT_EQ(kindOf(windows, c.window), Kind::None) << c.window << " before it opens";
        windows.showWindow(c.window);
        EXPECT_EQ(kindOf(windows, c.window), c.kind) << c.window;
        windows.closeAllWindows();
        EXPECT_EQ(kindOf(windows, c.window), Kind::None) << c.window << " once closed";
    }
}

TEST(WindowManager, TheControllerByClassIsTheTopmostOpenWindowsOfThatClass)
{
    menuui::WindowManager windows;
    EXPECT_EQ(windows.getController<ChooseDifficultyController>(), nullptr);
    windows.showWindow("start-menu");
    windows.showWindow("choose-difficulty-level");
    windows.showWindow("choose-campaign-force");
    auto* plain = windows.getWindowController<ChooseDifficultyController>("choose-difficulty-level");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(windows.getController<ChooseDifficultyController>(), plain);
    EXPECT_EQ(windows.getController<ScenarioBriefingController>(), nullptr);
    // A window of another class under that name answers none.
    EXPECT_EQ(windows.getWindowController<ChooseForceController>("choose-difficulty-level"), nullptr);

    windows.showWindow("choose-difficulty-level-army-builder");
    auto* builder
        = windows.getWindowController<ChooseDifficultyController>("choose-difficulty-level-army-builder");
    ASSERT_NE(builder, nullptr);
    EXPECT_NE(builder, plain);
    EXPECT_EQ(windows.getController<ChooseDifficultyController>(), builder);
    // Raised again, the first is on top, with its own controller.
    windows.showWindow("choose-difficulty-level");
    EXPECT_EQ(windows.getController<ChooseDifficultyController>(), plain);
}

TEST(WindowManager, WhatAControllerWasHandedLastsWhileItsWindowStaysOpen)
{
    menuui::WindowManager windows;
    windows.showWindow("choose-difficulty-level");
    windows.getController<ChooseDifficultyController>()->setScenario(
        "scenarios/crossroads/state.json", nullptr);
    windows.showWindow("scenario-briefing");
    windows.getController<ScenarioBriefingController>()->showScenario(
        "scenarios/hill-112/state.json", nullptr, 2, true);

    // Raising an open window keeps its controller.
    windows.showWindow("choose-difficulty-level");
    EXPECT_EQ(windows.getController<ChooseDifficultyController>()->getScenarioPath(),
        "scenarios/crossroads/state.json");
    // Closing the others keeps the named window's controller and drops theirs.
    windows.showWindowClosingOthers("choose-difficulty-level");
    ASSERT_NE(windows.getController<ChooseDifficultyController>(), nullptr);
    EXPECT_EQ(windows.getController<ChooseDifficultyController>()->getScenarioPath(),
        "scenarios/crossroads/state.json");
    EXPECT_EQ(windows.getController<ScenarioBriefingController>(), nullptr);
    // Reopened, a window starts over with a fresh controller.
    windows.showWindow("scenario-briefing");
    auto* briefing = windows.getController<ScenarioBriefingController>();
    ASSERT_NE(briefing, nullptr);
    EXPECT_EQ(briefing->getScenarioPath(), "");
    EXPECT_EQ(briefing->getDifficulty(), 1u);
    EXPECT_FALSE(briefing->isLossSmoothingDisabled());
    // Opened in place of the others, a window that was closed gets a fresh one too.
    windows.getController<ChooseDifficultyController>()->setScenario("x", nullptr);
    windows.closeAllWindows();
    windows.showWindowClosingOthers("choose-difficulty-level");
    ASSERT_NE(windows.getController<ChooseDifficultyController>(), nullptr);
    EXPECT_EQ(windows.getController<ChooseDifficultyController>()->getScenarioPath(), "");
    EXPECT_EQ(windows.getOpenWindows(), std::vector<std::string> { "choose-difficulty-level" });
}
