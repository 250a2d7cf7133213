// The new-army window over the sample's army specifications (eras "ww2", titled "Second
// World War", and "skirmish"; blue, grey and red armies in the first, red in the second)
// and the sample mod's sizes 100 to 400 in steps of 50, default 200.
#include "wincontrollers/NewArmyController.h"

#include "armies/ArmySpec.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "staticmodel/SideSpec.h"
#include "support/LoadedMod.h"
#include "support/LogCapture.h"
#include "t2d/engineutils/SelectableList.h"
#include "wincontrollers/ArmyWindowsTestSupport.h"
#include "wincontrollers/EditArmyController.h"

#include <gtest/gtest.h>

namespace
{

using armywindowstest::ArmyWindows;
using wincontrollers::NewArmyController;

// Keeps the order of the sides, so a test can compare the whole list at once and a mismatch prints
// codes, not pointers.
std::vector<std::string> codesOf(const std::vector<const staticmodel::SideSpec*>& sides)
{
    std::vector<std::string> codes;
    for (const staticmodel::SideSpec* side : sides)
        codes.push_back(side->getCode());
    return codes;
}

// Entries that are not Text are left out, so the result can be shorter than the input. A hidden
// entry reads "<hidden>", which keeps it apart from a visible one with an empty text, such as the
// untitled "skirmish" era.
std::vector<std::string> entryTexts(const std::vector<engine::ui::Widget*>& entries)
{
    std::vector<std::string> texts;
    for (engine::ui::Widget* entry : entries)
        if (auto* text = dynamic_cast<engine::ui::Text*>(entry))
            texts.push_back(text->isVisible() ? text->getString() : "<hidden>");
    return texts;
}

// The position is the index that selectNation and the nation list use; -1 means the side is not
// listed.
int sideIndexOf(const std::vector<const staticmodel::SideSpec*>& sides, const std::string& code)
{
    for (size_t i = 0; i < sides.size(); ++i)
        if (sides[i]->getCode() == code)
            return static_cast<int>(i);
    return -1;
}

// Opening the window does not set it up, so setup is called here, and it takes effect just once
// per controller. The default restrictions leave nation, era and points free. Returns null when
// the window did not open, which each caller asserts on.
NewArmyController* openNewArmy(ArmyWindows& w, const armies::ForceBuilderRestrictions& restrictions = {})
{
    w.open("new-army");
    auto* window = w.controller<NewArmyController>("new-army");
    if (window)
        window->setup(restrictions);
    return window;
}

} // namespace

// Checks the size list by its ends, its length and the preselected value. For the sample, 100 to
// 400 in steps of 50 gives 300 / 50 + 1 = 7 values. With a step of 1, 50 to 200 gives 151. A
// default of 60 is not among the values from 50 up, so the first one is selected.
TEST(NewArmyController, SizesFollowTheModUnlessThePointsAreFixed)
{
    struct Case {
        const char* why;
        std::string modChanges;
        int maxPoints;
        int first, last, count, selectedValue;
    };
    const Case cases[] = {
        { "the sample's sizes", R"({"minArmySize": 100, "maxArmySize": 400, "armySizeIncrement": 50,
              "defaultArmySize": 200})",
            0, 100, 400, 7, 200 },
        { "the defaults", "{}", 0, 50, 200, 7, 200 },
        { "fixed points stand alone", "{}", 300, 300, 300, 1, 300 },
        { "a default between the steps selects the first", R"({"defaultArmySize": 60})", 0, 50, 200, 7, 50 },
        { "a step of 0 is taken as 1: a finite list", R"({"armySizeIncrement": 0})", 0, 50, 200, 151, 200 },
    };
    for (const Case& c : cases) {
        // Made before the mod is loaded, so it catches a message from the loading as well as from
        // the size list. A new capture per case keeps one case's messages out of the next.
        testsupport::LogCapture log;
        testsupport::LoadedMod mod(testsupport::modWith(c.modChanges));
        // Starts out of range, so a call that leaves it unset fails the check below before it is
        // used as an index.
        int selected = -1;
        const std::vector<int> values = wincontrollers::armySizeChoices(*mod, c.maxPoints, selected);
        ASSERT_EQ(static_cast<int>(values.size()), c.count) << c.why;
        EXPECT_EQ(values.front(), c.first) << c.why;
        EXPECT_EQ(values.back(), c.last) << c.why;
        ASSERT_GE(selected, 0) << c.why;
        EXPECT_EQ(values[static_cast<size_t>(selected)], c.selectedValue) << c.why;
        // Compares two truths, so the message must appear for the step of 0 and must be absent in
        // the other cases. The sample's step of 50 does not match, because the search text needs a
        // 0 right after the space.
        EXPECT_EQ(log.contains("armySizeIncrement = 0 is not positive"), c.modChanges.find("Increment\": 0") != std::string::npos)
            << c.why;
    }
}

TEST(NewArmyController, SetUpFreeListsErasSizesNationsAndSpecifications)
{
    ArmyWindows w;
    NewArmyController* window = openNewArmy(w);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getEras(), (std::vector<std::string> { "ww2", "skirmish" }));
    EXPECT_EQ(entryTexts(window->getEraEntries()), (std::vector<std::string> { "Second World War", "" }));
    EXPECT_EQ(entryTexts(window->getPointsEntries()),
        (std::vector<std::string> { "100", "150", "200", "250", "300", "350", "400" }));
    // Index 2 is 100 + 2 * 50 = 200, the sample's default size.
    EXPECT_EQ(window->getSelectedPoints(), 2);
    auto* highlight = w.node<engine::ui::ImageView>("new-army", "maxPointsSelectedImage");
    ASSERT_NE(highlight, nullptr);
    EXPECT_TRUE(highlight->isVisible());
    // The highlight sits under the same parent as the selected entry, which is how it marks 200
    // and not another size.
    EXPECT_EQ(highlight->getParent(), window->getPointsEntries()[2]->getParent());

    EXPECT_EQ(window->getSelectedEra(), 0);
    ASSERT_FALSE(window->getNations().empty());
    EXPECT_EQ(window->getSelectedNation(), window->getNations().front());
    // Compares the used rows, since that is the count that has to follow the nations of the chosen
    // era.
    EXPECT_EQ(window->getNationList()->getUsedCount(), static_cast<int>(window->getNations().size()));
    // One visible button per specification of the era and nation, titled after it.
    const std::vector<engine::ui::Button*> buttons = window->getSpecButtons();
    // Buttons and specifications are matched by index in the loop below, so equal lengths are
    // asserted first. The check for an empty list keeps the loop from passing without having
    // compared anything.
    ASSERT_EQ(buttons.size(), window->getSpecs().size());
    ASSERT_FALSE(buttons.empty());
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_TRUE(buttons[i]->isVisible());
        EXPECT_EQ(buttons[i]->getTitleText(), window->getSpecs()[i]->getTitle());
        EXPECT_EQ(window->getSpecs()[i]->getSide(), window->getSelectedNation());
    }
}

// The restrictions given to setup and the session's are never mixed. One given field is enough to
// keep the given set whole: with only 300 points given, nation and era stay empty and do not
// become "red" and "ww2".
TEST(NewArmyController, RestrictionsOfItsOwnOrElseTheSessions)
{
    struct Case {
        const char* why;
        armies::ForceBuilderRestrictions given;
        armies::ForceBuilderRestrictions expected;
    };
    const armies::ForceBuilderRestrictions session { "red", "ww2", 600 };
    const Case cases[] = {
        { "none given: the session's", {}, session },
        { "only points given: kept", { "", "", 300 }, { "", "", 300 } },
        { "only a nation given: kept", { "blue", "", 0 }, { "blue", "", 0 } },
    };
    for (const Case& c : cases) {
        ArmyWindows w;
        w.open("new-army");
        auto* opened = w.controller<NewArmyController>("new-army");
        ASSERT_NE(opened, nullptr);
        // A second controller over the opened window's nodes, built by hand so that the test can
        // supply the session's restrictions through the last argument. The window's own controller
        // is not set up here, so the nodes are still as they were when opened.
        NewArmyController window(opened->getRootNode(), w.sample.commands, w.specs, w.rig.windows, w.sample.mod,
            [&session] { return session; });
        window.setup(c.given);
        EXPECT_EQ(window.getRestrictions().nation, c.expected.nation) << c.why;
        EXPECT_EQ(window.getRestrictions().era, c.expected.era) << c.why;
        EXPECT_EQ(window.getRestrictions().maxPoints, c.expected.maxPoints) << c.why;
        // Fixed points leave a single size, selected at index 0: 600 from the session or 300 as
        // given. The nation case has 0 points, meaning no fixed size, and skips this check.
        if (c.expected.maxPoints >= 1) {
            EXPECT_EQ(window.getPointsValues(), std::vector<int> { c.expected.maxPoints }) << c.why;
            EXPECT_EQ(window.getSelectedPoints(), 0) << c.why;
        }
        if (!c.expected.era.empty()) {
            EXPECT_EQ(window.getEras(), std::vector<std::string> { c.expected.era }) << c.why;
        }
    }
}

TEST(NewArmyController, ANationRestrictionKeepsThatSideInEveryEra)
{
    ArmyWindows w;
    NewArmyController* window = openNewArmy(w, { "blue", "", 0 });
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(codesOf(window->getNations()), std::vector<std::string> { "blue" });
    EXPECT_FALSE(window->getSpecButtons().empty());
    // The second era has no blue army: no nation, no button.
    window->selectEra(1);
    EXPECT_TRUE(window->getNations().empty());
    EXPECT_EQ(window->getSelectedNation(), nullptr);
    EXPECT_TRUE(window->getSpecButtons().empty());
    // The button node is still in the window after the switch, but hidden. getSpecButtons no
    // longer counts it, so both sides are checked: the list is empty and nothing is left to tap.
    auto* first = w.node<engine::ui::Button>("new-army", "selectArmyButton");
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->isVisible());
}

TEST(NewArmyController, SwitchingErasKeepsTheNationWhereItIsListed)
{
    ArmyWindows w;
    NewArmyController* window = openNewArmy(w);
    ASSERT_NE(window, nullptr);
    const int red = sideIndexOf(window->getNations(), "red");
    // Red must not come first in the era. Otherwise falling back to the first nation would look
    // the same as keeping the chosen one, and the test would prove nothing.
    ASSERT_GT(red, 0) << "red is not the first side of the first era";
    window->selectNation(red);
    window->selectEra(1);
    ASSERT_NE(window->getSelectedNation(), nullptr);
    EXPECT_EQ(window->getSelectedNation()->getCode(), "red");
    window->selectEra(0);
    ASSERT_NE(window->getSelectedNation(), nullptr);
    EXPECT_EQ(window->getSelectedNation()->getCode(), "red");
    // The row index is looked up again for each era, so on the way back the list must mark red's
    // row in "ww2", not the row it had in "skirmish".
    EXPECT_EQ(window->getNationList()->getSelection(), red);
    for (const armies::ArmySpec* spec : window->getSpecs())
        EXPECT_EQ(spec->getSide()->getCode(), "red");
}

TEST(NewArmyController, ASecondSetUpIsReportedAndChangesNothing)
{
    ArmyWindows w;
    NewArmyController* window = openNewArmy(w);
    ASSERT_NE(window, nullptr);
    testsupport::LogCapture log;
    // Each of these restrictions differs from the free set-up. Had they been applied, one era and
    // one size would remain, where the checks below still expect 2 and 7.
    window->setup({ "red", "skirmish", 300 });
    EXPECT_TRUE(log.contains("NewArmyController already set up"));
    EXPECT_EQ(window->getEras().size(), 2u);
    EXPECT_EQ(window->getPointsValues().size(), 7u);
}

TEST(NewArmyController, PickingASpecificationOpensEditArmyOnANewArmy)
{
    ArmyWindows w;
    NewArmyController* window = openNewArmy(w);
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(window->getSpecs().empty());
    // Index 4 is 100 + 4 * 50 = 300. It differs from the default of 200, so the limit found in the
    // edit window must come from this choice.
    window->selectPoints(4);
    const armies::ArmySpec* spec = window->getSpecs().front();
    // Through the button, as the player picks it.
    w.tap(*window->getSpecButtons().front());
    auto* edit = w.controller<wincontrollers::EditArmyController>("edit-army");
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(edit->getChoice(), nullptr);
    // Compares addresses: the new army refers to the very specification the window listed, not to
    // an equal copy.
    EXPECT_EQ(&edit->getChoice()->getSpec(), spec);
    EXPECT_EQ(edit->getChoice()->getMaxPointsSize(), 300);
    // The name is asked for again after the tap and must match the one the new army already
    // carries.
    EXPECT_EQ(edit->getChoice()->getName(), w.specs.nextArmyName(*spec));
    EXPECT_EQ(w.text("edit-army", "titleText"), spec->getTitle());
}
