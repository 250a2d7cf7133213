/*
 * Sends mouse, keyboard and custom events through a Director's EventDispatcher and compares the
 * log its listeners write with the expected order. PlatformInput turns mouse presses into touches,
 * which are offered camera by camera, while custom events go by priority and position in the scene
 * graph. The fixture builds a running scene with a HUD button and a map seen by different cameras.
 * The later tests change the set of listeners, during a dispatch or by the death of a node, and
 * check who is still served.
 */
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/PlatformInput.h"
#include "engine/View.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace
{

// A window scene like the game's map scene: a map root drawn by a USER1 camera and a
// HUD layer with a button, both under one scene of design size 1280 x 800.
struct MapAndHud {
    // The order of these members matters: director is built from clock and input from director, so
    // each must come after what it takes.
    ManualClock clock;
    Director director { clock };
    View view { Size(1280, 800) };
    PlatformInput input { director };
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Camera> mapCamera = Camera::createOrthographic(1280, 800, -1024, 1024);
    RefPtr<Node> mapRoot = Node::create();
    RefPtr<Node> hudLayer = Node::create();
    RefPtr<Node> button = Node::create();
    std::vector<std::string> log;

    MapAndHud()
    {
        director.setView(&view);
        mapCamera->setCameraFlag(CameraFlag::USER1);
        scene->addChild(mapCamera);
        scene->addChild(mapRoot);
        scene->addChild(hudLayer);
        hudLayer->addChild(button);
        button->setContentSize(Size(100, 50));
        button->setPosition(50, 700);
        mapRoot->setCameraMask(static_cast<unsigned short>(CameraFlag::USER1));
        director.runWithScene(scene);

        // The button takes touches that hit it and keeps them from everything below.
        auto buttonListener = EventListenerTouchOneByOne::create();
        // Swallowing applies only to a touch the listener has claimed, so a miss still travels on
        // to the map.
        buttonListener->setSwallowTouches(true);
        buttonListener->onTouchBegan = [this](Touch* touch, Event*) {
            Vec2 p = button->convertToNodeSpace(touch->getLocation());
            bool hit = Rect(Vec2::ZERO, button->getContentSize()).containsPoint(p);
            log.push_back(std::string("button began ") + (hit ? "hit" : "miss") + cameraName());
            // The result decides whether the touch belongs to the button: after false, its
            // onTouchEnded is not called for that touch.
            return hit;
        };
        buttonListener->onTouchEnded
            = [this](Touch*, Event*) { log.push_back("button ended" + cameraName()); };
        director.getEventDispatcher().addEventListenerWithSceneGraphPriority(buttonListener, button);

        // The map listens like the game's input handler: it takes every touch and does
        // not swallow; it notes the camera it was served for.
        auto mapListener = EventListenerTouchOneByOne::create();
        mapListener->onTouchBegan = [this](Touch*, Event*) {
            log.push_back("map began" + cameraName());
            return true;
        };
        mapListener->onTouchMoved = [this](Touch*, Event*) { log.push_back("map moved" + cameraName()); };
        mapListener->onTouchEnded = [this](Touch*, Event*) { log.push_back("map ended" + cameraName()); };
        director.getEventDispatcher().addEventListenerWithSceneGraphPriority(mapListener, mapRoot);
    }

    std::string cameraName()
    {
        // The visiting camera is set only while a touch is being served for a camera, and is null
        // again afterwards. The returned text starts with a space because it is appended to the
        // event's name.
        Camera* visiting = director.getEventDispatcher().getVisitingCamera();
        if (!visiting)
            return " (no camera)";
        return visiting == mapCamera.get() ? " (map camera)" : " (default camera)";
    }

    // Design point (y up) to a frame pixel (y down); the view is 1:1.
    static Vec2 pixel(float x, float y) { return Vec2(x, 800 - y); }
};

} // namespace

TEST(EventDispatcher, HudButtonTakesTheTouchBeforeTheMapAndTheMapOnlyInItsCamerasPass)
{
    MapAndHud w;
    w.input.handleMouseDown(EventMouse::MouseButton::BUTTON_LEFT, MapAndHud::pixel(60, 720));
    w.input.handleMouseUp(EventMouse::MouseButton::BUTTON_LEFT, MapAndHud::pixel(60, 720));
    // The map has no entry at all: the button claimed the press and swallowed it.
    EXPECT_EQ(w.log,
        (std::vector<std::string> { "button began hit (default camera)", "button ended (default camera)" }));

    w.log.clear();
    w.input.handleMouseDown(EventMouse::MouseButton::BUTTON_LEFT, MapAndHud::pixel(600, 300));
    w.input.handleMouseMove(MapAndHud::pixel(610, 300));
    w.input.handleMouseUp(EventMouse::MouseButton::BUTTON_LEFT, MapAndHud::pixel(610, 300));
    // The default camera's nodes are asked first, although the map camera draws first: what is
    // drawn last lies on top and gets the touch first. The miss leaves the button without an
    // "ended" entry, while the map, having returned true, receives the move and the release.
    EXPECT_EQ(w.log,
        (std::vector<std::string> { "button began miss (default camera)", "map began (map camera)",
            "map moved (map camera)", "map ended (map camera)" }));
    EXPECT_EQ(w.director.getEventDispatcher().getVisitingCamera(), nullptr);

    // With the default mask the map would be served in the default camera's pass; with
    // both flags it is still served once per touch.
    w.log.clear();
    w.mapRoot->setCameraMask(
        static_cast<unsigned short>(CameraFlag::DEFAULT) | static_cast<unsigned short>(CameraFlag::USER1));
    w.input.handleMouseDown(EventMouse::MouseButton::BUTTON_LEFT, MapAndHud::pixel(600, 300));
    // The map now belongs to both passes and is served in the first of them, the default camera's;
    // the map camera's pass does not offer it the same touch again.
    EXPECT_EQ(w.log,
        (std::vector<std::string> { "button began miss (default camera)", "map began (default camera)" }));
}

TEST(EventDispatcher, OrdersFixedAndSceneGraphListenersAndStopsPropagation)
{
    MapAndHud w;
    EventDispatcher& dispatcher = w.director.getEventDispatcher();
    auto add = [&](int priority, Node* node, bool stop) {
        // priority and stop are captured by value because they are parameters of add and are gone
        // when the listener runs. With a node given, priority is only a label in the log and does
        // not affect the order.
        auto l = EventListenerCustom::create("ping", [&w, priority, stop](EventCustom* e) {
            // The user data is cast without a check, so a "ping" sent to these listeners must
            // carry a C string.
            w.log.push_back(std::to_string(priority) + ":" + static_cast<const char*>(e->getUserData()));
            if (stop)
                e->stopPropagation();
        });
        if (node)
            dispatcher.addEventListenerWithSceneGraphPriority(l, node);
        else
            dispatcher.addEventListenerWithFixedPriority(l, priority);
        return l;
    };
    add(2, nullptr, false);
    add(1, nullptr, false);
    add(0, w.mapRoot, false); // drawn below the button
    add(10, w.button, false); // drawn on top: first of the scene-graph listeners
    add(-1, nullptr, false);
    EXPECT_FALSE(
        dispatcher.addEventListenerWithFixedPriority(EventListenerCustom::create("ping", nullptr), 0));
    dispatcher.addEventListenerWithFixedPriority(
        EventListenerCustom::create("other", [&](EventCustom*) { w.log.push_back("other"); }), 5);

    char text[] = "x";
    dispatcher.dispatchCustomEvent("ping", text);
    // Negative fixed priorities come first, then the scene-graph listeners from front to back,
    // then positive ones in rising order. Scene-graph listeners thus take the place of 0, and
    // "other" stays silent because its name does not match.
    EXPECT_EQ(w.log, (std::vector<std::string> { "-1:x", "10:x", "0:x", "1:x", "2:x" }));

    w.log.clear();
    add(-2, nullptr, true);
    dispatcher.dispatchCustomEvent("ping", text);
    // The listener at -2 logs before it stops the event, and nobody after it is reached, not even
    // the one at -1.
    EXPECT_EQ(w.log, (std::vector<std::string> { "-2:x" }));
}

TEST(EventDispatcher, ListenersMayBeRemovedDuringDispatch)
{
    MapAndHud w;
    EventDispatcher& dispatcher = w.director.getEventDispatcher();
    RefPtr<EventListenerKeyboard> first = EventListenerKeyboard::create();
    RefPtr<EventListenerKeyboard> second = EventListenerKeyboard::create();
    first->onKeyPressed = [&](KeyCode code, Event*) {
        w.log.push_back("first " + std::to_string(static_cast<int>(code)));
        // The test's own reference keeps the listener alive while its callback is still running
        // after the removal.
        dispatcher.removeEventListener(first);
        dispatcher.removeEventListener(second);
        // Added during the dispatch: served from the next event on.
        auto late = EventListenerKeyboard::create();
        late->onKeyPressed = [&](KeyCode, Event*) { w.log.push_back("late"); };
        dispatcher.addEventListenerWithFixedPriority(late, 3);
    };
    second->onKeyPressed = [&](KeyCode, Event*) { w.log.push_back("second"); };
    dispatcher.addEventListenerWithFixedPriority(first, 1);
    dispatcher.addEventListenerWithFixedPriority(second, 2);

    w.input.handleKeyDown(KeyCode::KEY_LEFT_SHIFT);
    w.input.handleKeyDown(KeyCode::KEY_LEFT_SHIFT);
    // second was still waiting its turn when it was removed, and is skipped in that same dispatch.
    // late outlives its local variable because the dispatcher holds it, and it alone answers the
    // second key press.
    EXPECT_EQ(w.log, (std::vector<std::string> { "first 12", "late" }));
    EXPECT_FALSE(first->isRegistered());
}

TEST(EventDispatcher, RemovesANodesListenersButNotItsChildrensAndForgetsDeadNodes)
{
    MapAndHud w;
    EventDispatcher& dispatcher = w.director.getEventDispatcher();
    auto listenOn = [&](Node* node, const std::string& name) {
        auto l = EventListenerCustom::create("ping", [&w, name](EventCustom*) { w.log.push_back(name); });
        dispatcher.addEventListenerWithSceneGraphPriority(l, node);
        return l;
    };
    RefPtr<Node> child = Node::create();
    w.hudLayer->addChild(child, 1);
    listenOn(w.hudLayer, "layer");
    listenOn(child, "child");
    // Held outside the block so that the listener can still be asked for its state once its node
    // is gone.
    RefPtr<EventListenerCustom> doomed;
    {
        RefPtr<Node> temporary = Node::create();
        w.hudLayer->addChild(temporary, 2);
        doomed = listenOn(temporary, "temporary");
        // A node outside the running scene is not served.
        RefPtr<Node> offstage = Node::create();
        listenOn(offstage, "offstage");
        dispatcher.dispatchCustomEvent("ping");
        // Front to back: temporary has local z 2 and child has 1, and both lie above their parent,
        // the layer.
        EXPECT_EQ(w.log, (std::vector<std::string> { "temporary", "child", "layer" }));
        // This drops the parent's hold on the node; the local reference, the last one, goes at the
        // end of the block.
        temporary->removeFromParent();
    }
    EXPECT_FALSE(doomed->isRegistered()); // the node died and took its listener along

    w.log.clear();
    dispatcher.removeEventListenersForTarget(w.hudLayer);
    dispatcher.dispatchCustomEvent("ping");
    // child is still in the scene under the layer and keeps its own listener: removal by target
    // does not descend the tree here.
    EXPECT_EQ(w.log, (std::vector<std::string> { "child" }));
}
