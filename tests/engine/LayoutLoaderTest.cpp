/*
 * Checks that JSON layouts become trees of nodes, and that faults in them are reported instead of
 * stopping the build where a tree can still be made. A layout arrives as a file, a window name or
 * a text; the loader returns the root, or null when there is nothing to build, and keeps a list of
 * problems that name the layout and the path of the node. The tests look up nodes by name and
 * class, then compare their properties, the problem list and the log.
 */
#include "engine/LayoutLoader.h"

#include "engine/Component.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "engine/ui/TextField.h"
#include "support/LogCapture.h"
#include "support/UiResources.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace engine;
using namespace testsupport;
using t2d::utils::findOptionalControl;

TEST(LayoutLoader, BuildsTheTestWindowWithItsClassesPicturesTextsAndCustomProperties)
{
    UiResources res;
    LogCapture log;
    RefPtr<Node> root = res.loader.loadFile(testLayoutPath());
    ASSERT_TRUE(root);
    // The streamed text is evaluated only when the check fails, so front() is not called on the
    // empty list of a successful load.
    EXPECT_TRUE(res.loader.getProblems().empty()) << res.loader.getProblems().front();
    EXPECT_TRUE(log.empty());
    // The sprite sheet was not loaded by the test; building the layout has to bring it in.
    EXPECT_TRUE(res.frames.isSpriteFramesWithFileLoaded("ui-sample/ui-sample.plist"));

    // Names repeat: the first depth-first match wins (a grandchild before a later child).
    Node* weaponIcon = t2d::utils::findNodeByName(root, "weaponIcon");
    ASSERT_TRUE(weaponIcon);
    EXPECT_EQ(weaponIcon->getParent()->getName(), "weapons");

    // Every class the format knows, found by name and class.
    auto* panel = findOptionalControl<ui::ImageView>(root, "panelOrders");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isScale9Enabled());
    EXPECT_EQ(panel->getCapInsets(), Rect(6, 6, 12, 12));
    EXPECT_EQ(panel->getRenderer().getName(), "ui-sample/panel.png");
    auto* button = findOptionalControl<ui::Button>(root, "okButton");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->getTitleText(), "OK");
    EXPECT_EQ(button->getContentSize(), Size(96, 28));
    EXPECT_TRUE(button->getRendererClicked().hasPicture());
    // The component is fetched by name and then cast. The cast gives null both for a missing
    // component and for one of another class, so the assertion covers both.
    auto* custom = dynamic_cast<ExtensionData*>(button->getComponent(ExtensionData::NAME));
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->getCustomProperty(), "showWindow(\"settings\");");
    // The root can carry a custom property just like any node below it.
    auto* rootData = dynamic_cast<ExtensionData*>(root->getComponent(ExtensionData::NAME));
    ASSERT_TRUE(rootData);
    EXPECT_NE(rootData->getCustomProperty().find("continueAction"), std::string::npos);

    auto* title = findOptionalControl<ui::Text>(root, "txtTitle");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->getString(), "Orders");
    EXPECT_EQ(title->getFontName(), "fonts/DejaVuSans-Bold.ttf");
    EXPECT_EQ(title->getFontSize(), 18.0f);
    EXPECT_EQ(title->getTextColor(), Color4B(255, 230, 120, 255));
    EXPECT_TRUE(findOptionalControl<ui::CheckBox>(root, "checkOption")->isSelected());
    EXPECT_EQ(findOptionalControl<ui::Slider>(root, "mainSlider")->getPercent(), 40);
    auto* icon = findOptionalControl<Sprite>(root, "mapIcon");
    ASSERT_TRUE(icon);
    // A hidden node is built and found like a visible one; visibility does not affect the lookup.
    EXPECT_FALSE(icon->isVisible());
    EXPECT_EQ(icon->getContentSize(), Size(16, 16));
    auto* list = findOptionalControl<ui::ListView>(root, "listRows");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(list->getItemsMargin(), 4.0f);
    // Items count from zero, so this is the second of the two rows.
    EXPECT_EQ(list->getIndex(findOptionalControl<ui::Widget>(root, "selectedBackground")), 1);
    auto* field = findOptionalControl<ui::TextField>(root, "nameField");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->getPlaceHolder(), "Your name");
    EXPECT_EQ(field->getMaxLength(), 12);
    auto* pages = findOptionalControl<ui::PageView>(root, "Portal");
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->getItems().size(), 2u);
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    auto* scroll = findOptionalControl<ui::ScrollView>(root, "mainScrollView");
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->getInnerContainerSize(), Size(40, 80));
    EXPECT_TRUE(findOptionalControl<ui::TextBMFont>(root, "scoreLabel"));

    // A long text in a text area of width 200 wraps and grows downwards.
    auto* notice = findOptionalControl<ui::Text>(root, "textNotify");
    ASSERT_TRUE(notice);
    // The text hangs directly below the root, not inside one of the containers.
    EXPECT_EQ(notice->getParent(), root.get());
    ASSERT_TRUE(notice->getLabel());
    // At least two lines prove that the text wrapped, and the unchanged width below shows that it
    // did not widen its area instead.
    EXPECT_GE(notice->getLabel()->getStringNumLines(), 2);
    EXPECT_EQ(notice->getContentSize().width, 200.0f);
}

TEST(LayoutLoader, LooksUpWindowsByNameThroughTheSearchPaths)
{
    UiResources res;
    // Window names carry no directory, so the folder with the layouts has to be among the search
    // paths before a name can be found.
    res.files.addSearchPath(fixturePath("layouts").string() + "/");
    EXPECT_TRUE(res.loader.layoutExists("test-window"));
    EXPECT_FALSE(res.loader.layoutExists("no-such-window"));
    EXPECT_TRUE(res.loader.loadWindow("test-window"));

    // Window names never reach a path unchecked.
    LogCapture log;
    // The first name would lead out of the layouts folder and back into it, to a file that exists,
    // so it is refused for its form and not because nothing is there.
    for (const char* name : { "../layouts/test-window", "/etc/passwd", "", "a/b" }) {
        EXPECT_FALSE(res.loader.layoutExists(name)) << name;
        EXPECT_FALSE(res.loader.loadWindow(name)) << name;
        // An empty file name marks a refused window name, and callers have to check for it before
        // using the result.
        EXPECT_EQ(LayoutLoader::layoutFileName(name), "") << name;
    }
    EXPECT_EQ(LayoutLoader::layoutFileName("map-overlay-small"), "map-overlay-small.layout.json");
}

TEST(LayoutLoader, ReportsFaultsNamingTheFileAndTheNode)
{
    struct Case {
        const char* file;
        // False means that the load returns null; true means that a tree is built in spite of the
        // problem.
        bool builds;
        const char* message;
    };
    // Text that is not JSON leaves nothing to build from. An unknown class or a missing picture
    // costs just that one detail, and the tree around it stays.
    for (const Case& c : {
             Case { "layout-bad-json", false,
                 "Layout 'layout-bad-json.layout.json': not valid JSON: Missing a comma or '}' after an "
                 "object "
                 "member. (line 5, column 1)" },
             Case { "layout-unknown-class", true,
                 "Layout 'layout-unknown-class.layout.json': node 'root/fuelGauge': unknown class 'Gauge'; "
                 "built as "
                 "a plain node" },
             Case { "layout-missing-frame", true,
                 "Layout 'layout-missing-frame.layout.json': node 'root/okButton': missing frame "
                 "'ui-sample/no-such-picture.png' for 'normal'" },
         }) {
        // New resources for each case keep frames and problems of one layout from reaching the
        // next.
        UiResources res;
        res.files.addSearchPath(fixturePath("layouts").string() + "/");
        LogCapture log;
        RefPtr<Node> root = res.loader.loadFile(std::string(c.file) + ".layout.json");
        EXPECT_EQ(bool(root), c.builds) << c.file;
        // This has to stop the test on a wrong count, because the next line reads the first entry.
        ASSERT_EQ(res.loader.getProblems().size(), 1u) << c.file;
        EXPECT_EQ(res.loader.getProblems()[0], c.message);
        EXPECT_TRUE(log.contains(c.message)) << c.file;
    }

    // The rest of a tree with an unknown class is built; lookups see the wrong class.
    UiResources res;
    RefPtr<Node> root = res.loader.loadFile(testLayoutPath("layout-unknown-class"));
    ASSERT_TRUE(root);
    // The capture starts after the load, so it holds what the lookups log and not the loader's own
    // message about the class.
    LogCapture log;
    EXPECT_TRUE(t2d::utils::findOptionalControl<ui::Text>(root, "fuelText"));
    // fuelGauge exists but was built as a plain node, so asking for a Layout fails. The third
    // argument appears in the message as the place that asked.
    EXPECT_FALSE(t2d::utils::findControl<ui::Layout>(root, "fuelGauge", "fuel"));
    EXPECT_TRUE(log.contains("In fuel, wrong type control 'fuelGauge'"));
}

TEST(LayoutLoader, ReportsValuesOfTheWrongKindAndKeepsTheRest)
{
    UiResources res;
    LogCapture log;
    // Each fault sits next to valid parts: a size with one bad entry, an opacity above 255, a key
    // that is not known, and a child that is a bare number.
    RefPtr<Node> root
        = res.loader.loadFromText(R"({"root": {"class": "Layout", "name": "r", "size": [10, "x"],
        "opacity": 300, "colour": [1, 2, 3], "children": [
            {"class": "Text", "name": "t", "text": 5, "font": "fonts/missing.ttf", "hAlign": "middle"},
            {"name": "nameless"}, 7, {"class": "Node", "name": "n", "layout": {"left": "far", "stretchWidth": true}}
        ]}})",
            "inline");
    ASSERT_TRUE(root);
    // The whole list is compared, so the order counts: the root's size and opacity first, then the
    // children in turn, and the root's unknown key last. Within the text node, the font is
    // reported before the alignment and the text, unlike the order in the JSON.
    const std::vector<std::string> expected {
        "Layout 'inline': node 'r': 'size' must be an array of 2 numbers",
        "Layout 'inline': node 'r': 'opacity' must be a whole number from 0 to 255",
        "Layout 'inline': node 'r/t': cannot load the font 'fonts/missing.ttf'",
        "Layout 'inline': node 'r/t': 'hAlign' must be one of 'left', 'center', 'right'",
        "Layout 'inline': node 'r/t': 'text' must be a text",
        "Layout 'inline': node 'r/nameless': no 'class'; built as a plain node",
        "Layout 'inline': node 'r': a child must be an object",
        "Layout 'inline': node 'r/n (layout)': 'left' must be a number of at most 1000000 in size",
        "Layout 'inline': node 'r': unknown key 'colour'",
    };
    EXPECT_EQ(res.loader.getProblems(), expected);
    // The text, the nameless node and n are built, which makes three; the number 7 is dropped.
    EXPECT_EQ(root->getChildrenCount(), 3u);
    // The refused 300 leaves the opacity at its default and is not clamped into the range.
    EXPECT_EQ(root->getOpacity(), 255);

    // Too deep a tree is cut, not followed down the stack.
    std::string deep = R"({"root": )";
    // Each round opens one more node inside the children of the last, and the second loop closes
    // them again, so the text is valid JSON of 200 nested nodes.
    for (int i = 0; i < 200; ++i)
        deep += R"({"class": "Node", "children": [)";
    deep += "{}";
    for (int i = 0; i < 200; ++i)
        deep += "]}";
    deep += "}";
    EXPECT_TRUE(res.loader.loadFromText(deep, "deep"));
    // The load above left nine problems, so a count of one shows that each load starts a new list.
    // It also shows that the cut is reported once: the innermost object has no class and would add
    // its own problem if it were reached.
    EXPECT_EQ(res.loader.getProblems().size(), 1u);
}

TEST(LayoutLoader, FileNamesThatCouldLeaveTheSearchPathsAreRefused)
{
    struct Case {
        const char* node;
        const char* problem;
    };
    // The cases go through each kind of node here that names a file: fonts for four classes, a
    // picture file and an image. One path starts plainly inside fonts and climbs out further on,
    // so looking at the start of a name is not enough.
    for (const Case& c : {
             Case { R"({"class": "Text", "name": "x", "font": "/dev/zero"})",
                 "node 'r/x': refused the file name '/dev/zero' for 'font'" },
             Case { R"({"class": "Button", "name": "x", "font": "../fonts/DejaVuSans.ttf", "title": "OK"})",
                 "node 'r/x': refused the file name '../fonts/DejaVuSans.ttf' for 'font'" },
             Case { R"({"class": "TextField", "name": "x", "font": "/usr/share/fonts/a.ttf"})",
                 "node 'r/x': refused the file name '/usr/share/fonts/a.ttf' for 'font'" },
             Case { R"({"class": "TextBMFont", "name": "x", "font": "fonts/../../a.fnt"})",
                 "node 'r/x': refused the file name 'fonts/../../a.fnt' for 'font'" },
             Case { R"({"class": "Sprite", "name": "x", "file": "/dev/zero"})",
                 "node 'r/x': refused the file name '/dev/zero' for 'file'" },
             Case { R"({"class": "ImageView", "name": "x", "imageType": "local", "image": "../../a.png"})",
                 "node 'r/x': refused the file name '../../a.png' for 'image'" },
         }) {
        UiResources res;
        LogCapture log;
        // The node is placed below a root named r, which is why the problems speak of r/x.
        const std::string text
            = std::string(R"({"root": {"class": "Layout", "name": "r", "children": [)") + c.node + "]}}";
        // A refused file name does not stop the build; the tree must still come back.
        ASSERT_TRUE(res.loader.loadFromText(text, "inline"));
        const std::vector<std::string>& problems = res.loader.getProblems();
        // The refusal may stand among other problems of the same node, so any entry may match. The
        // failure message guards against an empty list before taking the first entry.
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
            [&](const std::string& p) { return p.find(c.problem) != std::string::npos; }))
            << c.node << "\n"
            << (problems.empty() ? std::string() : problems.front());
    }
}
