/*
 * Feeds raw window events in pixels to the platform input and compares what listeners receive as
 * lines of text. A shared fixture wires clock, director, view and scene together and logs touches;
 * tests add mouse, keyboard, pinch or text handlers as needed. Touches arrive in design units with
 * y up and mouse events in design units with y down, while pinches keep window pixels. Because the
 * logs are compared whole, they also fix the order in which one event reaches the listeners.
 */
#include "engine/PlatformInput.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/View.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace
{

// Rounds to whole units, so small float errors from the scaling cannot break the text comparison.
std::string at(const Vec2& p)
{
    return "(" + std::to_string(static_cast<int>(std::lround(p.x))) + ","
        + std::to_string(static_cast<int>(std::lround(p.y))) + ")";
}

// A 1600 x 1000 window showing a 1280 x 800 design area: 1.25 pixels per unit, no border.
struct Input {
    // Declared in order of dependence: the director takes the clock and the input takes the
    // director, so moving these lines would use members before they are built.
    ManualClock clock;
    Director director { clock };
    View view { Size(1600, 1000) };
    PlatformInput input { director };
    RefPtr<Scene> scene = Scene::create();
    std::vector<std::string> log;

    // The listeners capture this, so an Input must stay where it was built and not be copied or
    // moved.
    Input()
    {
        // 1600 / 1280 and 1000 / 800 are both 1.25, so ShowAll leaves no border and pixels map to
        // units by one division.
        view.setDesignResolutionSize(1280, 800, ResolutionPolicy::ShowAll);
        director.setView(&view);
        director.runWithScene(scene);
        auto touches = EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](Touch* t, Event*) {
            log.push_back("touch began " + at(t->getLocation()));
            // Claims the touch; a listener that returned false would not get the moves and the end
            // that follow.
            return true;
        };
        touches->onTouchMoved
            = [this](Touch* t, Event*) { log.push_back("touch moved " + at(t->getLocation())); };
        touches->onTouchEnded = [this](Touch* t, Event*) {
            // The start location is logged too, to show that it survives the moves in between.
            log.push_back("touch ended " + at(t->getLocation()) + " from " + at(t->getStartLocation()));
        };
        director.getEventDispatcher().addEventListenerWithSceneGraphPriority(touches, scene);
    }

    void listenToMouse(std::function<void(EventMouse*)> onDown = nullptr)
    {
        auto mouse = EventListenerMouse::create();
        // Builds a logging handler for one kind of event. It keeps the pointer what, so pass
        // string literals, which outlive the listener.
        auto note = [this](const char* what) {
            return [this, what](EventMouse* e) {
                log.push_back(std::string(what) + " " + std::to_string(static_cast<int>(e->getMouseButton()))
                    + " " + at(e->getLocation()));
            };
        };
        mouse->onMouseDown = [note, onDown](EventMouse* e) {
            // Logs before calling onDown, so the log line is there whatever the extra handler
            // does.
            note("down")(e);
            if (onDown)
                onDown(e);
        };
        mouse->onMouseUp = note("up");
        mouse->onMouseMove = note("move");
        mouse->onMouseScroll = [this](EventMouse* e) {
            log.push_back("scroll " + std::to_string(e->getScrollX()) + " " + std::to_string(e->getScrollY())
                + " " + at(e->getLocation()));
        };
        director.getEventDispatcher().addEventListenerWithFixedPriority(mouse, 1);
    }
};

} // namespace

TEST(PlatformInput, LeftButtonIsOneFingerInDesignUnitsWithYUp)
{
    Input in;
    in.listenToMouse();
    // (100, 250) divided by 1.25 is (80, 200) for the mouse. The touch counts y from the bottom,
    // so it gets 800 - 200 = 600.
    in.input.handleMouseDown(EventMouse::MouseButton::BUTTON_LEFT, Vec2(100, 250));
    in.input.handleMouseMove(Vec2(125, 250));
    in.input.handleMouseUp(EventMouse::MouseButton::BUTTON_LEFT, Vec2(150, 250));
    in.input.handleMouseMove(Vec2(200, 250)); // no button: the mouse alone
    // For each event the touch line comes before the mouse line. Moves report button -1 even while
    // the left button is held.
    EXPECT_EQ(in.log,
        (std::vector<std::string> { "touch began (80,600)", "down 0 (80,200)", "touch moved (100,600)",
            "move -1 (100,200)", "touch ended (120,600) from (80,600)", "up 0 (120,200)",
            "move -1 (160,200)" }));
}

TEST(PlatformInput, RightClickIsMouseOnlyAndBecomesTheTouchTheMapHandlerBuilds)
{
    Input in;
    // Like the game's input handler: the right button makes a synthetic touch at the
    // pointer, flipped to y up, handled with no visiting camera.
    std::vector<std::string> synthetic;
    in.listenToMouse([&](EventMouse* e) {
        if (e->getMouseButton() != EventMouse::MouseButton::BUTTON_RIGHT)
            return;
        // The cursor's y runs down, so it is taken from the visible height: 800 - 240 = 560.
        Touch touch(0, Vec2(e->getCursorX(), in.director.getVisibleSize().height - e->getCursorY()));
        synthetic.push_back(at(touch.getStartLocation()) + " "
            + (in.director.getEventDispatcher().getVisitingCamera() ? "camera" : "no camera"));
    });
    in.input.handleMouseDown(EventMouse::MouseButton::BUTTON_RIGHT, Vec2(400, 300));
    in.input.handleMouseMove(Vec2(410, 300));
    in.input.handleMouseUp(EventMouse::MouseButton::BUTTON_RIGHT, Vec2(410, 300));
    // No touch lines at all: the right button does not act as a finger.
    EXPECT_EQ(
        in.log, (std::vector<std::string> { "down 1 (320,240)", "move -1 (328,240)", "up 1 (328,240)" }));
    EXPECT_EQ(synthetic, (std::vector<std::string> { "(320,560) no camera" }));
}

TEST(PlatformInput, WheelScrollsAndCtrlWheelPinches)
{
    Input in;
    in.listenToMouse();
    std::vector<std::string> pinches;
    in.input.setPinchHandler([&](const Vec2& location, float scale) {
        pinches.push_back(at(location) + " " + std::to_string(scale));
    });
    // Wheel events carry no position, so this move sets the one they report: (800, 500) in pixels,
    // (640, 400) in units.
    in.input.handleMouseMove(Vec2(800, 500));
    in.log.clear();
    in.input.handleMouseWheel(0, 1); // turned away from the user
    in.input.handleMouseWheel(0.5f, -2);
    // The vertical amount changes sign on its way to the listener while the horizontal one keeps
    // it.
    EXPECT_EQ(in.log,
        (std::vector<std::string> {
            "scroll 0.000000 -1.000000 (640,400)", "scroll 0.500000 2.000000 (640,400)" }));

    in.log.clear();
    // Either Ctrl key works, and the wheel must stop pinching once it is released.
    for (KeyCode ctrl : { KeyCode::KEY_LEFT_CTRL, KeyCode::KEY_RIGHT_CTRL }) {
        in.input.handleKeyDown(ctrl);
        in.input.handleMouseWheel(0, 1);
        in.input.handleMouseWheel(0, -1);
        in.input.handleKeyUp(ctrl);
    }
    // With Ctrl held the wheel only pinches; the mouse listener must not see a scroll as well.
    EXPECT_TRUE(in.log.empty());
    // One notch multiplies by 1.1 and the opposite one divides by it, 1 / 1.1 = 0.909091, so the
    // two cancel out. The location stays in pixels.
    EXPECT_EQ(pinches,
        (std::vector<std::string> {
            "(800,500) 1.100000", "(800,500) 0.909091", "(800,500) 1.100000", "(800,500) 0.909091" }));
    in.input.handlePinch(Vec2(10, 20), 1.5f);
    EXPECT_EQ(pinches.back(), "(10,20) 1.500000");
}

TEST(PlatformInput, KeysKeepTheirNumericCodesAndFeedAttachedTextInput)
{
    Input in;
    auto keys = EventListenerKeyboard::create();
    keys->onKeyPressed
        = [&](KeyCode code, Event*) { in.log.push_back("down " + std::to_string(static_cast<int>(code))); };
    keys->onKeyReleased
        = [&](KeyCode code, Event*) { in.log.push_back("up " + std::to_string(static_cast<int>(code))); };
    in.director.getEventDispatcher().addEventListenerWithFixedPriority(keys, 1);

    // Stands in for a text field. Removing one byte in deleteBackward is enough because the test
    // types plain ASCII.
    struct Field : TextInputDelegate {
        std::string text;
        void insertText(const std::string& t) override { text += t; }
        void deleteBackward() override
        {
            if (!text.empty())
                text.pop_back();
        }
        const std::string& getContentText() override { return text; }
    } field;
    std::vector<bool> platformTextEntry;
    TextInput& textInput = in.director.getTextInput();
    textInput.setActivationHandler([&](bool on) { platformTextEntry.push_back(on); });

    // Without an attached field the text is dropped, not kept for the next one to attach.
    in.input.handleTextInput("ignored"); // nothing attached
    EXPECT_TRUE(textInput.attachWithIME(&field));
    in.input.handleTextInput("ab");
    in.input.handleKeyDown(KeyCode::KEY_BACKSPACE);
    in.input.handleKeyUp(KeyCode::KEY_BACKSPACE);
    in.input.handleKeyDown(KeyCode::KEY_LEFT_SHIFT);
    EXPECT_TRUE(in.input.isKeyDown(KeyCode::KEY_LEFT_SHIFT));
    in.input.handleKeyUp(KeyCode::KEY_LEFT_SHIFT);
    EXPECT_FALSE(in.input.isKeyDown(KeyCode::KEY_LEFT_SHIFT));
    in.input.handleKeyDown(KeyCode::KEY_ENTER);
    EXPECT_TRUE(textInput.detachWithIME(&field));
    // After the detach this is a plain key press: it is logged, but the text keeps its last
    // character.
    in.input.handleKeyDown(KeyCode::KEY_BACKSPACE);

    // "ab" loses its b to the backspace, and Enter adds a line break as text.
    EXPECT_EQ(field.text, "a\n");
    EXPECT_EQ(
        in.log, (std::vector<std::string> { "down 7", "up 7", "down 12", "up 12", "down 164", "down 7" }));
    // The platform is told once on attaching and once on detaching, so it can show and hide its
    // text entry.
    EXPECT_EQ(platformTextEntry, (std::vector<bool> { true, false }));
}
