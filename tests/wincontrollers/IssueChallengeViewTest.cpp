// The issue-challenge panel: the first pack's scenarios, the side rows of a scenario (one row
// per side with a specification, each keeping its own slot), hide and show, the wheel; against
// the loopback test server the challenge issued with slots, not side numbers.
#include "wincontrollers/IssueChallengeView.h"

#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "staticmodel/ScenarioPackList.h"
#include "support/HttpTestRig.h"
#include "support/ParseJson.h"
#include "t2d/engineutils/SelectableList.h"
#include "wincontrollers/LogInTestSupport.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

using logintest::LogInWindows;
using wincontrollers::IssueChallengeView;

const char* const kIssueFirstPack = R"({"dir": "scenarios/issue/", "uid": "issue", "title": "Issue", "so": 0,
    "scenarios": [{"state": "one-two/state", "humanside": 0}, {"state": "second-unknown/state", "humanside": 0}, {"state": "first-unknown/state", "humanside": 0},
                  {"state": "dots/state", "humanside": 0}]})";
const char* const kIssueOtherPack = R"({"dir": "scenarios/issue/", "uid": "other", "title": "Other", "so": 0,
    "scenarios": [{"state": "one-two/state", "humanside": 0}]})";

// The panel of the multiplayer window on a window of its own, with the view over it.
struct IssuePanel {
    IssuePanel(LogInWindows& bed, const std::string& packs, bool withLists = true)
        : bed(bed)
        , packDocument(testsupport::parseJson(packs))
        , packList(packDocument)
    {
        // The fixture's data folder stands where the game's lies, on the search paths.
        bed.sample.files.addSearchPath(testsupport::fixturePath("multiplayer-windows").string() + "/");
        bed.open("issue-challenge-panel");
        auto* window = bed.rig.windows.getWindowController<menuui::WindowController>("issue-challenge-panel");
        panel = window ? t2d::utils::findOptionalControl<engine::ui::ImageView>(
                    window->getRootNode(), "imgIssueChallengeBackground")
                       : nullptr;
        if (panel && !withLists)
            panel->getChildByName("listChallengerSide")->setName("renamed");
        view = std::make_unique<IssueChallengeView>(
            panel, bed.sample.mod.getCampaignList(), packList, bed.sample.sides, bed.sample.files,
            bed.sample.commands, bed.client, [this] { ++issued; },
            testsupport::fixturePath("multiplayer-windows").string() + "/");
    }

    ~IssuePanel()
    {
        view.reset();
        // The next panel loads a fresh layout: the lists took their controls out of this one.
        bed.rig.windows.closeWindow("issue-challenge-panel");
        bed.frame();
    }

    std::vector<std::string> rowTexts(t2d::utils::SelectableList* list, const char* child)
    {
        std::vector<std::string> texts;
        for (int i = 0; list && i < list->getUsedCount(); ++i) {
            auto* text = t2d::utils::findOptionalControl<engine::ui::Text>(list->getItem(i), child);
            texts.push_back(text ? text->getString() : "<no text>");
        }
        return texts;
    }
    std::vector<std::string> scenarioTitles()
    {
        return rowTexts(view->getScenarioList(), "textScenarioTitle");
    }
    std::vector<std::string> sideNames() { return rowTexts(view->getSideList(), "textChallengerSide"); }

    void tapScenario(int row)
    {
        bed.frame();
        bed.tap(*view->getScenarioList()->getItem(row));
    }
    void tapSide(int row)
    {
        bed.frame();
        bed.tap(*view->getSideList()->getItem(row));
    }

    LogInWindows& bed;
    rapidjson::Document packDocument;
    staticmodel::ScenarioPackList packList;
    engine::ui::ImageView* panel = nullptr;
    std::unique_ptr<IssueChallengeView> view;
    int issued = 0;
};

} // namespace

TEST(IssueChallengeView, ListsTheFirstPacksScenariosOnly)
{
    LogInWindows bed;
    {
        IssuePanel issue(bed, std::string("[") + kIssueFirstPack + "," + kIssueOtherPack + "]");
        ASSERT_NE(issue.panel, nullptr);
        EXPECT_FALSE(issue.view->isBuilt());
        EXPECT_EQ(bed.sample.commands.findCommand("issueChallenge"), nullptr);
        issue.view->show();
        EXPECT_TRUE(issue.panel->isVisible());
        EXPECT_NE(bed.sample.commands.findCommand("issueChallenge"), nullptr);
        // A title ".." shows as none.
        EXPECT_EQ(issue.scenarioTitles(),
            (std::vector<std::string> {
                "Sides One and Two", "Second Side Unknown", "First Side Unknown", "" }));
        const std::string data = testsupport::fixturePath("multiplayer-windows").string() + "/data/";
        EXPECT_EQ(issue.view->getScenarioPaths().front(), data + "scenarios/issue/one-two/state.json");
        EXPECT_EQ(issue.view->getScenarioList()->getSelection(), -1);
        // Even rows are shaded, the icons hidden.
        for (int i = 0; i < 4; ++i) {
            auto* row = dynamic_cast<engine::ui::Layout*>(issue.view->getScenarioList()->getItem(i));
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(
                row->getBackGroundColorType() == engine::ui::Layout::BackGroundColorType::SOLID, i % 2 == 0);
            EXPECT_FALSE(
                t2d::utils::findOptionalControl<engine::ui::ImageView>(row, "listItemIcon")->isVisible());
        }
    }
    // The view is gone, and its command with it.
    EXPECT_EQ(bed.sample.commands.findCommand("issueChallenge"), nullptr);
    {
        IssuePanel issue(bed, "[]");
        issue.view->show();
        EXPECT_TRUE(issue.view->isBuilt());
        EXPECT_TRUE(issue.panel->isVisible());
        EXPECT_TRUE(issue.scenarioTitles().empty());
        EXPECT_TRUE(issue.view->getScenarioPaths().empty());
    }
    {
        // Without the side list the panel never opens.
        IssuePanel issue(bed, std::string("[") + kIssueFirstPack + "]", false);
        issue.view->show();
        EXPECT_FALSE(issue.view->isBuilt());
        EXPECT_FALSE(issue.panel->isVisible());
        EXPECT_EQ(bed.sample.commands.findCommand("issueChallenge"), nullptr);
    }
}

TEST(IssueChallengeView, EachSideRowKeepsItsSlot)
{
    LogInWindows bed;
    IssuePanel issue(bed, std::string("[") + kIssueFirstPack + "]");
    issue.view->show();
    struct Case {
        int row;
        std::vector<std::string> sides;
        std::vector<uint32_t> slots;
    };
    const std::vector<Case> cases = {
        { 0, { "Blue Army", "Red Army" }, { 0, 1 } },
        { 1, { "Blue Army" }, { 0 } },
        // The row that moved up still stands for the second side.
        { 2, { "Red Army" }, { 1 } },
    };
    for (const Case& c : cases) {
        issue.tapScenario(c.row);
        EXPECT_EQ(issue.view->getScenarioList()->getSelection(), c.row);
        EXPECT_EQ(issue.view->getSelectedScenarioPath(),
            issue.view->getScenarioPaths()[static_cast<size_t>(c.row)]);
        EXPECT_EQ(issue.sideNames(), c.sides) << c.row;
        EXPECT_EQ(issue.view->getSideSlots(), c.slots) << c.row;
        EXPECT_EQ(issue.view->getSideList()->getSelection(), 0) << c.row;
    }
    issue.tapScenario(0);
    issue.tapSide(1);
    EXPECT_EQ(issue.view->getSideList()->getSelection(), 1);

    // Hidden and shown again: no scenario row chosen, but the sides and the scenario stay.
    issue.view->hide();
    EXPECT_FALSE(issue.panel->isVisible());
    issue.view->show();
    EXPECT_EQ(issue.view->getScenarioList()->getSelection(), -1);
    EXPECT_EQ(issue.view->getSideList()->getSelection(), 1);
    EXPECT_EQ(issue.view->getSelectedScenarioPath(), issue.view->getScenarioPaths()[0]);
}

TEST(IssueChallengeView, OnlyAVerticalWheelOverTheShownPanelIsUsed)
{
    LogInWindows bed;
    IssuePanel issue(bed, std::string("[") + kIssueFirstPack + "]");
    const engine::Vec2 over = testsupport::WindowRig::centreOf(*issue.panel->getChildByName("listScenarios"));
    // Not built yet.
    EXPECT_FALSE(issue.view->onMouseScroll(over, engine::Vec2(0, -1)));
    issue.view->show();
    bed.frame();
    // Four rows overflow the list: a vertical turn over it scrolls, a horizontal one passes on.
    EXPECT_FALSE(issue.view->onMouseScroll(over, engine::Vec2(3, 0)));
    EXPECT_TRUE(issue.view->onMouseScroll(over, engine::Vec2(0, -1)));
    // Away from the list the wheel is not used.
    EXPECT_FALSE(issue.view->onMouseScroll(engine::Vec2(5, 5), engine::Vec2(0, -1)));
    issue.view->hide();
    EXPECT_FALSE(issue.view->onMouseScroll(over, engine::Vec2(0, -1)));
}

class IssueChallengeViewLoopback : public testsupport::HttpTestRig
{
protected:
    void SetUp() override
    {
        HttpTestRig::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        bed_ = std::make_unique<LogInWindows>(client.get(), server().url("/api/"));
        ASSERT_EQ(server()
                      .control("/_test/game",
                          R"({"users":[{"userName":"ann","password":"pw"}],"versions":[")"
                              + bed_->sample.mod.getMultiplayerVersion().toString() + R"("]})")
                      .first,
            200);
        bool done = false;
        bed_->client.logIn("ann", "pw", "", bed_->sample.mod.getMultiplayerVersion(), "",
            [&](bool, bool, const std::string&, int32_t) { done = true; });
        ASSERT_TRUE(pumpUntil([&] { return done; }));
        ASSERT_TRUE(bed_->client.isLoggedIn());
    }
    void TearDown() override { bed_.reset(); }

    // The server's challenges as (path, challenger slot, phasing slot, side count).
    std::vector<std::string> challenges()
    {
        rapidjson::Document reply;
        reply.Parse(server().control("/_test/challenges", "{}").second.c_str());
        std::vector<std::string> found;
        if (reply.IsObject() && reply.HasMember("challenges"))
            for (const rapidjson::Value& c : reply["challenges"].GetArray())
                found.push_back(std::string(c["scenarioPath"].GetString()) + " "
                    + std::to_string(c["challengerSideIndex"].GetInt()) + " "
                    + std::to_string(c["phasingSideIndex"].GetInt()) + " "
                    + std::to_string(c["sideCount"].GetInt()));
        return found;
    }

    std::unique_ptr<LogInWindows> bed_;
};

TEST_F(IssueChallengeViewLoopback, IssuesTheChosenSidesSlotAndTheFirstMoversSlot)
{
    IssuePanel issue(*bed_, std::string("[") + kIssueFirstPack + "]");
    issue.view->show();
    // No choice yet: nothing goes out.
    ASSERT_TRUE(bed_->run("issueChallenge();"));
    issue.tapScenario(0);
    EXPECT_EQ(issue.sideNames(), (std::vector<std::string> { "Blue Army", "Red Army" }));
    ASSERT_TRUE(bed_->run("issueChallenge();"));
    ASSERT_TRUE(pumpUntil([&] { return issue.issued == 1; }));
    // Sides 1 and 2, side 2 moving first: slots 0 and 1.
    EXPECT_EQ(challenges(), std::vector<std::string> { "scenarios/issue/one-two/state.json 0 1 2" });

    // Hidden and shown: the same choice goes out again; then the second side's row.
    issue.view->hide();
    issue.view->show();
    ASSERT_TRUE(bed_->run("issueChallenge();"));
    ASSERT_TRUE(pumpUntil([&] { return issue.issued == 2; }));
    issue.tapSide(1);
    ASSERT_TRUE(bed_->run("issueChallenge();"));
    ASSERT_TRUE(pumpUntil([&] { return issue.issued == 3; }));
    // The one row of a scenario whose first side has no specification is the second side.
    issue.tapScenario(2);
    ASSERT_TRUE(bed_->run("issueChallenge();"));
    ASSERT_TRUE(pumpUntil([&] { return issue.issued == 4; }));
    EXPECT_EQ(challenges(),
        (std::vector<std::string> { "scenarios/issue/one-two/state.json 0 1 2",
            "scenarios/issue/one-two/state.json 0 1 2", "scenarios/issue/one-two/state.json 1 1 2",
            "scenarios/issue/first-unknown/state.json 1 0 2" }));
    EXPECT_EQ(requestsOf("/api/GameChallenge/issue"), 4);
}
