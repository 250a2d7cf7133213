// The edit-army window over a test catalogue. "test/force" has a core of HQ (10 points
// of Veteran, non-optional), Rifles (rifle squads and a truck, Average) and Rifles again
// (a 120-point truck); then a chain of two Support groups (Elite guns, or tanks) and a
// group of an unknown blueprint. "test/single" is one 120-point truck.
#include "wincontrollers/EditArmyController.h"

#include "armies/ArmySpec.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "staticmodel/StatsLayout.h"
#include "support/LogCapture.h"
#include "wincontrollers/ArmyWindowsTestSupport.h"
#include "wincontrollers/BorderFrame.h"
#include "wincontrollers/MessageController.h"

#include <gtest/gtest.h>

namespace
{

using armywindowstest::ArmyWindows;
using wincontrollers::EditArmyController;

void writeCatalogue(testsupport::ArmyCatalogue& catalogue)
{
    const auto unit = [](const char* blueprint, int points) {
        return std::string(R"({"blueprint": ")") + blueprint + R"(", "VictoryPoints": {"ap": )"
            + std::to_string(points) + "}}";
    };
    catalogue.writeData("entitygroups/hq.json", R"({"entities": [)" + unit("truck", 10) + "]}");
    catalogue.writeData("entitygroups/rifles.json",
        R"({"entities": [)" + unit("rifle-squad", 20) + "," + unit("rifle-squad", 20) + "," + unit("truck", 10) + "]}");
    catalogue.writeData("entitygroups/truck120.json", R"({"entities": [)" + unit("truck", 120) + "]}");
    catalogue.writeData("entitygroups/guns.json", R"({"entities": [)" + unit("field-artillery", 30) + "]}");
    catalogue.writeData("entitygroups/tanks.json", R"({"entities": [)" + unit("medium-tank", 40) + "]}");
    catalogue.writeData("entitygroups/ghosts.json", R"({"entities": [)" + unit("no-such-unit", 5) + "]}");
    catalogue.writeData("armyspecs/test/force.json", R"({"army": {"title": "Test force", "side": "blue", "groups": [
        {"name": "Core", "groups": [
            {"name": "HQ", "entities": "hq", "nonOptional": true, "quality": "Veteran"},
            {"name": "Rifles", "entities": "rifles", "quality": "Average"},
            {"name": "Rifles", "entities": "truck120"}]},
        {"name": "Support", "entities": "guns", "orNext": true, "quality": "Elite"},
        {"name": "Support", "entities": "tanks"},
        {"name": "Lost", "entities": "ghosts"}]}})");
    catalogue.writeData("armyspecs/test/single.json",
        R"({"army": {"title": "Single truck", "side": "blue", "groups": [{"name": "Truck", "entities": "truck120"}]}})");
}

struct EditBed {
    EditBed() { writeCatalogue(catalogue); }

    EditArmyController* openOn(const std::string& code, int maxPoints)
    {
        const armies::ArmySpec* spec = catalogue.list->getSpec(code);
        EXPECT_NE(spec, nullptr) << code;
        w.open("edit-army");
        auto* edit = w.controller<EditArmyController>("edit-army");
        if (edit && spec)
            edit->newArmy(*spec, maxPoints);
        return edit;
    }

    testsupport::ArmyCatalogue catalogue;
    ArmyWindows w { &catalogue };
};

std::string statusTitle(const EditArmyController& edit, int group)
{
    const int row = edit.getRowOfGroup(group);
    if (row < 0)
        return "<no row>";
    const engine::ui::Button* status = edit.getRows()[static_cast<size_t>(row)].status;
    return status ? status->getTitleText() : "<no button>";
}

} // namespace

TEST(EditArmyController, RowsHeadingsAndStatusOfANewArmy)
{
    EditBed bed;
    testsupport::LogCapture log;
    EditArmyController* edit = bed.openOn("test/force", 400);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(bed.w.text("edit-army", "titleText"), "Test force");

    // Headings: HQ, Rifles (shared by both Rifles groups), Support (the chain), Lost.
    std::vector<std::string> headings;
    int unitRows = 0;
    for (const EditArmyController::Row& row : edit->getRows()) {
        if (row.heading)
            headings.push_back(row.heading->getString());
        else
            ++unitRows;
    }
    EXPECT_EQ(headings, (std::vector<std::string> { "HQ", "Rifles", "Support", "Lost" }));
    // One row per kind: HQ 1, Rifles 2 and 1, the chain 1 and 1, the unknown blueprint none.
    EXPECT_EQ(unitRows, 6);
    EXPECT_TRUE(log.contains("Missing blueprint 'no-such-unit' in EntityGroup 'ghosts'"));
    EXPECT_TRUE(log.contains("No row at index -1 (for part index 5)"));
    EXPECT_EQ(edit->getRowOfGroup(5), -1);

    // The two squads of the first Rifles group: count 2; the cost and status on its last row.
    const EditArmyController::Row& squads = edit->getRows()[static_cast<size_t>(edit->getRowOfGroup(1) - 1)];
    ASSERT_NE(squads.count, nullptr);
    EXPECT_EQ(squads.count->getString(), "2");
    EXPECT_FALSE(squads.status->isVisible());
    EXPECT_FALSE(squads.cost->isVisible());
    const EditArmyController::Row& truck = edit->getRows()[static_cast<size_t>(edit->getRowOfGroup(1))];
    EXPECT_TRUE(truck.status->isVisible());
    EXPECT_EQ(truck.cost->getString(), "50");

    // The non-optional HQ is taken and cannot be dropped; the others wait.
    const EditArmyController::Row& hq = edit->getRows()[static_cast<size_t>(edit->getRowOfGroup(0))];
    EXPECT_EQ(hq.status->getTitleText(), "Selected");
    EXPECT_FALSE(hq.status->isEnabled());
    for (int group : { 1, 2, 3, 4 }) {
        EXPECT_EQ(statusTitle(*edit, group), "?") << group;
        EXPECT_TRUE(edit->getRows()[static_cast<size_t>(edit->getRowOfGroup(group))].status->isEnabled()) << group;
    }
}

TEST(EditArmyController, PartsAreFramedAndChainMembersParted)
{
    EditBed bed;
    EditArmyController* edit = bed.openOn("test/force", 400);
    ASSERT_NE(edit, nullptr);
    // The core's two parts use the primary frame; the chain and the last part the secondary,
    // with one line between the chain's two members.
    EXPECT_EQ(edit->getPrimaryFrameCount(), 2u);
    EXPECT_EQ(edit->getSecondaryFrameCount(), 2u);
    EXPECT_EQ(edit->getPrimaryLineCount(), 0u);
    EXPECT_EQ(edit->getSecondaryLineCount(), 1u);
    // Each frame encloses its part: the HQ part's frame holds the HQ row, the chain's both rows.
    const auto bottomOf = [](const wincontrollers::BorderFrame& frame) { return frame.getPiece(5)->getPosition().y; };
    const auto topOf = [](const wincontrollers::BorderFrame& frame) {
        return frame.getPiece(0)->getPosition().y + frame.getPiece(0)->getContentSize().height;
    };
    const auto middleOf = [](const engine::Node* node) {
        return node->getPosition().y + (0.5f - node->getAnchorPoint().y) * node->getContentSize().height;
    };
    const wincontrollers::BorderFrame& hqFrame = *edit->getPrimaryFrames()[0];
    const float hqRow = middleOf(edit->getRows()[static_cast<size_t>(edit->getRowOfGroup(0))].status);
    EXPECT_LT(bottomOf(hqFrame), hqRow);
    EXPECT_GT(topOf(hqFrame), hqRow);
    const wincontrollers::BorderFrame& chainFrame = *edit->getSecondaryFrames()[0];
    for (int group : { 3, 4 }) {
        const float row = middleOf(edit->getRows()[static_cast<size_t>(edit->getRowOfGroup(group))].status);
        EXPECT_LT(bottomOf(chainFrame), row) << group;
        EXPECT_GT(topOf(chainFrame), row) << group;
    }
    // Parts do not overlap.
    EXPECT_GT(bottomOf(hqFrame), topOf(*edit->getPrimaryFrames()[1]));
}

TEST(EditArmyController, AnotherArmyShownInTheWindowReplacesTheRows)
{
    EditBed bed;
    EditArmyController* edit = bed.openOn("test/force", 400);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(edit->getRows().front().heading, nullptr);
    engine::Node* content = edit->getRows().front().heading->getParent();
    ASSERT_NE(content, nullptr);
    const size_t children = content->getChildren().size();
    const size_t rows = edit->getRows().size();

    edit->newArmy(*bed.catalogue.list->getSpec("test/single"), 400);
    // One heading and one unit row; the force's frames and lines are gone.
    ASSERT_EQ(edit->getRows().size(), 2u);
    EXPECT_EQ(edit->getRows()[0].heading->getString(), "Truck");
    EXPECT_EQ(edit->getPrimaryFrameCount() + edit->getSecondaryFrameCount(), 1u);
    EXPECT_EQ(edit->getSecondaryLineCount(), 0u);
    size_t shownFrames = 0;
    for (const auto* frames : { &edit->getPrimaryFrames(), &edit->getSecondaryFrames() })
        for (const auto& frame : *frames)
            shownFrames += frame->getPiece(0)->isVisible() ? 1 : 0;
    EXPECT_EQ(shownFrames, 1u);

    // Shown again, the force takes as many rows and widgets as the first time.
    edit->newArmy(*bed.catalogue.list->getSpec("test/force"), 400);
    EXPECT_EQ(edit->getRows().size(), rows);
    EXPECT_EQ(content->getChildren().size(), children);
    EXPECT_EQ(statusTitle(*edit, 0), "Selected");
}

TEST(EditArmyController, QualityIconsWithoutTheAverageOne)
{
    EditBed bed;
    ASSERT_FALSE(bed.w.sample.mod.getStatsLayout().showAverageQuality());
    EditArmyController* edit = bed.openOn("test/force", 400);
    ASSERT_NE(edit, nullptr);
    struct Case {
        int group;
        const char* frame;
    };
    for (const Case& c : { Case { 0, "core-ingame-4444/icon-quality-veteran.png" }, Case { 1, nullptr },
             Case { 3, "core-ingame-4444/icon-quality-elite.png" } }) {
        const engine::ui::ImageView* icon
            = edit->getRows()[static_cast<size_t>(edit->getRowOfGroup(c.group))].qualityIcon;
        ASSERT_NE(icon, nullptr);
        if (!c.frame) {
            EXPECT_FALSE(icon->isVisible()) << c.group;
            continue;
        }
        EXPECT_TRUE(icon->isVisible()) << c.group;
        EXPECT_EQ(icon->getRenderer().getName(), c.frame) << c.group;
    }
}

TEST(EditArmyController, TogglesRefreshThePointsAndARefusedOneKeepsTheTitles)
{
    EditBed bed;
    EditArmyController* edit = bed.openOn("test/single", 400);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(bed.w.text("edit-army", "pointsUsedText"), "0 / 400");
    // Taken through its status button, as the player takes it.
    engine::ui::Button* status = edit->getRows()[static_cast<size_t>(edit->getRowOfGroup(0))].status;
    bed.w.tap(*status);
    EXPECT_EQ(bed.w.text("edit-army", "pointsUsedText"), "120 / 400");
    EXPECT_EQ(bed.w.text("edit-army", "pointsAsReservesText"), "0");
    EXPECT_EQ(status->getTitleText(), "Selected");
    bed.w.tap(*status);
    EXPECT_EQ(bed.w.text("edit-army", "pointsUsedText"), "0 / 400");
    EXPECT_EQ(status->getTitleText(), "?");

    // Under a limit of 100 the truck does not fit: refused, nothing changes.
    EditBed small;
    EditArmyController* tight = small.openOn("test/single", 100);
    ASSERT_NE(tight, nullptr);
    tight->toggleGroup(0);
    EXPECT_EQ(small.w.text("edit-army", "pointsUsedText"), "0 / 100");
    EXPECT_EQ(statusTitle(*tight, 0), "?");
}

TEST(EditArmyController, SaveArmyWritesItAndReturnsToTheList)
{
    EditBed bed;
    EditArmyController* edit = bed.openOn("test/single", 400);
    ASSERT_NE(edit, nullptr);
    edit->toggleGroup(0);
    const std::string name = edit->getChoice()->getName();
    EXPECT_EQ(name, "Single truck 1");
    ASSERT_TRUE(bed.w.run("saveArmy();"));
    bed.w.frame();
    EXPECT_TRUE(std::filesystem::exists(bed.w.savedArmies() / (name + ".json")));
    EXPECT_EQ(bed.w.rig.windows.getOpenWindows(), std::vector<std::string> { "armies-list" });
    // The list was refreshed with the new army.
    EXPECT_EQ(bed.w.text("armies-list", "armyNameText"), name);

    // Loaded again for editing it shows the same selection.
    bed.w.open("edit-army");
    auto* again = bed.w.controller<EditArmyController>("edit-army");
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(again->editArmy(name));
    EXPECT_EQ(bed.w.text("edit-army", "pointsUsedText"), "120 / 400");
    EXPECT_FALSE(again->editArmy("no such army"));
}

TEST(EditArmyController, AFailedSaveSaysSoAndStays)
{
    EditBed bed;
    EditArmyController* edit = bed.openOn("test/single", 400);
    ASSERT_NE(edit, nullptr);
    // A file where the folder of saved armies should be: no army can be written there.
    const std::filesystem::path folder = bed.w.savedArmies();
    std::filesystem::remove_all(folder);
    testsupport::writeFile(folder, "not a folder");
    bed.w.run("saveArmy();");
    bed.w.frame();
    EXPECT_TRUE(bed.w.rig.windows.isWindowOpen("edit-army"));
    EXPECT_FALSE(bed.w.rig.windows.isWindowOpen("armies-list"));
    ASSERT_TRUE(bed.w.rig.windows.isWindowOpen("message"));
    EXPECT_EQ(bed.w.text("message", "titleLabel"), "Couldn't save army 'Single truck 1'.");
}
