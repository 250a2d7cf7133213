// "choose-army-builder-scenario" headless: the list of scenario types built from the
// template, the selection and its description, the wheel, the hand-over to the map
// choice, one type alone and a layout without the selection picture.
#include "wincontrollers/ChooseArmyBuilderScenarioController.h"

#include "armies/ArmyBuilderScenarioList.h"
#include "engine/FileUtils.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "staticmodel/DataPackList.h"
#include "support/LogCapture.h"
#include "wincontrollers/ForceBuilderWindowsTestSupport.h"

#include <gtest/gtest.h>

namespace
{

using wincontrollers::ChooseArmyBuilderScenarioController;

// Opens the scenario type window in a headless fixture and reads its nodes by name, so the tests
// compare what the list, the selection picture and the description show. A selected type moves the
// picture into its entry and fills the description; confirming passes the choices and that type to
// the map choice. Tests that click an entry first scroll the list to its top, because its body is
// taller than the visible part. A different type list can be given to the fixture, which only
// borrows it, so it must outlive the fixture.
struct ChooseArmyBuilderScenarioWindow : forcebuildertest::ForceBuilderWindows {
    explicit ChooseArmyBuilderScenarioWindow(armies::ArmyBuilderScenarioList* otherTypes = nullptr)
        : ForceBuilderWindows(otherTypes)
    {
    }
    template <typename T> T* node(const std::string& name)
    {
        return w.node<T>("choose-army-builder-scenario", name);
    }
    engine::ui::ListView* list() { return node<engine::ui::ListView>("listScenario"); }
    std::string title(size_t entry)
    {
        auto* label = dynamic_cast<engine::ui::Text*>(
            t2d::utils::findNodeByName(list()->getItems().at(entry), "lblTitle"));
        return label ? label->getString() : "<none>";
    }
    std::string description() { return node<engine::ui::Text>("lblDesc")->getString(); }
};

} // namespace

TEST(ChooseArmyBuilderScenario, ListsTheSampleTypesFromTheTemplateAndSelectsTheFirst)
{
    ChooseArmyBuilderScenarioWindow f;
    ChooseArmyBuilderScenarioController* window = f.openTypes();
    ASSERT_NE(window, nullptr);
    engine::ui::ListView* list = f.list();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(f.title(0), "Meeting engagement");
    EXPECT_EQ(f.title(1), "Attack and defence");

    // Entry and list heights are read from the layout, so the sums below hold for whatever sizes
    // it sets. With a list 300 high and entries of 50, the body is 400 and the entries lie at 350
    // and 300.
    const float e = list->getItems()[0]->getContentSize().height;
    const float listHeight = list->getContentSize().height;
    // Two types: the body is the list's height (taller than one entry), two entries more.
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, listHeight + 2 * e);
    EXPECT_FLOAT_EQ(list->getItems()[0]->getPosition().y, e + listHeight);
    EXPECT_FLOAT_EQ(list->getItems()[1]->getPosition().y, listHeight);

    auto* selection = f.node<engine::ui::ImageView>("selectedBackground");
    ASSERT_NE(selection, nullptr);
    // There is a single selection picture, and it is a child of the selected entry, so it scrolls
    // along with it.
    EXPECT_EQ(selection->getParent(), list->getItems()[0]);
    EXPECT_TRUE(selection->isVisible());
    EXPECT_EQ(selection->getLocalZOrder(), 5);
    EXPECT_FLOAT_EQ(selection->getContentSize().width, list->getContentSize().width);
    EXPECT_FLOAT_EQ(selection->getContentSize().height, e);
    EXPECT_EQ(f.description(), "Both forces enter from opposite edges and fight for the middle of the map.");
    // Confirming works through this command, which is registered only when the window found its
    // controls; the last test shows the other outcome.
    EXPECT_NE(f.w.h.sim.commandManager.findCommand("confirmScenarioChoice"), nullptr);
}

TEST(ChooseArmyBuilderScenario, ATapOnAnEntrySelectsItAndAShortDescriptionIsCentredInTheWholeView)
{
    ChooseArmyBuilderScenarioWindow f;
    ChooseArmyBuilderScenarioController* window = f.openTypes();
    ASSERT_NE(window, nullptr);
    // The body is two entries taller than the view, so without this the entry might lie outside
    // the visible part and the click would miss it.
    f.list()->jumpToTop();
    f.click(*f.list()->getItems()[1]);
    EXPECT_EQ(window->getSelected(), 1);
    // The picture has left the first entry for the second; a selection that only changed the index
    // would fail here.
    EXPECT_EQ(f.node<engine::ui::ImageView>("selectedBackground")->getParent(), f.list()->getItems()[1]);
    EXPECT_EQ(f.description(), "One force holds the objectives; the other has the larger army to take them.");

    auto* label = f.node<engine::ui::Text>("lblDesc");
    auto* view = f.node<engine::ui::ScrollView>("descriptionScrollView");
    ASSERT_NE(view, nullptr);
    // A text shorter than the view gets the whole view as its area. That is what lets the vertical
    // centring show, and with a body no taller than the view there is nothing to scroll.
    EXPECT_EQ(label->getTextAreaSize().width, view->getContentSize().width);
    EXPECT_EQ(label->getTextAreaSize().height, view->getContentSize().height);
    EXPECT_EQ(label->getTextVerticalAlignment(), engine::TextVAlignment::CENTER);
    EXPECT_FLOAT_EQ(view->getInnerContainerSize().height, view->getContentSize().height);
}

TEST(ChooseArmyBuilderScenario, TheWheelScrollsTheListOnlyWhenVerticalAndOverIt)
{
    struct Case {
        const char* what;
        // Measured in list widths from the list's position: 0.5 falls in its middle, 2.0 well to
        // the side of it.
        float x;
        engine::Vec2 delta;
        bool listTakesIt;
    };
    for (const Case c : { Case { "vertical over the list", 0.5f, engine::Vec2(0, 30), true },
             Case { "horizontal only", 0.5f, engine::Vec2(30, 0), false },
             Case { "beside the list", 2.0f, engine::Vec2(0, -30), false } }) {
        // Each case opens its own window, so an earlier scroll cannot shift the starting position.
        ChooseArmyBuilderScenarioWindow f;
        ChooseArmyBuilderScenarioController* window = f.openTypes();
        ASSERT_NE(window, nullptr);
        engine::ui::ListView* list = f.list();
        list->jumpToTop();
        // Taken after the jump to the top; otherwise the jump itself would count as a scroll.
        const float before = list->getInnerContainerPosition().y;
        const engine::Vec2 point(
            list->getPosition().x + c.x * list->getContentSize().width, list->getPosition().y + 10);
        // The return value tells the caller whether the list used the wheel. The next check ties
        // it to the real movement, so a refused event must also leave the list where it was.
        EXPECT_EQ(window->onMouseScroll(point, c.delta), c.listTakesIt) << c.what;
        EXPECT_EQ(list->getInnerContainerPosition().y != before, c.listTakesIt) << c.what;
    }
}

TEST(ChooseArmyBuilderScenario, ConfirmingSetsTheMapChoiceUpWithTheChoicesAndTheSelectedType)
{
    ChooseArmyBuilderScenarioWindow f;
    ChooseArmyBuilderScenarioController* window = f.openTypes();
    ASSERT_NE(window, nullptr);
    // A single army is stored as an ordinary list of one choice, with no computer army and 100
    // points, plus a flag that tells it apart from a list handed over by setPlayerChoices.
    window->setSingleArmy("my army");
    ASSERT_EQ(window->getChoices().size(), 1u);
    EXPECT_EQ(window->getChoices()[0].choiceName, "my army");
    EXPECT_EQ(window->getChoices()[0].aiSpec, "");
    EXPECT_EQ(window->getChoices()[0].aiPoints, 100);
    EXPECT_TRUE(window->isSingleArmy());

    f.list()->jumpToTop();
    // Moves away from the type selected on opening, so the map list below has to follow the
    // selection and not the default.
    f.click(*f.list()->getItems()[1]);
    ASSERT_TRUE(f.w.run("confirmScenarioChoice();"));
    ASSERT_NE(f.map(), nullptr);
    // The type window stays open under the map choice.
    EXPECT_TRUE(f.w.h.windows.isWindowOpen("choose-army-builder-scenario"));
    EXPECT_EQ(f.map()->getMaps(), (std::vector<std::string> { "basic/riverside" }));
    // The flag travels along with the choices, so the map choice knows it was given one army only.
    EXPECT_TRUE(f.map()->isSingleArmy());

    // Choices replace the single army and clear its flag.
    window->setPlayerChoices({ { "mine", "", 0 }, { "", "axis-infantry", 200 } });
    EXPECT_FALSE(window->isSingleArmy());
    EXPECT_EQ(window->getChoices().size(), 2u);
    // New choices leave the selected type alone: it is still the second one clicked above.
    EXPECT_EQ(window->getSelected(), 1);
}

TEST(ChooseArmyBuilderScenario, OneTypeFillsTheListsHeightPlusTwoEntries)
{
    engine::FileUtils files(testsupport::fixturePath("force-builder/one-type").string() + "/");
    core::DataPackList packs(files);
    // Built on the fixture folder alone, so the sample's types do not mix in. Files, packs and
    // list are declared in the order they depend on each other, and all of them before the window
    // fixture that borrows the list.
    armies::ArmyBuilderScenarioList oneType(packs, files);
    ChooseArmyBuilderScenarioWindow f(&oneType);
    ASSERT_NE(f.openTypes(), nullptr);
    engine::ui::ListView* list = f.list();
    ASSERT_EQ(list->getItems().size(), 1u);
    EXPECT_EQ(f.title(0), "Only type");
    const float e = list->getItems()[0]->getContentSize().height;
    const float listHeight = list->getContentSize().height;
    // The same height as with two types: a single entry does not shrink the body. With a list of
    // 300 and an entry of 50 it is again 400, and the entry lies at 350.
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, listHeight + 2 * e);
    EXPECT_FLOAT_EQ(list->getItems()[0]->getPosition().y, e + listHeight);
    EXPECT_EQ(f.description(), "Short.");
}

TEST(ChooseArmyBuilderScenario, WithoutTheSelectionPictureTheWindowStaysEmptyAndHasNoCommand)
{
    ChooseArmyBuilderScenarioWindow f;
    // The fixture folder comes first so that its layout is found ahead of the regular one; the
    // other folders still supply everything else. This must happen before the window opens, which
    // is when the layout is read.
    f.w.h.rig.files.setSearchPaths({ testsupport::fixturePath("force-builder/no-selection").string() + "/",
        (testsupport::binaryDir() / "cs").string() + "/", "art/sd/", "art/" });
    testsupport::LogCapture log;
    ChooseArmyBuilderScenarioController* window = f.openTypes();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(log.contains("In ChooseArmyBuilderScenario, missing control 'selectedBackground'"));
    // Without the command nothing can confirm a choice in a window that was never filled.
    EXPECT_EQ(f.w.h.sim.commandManager.findCommand("confirmScenarioChoice"), nullptr);
    // Filling the list would have given two entries with the sample's titles; one entry with an
    // empty title shows that it was not done.
    EXPECT_EQ(f.list()->getItems().size(), 1u);
    EXPECT_EQ(f.title(0), "");
}
