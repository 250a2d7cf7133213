/*
 * Exercises the ui widgets without a window on screen: layout, cloning, taps, drags, typed text,
 * scrolling and clipping. Tests of the loaded layout share a fixture that puts it into a headless
 * window's scene, while those for lists, pages and text build their widgets in code. Pointer input
 * enters through the application's input object in pixels, so world positions are converted first.
 * Listeners log what arrives, and the tests compare the logs, including their order, with the
 * state the widgets end in.
 */
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "support/RecordingRenderer.h"
#include "support/UiResources.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace testsupport;
using t2d::utils::findOptionalControl;
using TouchType = ui::Widget::TouchEventType;

namespace
{

// The members are destroyed in reverse order, so the resources declared first outlive the window
// and the tree made from them. A failed load leaves root null and the scene empty.
struct LoadedWindow {
    UiResources res;
    HeadlessWindow window;
    RefPtr<Node> root;

    LoadedWindow()
    {
        root = res.loader.loadFile(testLayoutPath());
        if (root)
            window.scene->addChild(root);
    }
    template <typename T> T* find(const std::string& name) { return findOptionalControl<T>(root, name); }
};

// Half the content size is the centre in the node's own space: (50, 15) for a row of 100 by 30.
// The conversion takes in the parents' present positions, so call it again after a layout or a
// scroll instead of keeping the result.
Vec2 worldCentre(Node& node)
{
    return node.convertToWorldSpace(node.getContentSize().toVec2() * 0.5f);
}

} // namespace

// Resizes one loaded tree twice and lays it out again, so the second case also shows that nothing
// from the first size sticks.
TEST(Widgets, LayOutRelativeToTheWindowAtTwoSizes)
{
    LoadedWindow w;
    ASSERT_TRUE(w.root);
    auto* panel = w.find<ui::ImageView>("panelOrders");
    auto* list = w.find<ui::ListView>("listRows");
    auto* button = w.find<ui::Button>("okButton");
    auto* field = w.find<ui::TextField>("nameField");
    struct Case {
        Size window;
        Rect panel; // left, bottom, width, height
        Rect list;
        float buttonX;
        float fieldX;
    };
    // The panel takes 75 percent of the height and stays 10 below the top: 320 - 10 - 240 = 70 and
    // 600 - 10 - 450 = 140. The list keeps 10 to the right and top and 60 below, so its height
    // goes from 250 to 530. The field keeps 230 to the right edge, and the button stays at 100.
    for (const Case& c : { Case { Size(480, 320), Rect(10, 70, 200, 240), Rect(250, 60, 220, 250), 100, 250 },
             Case { Size(800, 600), Rect(10, 140, 200, 450), Rect(570, 60, 220, 530), 100, 570 } }) {
        // The new size has to be in place before doLayout, which places the children relative to
        // it.
        w.root->setContentSize(c.window);
        ui::doLayout(w.root);
        EXPECT_EQ(panel->getLeftBoundary(), c.panel.getMinX());
        EXPECT_EQ(panel->getBottomBoundary(), c.panel.getMinY());
        EXPECT_EQ(panel->getContentSize(), c.panel.size);
        EXPECT_EQ(list->getLeftBoundary(), c.list.getMinX());
        EXPECT_EQ(list->getBottomBoundary(), c.list.getMinY());
        EXPECT_EQ(list->getContentSize(), c.list.size);
        EXPECT_EQ(button->getPositionX(), c.buttonX);
        EXPECT_EQ(field->getPositionX(), c.fieldX);
        // The title keeps its margin to the panel's top whatever the panel's height.
        auto* title = w.find<ui::Text>("txtTitle");
        // The title's boundary is measured inside the panel, so it is 240 - 12 = 228 in the first
        // case and 450 - 12 = 438 in the second.
        EXPECT_EQ(title->getTopBoundary(), panel->getContentSize().height - 12);
        // The list's rows stay at the top of a list that grew.
        EXPECT_EQ(
            list->getItem(0)->getTopBoundary() + list->getInnerContainerPosition().y, c.list.size.height);
    }
}

TEST(Widgets, CloneCopiesARowDeeplyAndIndependently)
{
    LoadedWindow w;
    auto* row = w.find<ui::Layout>("rowTemplate");
    ASSERT_TRUE(row);
    // The RefPtr keeps the copy alive, as no parent holds it. The raw pointers taken from it below
    // are good only as long as it is.
    RefPtr<ui::Widget> copy = row->clone();
    auto* layout = dynamic_cast<ui::Layout*>(copy.get());
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->getName(), "rowTemplate");
    EXPECT_EQ(layout->getContentSize(), Size(220, 30));
    EXPECT_EQ(layout->getBackGroundColor(), Color3B(70, 76, 90));
    EXPECT_EQ(layout->getBackGroundColorOpacity(), 200);
    EXPECT_EQ(layout->getChildrenCount(), 2u);
    EXPECT_FALSE(layout->getParent());

    auto* text = findOptionalControl<ui::Text>(layout, "rowText");
    auto* icon = findOptionalControl<ui::ImageView>(layout, "rowIcon");
    ASSERT_TRUE(text && icon);
    // A different address shows that the child was copied too and not shared with the original
    // row.
    EXPECT_NE(text, w.find<ui::Text>("rowText"));
    EXPECT_EQ(text->getString(), "First row");
    EXPECT_EQ(text->getContentSize(), w.find<ui::Text>("rowText")->getContentSize());
    EXPECT_EQ(text->getPosition(), Vec2(8, 15));
    EXPECT_EQ(text->getAnchorPoint(), Vec2(0, 0.5f));
    EXPECT_EQ(icon->getScaleX(), 0.75f);
    // The picture itself is the exception to the deep copy: both icons use the same sprite frame.
    EXPECT_EQ(icon->getRenderer().getSpriteFrame(),
        w.find<ui::ImageView>("rowIcon")->getRenderer().getSpriteFrame());

    // Changing the copy leaves the original alone.
    text->setString("Second row");
    EXPECT_EQ(w.find<ui::Text>("rowText")->getString(), "First row");

    // Components are copied too: a cloned button keeps its script and layout.
    RefPtr<ui::Widget> button = w.find<ui::Button>("okButton")->clone();
    // Components are looked up by name and come back as the base type, so the cast also checks
    // that the copy has the right kind.
    auto* data = dynamic_cast<ExtensionData*>(button->getComponent(ExtensionData::NAME));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->getCustomProperty(), "showWindow(\"settings\");");
    EXPECT_TRUE(button->getComponent(ui::LayoutComponent::NAME));
    EXPECT_EQ(dynamic_cast<ui::Button*>(button.get())->getTitleText(), "OK");

    // A list clones with its items.
    RefPtr<ui::Widget> list = w.find<ui::ListView>("listRows")->clone();
    EXPECT_EQ(dynamic_cast<ui::ListView*>(list.get())->getItems().size(), 2u);
}

TEST(Widgets, ATapOnAButtonRunsItsHandlerOnce)
{
    LoadedWindow w;
    auto* button = w.find<ui::Button>("okButton");
    ASSERT_TRUE(button);
    std::vector<TouchType> events;
    // The log keeps the order of events. A tap without movement gives BEGAN and ENDED with no
    // MOVED between them.
    button->addTouchEventListener([&](Ref* sender, TouchType type) {
        EXPECT_EQ(sender, button);
        events.push_back(type);
    });
    w.window.tap(worldCentre(*button));
    EXPECT_EQ(events, (std::vector<TouchType> { TouchType::BEGAN, TouchType::ENDED }));

    // Lifted outside: cancelled. Disabled or hidden: no events at all.
    events.clear();
    auto& input = w.window.app.getInput();
    // The press starts on the button and is dragged to (5, 5), outside it. The button loses its
    // highlight but still gets MOVED, and the release there arrives as CANCELED instead of ENDED,
    // so handlers that act on ENDED do not run.
    input.handleMouseDown(EventMouse::MouseButton::BUTTON_LEFT, HeadlessWindow::pixel(worldCentre(*button)));
    EXPECT_TRUE(button->isHighlighted());
    input.handleMouseMove(HeadlessWindow::pixel(Vec2(5, 5)));
    EXPECT_FALSE(button->isHighlighted());
    input.handleMouseUp(EventMouse::MouseButton::BUTTON_LEFT, HeadlessWindow::pixel(Vec2(5, 5)));
    EXPECT_EQ(events, (std::vector<TouchType> { TouchType::BEGAN, TouchType::MOVED, TouchType::CANCELED }));
    events.clear();
    button->setEnabled(false);
    w.window.tap(worldCentre(*button));
    // Enabled again before the panel is hidden, so the second tap tests hiding alone. The button's
    // own visible flag is not touched: hiding the panel has to be enough.
    button->setEnabled(true);
    w.find<ui::ImageView>("panelOrders")->setVisible(false);
    w.window.tap(worldCentre(*button));
    EXPECT_TRUE(events.empty());

    // A handler that closes the window removing the button is safe.
    w.find<ui::ImageView>("panelOrders")->setVisible(true);
    // The tree leaves the scene while the button's own event is still being delivered. The
    // fixture's root reference keeps the tree alive, so the parent can still be checked
    // afterwards.
    button->addTouchEventListener([&](Ref*, TouchType type) {
        if (type == TouchType::ENDED)
            w.root->removeFromParent();
    });
    w.window.tap(worldCentre(*button));
    EXPECT_FALSE(w.root->getParent());
}

// Taps change the check box and the slider through the input path, and setPercent then tries a
// value beyond the range.
TEST(Widgets, CheckBoxesToggleAndSlidersFollowTheFinger)
{
    LoadedWindow w;
    auto* box = w.find<ui::CheckBox>("checkOption");
    std::vector<ui::CheckBox::EventType> boxEvents;
    box->addEventListener([&](Ref*, ui::CheckBox::EventType type) { boxEvents.push_back(type); });
    w.window.tap(worldCentre(*box));
    w.window.tap(worldCentre(*box));
    // The box starts out selected in the layout, so the first tap clears it and the second sets it
    // again.
    EXPECT_EQ(boxEvents,
        (std::vector<ui::CheckBox::EventType> {
            ui::CheckBox::EventType::UNSELECTED, ui::CheckBox::EventType::SELECTED }));
    EXPECT_TRUE(box->isSelected());

    auto* slider = w.find<ui::Slider>("mainSlider");
    int changes = 0;
    slider->addEventListener([&](Ref*, ui::Slider::EventType type) {
        // Other slider events are ignored, so the count is that of value changes alone.
        if (type == ui::Slider::EventType::ON_PERCENTAGE_CHANGED)
            ++changes;
    });
    // A point 30 units along a bar 120 units long is a quarter of the way, which gives 25 percent.
    const Vec2 quarter = slider->convertToWorldSpace(Vec2(30, 4));
    w.window.tap(quarter);
    EXPECT_EQ(slider->getPercent(), 25);
    EXPECT_EQ(changes, 1);
    // Values above the range are held at the top: 250 becomes 100.
    slider->setPercent(250);
    EXPECT_EQ(slider->getPercent(), 100);
}

TEST(Widgets, TypedTextReachesATappedTextField)
{
    LoadedWindow w;
    auto* field = w.find<ui::TextField>("nameField");
    ASSERT_TRUE(field);
    std::vector<ui::TextField::EventType> events;
    field->addEventListener([&](Ref*, ui::TextField::EventType type) { events.push_back(type); });
    auto& input = w.window.app.getInput();
    // No field has been tapped yet, so the text has nowhere to go and is dropped, not kept for the
    // field that attaches next.
    input.handleTextInput("ignored");
    EXPECT_EQ(field->getString(), "");

    w.window.tap(worldCentre(*field));
    EXPECT_TRUE(field->isAttachedWithIME());
    // Three characters but four bytes in UTF-8, which lets the limit below tell characters from
    // bytes.
    input.handleTextInput("Gén");
    input.handleTextInput("eral");
    input.handleKeyDown(KeyCode::KEY_BACKSPACE);
    input.handleKeyUp(KeyCode::KEY_BACKSPACE);
    EXPECT_EQ(field->getString(), "Génera");
    // At most twelve characters (not bytes).
    input.handleTextInput(" Patton the Third");
    // Six characters are there already, so six more fit: a space and Patto. The rest is cut off
    // and the insertion is not refused as a whole. The result has 12 characters in 13 bytes.
    EXPECT_EQ(field->getString(), "Génera Patto");
    input.handleKeyDown(KeyCode::KEY_ENTER);
    EXPECT_FALSE(field->isAttachedWithIME());
    input.handleTextInput("x");
    EXPECT_EQ(field->getString(), "Génera Patto");
    using E = ui::TextField::EventType;
    // The text sent before attaching and after Enter leaves no event. The shortened insertion
    // counts as one INSERT_TEXT, and Enter shows up only as the detach.
    EXPECT_EQ(events,
        (std::vector<E> { E::ATTACH_WITH_IME, E::INSERT_TEXT, E::INSERT_TEXT, E::DELETE_BACKWARD,
            E::INSERT_TEXT, E::DETACH_WITH_IME }));

    // A field that leaves the scene lets the keyboard go.
    w.window.tap(worldCentre(*field));
    EXPECT_TRUE(field->isAttachedWithIME());
    w.root->removeFromParent();
    EXPECT_FALSE(w.window.app.getDirector().getTextInput().isActive());
}

// Ten rows in a view that holds just over three, used for taps inside and outside the view, a
// drag, a jump and removals.
TEST(Widgets, ListsScrollByDragAndHideRowsOutsideTheirView)
{
    UiResources res;
    HeadlessWindow window;
    RefPtr<ui::ListView> list = ui::ListView::create(res.widgets);
    list->setContentSize(Size(100, 100));
    list->setPosition(50, 50);
    std::vector<ui::Button*> rows;
    int taps = 0;
    for (int i = 0; i < 10; ++i) {
        RefPtr<ui::Button> row = ui::Button::create(res.widgets);
        // Content adapt goes off first, so that the row keeps the fixed size set next instead of
        // following its content.
        row->ignoreContentAdaptWithSize(false);
        row->setContentSize(Size(100, 30));
        // The comparison adds 1 for ENDED and 0 otherwise, so a cancelled touch does not count as
        // a tap.
        row->addTouchEventListener([&](Ref*, TouchType type) { taps += type == TouchType::ENDED; });
        list->pushBackCustomItem(row);
        rows.push_back(row.get());
    }
    window.scene->addChild(list);
    EXPECT_EQ(list->getInnerContainerSize(), Size(100, 300));
    // Ten rows of 30 make 300 in a view of 100. At the top of the list the container's lower edge
    // lies at 100 - 300 = -200, and it reaches 0 when scrolled to the end.
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -200));
    EXPECT_EQ(list->getScrolledPercentVertical(), 0.0f);

    // The fifth row lies below the view: a tap there reaches nothing of the list.
    const Vec2 fifth = worldCentre(*rows[4]);
    EXPECT_LT(fifth.y, 50);
    window.tap(fifth);
    EXPECT_EQ(taps, 0);
    window.tap(worldCentre(*rows[0]));
    EXPECT_EQ(taps, 1);

    // A drag that starts on a row scrolls the list and taps nothing.
    auto& input = window.app.getInput();
    // The drag begins on the first row, which spans 120 to 150, and goes up by 60, so the
    // container moves from -200 to -140. It carries on beyond the view's top at 150 without being
    // dropped.
    input.handleMouseDown(EventMouse::MouseButton::BUTTON_LEFT, HeadlessWindow::pixel(Vec2(100, 130)));
    input.handleMouseMove(HeadlessWindow::pixel(Vec2(100, 150)));
    input.handleMouseMove(HeadlessWindow::pixel(Vec2(100, 190)));
    input.handleMouseUp(EventMouse::MouseButton::BUTTON_LEFT, HeadlessWindow::pixel(Vec2(100, 190)));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -140));

    list->jumpToItem(9, Vec2::ZERO, Vec2::ZERO);
    EXPECT_EQ(list->getScrolledPercentVertical(), 100.0f);
    list->removeItem(9);
    EXPECT_EQ(list->getItems().size(), 9u);
    // The last row was removed, so the indices before it stay as they were. A widget that is no
    // longer an item gives -1.
    EXPECT_EQ(list->getIndex(rows[8]), 8);
    EXPECT_EQ(list->getIndex(rows[9]), -1);
    EXPECT_EQ(list->getInnerContainerSize(), Size(100, 270));
    // Rows removed behind the list's back are no longer items.
    rows[0]->removeFromParent();
    // The list has to notice a removal made through the child itself: 9 items become 8 and the
    // second row moves up to index 0.
    EXPECT_EQ(list->getItems().size(), 8u);
    EXPECT_EQ(list->getItem(0), rows[1]);
}

TEST(Widgets, ClippedListsDrawTheirRowsInsideTheirView)
{
    UiResources res;
    HeadlessWindow window;
    RecordingRenderer renderer;
    window.app.getDirector().setRenderer(&renderer);
    RefPtr<ui::ListView> list = ui::ListView::create(res.widgets);
    list->setContentSize(Size(100, 60));
    list->setPosition(10, 10);
    for (int i = 0; i < 3; ++i) {
        RefPtr<ui::Layout> row = ui::Layout::create(res.widgets);
        // A solid background gives each row something to draw; without it the renderer would have
        // nothing to record for these rows.
        row->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
        row->setContentSize(Size(100, 40));
        list->pushBackCustomItem(row);
    }
    window.scene->addChild(list);
    window.app.getDirector().mainLoop();
    ASSERT_EQ(renderer.draws.size(), 3u);
    const DrawList& drawList = window.app.getDirector().getDrawList();
    int clipped = 0;
    for (const DrawItem& item : drawList.getItems())
        if (item.clipped) {
            ++clipped;
            // The clip is the list's own rectangle in world units, the same for every clipped
            // item. The rows need 3 * 40 = 120 against a height of 60, so they reach beyond it.
            EXPECT_EQ(item.clipRect, Rect(10, 10, 100, 60));
        }
    // The inner container and its three rows.
    EXPECT_EQ(clipped, 4);
    // The renderer is declared after the window and so destroyed before it. The director must let
    // go of the pointer first.
    window.app.getDirector().setRenderer(nullptr);
}

// Starts from a view without pages, whose index is -1, and goes on to jumps inside and past the
// range.
TEST(Widgets, PageViewsJumpBetweenPages)
{
    UiResources res;
    RefPtr<ui::PageView> pages = ui::PageView::create(res.widgets);
    EXPECT_EQ(pages->getCurrentPageIndex(), -1);
    pages->setContentSize(Size(200, 100));
    for (int i = 0; i < 3; ++i)
        pages->addPage(ui::Layout::create(res.widgets));
    // Added pages take on the view's size, so page 2 begins at 2 * 200 = 400 and the container has
    // to shift by -400 to show it.
    EXPECT_EQ(pages->getItem(2)->getContentSize(), Size(200, 100));
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    pages->setCurrentPageIndex(2);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    EXPECT_EQ(pages->getInnerContainerPosition(), Vec2(-400, 0));
    // With three pages the last index is 2, so asking for 3 leaves the view where it is.
    pages->setCurrentPageIndex(3);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
}

TEST(Widgets, ContentAdaptFollowsTheTextUntilSwitchedOff)
{
    UiResources res;
    RefPtr<ui::Text> text = ui::Text::create(res.widgets, "One", ui::DEFAULT_FONT, 14);
    ASSERT_TRUE(text->getLabel());
    // A copy taken before the text changes; it serves as the measure of a single line further
    // down.
    const Size one = text->getContentSize();
    text->setString("One, two and three");
    EXPECT_GT(text->getContentSize().width, one.width);

    // The window manager's re-wrap: area (width, 0), adapt on, set, adapt off.
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(Size(60, 20));
    text->setTextAreaSize(Size(60, 0));
    text->ignoreContentAdaptWithSize(true);
    // The text is set while adapt is on, so the widget takes the size of the wrapped label: 60
    // wide, with the area's height of 0 leaving the height open. The 60 by 20 set earlier does not
    // survive this.
    text->setString("One, two and three and four");
    text->ignoreContentAdaptWithSize(false);
    EXPECT_EQ(text->getContentSize().width, 60.0f);
    EXPECT_GT(text->getContentSize().height, 2 * one.height);
    // Switching adapt off keeps the measured size and makes it the custom size, so the widget does
    // not fall back to the earlier 60 by 20.
    EXPECT_EQ(text->getContentSize(), text->getCustomSize());
}
