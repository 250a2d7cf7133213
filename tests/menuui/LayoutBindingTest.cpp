// Binding a window's layout: node scripts become click handlers, directives go to the
// tooltip collection, "auto_" images load their pictures; and the two script-facing
// changes of an open window's controls.
#include "menuui/LayoutBinding.h"

#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "menuui/StandardWindowController.h"
#include "menuui/TooltipCollection.h"
#include "menuui/WindowManager.h"
#include "support/LogCapture.h"
#include "support/SampleModFactories.h"
#include "support/WindowRig.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/WindowControllerFactory.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{

// A standard window that tells what the manager told it.
class RecordingController : public menuui::StandardWindowController
{
public:
    RecordingController(engine::ui::Widget* root, std::vector<std::string>& log)
        : StandardWindowController(root)
        , log_(log)
    {
    }
    // Notes only the direction of the change, since exact heights depend on the font and the
    // wrapping.
    void onWidgetResized(engine::ui::Text* control, float oldHeight, float newHeight) override
    {
        log_.push_back("resized " + control->getName() + (newHeight > oldHeight ? " taller" : " not taller"));
    }
    void onWidgetLayoutChanged(engine::Node* node) override { log_.push_back("layout " + node->getName()); }

private:
    // Belongs to the fixture. Controllers and factory share this one list, so clicks, checks and
    // notifications appear in the order in which they happened.
    std::vector<std::string>& log_;
};

// Gives each window a recording controller whatever its name, so the tests hear what the window
// manager tells the window without a controller class of its own for every layout.
class RecordingFactory : public wincontrollers::WindowControllerFactory
{
public:
    RecordingFactory(const staticmodel::Mod& mod, std::vector<std::string>& log)
        : WindowControllerFactory(mod)
        , log_(log)
    {
    }

protected:
    std::unique_ptr<menuui::WindowController> makeController(
        const std::string&, engine::ui::Widget* root, bool, bool) const override
    {
        return std::make_unique<RecordingController>(root, log_);
    }

private:
    std::vector<std::string>& log_;
};

// Opens layouts from the test's own fixture directory in a window rig and records what their
// scripts and controllers do. Open a window with open() first: node(), click() and tooltips() all
// work on the window opened last through it.
struct BindingFixture {
    BindingFixture()
    {
        // Done before any window is shown, because a window's controller is made when it opens.
        // The factory is declared after the rig, but all members exist once this body runs.
        rig.windows.setWindowControllerFactory(factory);
        sample.commands.addCommand(
            "recordClick", [this](const std::string& what) { log.push_back("click " + what); });
        // Reads the box when the command runs and not when it was clicked, so the line shows
        // whether the command saw the new state.
        sample.commands.addCommand("recordCheck", [this] {
            auto* box = node<engine::ui::CheckBox>("option");
            log.push_back(std::string("check ") + (box && box->isSelected() ? "on" : "off"));
        });
    }

    // Gives null if the window is closed, if no node has the name or if the node is of another
    // type, so a test can assert on the result before using it.
    template <typename T = engine::Node> T* node(const std::string& name)
    {
        auto* controller = rig.windows.getWindowController<menuui::WindowController>(window);
        return controller ? dynamic_cast<T*>(t2d::utils::findNodeByName(controller->getRootNode(), name))
                          : nullptr;
    }
    // Unlike node(), this needs the window to be open: the controller is used without a check.
    menuui::TooltipCollection& tooltips()
    {
        return *rig.windows.getWindowController<menuui::WindowController>(window)->tooltips;
    }
    // The frame after showWindow lets the rig finish opening the window before a test looks at
    // sizes or clicks.
    void open(const std::string& name)
    {
        window = name;
        rig.windows.showWindow(name);
        rig.frame();
    }
    // Clicks at the node's centre, through the rig's input, so nodes without a listener can be
    // clicked too. A failed assertion here leaves only this helper; the calling test goes on and
    // fails in its own checks.
    void click(const std::string& name)
    {
        engine::Node* target = node(name);
        ASSERT_NE(target, nullptr) << name;
        rig.click(testsupport::WindowRig::centreOf(*target));
    }

    // Declared before the rig, which is built from its graph and config.
    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    testsupport::WindowRig rig { sample.graph, sample.config,
        { testsupport::fixturePath("windows/binding").string() + "/" } };
    std::vector<std::string> log;
    // Keeps a reference to the log, so the log is declared first.
    RecordingFactory factory { sample.mod, log };
    std::string window;
};

using Log = std::vector<std::string>;

} // namespace

// Each case opens one small layout and checks what binding made of its nodes: the tooltips set,
// the listeners added or left out, the pictures loaded and the sizes.
TEST(LayoutBinding, EachCaseOfANodeScript)
{
    struct Case {
        const char* layout;
        std::function<void(BindingFixture&)> check;
    };
    const std::vector<Case> cases = {
        { "binding-tooltip-only",
            [](BindingFixture& f) {
                // The pointer is asserted before use, but an assertion inside a lambda only leaves
                // the lambda, which is the last step of its case.
                auto* hint = f.node<engine::ui::Button>("hint");
                ASSERT_NE(hint, nullptr);
                EXPECT_EQ(f.tooltips().getTooltip(hint), "Only a hint");
                // Nothing is left to run on a click: no listener at all.
                EXPECT_FALSE(hint->hasTouchEventListener());
            } },
        { "binding-text-command",
            [](BindingFixture& f) {
                auto* label = f.node<engine::ui::Text>("label");
                ASSERT_NE(label, nullptr);
                // The tooltip part of the script works on a text as on a button; only the click
                // command is not hooked up.
                EXPECT_EQ(f.tooltips().getTooltip(label), "On a text");
                EXPECT_FALSE(label->hasTouchEventListener());
                f.click("label");
                EXPECT_EQ(f.log, Log {});
            } },
        { "binding-dynamic-multiline-zero",
            [](BindingFixture& f) {
                auto* go = f.node<engine::ui::Button>("go");
                ASSERT_NE(go, nullptr);
                // The directive stands in the script with the value zero, which must count as off
                // and not as on merely because it is present.
                EXPECT_FALSE(f.tooltips().isDynamicMultiline(go));
                // The directive is taken out; the command after it runs once per click.
                f.click("go");
                EXPECT_EQ(f.log, Log { "click go" });
            } },
        { "binding-check-box",
            [](BindingFixture& f) {
                auto* box = f.node<engine::ui::CheckBox>("option");
                ASSERT_NE(box, nullptr);
                // Taken from the box itself, so the case holds whichever state the layout starts
                // with: a box that was on must end with "check off".
                const bool before = box->isSelected();
                f.click("option");
                EXPECT_NE(box->isSelected(), before);
                // Its command waits a frame, then reads the box's new state.
                EXPECT_EQ(f.log, Log {});
                f.sample.timer.tickFrame();
                EXPECT_EQ(f.log, Log { before ? "check off" : "check on" });
                // A second tick must not run the command again; it was meant for one frame only.
                f.sample.timer.tickFrame();
                EXPECT_EQ(f.log.size(), 1u);
            } },
        { "binding-auto-image",
            [](BindingFixture& f) {
                auto* image = f.node<engine::ui::ImageView>("auto_binding/marker");
                ASSERT_NE(image, nullptr);
                // This is the picture's own size, which proves that the picture was found from the
                // node's name and loaded.
                EXPECT_EQ(image->getVirtualRendererSize(), engine::Size(6, 4));
                // Its script is not read at all: the broken text in it goes unnoticed.
                EXPECT_FALSE(image->hasTouchEventListener());
            } },
        { "binding-bad-script-before-back",
            [](BindingFixture& f) {
                // The broken button is dead; the back button after it still works.
                EXPECT_FALSE(f.node<engine::ui::Button>("broken")->hasTouchEventListener());
                EXPECT_EQ(f.tooltips().getTooltip(f.node("back")), "Back to the menu");
                f.click("back");
                EXPECT_EQ(f.log, Log { "click back" });
            } },
        { "binding-scroll-view-width",
            [](BindingFixture& f) {
                // The height follows the width: 300 by 45 has the same proportions as the 100 by
                // 15 of the nodes below that keep their size.
                EXPECT_EQ(f.node("wide")->getContentSize(), engine::Size(300, 45));
                // No width to scale by: the node keeps its size, and so does one in a view
                // without width and one outside any view.
                EXPECT_EQ(f.node("empty")->getContentSize().width, 0);
                EXPECT_EQ(f.node("inFlat")->getContentSize(), engine::Size(100, 15));
                EXPECT_EQ(f.node("outside")->getContentSize(), engine::Size(100, 15));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        BindingFixture f;
        // Starts before the window opens, because a bad script is reported while the layout is
        // being bound.
        testsupport::LogCapture capture;
        f.open(c.layout);
        ASSERT_TRUE(f.rig.windows.isWindowOpen(c.layout));
        const bool bad = std::string(c.layout) == "binding-bad-script-before-back";
        // Compared with a flag instead of simply expected, so the message must appear for the
        // broken layout and must be absent for the others.
        EXPECT_EQ(
            capture.contains("In window \"binding-bad-script-before-back\": Node script on 'broken':"), bad);
        c.check(f);
    }
}

TEST(LayoutBinding, AButtonMayCloseItsOwnWindowFromItsClick)
{
    struct Case {
        const char* button;
        const char* heard;
    };
    for (const Case& c :
        { Case { "closeOwn", "click after close" }, Case { "closeAll", "click after close all" } }) {
        BindingFixture f;
        // A second window, opened first, tells the two buttons apart: "closeOwn" must leave it
        // open and "closeAll" must close it too.
        f.rig.windows.showWindow("settings");
        f.open("binding-closing-buttons");
        // The reference keeps the window's root alive past the close, so its parent and its
        // reference count can still be read afterwards.
        engine::RefPtr<engine::Node> root(f.node("closeOwn")->getParent());
        f.click(c.button);
        // The rest of the script ran on the window that closed under it; the window's
        // tree lives until the next frame, then only the test's reference is left.
        EXPECT_EQ(f.log, Log { c.heard }) << c.button;
        EXPECT_FALSE(f.rig.windows.isWindowOpen("binding-closing-buttons")) << c.button;
        EXPECT_EQ(root->getParent(), nullptr) << c.button;
        EXPECT_EQ(f.rig.windows.isWindowOpen("settings"), std::string(c.button) == "closeOwn") << c.button;
        f.rig.frame();
        EXPECT_EQ(f.rig.windows.getPendingDeleteCount(), 0u) << c.button;
        // A higher count would mean that something still holds the closed window's tree.
        EXPECT_EQ(root->getReferenceCount(), 1u) << c.button;
    }
}

// The steps share one open window and run in order, so each starts from what the earlier ones
// left. A change of text is heard only if the height changes, a change of visibility only if the
// node was in the other state.
TEST(LayoutBinding, ScriptsChangeTextsAndVisibilityOfOpenWindows)
{
    BindingFixture f;
    f.open("binding-set-text");
    menuui::WindowManager& w = f.rig.windows;
    auto* plain = f.node<engine::ui::Text>("plain");
    auto* notes = f.node<engine::ui::Text>("notes");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(notes, nullptr);

    // A null warning is strict: the step must log nothing at all, not just lack a certain message.
    struct Step {
        std::function<void()> act;
        Log heard;
        const char* warning;
    };
    // A closed window is treated differently by the two calls: setControlText stays silent, while
    // setControlVisibility logs that there is no such window.
    const std::vector<Step> steps = {
        // The same height: nobody hears of it.
        { [&] { w.setControlText("binding-set-text", "plain", "Another line"); }, {}, nullptr },
        // A re-wrapped text grows.
        { [&] {
             w.setControlText("binding-set-text", "notes",
                 "A much longer note that needs several lines inside its narrow text area");
         },
            { "resized notes taller" }, nullptr },
        { [&] { w.setControlText("binding-set-text", "nothing", "x"); }, {},
            "No such control in setControlText(binding-set-text, nothing, x)" },
        // A closed window: nothing at all.
        { [&] { w.setControlText("settings", "title", "x"); }, {}, nullptr },
        // Already visible: nothing changes and nothing is logged.
        { [&] { w.setControlVisibility("binding-set-text", "plain", true); }, {}, nullptr },
        { [&] { w.setControlVisibility("binding-set-text", "plain", false); }, { "layout plain" }, nullptr },
        { [&] { w.setControlVisibility("binding-set-text", "group", false); }, { "layout group" }, nullptr },
        { [&] { w.setControlVisibility("binding-set-text", "missing", true); }, {},
            "No such control in setControlVisibility(binding-set-text, missing, 1)" },
        { [&] { w.setControlVisibility("settings", "plain", true); }, {},
            "No such window in setControlVisibility(settings, plain, 1)" },
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        f.log.clear();
        // A new capture for each step, so a warning from one step cannot satisfy or spoil the
        // check of the next.
        testsupport::LogCapture capture;
        steps[i].act();
        EXPECT_EQ(f.log, steps[i].heard) << i;
        if (steps[i].warning)
            EXPECT_TRUE(capture.contains(steps[i].warning)) << i;
        else
            EXPECT_TRUE(capture.empty()) << i << ": " << (capture.empty() ? "" : capture.lines().front());
    }
    // The calls aimed at the closed "settings" window left this one alone: the text is the one
    // from the first step, and the node is still hidden although the last step asked for a "plain"
    // to be shown there.
    EXPECT_EQ(plain->getString(), "Another line");
    EXPECT_FALSE(plain->isVisible());
}
