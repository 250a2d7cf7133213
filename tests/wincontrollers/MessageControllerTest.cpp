// The "message" window through its process-wide operations, over the game's layout: the
// text, the follow-up scripts one frame after the window closed whatever closed it, the
// window's place among others, and the cases where no message can be shown.
#include "wincontrollers/MessageController.h"

#include "engine/ui/Text.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "scripting/Timer.h"
#include "support/LogCapture.h"
#include "support/SampleModFactories.h"
#include "support/WindowRig.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using wincontrollers::MessageController;
using MessageNames = std::vector<std::string>;

namespace
{

// The sample mod's window manager, known to the message operations while it lives; the
// game's layouts (or a folder of the test's in front of them).
struct MessageFixture {
    explicit MessageFixture(
        const std::vector<std::string>& layoutFolders = { testsupport::binaryDir().string() + "/cs/" },
        bool announce = true)
        : rig(sample.graph, sample.config, layoutFolders)
    {
        if (announce)
            MessageController::setWindowManager(windows);
        sample.commands.addCommand(
            "firstFollowUp", [this] { runs.push_back("first"); }, {}, this);
        sample.commands.addCommand(
            "secondFollowUp", [this] { runs.push_back("second"); }, {}, this);
    }
    ~MessageFixture() { sample.commands.removeCommands(this); }

    // One frame as the game runs it: the frame timers, then the window manager's update.
    void frame()
    {
        sample.timer.tickFrame();
        rig.frame();
    }
    std::string title()
    {
        auto* message = windows.getWindowController<MessageController>("message");
        auto* label = message
            ? t2d::utils::findOptionalControl<engine::ui::Text>(message->getRootNode(), "titleLabel")
            : nullptr;
        return label ? label->getString() : "<no title label>";
    }

    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    testsupport::WindowRig rig;
    menuui::WindowManager& windows = rig.windows;
    std::vector<std::string> runs;
};

} // namespace

TEST(MessageController, ShowsTheTextUnchangedAndRunsItsScriptTheFrameAfterItClosed)
{
    MessageFixture f;
    MessageController::showMessageAndRun("100% done: %s {}", "firstFollowUp();");
    ASSERT_EQ(f.windows.getOpenWindows(), MessageNames { "message" });
    EXPECT_EQ(f.title(), "100% done: %s {}");
    f.frame();
    f.frame();
    EXPECT_TRUE(f.runs.empty()) << "the script waits for the window to close";

    // The layout's own OK button closes it; its controller goes at the next frame, and
    // the script queued for that frame must outlive it.
    auto* message = f.windows.getWindowController<MessageController>("message");
    engine::Node* ok = t2d::utils::findNodeByName(message->getRootNode(), "btnOk");
    ASSERT_NE(ok, nullptr);
    f.rig.click(testsupport::WindowRig::centreOf(*ok));
    // It was the only window: the start menu takes its place.
    EXPECT_EQ(f.windows.getOpenWindows(), MessageNames { "start-menu" });
    EXPECT_TRUE(f.runs.empty()) << "not before the next frame";
    f.frame();
    EXPECT_EQ(f.runs, MessageNames { "first" });
    f.frame();
    f.frame();
    EXPECT_EQ(f.runs, MessageNames { "first" }) << "once";
}

TEST(MessageController, WhateverClosesTheWindowTheScriptRunsOnTheNextFrame)
{
    struct Case {
        const char* how;
        std::function<void(menuui::WindowManager&)> close;
    };
    for (const Case& c : {
             Case { "closeAllWindows", [](menuui::WindowManager& w) { w.closeAllWindows(); } },
             Case { "closeCurrentWindow", [](menuui::WindowManager& w) { w.closeCurrentWindow(); } },
             Case { "genericContinue", [](menuui::WindowManager& w) { w.genericContinue(); } },
             Case { "genericCancel", [](menuui::WindowManager& w) { w.genericCancel(); } },
             Case { "showWindowClosingOthers",
                 [](menuui::WindowManager& w) { w.showWindowClosingOthers("settings"); } },
         }) {
        MessageFixture f;
        f.windows.showWindow("start-menu");
        MessageController::showMessageAndRun("Saved.", "firstFollowUp();");
        ASSERT_TRUE(f.windows.isWindowOpen("message")) << c.how;
        c.close(f.windows);
        EXPECT_FALSE(f.windows.isWindowOpen("message")) << c.how;
        EXPECT_TRUE(f.runs.empty()) << c.how;
        f.frame();
        EXPECT_EQ(f.runs, MessageNames { "first" }) << c.how;
    }
}

TEST(MessageController, AMessageOverAnOpenOneKeepsEveryScriptWaiting)
{
    MessageFixture f;
    // The first caller's next step must not be lost to a later message: both run, in
    // the order they were asked for, once the player closes the window.
    MessageController::showMessageAndRun("Log uploaded.", "firstFollowUp();");
    MessageController::showMessage("Connection lost.");
    MessageController::showMessageAndRun("Replay finished.", "secondFollowUp();");
    EXPECT_EQ(f.windows.getOpenWindows(), MessageNames { "message" });
    EXPECT_EQ(f.title(), "Replay finished.") << "only the last text shows";
    f.windows.closeWindow("message");
    f.frame();
    EXPECT_EQ(f.runs, (MessageNames { "first", "second" }));

    // A message with no script of its own, closed, queues nothing.
    MessageController::showMessage("Nothing follows.");
    f.windows.closeWindow("message");
    f.frame();
    f.frame();
    EXPECT_EQ(f.runs, (MessageNames { "first", "second" }));
}

TEST(MessageController, AMessageUnderANewerWindowKeepsItsPlace)
{
    MessageFixture f;
    MessageController::showMessage("First.");
    f.windows.showWindow("settings");
    MessageController::showMessage("Second.");
    EXPECT_EQ(f.windows.getOpenWindows(), (MessageNames { "message", "settings" }));
    EXPECT_EQ(f.title(), "Second.");
    // The settings stay on top: Escape closes them, not the message.
    f.windows.genericCancel();
    EXPECT_EQ(f.windows.getOpenWindows(), MessageNames { "message" });
}

TEST(MessageController, ALayoutWithoutTitleLabelOpensWithoutTextOrWarning)
{
    MessageFixture f({ testsupport::fixturePath("windows/message-untitled").string() + "/" });
    testsupport::LogCapture log;
    MessageController::showMessageAndRun("Unseen.", "firstFollowUp();");
    EXPECT_TRUE(f.windows.isWindowOpen("message"));
    EXPECT_EQ(f.title(), "<no title label>");
    EXPECT_TRUE(log.empty()) << log.lines().front();
    // The script still follows the window.
    f.windows.genericContinue();
    f.frame();
    EXPECT_EQ(f.runs, MessageNames { "first" });
}

TEST(MessageController, WithoutItsLayoutOrAManagerAMessageDoesNothing)
{
    {
        // The rig's own fixtures have no "message": the manager's warning, and nothing
        // queued for later.
        MessageFixture f(std::vector<std::string> {});
        testsupport::LogCapture log;
        MessageController::showMessage("Lost.");
        MessageController::showMessageAndRun("Lost too.", "firstFollowUp();");
        EXPECT_EQ(f.windows.getOpenWindows(), MessageNames {});
        EXPECT_EQ(log.lines(),
            (MessageNames { "warning: Window file does not exist: message.layout.json",
                "warning: Window file does not exist: message.layout.json" }));
        f.frame();
        f.frame();
        EXPECT_TRUE(f.runs.empty());
    }
    {
        // The manager went (the game exits) and a late reply still reports: nothing
        // happens. The next manager, not announced, likely takes the freed memory: a
        // pointer kept past the old one's end would open the message there.
        auto gone = std::make_unique<MessageFixture>();
        gone.reset();
        auto next = std::make_unique<MessageFixture>(
            std::vector<std::string> { testsupport::binaryDir().string() + "/cs/" }, false);
        MessageController::showMessage("Too late.");
        MessageController::showMessageAndRun("Too late.", "firstFollowUp();");
        EXPECT_EQ(next->windows.getOpenWindows(), MessageNames {});
        next->frame();
        EXPECT_TRUE(next->runs.empty());
    }
}
