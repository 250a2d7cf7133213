/*
 * Exercises free helper functions that find, skin, lay out and scroll UI nodes, using real
 * widgets. Small builders make the inputs: named node trees for the lookups, and lists whose row
 * count decides whether they overflow. Tests that need widgets declare the UiResources first, so
 * it is destroyed after the widgets created from it. Warnings are part of what is checked: a log
 * capture covers a limited stretch of calls, and its scope decides which messages count. Null
 * arguments are passed to the helpers throughout, and must end in a quiet no-op or a plain result.
 */
#include "t2d/engineutils/WidgetUtils.h"

#include "engine/DrawNode.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/LogCapture.h"
#include "support/UiResources.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace testsupport;
using namespace t2d::utils;

namespace
{

// Makes a plain Node, not a widget, so a typed control lookup that finds it has to reject it.
// Children are added in the order given, which fixes the depth-first order the lookups follow.
RefPtr<Node> named(const std::string& name, std::vector<RefPtr<Node>> children = {})
{
    RefPtr<Node> node = Node::create();
    node->setName(name);
    for (auto& child : children)
        node->addChild(child);
    return node;
}

// A list of `rows` rows 30 high in a view 100 x 100 at (50, 50) of a root.
RefPtr<ui::ListView> makeList(UiResources& res, Node& root, int rows)
{
    RefPtr<ui::ListView> list = ui::ListView::create(res.widgets);
    list->setContentSize(Size(100, 100));
    // The position is the lower left corner, so the list covers 50 to 150 on both axes; the wheel
    // test picks its points from these edges.
    list->setPosition(50, 50);
    // The rows decide the overflow: 10 rows are 300 high, 200 more than the view, while 3 rows are
    // 90 high and fit.
    for (int i = 0; i < rows; ++i) {
        RefPtr<ui::Layout> row = ui::Layout::create(res.widgets);
        row->setContentSize(Size(100, 30));
        list->pushBackCustomItem(row);
    }
    root.addChild(list);
    return list;
}

} // namespace

TEST(WidgetUtils, FindsTheFirstDepthFirstMatchBelowTheRoot)
{
    RefPtr<Node> deep = named("icon");
    RefPtr<Node> second = named("icon");
    RefPtr<Node> root = named("icon", { named("panel", { named("row", { deep }) }), second });
    // Three nodes carry this name. The root is skipped because the search starts below it, and the
    // deep one wins over the root's direct child because the whole "panel" branch is walked first;
    // a breadth-first search would return `second`.
    EXPECT_EQ(findNodeByName(root, "icon"), deep.get());
    EXPECT_EQ(findNodeByName(root, "row")->getParent()->getName(), "panel");
    EXPECT_EQ(findNodeByName(root, "nothing"), nullptr);
    EXPECT_EQ(findNodeByName(nullptr, "icon"), nullptr);
}

TEST(WidgetUtils, ControlLookupsReportMissingAndWronglyTypedControls)
{
    UiResources res;
    RefPtr<Node> root = named("root", { named("plain") });
    RefPtr<ui::Button> button = ui::Button::create(res.widgets);
    button->setName("ok");
    root->addChild(button);
    {
        // The inner scope ends this capture before the optional lookups, which need a log of their
        // own to show that they stay silent.
        LogCapture log;
        EXPECT_EQ(findControl<ui::Button>(root, "ok", "Briefing"), button.get());
        // A base class is accepted: the check asks whether the control can be used as the type,
        // not whether it is exactly that type.
        EXPECT_EQ(findControl<ui::Widget>(root, "ok", "Briefing"), button.get());
        EXPECT_TRUE(log.empty());
        // Null has two causes that the caller cannot tell apart from the result: "ok" exists but
        // is a Button, and "gone" does not exist. Only the warning, which also names the screen
        // passed in, separates them.
        EXPECT_EQ(findControl<ui::Text>(root, "ok", "Briefing"), nullptr);
        EXPECT_EQ(findControl<ui::Text>(root, "gone", "Briefing"), nullptr);
        EXPECT_EQ(findControl<Sprite>(root, "plain", "Briefing"), nullptr);
        EXPECT_EQ(log.lines(),
            (std::vector<std::string> { "warning: In Briefing, wrong type control 'ok'",
                "warning: In Briefing, missing control 'gone'",
                "warning: In Briefing, wrong type control 'plain'" }));
    }
    LogCapture log;
    EXPECT_EQ(findOptionalControl<ui::Text>(root, "ok"), nullptr);
    EXPECT_EQ(findOptionalControl<ui::Text>(root, "gone"), nullptr);
    EXPECT_EQ(findOptionalControl<ui::Button>(root, "ok"), button.get());
    EXPECT_TRUE(log.empty());
}

// Follows one button and one image view through successive picture changes, so each expectation
// also depends on what the earlier calls left behind.
TEST(WidgetUtils, PicturesComeFromTheSheetOrAreReportedMissing)
{
    UiResources res;
    // The sheet has to be loaded before any picture is set, as the helpers find pictures by their
    // frame names.
    ASSERT_TRUE(res.frames.addSpriteFramesWithFile("ui-sample/ui-sample.plist"));
    RefPtr<ui::Button> button = ui::Button::create(res.widgets);
    setButtonImages(button, "ui-sample/button-normal.png", true);
    EXPECT_EQ(button->getRendererNormal().getName(), "ui-sample/button-normal.png");
    EXPECT_EQ(button->getRendererClicked().getName(), "ui-sample/button-normal.png");
    EXPECT_EQ(button->getContentSize(), Size(64, 24));
    // The singular form replaces the normal picture only; the clicked one keeps what the plural
    // form gave it.
    setButtonImage(button, "ui-sample/button-pressed.png");
    EXPECT_EQ(button->getRendererNormal().getName(), "ui-sample/button-pressed.png");
    EXPECT_EQ(button->getRendererClicked().getName(), "ui-sample/button-normal.png");
    setButtonDisabledImage(button, "ui-sample/button-disabled.png");
    EXPECT_EQ(button->getRendererDisabled().getName(), "ui-sample/button-disabled.png");

    {
        LogCapture log;
        setButtonImages(button, "ui-sample/none.png", true);
        setButtonDisabledImage(button, "ui-sample/none2.png");
        EXPECT_EQ(log.lines(),
            (std::vector<std::string> { "warning: Missing button image: 'ui-sample/none.png'",
                "warning: Missing button image: 'ui-sample/none2.png'" }));
        // A missing picture changes nothing: the button keeps the normal and disabled pictures it
        // had before the failed calls.
        EXPECT_EQ(button->getRendererNormal().getName(), "ui-sample/button-pressed.png");
        EXPECT_EQ(button->getRendererDisabled().getName(), "ui-sample/button-disabled.png");
    }
    LogCapture log;
    // The try form reports a missing picture by its result and logs nothing. With no button there
    // is nothing to fail, so null returns true even for a missing name, and the warning form below
    // stays silent for null as well.
    EXPECT_FALSE(trySetButtonImages(button, "ui-sample/none.png", false));
    EXPECT_TRUE(trySetButtonImages(nullptr, "ui-sample/none.png", false));
    EXPECT_TRUE(trySetButtonImages(button, "ui-sample/panel.png", false));
    setButtonImages(nullptr, "ui-sample/none.png", true);
    EXPECT_TRUE(log.empty());

    RefPtr<ui::ImageView> image = ui::ImageView::create(res.widgets);
    EXPECT_TRUE(setImageViewImage(image, "ui-sample/panel.png"));
    EXPECT_EQ(image->getContentSize(), Size(24, 24));
    // False has a quiet and a loud cause: a null or a widget that is no image view logs nothing,
    // while a missing picture for a real image view gives a warning.
    EXPECT_FALSE(setImageViewImage(nullptr, "ui-sample/panel.png"));
    EXPECT_FALSE(setImageViewImage(button, "ui-sample/panel.png"));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(setImageViewImage(image, "ui-sample/none.png"));
    EXPECT_TRUE(log.contains("Missing ImageView image: 'ui-sample/none.png'"));

    // Minimal insets keep the corner and shrink only the size to 2 by 2, so (5, 6, 10, 10) becomes
    // (5, 6, 2, 2). The layout overload does the same to its background picture.
    image->setCapInsets(Rect(5, 6, 10, 10));
    setMinimalCapInsets(image.get());
    EXPECT_EQ(image->getCapInsets(), Rect(5, 6, 2, 2));
    RefPtr<ui::Layout> layout = ui::Layout::create(res.widgets);
    layout->setBackGroundImageCapInsets(Rect(3, 4, 9, 9));
    setMinimalCapInsets(layout.get());
    EXPECT_EQ(layout->getBackGroundImageCapInsets(), Rect(3, 4, 2, 2));
    // The cast picks the overload; a bare nullptr would fit the image view and the layout versions
    // equally and not compile.
    setMinimalCapInsets(static_cast<ui::ImageView*>(nullptr));
}

TEST(WidgetUtils, TextBackgroundsAndPointTests)
{
    RefPtr<Node> label = Node::create();
    label->setContentSize(Size(100, 60));
    label->setPosition(20, 200);
    RefPtr<DrawNode> canvas = DrawNode::create();
    drawTextBackground(label, canvas);
    const auto& v = canvas->getTriangleVertices();
    ASSERT_FALSE(v.empty());
    // The bounds start inside out so that the first vertex sets all four. Across, the label runs
    // from 20 to 120, and the pad of 2 on each side gives 18 and a width of 104. Its y is the
    // middle: 200 - 30 - 2 = 168.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const Vertex& vertex : v) {
        x0 = std::min(x0, vertex.position.x);
        y0 = std::min(y0, vertex.position.y);
        x1 = std::max(x1, vertex.position.x);
        y1 = std::max(y1, vertex.position.y);
        EXPECT_EQ(vertex.color, Color4B(0, 0, 0, 127));
    }
    // A pad of 2 around a label 60 high: 64 high, half of it below the label's y.
    EXPECT_EQ(Rect(x0, y0, x1 - x0, y1 - y0), Rect(18, 168, 104, 64));
    drawTextBackground(nullptr, canvas);
    drawTextBackground(label, nullptr);

    RefPtr<Node> parent = Node::create();
    parent->setPosition(100, 100);
    RefPtr<Node> node = Node::create();
    node->setContentSize(Size(40, 20));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The parent's 100 plus this 10 puts the anchor at 110 on both axes. With a size of 40 by 20
    // the tested box reaches (150, 130), and that far corner still counts as inside, while x = 151
    // does not.
    node->setPosition(10, 10);
    parent->addChild(node);
    // The box starts at the anchor point in world space (110, 110).
    for (const auto& [point, inside] :
        { std::pair { Vec2(110, 110), true }, std::pair { Vec2(150, 130), true },
            std::pair { Vec2(151, 120), false }, std::pair { Vec2(100, 100), false } })
        EXPECT_EQ(isPointInNode(node, point), inside) << point.x << "," << point.y;
    EXPECT_FALSE(isPointInNode(nullptr, Vec2::ZERO));
}

TEST(WidgetUtils, RefreshLayoutsLaysOutDirectWidgetChildren)
{
    UiResources res;
    RefPtr<Node> root = Node::create();
    root->setContentSize(Size(200, 100));
    RefPtr<ui::Widget> widget = ui::Widget::create(res.widgets);
    RefPtr<Node> plain = Node::create();
    // Both nodes get the same component, asking for half the parent's width, so their type is the
    // only difference between them. The cast gives the braced list a single element type.
    for (Node* node : { static_cast<Node*>(widget.get()), plain.get() }) {
        ui::LayoutComponent* c = ui::LayoutComponent::bindLayoutComponent(*node);
        c->setPositionPercentXEnabled(true);
        c->setPositionPercentX(0.5f);
        root->addChild(node);
    }
    refreshLayouts(root);
    // Half of the root's 200 is 100. The plain node stays at 0, because the refresh passes over
    // children that are not widgets.
    EXPECT_EQ(widget->getPositionX(), 100.0f);
    EXPECT_EQ(plain->getPositionX(), 0.0f);
    refreshLayouts(nullptr);
}

TEST(WidgetUtils, TheWheelScrollsListsThatOverflowUnderThePointer)
{
    UiResources res;
    RefPtr<Node> root = Node::create();
    RefPtr<ui::ListView> list = makeList(res, *root, 10);
    RefPtr<ui::Slider> slider = ui::Slider::create(res.widgets);
    // A list at its top has its content's lower edge at view height minus content height: 100 -
    // 300 = -200. Scrolling to the end brings this up to 0.
    EXPECT_EQ(list->getInnerContainerPosition().y, -200.0f);

    // Inside, a positive delta moves the content up towards its end.
    EXPECT_TRUE(scrollViewByWheel(list, slider, Vec2(100, 100), 50));
    EXPECT_EQ(list->getInnerContainerPosition().y, -150.0f);
    // The slider follows the list: 50 of the 200 that can be scrolled is 25 percent.
    EXPECT_EQ(slider->getPercent(), 25);
    // Far too large a delta stops at the end of the content, and the large negative one below
    // stops at the top. The two points are opposite corners of the list, which shows that its
    // edges count as inside.
    EXPECT_TRUE(scrollListByWheel(list, Vec2(50, 150), 500));
    EXPECT_EQ(list->getInnerContainerPosition().y, 0.0f);
    EXPECT_EQ(list->getScrolledPercentVertical(), 100.0f);
    EXPECT_TRUE(scrollListByWheel(list, Vec2(150, 50), -1000));
    EXPECT_EQ(list->getScrolledPercentVertical(), 0.0f);

    // Nothing scrolls outside, with no delta, without a parent, or when all rows fit.
    for (const auto& [point, delta] : { std::pair { Vec2(49, 100), 10.0f },
             std::pair { Vec2(100, 151), 10.0f }, std::pair { Vec2(100, 100), 0.0f } })
        EXPECT_FALSE(scrollViewByWheel(list, slider, point, delta));
    // The list was at its top and the two outside points came with positive deltas, so a wrongly
    // accepted scroll would show as a value above -200.
    EXPECT_EQ(list->getInnerContainerPosition().y, -200.0f);
    RefPtr<ui::ListView> fits = makeList(res, *root, 3);
    EXPECT_FALSE(scrollListByWheel(fits, Vec2(100, 100), 10));
    EXPECT_EQ(fits->getInnerContainerPosition().y, 0.0f);
    // This list is never added to a parent, and that is enough for the scroll to be refused.
    RefPtr<ui::ListView> loose = ui::ListView::create(res.widgets);
    EXPECT_FALSE(scrollListByWheel(loose, Vec2::ZERO, 10));
    // A widget that is no scroll view does not scroll.
    RefPtr<ui::Widget> plain = ui::Widget::create(res.widgets);
    // Large enough to hold the point, and given a parent, so that only its type can be the reason
    // for the refusal.
    plain->setContentSize(Size(500, 500));
    root->addChild(plain);
    EXPECT_FALSE(scrollListByWheel(plain, Vec2(10, 10), 10));
}
