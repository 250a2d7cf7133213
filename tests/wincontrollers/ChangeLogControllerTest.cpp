// The change log: reading its file, the highest version it covers, where the window puts
// each piece, and the window opened headless over the game's layout.
#include "wincontrollers/ChangeLogController.h"

#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/LogCapture.h"
#include "support/ParseJson.h"
#include "wincontrollers/StartMenuTestSupport.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <string>
#include <vector>

using wincontrollers::ChangeLogController;
using wincontrollers::ChangeLogEntry;

namespace
{

// The result of parsing is not checked. After a failed parse a new rapidjson document is still
// null, so broken text reaches readChangeLog as a value that is not an object, and that has to
// give an empty list.
std::vector<ChangeLogEntry> readChangeLogText(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    return wincontrollers::readChangeLog(document);
}

// Opens the change log over the sample's file, or over the one in a fixture folder. The folder
// goes to the front of the search paths, where it is found before the sample's, and this has to
// happen before showWindow, as the log is read when the window opens.
struct ChangeLogWindow {
    explicit ChangeLogWindow(const char* fixture = nullptr)
    {
        if (fixture) {
            std::vector<std::string> paths = w.h.sim.files().getSearchPaths();
            paths.insert(paths.begin(), testsupport::fixturePath(fixture).string() + "/");
            w.h.sim.files().setSearchPaths(paths);
        }
        w.h.windows.showWindow("changelog");
    }
    ChangeLogController* controller()
    {
        return w.h.windows.getWindowController<ChangeLogController>("changelog");
    }
    engine::ui::ScrollView* view() { return w.node<engine::ui::ScrollView>("changelog", "mainScrollView"); }
    // The texts of the scroll view named so, from the top down.
    std::vector<std::string> texts(const std::string& name)
    {
        // Positions count upwards from the bottom, so the negated y is the sort key: a title at
        // 490 becomes -490 and comes before one at 419. The order of the children therefore does
        // not matter.
        std::vector<std::pair<float, std::string>> found;
        for (const auto& child : view()->getInnerContainer()->getChildren())
            if (auto* text = dynamic_cast<engine::ui::Text*>(child.get()); text && text->getName() == name)
                found.emplace_back(-text->getPositionY(), text->getString());
        std::sort(found.begin(), found.end());
        std::vector<std::string> result;
        for (const auto& entry : found)
            result.push_back(entry.second);
        return result;
    }

    startmenutest::StartMenuWindows w;
};

} // namespace

TEST(ChangeLog, ReadingKeepsWellFormedEntriesInFileOrder)
{
    const std::vector<ChangeLogEntry> entries = readChangeLogText(
        testsupport::readFile(testsupport::fixturePath("changelog/malformed/data/changelog.json")));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].version, t2d::utils::VersionNumber(1, 1, 0));
    EXPECT_EQ(entries[0].lines, (std::vector<std::string> { "kept", "also kept" }));
    EXPECT_EQ(entries[1].version, t2d::utils::VersionNumber(1, 0, 5));
    // An entry whose list of lines comes out empty is still an entry, with its title alone.
    EXPECT_TRUE(entries[1].lines.empty());
    // Empty text, a root of the wrong type, versions that are not an array, and JSON that is cut
    // off: each gives an empty list, not an error.
    for (const char* text : { "", "[]", "{\"versions\": {}}", "{\"versions\": 3}", "{", "7" })
        EXPECT_TRUE(readChangeLogText(text).empty()) << text;

    const std::vector<ChangeLogEntry> sample
        = wincontrollers::loadChangeLog(engine::FileUtils(testsupport::binaryDir().string() + "/"));
    ASSERT_EQ(sample.size(), 3u);
    EXPECT_EQ(sample[0].version, t2d::utils::VersionNumber(1, 0, 0));
    EXPECT_EQ(wincontrollers::latestChangeLogVersion(sample), t2d::utils::VersionNumber(1, 0, 0));
}

// Compared as text, 1.9.3 would be above 1.10.0, since 9 sorts after 1. The highest version is
// also put in the middle of the file, so taking the first or the last entry would fail. An empty
// list gives 0.0.0.
TEST(ChangeLog, TheLatestVersionComparesNumbersNotTexts)
{
    const std::vector<ChangeLogEntry> entries = readChangeLogText(
        R"({"versions": [{"title": "1.2.0", "lines": []}, {"title": "1.10.0", "lines": []},
            {"title": "1.9.3", "lines": []}]})");
    EXPECT_EQ(wincontrollers::latestChangeLogVersion(entries), t2d::utils::VersionNumber(1, 10, 0));
    EXPECT_EQ(wincontrollers::latestChangeLogVersion({}), t2d::utils::VersionNumber(0, 0, 0));
}

TEST(ChangeLog, PiecesArePlacedInWholeStepsBelowEachOther)
{
    const std::vector<ChangeLogEntry> entries { { { "a", "b" }, t2d::utils::VersionNumber(1, 0, 0) },
        { {}, t2d::utils::VersionNumber(0, 9, 0) } };
    // The heights the two lines wrap to. at() throws if the layout asks for a third line.
    const std::vector<float> heights { 30.0f, 15.0f };
    std::vector<std::string> measured;
    const ChangeLogController::Placement placement
        = ChangeLogController::place(entries, 500.0f, 20.0f, [&](size_t line, const std::string& text) {
              measured.push_back(text);
              return heights.at(line);
          });
    // The gap is 20 / 5 = 4. The first title is at 500 and its lines at 500 - 20 - 4 = 476 and 476
    // - 30 - 4 = 442. The second line ends at 442 - 15 - 4 = 423, and one more gap after the entry
    // puts the next title at 419. That entry has no lines, so the end is 419 - 20 - 4 - 4 = 391.
    EXPECT_EQ(placement.titleY, (std::vector<float> { 500.0f, 419.0f }));
    EXPECT_EQ(placement.lineY, (std::vector<float> { 476.0f, 442.0f }));
    EXPECT_EQ(placement.endY, 391.0f);
    // Each line is measured once, from the top down.
    EXPECT_EQ(measured, (std::vector<std::string> { "a", "b" }));

    // The gap is a fifth of the whole title height, to the nearest pixel.
    struct Case {
        float height;
        float gap;
    };
    // The fraction of the title's height is dropped before the division: 17.9 becomes 17, and 17 /
    // 5 = 3.4 gives 3, where 17.9 / 5 = 3.58 would give 4. 13 / 5 = 2.6 rounds up to 3.
    for (const Case& c : { Case { 17.9f, 3.0f }, Case { 13.0f, 3.0f }, Case { 20.0f, 4.0f } }) {
        const ChangeLogController::Placement one
            = ChangeLogController::place({ { {}, t2d::utils::VersionNumber(1, 0, 0) } }, 100.0f, c.height,
                [](size_t, const std::string&) { return 0.0f; });
        // An entry without lines takes its title's height and two gaps, one under the title and
        // one after the entry. For 13 that is 100 - 13 - 6 = 81.
        EXPECT_EQ(one.endY, 100.0f - std::trunc(c.height) - 2 * c.gap) << c.height;
    }
    // Fractions of the wrapped height are dropped at each step.
    const ChangeLogController::Placement fractions
        = ChangeLogController::place({ { { "x" }, t2d::utils::VersionNumber(1, 0, 0) } }, 100.7f, 20.0f,
            [](size_t, const std::string&) { return 10.5f; });
    EXPECT_EQ(fractions.titleY, std::vector<float> { 100.0f });
    EXPECT_EQ(fractions.lineY, std::vector<float> { 76.0f });
    // The start at 100.7 is cut to 100, and the line begins at 76. 76 - 10.5 = 65.5 is cut to 65,
    // which is why the line seems to take 11; the two gaps then lead to 57.
    EXPECT_EQ(fractions.endY, 76.0f - 11.0f - 4.0f - 4.0f);
}

TEST(ChangeLog, TheWindowListsTheSampleLogAndHidesTheSlider)
{
    ChangeLogWindow window;
    ASSERT_NE(window.controller(), nullptr);
    EXPECT_EQ(window.texts("txtVersionTitle"), (std::vector<std::string> { "v1.0.0", "v0.9.0", "v0.8.0" }));
    const std::vector<std::string> lines = window.texts("txtListItem");
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[3], "Weapons chart: every ranged weapon by range.");
    // One bullet for each line, so none is left over from the layout's template.
    EXPECT_EQ(window.texts("bulletPoint").size(), 7u);
    // The sample log fits: the inner container keeps the view's size.
    EXPECT_EQ(window.view()->getInnerContainerSize(), window.view()->getContentSize());
    auto* slider = window.w.node<engine::ui::Slider>("changelog", "mainSlider");
    ASSERT_NE(slider, nullptr);
    EXPECT_FALSE(slider->isVisible());
    window.controller()->setUpdatedVersion("v1.0.0");
    EXPECT_EQ(window.w.node<engine::ui::Text>("changelog", "txtTitle")->getString(), "Updated to v1.0.0");
}

TEST(ChangeLog, ALongLogGrowsTheInnerContainerAndScrollsByWheel)
{
    ChangeLogWindow window("changelog/long");
    ASSERT_NE(window.controller(), nullptr);
    engine::ui::ScrollView* view = window.view();
    const float inner = view->getInnerContainerSize().height;
    // The fixture has to be longer than the view, or the checks below would say nothing about
    // growing.
    ASSERT_GT(inner, view->getContentSize().height);
    EXPECT_EQ(view->getInnerContainerSize().width, view->getContentSize().width);
    // The first title keeps its distance from the top of the grown container.
    float highestTitle = 0.0f;
    for (const auto& child : view->getInnerContainer()->getChildren())
        if (child->getName() == "txtVersionTitle")
            highestTitle = std::max(highestTitle, child->getPositionY());
    // The top edge moves up as the container grows, so the distance to it is compared and not the
    // title's own y. It has to stay 500 - 490 = 10 pixels.
    EXPECT_EQ(inner - highestTitle, 500.0f - 490.0f);
    EXPECT_EQ(window.texts("txtVersionTitle").front(), "v9.0.0");
    // The slider is hidden for a long log too; the wheel does the scrolling.
    EXPECT_FALSE(window.w.node<engine::ui::Slider>("changelog", "mainSlider")->isVisible());

    const engine::Vec2 before = view->getInnerContainerPosition();
    // The wheel handler takes a point in world space and acts only when it is over the view. This
    // one is just inside the view's corner; (-500, -500) further down is outside and is not
    // handled.
    const engine::Vec2 over = view->convertToWorldSpace(engine::Vec2(10, 10));
    EXPECT_TRUE(window.controller()->onMouseScroll(over, engine::Vec2(0, 40)));
    EXPECT_NE(view->getInnerContainerPosition(), before);
    EXPECT_FALSE(window.controller()->onMouseScroll(engine::Vec2(-500, -500), engine::Vec2(0, 40)));
}

TEST(ChangeLog, AMissingTemplateLeavesTheLayoutAsItIs)
{
    // The fixture folder supplies a changelog layout without txtListItem, the template for the
    // lines.
    startmenutest::StartMenuWindows w(
        { testsupport::fixturePath("windows/changelog-no-item").string() + "/" });
    testsupport::LogCapture log;
    w.h.windows.showWindow("changelog");
    ASSERT_NE(w.h.windows.getWindowController<ChangeLogController>("changelog"), nullptr);
    EXPECT_TRUE(log.contains("In ChangeLog, missing control 'txtListItem'"));
    auto* title = w.node<engine::ui::Text>("changelog", "txtVersionTitle");
    ASSERT_NE(title, nullptr);
    // The title template keeps its own text: with one template missing, no entry is filled in at
    // all, not even the titles that could be.
    EXPECT_EQ(title->getString(), "template");
}
