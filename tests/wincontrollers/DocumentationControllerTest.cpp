// The documentation window over its own layout and the sample fonts: panel heights
// from the line estimate, the section tags and links, the link handler with names it
// does not know, the title label and the wheel.
#include "wincontrollers/DocumentationController.h"

#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "staticmodel/Documentation.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"
#include "support/UiResources.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string>
#include <vector>

using wincontrollers::DocumentationController;
using TouchType = engine::ui::Widget::TouchEventType;

namespace
{

// The window "documentation" over a documentation file written for the test (none:
// the sample's).
struct DocumentationWindow {
    // With text, the test's file is written to the temporary folder and that folder goes first in
    // the search paths, ahead of the layouts and art. With empty text nothing is written and the
    // folder stays out of the search.
    explicit DocumentationWindow(
        const std::string& documentationText = {}, const std::string& window = "documentation")
    {
        std::vector<std::string> paths { "cs/", "art/sd/" };
        if (!documentationText.empty()) {
            std::filesystem::create_directories(dir.path() / "data" / "documentation");
            testsupport::writeFile(dir.path() / staticmodel::Documentation::FILE_NAME, documentationText);
            paths.insert(paths.begin(), dir.str() + "/");
        }
        // The paths must be set before loadWindow, which finds the layout and its art through
        // them.
        ui.files.setSearchPaths(paths);
        node = ui.loader.loadWindow(window);
        // Null when the window did not load or its root is no widget, so tests assert on it before
        // going on.
        root = dynamic_cast<engine::ui::Widget*>(node.get());
    }
    engine::ui::ListView* list(const std::string& name)
    {
        return t2d::utils::findOptionalControl<engine::ui::ListView>(root, name);
    }

    // Declared before ui and node, so it is destroyed after them: the folder outlasts whatever
    // reads from it.
    testsupport::TempDir dir;
    testsupport::UiResources ui;
    engine::RefPtr<engine::Node> node;
    // Points into node and owns nothing; it is valid only as long as node holds the window.
    engine::ui::Widget* root = nullptr;
};

// A documentation file of sections, each a title and lines (header, paragraph).
struct Line {
    // May be empty: the panel then hides its header label, and a section's first panel is 40 lower
    // in height.
    std::string header;
    std::string paragraph;
};
struct Section {
    std::string title;
    // May be empty. Such a section still uses up a number, so the section after it keeps its own
    // index in tags and link names.
    std::vector<Line> lines;
};
// Builds the JSON from the inside out. AddMember and PushBack move their argument, leaving it
// null, so each value is filled completely before it is handed on. Strings are copied into the
// document's allocator, and the writer escapes the line breaks in a paragraph.
std::string documentationText(const std::string& title, const std::vector<Section>& sections)
{
    rapidjson::Document document(rapidjson::kObjectType);
    auto& a = document.GetAllocator();
    rapidjson::Value body(rapidjson::kObjectType);
    body.AddMember("title", rapidjson::Value(title.c_str(), a), a);
    rapidjson::Value list(rapidjson::kArrayType);
    for (const Section& section : sections) {
        rapidjson::Value s(rapidjson::kObjectType);
        s.AddMember("title", rapidjson::Value(section.title.c_str(), a), a);
        rapidjson::Value lines(rapidjson::kArrayType);
        for (const Line& line : section.lines) {
            rapidjson::Value l(rapidjson::kObjectType);
            l.AddMember("header", rapidjson::Value(line.header.c_str(), a), a);
            l.AddMember("paragraph", rapidjson::Value(line.paragraph.c_str(), a), a);
            lines.PushBack(l, a);
        }
        s.AddMember("lines", lines, a);
        list.PushBack(s, a);
    }
    body.AddMember("sections", list, a);
    document.AddMember("documentation", body, a);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return buffer.GetString();
}

// Section 0: a header and 100 bytes, then no header and 10 bytes with two breaks;
// section 1: no lines; section 2: no header, then five long lines.
std::string threeSections()
{
    // The panels of this section come to 91 + 5 x 148 = 831 in height, enough content below its
    // first panel for a link to bring that panel to the top of the view.
    std::vector<Line> last { { "", std::string(100, 'c') } };
    for (int i = 0; i < 5; ++i)
        last.push_back({ "More", std::string(400, 'd') });
    return documentationText("Test rules",
        { { "First", { { "Heading", std::string(100, 'a') }, { "", "ab\ncd\nefgh" } } }, { "Empty", {} },
            { "Third", last } });
}

} // namespace

TEST(DocumentationController, LinesAreEstimatedFromTheirBytesAndBreaks)
{
    struct Case {
        std::string paragraph;
        int lines;
    };
    // The expected values fit bytes / 88 rounded up, plus one for each break: 100 bytes give 2, 10
    // bytes with two breaks give 1 + 2 = 3, and a lone break gives 1 + 1 = 2. 88 and 89 stand on
    // either side of the limit.
    for (const Case& c : { Case { std::string(100, 'x'), 2 }, Case { "ab\ncd\nefgh", 3 }, Case { "", 0 },
             Case { std::string(88, 'x'), 1 }, Case { std::string(89, 'x'), 2 }, Case { "\n", 2 } })
        EXPECT_EQ(DocumentationController::estimateLineCount(c.paragraph), c.lines) << c.paragraph.size();
}

TEST(DocumentationController, PanelsTakeTheirHeightsAndSectionsTheirTagsAndLinks)
{
    // The controller fills the lists in its constructor, so everything below reads a finished
    // window.
    DocumentationWindow w(threeSections());
    ASSERT_NE(w.root, nullptr);
    DocumentationController controller(w.root);
    engine::ui::ListView* content = w.list("listContent");
    engine::ui::ListView* links = w.list("listLinks");
    // Heading height (24 + 20) x 1.2 = 52; a text height is lines x 1.2 x 16, rounded up.
    struct Expected {
        const char* name;
        float height;
        int tag;
    };
    // Two lines are 38.4 and become 39, three are 57.6 and become 58, five are exactly 96; the
    // heading's 52.8 loses its fraction instead. Names count panels across all sections, while the
    // tag is 7000 plus the section's index and stands only on a section's first panel. Both end in
    // 2 for the third panel because section 0 has two lines and section 1 none.
    const Expected expected[] = {
        { "panelSection0", 39 + 52 + 40, 7000 }, // 2 lines, a header on a section's first line
        { "panelSection1", 58 + 52, -1 }, // 3 lines
        { "panelSection2", 39 + 52, 7002 }, // an empty header: no extra 40
        { "panelSection3", 96 + 52, -1 },
    };
    // 2 + 0 + 6 lines. The four panels not checked below come from the same kind of line as
    // panelSection3.
    ASSERT_EQ(content->getItems().size(), 8u);
    for (size_t i = 0; i < 4; ++i) {
        engine::ui::Widget* panel = content->getItem(static_cast<ssize_t>(i));
        EXPECT_EQ(panel->getName(), expected[i].name);
        EXPECT_EQ(panel->getContentSize().height, expected[i].height) << i;
        EXPECT_EQ(panel->getTag(), expected[i].tag) << i;
        EXPECT_EQ(panel->getContentSize().width, content->getItem(0)->getContentSize().width) << i;
    }
    // Looks inside one panel only, since the panels repeat the same control names.
    auto text = [&](size_t panel, const char* name) {
        return t2d::utils::findOptionalControl<engine::ui::Text>(
            content->getItem(static_cast<ssize_t>(panel)), name);
    };
    EXPECT_TRUE(text(0, "txtSectionTitle")->isVisible());
    EXPECT_EQ(text(0, "txtSectionTitle")->getString(), "First");
    EXPECT_FALSE(text(1, "txtSectionTitle")->isVisible());
    EXPECT_FALSE(text(1, "txtTitle")->isVisible());
    EXPECT_FALSE(text(2, "txtTitle")->isVisible());
    EXPECT_EQ(text(0, "txtContent")->getTextAreaSize(),
        engine::Size(content->getItem(0)->getContentSize().width, 39));
    // The first line's header stands 90 below the panel's top.
    EXPECT_FLOAT_EQ(text(0, "txtTitle")->getPositionY(), 131.0f - 90.0f);

    // The empty section has neither panel nor link: links are the layout's first and
    // a new one named after section 2.
    ASSERT_EQ(links->getItems().size(), 2u);
    EXPECT_EQ(links->getItem(0)->getName(), "panelLink0");
    EXPECT_EQ(links->getItem(1)->getName(), "panelLink2");
    EXPECT_EQ(
        t2d::utils::findOptionalControl<engine::ui::Text>(links->getItem(1), "txt")->getString(), "Third");
    // This link was made by the controller, not the layout, so it has to be given its touch
    // handling too.
    EXPECT_TRUE(links->getItem(1)->isTouchEnabled());
    EXPECT_TRUE(links->getItem(1)->hasTouchEventListener());

    // The link of section 2 scrolls its own panel's top to the top of the view.
    content->jumpToTop();
    controller.onLinkTouched(links->getItem(1), TouchType::BEGAN);
    // Read after BEGAN, so the difference checked next comes from ENDED alone.
    const float topBefore = content->getInnerContainerPosition().y;
    controller.onLinkTouched(links->getItem(1), TouchType::ENDED);
    EXPECT_NE(content->getInnerContainerPosition().y, topBefore);
    engine::ui::Widget* third = content->getItem(2);
    // The panel lies in the scrolled inner container and the view does not, so their tops are
    // compared in world space. y grows upwards, which puts a top edge at the widget's height.
    const engine::Vec2 panelTop = third->convertToWorldSpace(engine::Vec2(0, third->getContentSize().height));
    const engine::Vec2 viewTop
        = content->convertToWorldSpace(engine::Vec2(0, content->getContentSize().height));
    EXPECT_NEAR(panelTop.y, viewTop.y, 0.5f);
    // The first link goes back to the top.
    controller.onLinkTouched(links->getItem(0), TouchType::ENDED);
    // The top position is view height minus inner height: with a view of 500 and content of 900 it
    // is -400, and 0 shows the bottom.
    EXPECT_FLOAT_EQ(content->getInnerContainerPosition().y,
        content->getContentSize().height - content->getInnerContainerSize().height);
}

TEST(DocumentationController, LinksTheLayoutNamedOtherwiseLeadNowhere)
{
    DocumentationWindow w(threeSections());
    engine::ui::ListView* links = w.list("listLinks");
    // The layout brings three links; the third stands for section 2 and keeps its name.
    for (const char* name : { "extraLink", "helpLink" }) {
        // The links must be in the list before the controller is made, because it matches sections
        // to the links it finds there.
        engine::RefPtr<engine::ui::Layout> extra = engine::ui::Layout::create(w.ui.widgets);
        extra->setName(name);
        extra->setContentSize(engine::Size(300, 44));
        links->pushBackCustomItem(extra.get());
    }
    DocumentationController controller(w.root);
    engine::ui::ListView* content = w.list("listContent");
    ASSERT_EQ(links->getItems().size(), 3u);
    content->jumpToTop();
    const float top = content->getInnerContainerPosition().y;
    // The name gives no section number, so the touch ends without a scroll, although this link
    // shows a section's title.
    controller.onLinkTouched(links->getItem(2), TouchType::ENDED);
    EXPECT_EQ(content->getInnerContainerPosition().y, top);
    // A touch without a sender has to be ignored; getting past this call is the whole check.
    controller.onLinkTouched(nullptr, TouchType::ENDED);

    struct Case {
        const char* name;
        int section;
    };
    // -1 stands for no section. Only the prefix followed by plain digits counts: a missing number,
    // a letter, a sign, a value too large for int and the largest int itself are all turned down.
    // 12 is accepted although no such section exists, as only the name is looked at.
    for (const Case& c : { Case { "panelLink0", 0 }, Case { "panelLink12", 12 }, Case { "panelLink", -1 },
             Case { "panelLinkX", -1 }, Case { "panelLink2x", -1 }, Case { "panelLink-1", -1 },
             Case { "panelLink99999999999", -1 }, Case { "panelLink2147483647", -1 },
             Case { "extraLink", -1 }, Case { "", -1 } })
        EXPECT_EQ(DocumentationController::sectionOfLinkName(c.name).value_or(-1), c.section) << c.name;
}

TEST(DocumentationController, TheTitleLabelShowsTheTitleOnlyWhenThereIsOne)
{
    {
        DocumentationWindow w(threeSections());
        DocumentationController controller(w.root);
        auto* title = t2d::utils::findOptionalControl<engine::ui::Text>(w.root, "titleLabel");
        EXPECT_EQ(title->getString(), "Test rules");
        EXPECT_TRUE(title->isVisible());
    }
    {
        DocumentationWindow w(documentationText("", { { "Only", { { "H", "p" } } } }));
        DocumentationController controller(w.root);
        EXPECT_FALSE(t2d::utils::findOptionalControl<engine::ui::Text>(w.root, "titleLabel")->isVisible());
        // Everything fits: the wheel is not used.
        EXPECT_FALSE(controller.onMouseScroll(engine::Vec2(), engine::Vec2(0, 30)));
    }
    // A file without documentation: the lists keep what the layout put in them.
    {
        // Valid JSON, but without the "documentation" key; the one panel and one link left are the
        // layout's own.
        DocumentationWindow w(R"({"help": []})");
        DocumentationController controller(w.root);
        EXPECT_FALSE(t2d::utils::findOptionalControl<engine::ui::Text>(w.root, "titleLabel")->isVisible());
        EXPECT_EQ(w.list("listContent")->getItems().size(), 1u);
        EXPECT_EQ(w.list("listLinks")->getItems().size(), 1u);
    }
}

TEST(DocumentationController, TheSampleFillsBothWindowsAndTheWheelScrollsWithinTheContent)
{
    for (const char* window : { "documentation", "rules-movement" }) {
        DocumentationWindow w({}, window);
        ASSERT_NE(w.root, nullptr) << window;
        DocumentationController controller(w.root);
        engine::ui::ListView* content = w.list("listContent");
        // 3 + 2 lines; the empty section gets nothing.
        EXPECT_EQ(content->getItems().size(), 5u) << window;
        EXPECT_EQ(w.list("listLinks")->getItems().size(), 2u) << window;
        // Section 0 fills items 0 to 2 and section 1 is empty, so item 3 opens section 2: 7000 +
        // 2.
        EXPECT_EQ(content->getItem(3)->getTag(), 7002) << window;
    }
    std::vector<Line> many;
    // 200 bytes are estimated as 3 lines, so a panel is 58 + 52 = 110 high and the twenty come to
    // 2240 with the first header's extra 40, well beyond the view.
    for (int i = 0; i < 20; ++i)
        many.push_back({ "Line", std::string(200, 'w') });
    DocumentationWindow w(documentationText("Long", { { "All", many } }));
    DocumentationController controller(w.root);
    engine::ui::ListView* content = w.list("listContent");
    const float lowest = content->getContentSize().height - content->getInnerContainerSize().height;
    content->jumpToTop();
    EXPECT_TRUE(controller.onMouseScroll(engine::Vec2(), engine::Vec2(0, 50)));
    EXPECT_FLOAT_EQ(content->getInnerContainerPosition().y, lowest + 50);
    // From lowest + 50 this would end at lowest - 450; the position is held at lowest, and the
    // wheel still counts as used.
    EXPECT_TRUE(controller.onMouseScroll(engine::Vec2(), engine::Vec2(0, -500)));
    EXPECT_FLOAT_EQ(content->getInnerContainerPosition().y, lowest);
    // The other end: however far the wheel turns, the container stops at 0, where the last line is
    // in view.
    EXPECT_TRUE(controller.onMouseScroll(engine::Vec2(), engine::Vec2(0, 1e6f)));
    EXPECT_FLOAT_EQ(content->getInnerContainerPosition().y, 0.0f);
}

TEST(DocumentationController, AWindowWithoutItsControlsStaysAsItsLayoutMadeIt)
{
    testsupport::UiResources ui;
    engine::RefPtr<engine::ui::Layout> bare = engine::ui::Layout::create(ui.widgets);
    // Set up before the controller, whose constructor writes the message checked below.
    testsupport::LogCapture log;
    DocumentationController controller(bare.get());
    EXPECT_TRUE(bare->getChildren().empty());
    EXPECT_TRUE(log.contains("In DocumentationController, missing control 'panelSection0'"));
    // Without a content list there is nothing to scroll, so the wheel is reported as not used.
    EXPECT_FALSE(controller.onMouseScroll(engine::Vec2(), engine::Vec2(0, 10)));
}
