// The armies list over the sample's specifications (eras "ww2", titled "Second World War",
// and "skirmish") and saved armies of the player "tester": the rows, the restrictions'
// text and filter, flags, deletion, use, the launcher's hot seat, and the upload to a
// force-builder challenge answered by the loopback test server.
#include "wincontrollers/ArmiesListController.h"

#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "core/LaunchOptionsParser.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "net/LauncherHandler.h"
#include "support/HttpTestRig.h"
#include "support/LogCapture.h"
#include "wincontrollers/ArmiesPlayController.h"
#include "wincontrollers/ArmyWindowsTestSupport.h"
#include "wincontrollers/MessageController.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

using armywindowstest::ArmyWindows;
using armywindowstest::saveArmy;
using wincontrollers::ArmiesListController;

// A list over a fresh copy of the game's layout, with the restrictions given.
struct ListBed {
    // Builds the controller directly, not through the window manager, so a test can hand in
    // restrictions of its own. If the layout does not load or its root is no widget, root stays
    // null and no list is made, so a test should check list before use. The collaborators come
    // from w, which must outlive the bed.
    explicit ListBed(ArmyWindows& w, const armies::ForceBuilderRestrictions& restrictions = {})
        : root(dynamic_cast<engine::ui::Widget*>(w.rig.layouts.loadWindow("armies-list").get()))
    {
        if (root)
            list = std::make_unique<ArmiesListController>(root.get(),
                ArmiesListController::Collaborators { w.sample.commands, w.rig.windows, w.specs, w.sample.mod,
                    w.content, w.client, w.parts.session, w.sample.graph.launcherHandler, w.rig.spriteFrames },
                restrictions);
    }
    // The list is closed here while its layout still stands, because no window manager does it for
    // a bed.
    ~ListBed()
    {
        if (list)
            list->onClose();
    }
    // Gives null both for a name that is not in the layout and for a node of another type.
    template <typename T> T* node(const std::string& name)
    {
        return dynamic_cast<T*>(t2d::utils::findNodeByName(root.get(), name));
    }

    // The list works on a bare pointer to root. Members are destroyed in reverse order, so root
    // has to be declared before list to outlive it.
    engine::RefPtr<engine::ui::Widget> root;
    std::unique_ptr<ArmiesListController> list;
};

// Takes the arguments without a program name and puts one in front, since a parser reading argc
// and argv expects it at index 0. The check is an EXPECT because ASSERT cannot be used in a
// function that returns a value.
core::LaunchOptions armiesListLaunchOptions(std::vector<const char*> args)
{
    args.insert(args.begin(), "tessel");
    core::LaunchOptionsParser parser;
    EXPECT_EQ(parser.parse(static_cast<int>(args.size()), args.data()), core::LaunchOptionsParser::Outcome::Run);
    return parser.options();
}

} // namespace

TEST(ArmiesListController, RowsStackInTheScrollViewWithTheirSummaries)
{
    ArmyWindows w;
    {
        // The empty list is checked in a scope of its own, so it is closed before the first army
        // is saved.
        ListBed empty(w);
        ASSERT_NE(empty.list, nullptr);
        auto* view = empty.node<engine::ui::ScrollView>("mainScrollView");
        auto* name = empty.node<engine::ui::Text>("armyNameText");
        ASSERT_NE(view, nullptr);
        ASSERT_NE(name, nullptr);
        const float h = name->getContentSize().height;
        const float H = view->getContentSize().height;
        EXPECT_TRUE(empty.list->getRows().empty());
        // This comes to the larger of the view's height H and one name height h. With h 40 and H
        // 600 it is 80 + max(-40, 520) = 600; with H 30 it is 80 + max(-40, -50) = 40. An empty
        // list therefore has nothing to scroll while the view is at least one name high.
        EXPECT_FLOAT_EQ(view->getInnerContainerSize().height, 2 * h + std::max(-h, H - 2 * h));
    }
    saveArmy(w, "ww2/blue-infantry", "Alpha", 200);
    saveArmy(w, "skirmish/patrol", "Bravo", 300);
    ListBed bed(w);
    const std::vector<ArmiesListController::RowWidgets> rows = bed.list->getRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name->getString(), "Alpha");
    EXPECT_EQ(rows[0].era->getString(), "Second World War");
    // The text is the army's total over its size limit. The expected total comes from a second
    // choice with the same specification and limit, so the test does not depend on the sample's
    // unit costs. Its name "x" plays no part in the sum, and it is never saved.
    EXPECT_EQ(rows[0].points->getString(),
        std::to_string(armies::ArmySpecChoice(*w.specs.getSpec("ww2/blue-infantry"), "x", 200, nullptr).getTotalPoints())
            + "/200");
    EXPECT_EQ(rows[0].flag->getRenderer().getName(), "core-ingame/flag-blue.png");
    EXPECT_EQ(rows[1].flag->getRenderer().getName(), "core-ingame/flag-red.png");
    // The second row one name height below the first, with its buttons.
    EXPECT_FLOAT_EQ(rows[0].name->getPosition().y - rows[1].name->getPosition().y, rows[0].name->getContentSize().height);
    EXPECT_FLOAT_EQ(rows[1].use->getPosition().y, rows[1].name->getPosition().y);
    EXPECT_TRUE(rows[1].edit->isVisible());
}

TEST(ArmiesListController, RestrictionsAreShownLineByLine)
{
    struct Case {
        const char* why;
        armies::ForceBuilderRestrictions restrictions;
        const char* text;
        float y;
        const char* warning;
    };
    // The restrictions are given as nation, era, size, while the text shows size, era, nation. An
    // era alone appears as its code, but next to the other two as its title. The y expected is 0
    // for one line and -66 for three, so two further lines move the text by 66. A null text means
    // that both the text and its label are hidden, and y is then not read.
    const Case cases[] = {
        { "an era alone: its code", { "", "ww2", 0 }, "Era: ww2", 0, nullptr },
        { "size, era and nation", { "red", "ww2", 600 }, "Force Size: 600\nEra: Second World War\nNation: Red Army",
            -66, nullptr },
        { "an unknown era is still shown", { "", "ancient", 0 }, "Era: ancient", 0,
            "Era is restricted to 'ancient', but that era code is not recognised." },
        { "an unknown nation has no line", { "zz", "", 300 }, "Force Size: 300", 0,
            "setRestrictedArmyChoices: unrecognised nation code 'zz'" },
        { "none: nothing shown", {}, nullptr, 0, nullptr },
    };
    for (const Case& c : cases) {
        ArmyWindows w;
        // Capturing starts before the bed is built, because the restrictions go in through the
        // constructor and a warning may be logged there. A capture for each case keeps one case's
        // warning from satisfying another.
        testsupport::LogCapture log;
        ListBed bed(w, c.restrictions);
        auto* text = bed.node<engine::ui::Text>("pointsTargetText");
        auto* label = bed.node<engine::ui::Text>("totalLabel");
        ASSERT_NE(text, nullptr);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(text->isVisible(), c.text != nullptr) << c.why;
        EXPECT_EQ(label->isVisible(), c.text != nullptr) << c.why;
        if (c.text) {
            EXPECT_EQ(text->getString(), c.text) << c.why;
            EXPECT_FLOAT_EQ(text->getPosition().y, c.y) << c.why;
            EXPECT_EQ(label->getString(), "Restrictions:") << c.why;
        }
        if (c.warning) {
            EXPECT_TRUE(log.contains(c.warning)) << c.why;
        }
    }
}

TEST(ArmiesListController, RestrictionsFilterTheArmies)
{
    ArmyWindows w;
    saveArmy(w, "ww2/blue-infantry", "Large", 1000);
    saveArmy(w, "ww2/blue-infantry", "Fits", 600);
    saveArmy(w, "ww2/red-armour", "Red", 400);
    saveArmy(w, "skirmish/patrol", "Other era", 200);
    // Not valid JSON, so neither era, nation nor size can be read from it; the list can still name
    // it after its file.
    testsupport::writeFile(w.savedArmies() / "Broken.json", "{ not json");
    struct Case {
        armies::ForceBuilderRestrictions restrictions;
        std::vector<std::string> listed;
    };
    // The size is an inclusive upper limit: at 600, "Fits" with 600 stays and "Large" with 1000
    // goes. The nation "red" keeps "Other era" too, as the patrol is a red force. The names are
    // expected in alphabetical order, not in the order of saving.
    for (const Case& c : {
             Case { {}, { "Broken", "Fits", "Large", "Other era", "Red" } },
             // An army that does not read stays listed under any restriction.
             Case { { "", "", 600 }, { "Broken", "Fits", "Other era", "Red" } },
             Case { { "", "ww2", 0 }, { "Broken", "Fits", "Large", "Red" } },
             Case { { "red", "", 0 }, { "Broken", "Other era", "Red" } },
         }) {
        ListBed bed(w, c.restrictions);
        EXPECT_EQ(bed.list->getArmyNames(), c.listed) << c.restrictions.nation << c.restrictions.era
                                                      << c.restrictions.maxPoints;
    }
}

TEST(ArmiesListController, ASideWithoutItsFlagShowsItsFallbackSides)
{
    // Declared before the windows, which keep references to its specifications and player folder,
    // so that it is destroyed after them.
    testsupport::ArmyCatalogue catalogue;
    catalogue.writeData("entitygroups/one.json", R"({"entities": [{"blueprint": "truck"}]})");
    catalogue.writeData("armyspecs/test/french.json",
        R"({"army": {"title": "French", "side": "french", "groups": [{"name": "A", "entities": "one"}]}})");
    ArmyWindows w(&catalogue);
    saveArmy(w, "test/french", "Bleu", 200);
    // Started just before the list is built. The absent message below shows that the blue flag is
    // found without a missing frame being asked for on the way.
    testsupport::LogCapture log;
    ListBed bed(w);
    ASSERT_EQ(bed.list->getRows().size(), 1u);
    EXPECT_EQ(bed.list->getRows()[0].flag->getRenderer().getName(), "core-ingame/flag-blue.png");
    EXPECT_FALSE(log.contains("Missing frame"));
}

TEST(ArmiesListController, AConfirmedDeletionRemovesTheRowAtOnce)
{
    ArmyWindows w;
    saveArmy(w, "ww2/blue-infantry", "Alpha", 200);
    saveArmy(w, "ww2/red-armour", "Bravo", 200);
    // Opened through the window manager, unlike a bed, so that taps reach the buttons and the
    // script commands act on this window.
    w.open("armies-list");
    auto* list = w.controller<ArmiesListController>("armies-list");
    ASSERT_NE(list, nullptr);
    // Positions are copied as numbers, because the rows are built anew after the deletion and
    // pointers to the old widgets must not be used then.
    const float topY = list->getRows()[0].use->getPosition().y;
    const float topFlagY = list->getRows()[0].flag->getPosition().y;
    // The tap only names the army to delete and shows the question; the file goes when
    // confirmDelete runs.
    w.tap(*list->getRows()[0].remove);
    EXPECT_EQ(list->getPendingDeleteName(), "Alpha");
    EXPECT_EQ(w.text("armies-list", "confirmDeleteText"), "Delete 'Alpha'?");
    auto* panel = w.node<engine::ui::Widget>("armies-list", "confirmDeletePanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    // Cancelled first: nothing goes.
    ASSERT_TRUE(w.run("cancelDelete();"));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(list->getArmyNames().size(), 2u);
    w.tap(*list->getRows()[0].remove);
    ASSERT_TRUE(w.run("confirmDelete();"));
    EXPECT_FALSE(panel->isVisible());
    // No frame is run between the command and this check, so the list has to be refreshed within
    // the command itself.
    EXPECT_EQ(list->getArmyNames(), std::vector<std::string> { "Bravo" });
    ASSERT_EQ(list->getRows().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(w.savedArmies() / "Alpha.json"));
    // The list built again from the layout's template row, not from where the template
    // stood as the first row: the one left takes the top row's place.
    EXPECT_FLOAT_EQ(list->getRows()[0].use->getPosition().y, topY);
    EXPECT_FLOAT_EQ(list->getRows()[0].flag->getPosition().y, topFlagY);
}

TEST(ArmiesListController, UsingAnArmyOpensArmiesPlayWithIt)
{
    ArmyWindows w;
    saveArmy(w, "ww2/blue-infantry", "Alpha", 200);
    w.open("armies-list");
    auto* list = w.controller<ArmiesListController>("armies-list");
    ASSERT_NE(list, nullptr);
    w.tap(*list->getRows()[0].use);
    auto* play = w.controller<wincontrollers::ArmiesPlayController>("armies-play");
    ASSERT_NE(play, nullptr);
    ASSERT_EQ(play->getPlayerChoices().size(), 1u);
    EXPECT_EQ(play->getPlayerChoices()[0].choiceName, "Alpha");
    // An empty aiSpec marks an army played by a person. The 100 is not taken from the army, whose
    // size is 200.
    EXPECT_EQ(play->getPlayerChoices()[0].aiSpec, "");
    EXPECT_EQ(play->getPlayerChoices()[0].aiPoints, 100);
}

TEST(ArmiesListController, TheLauncherHotSeatTakesTwoMatchingArmies)
{
    ArmyWindows w;
    saveArmy(w, "ww2/blue-infantry", "Alpha", 400);
    saveArmy(w, "ww2/red-armour", "Bravo", 400);
    saveArmy(w, "ww2/red-armour", "Bigger", 600);
    saveArmy(w, "skirmish/patrol", "Charlie", 400);
    // The launch options are set before the list is built, since its title already depends on
    // them.
    w.sample.graph.launcherHandler.setLaunchOptions(armiesListLaunchOptions({ "--forcebuilder" }));
    ASSERT_TRUE(w.sample.graph.launcherHandler.isExternalLaunch());
    ListBed bed(w);
    EXPECT_EQ(bed.node<engine::ui::Text>("titleLabel")->getString(), "Choose First Player's Force");
    // Index 0 is Alpha in the full list of Alpha, Bigger, Bravo, Charlie. Its era and size then
    // narrow the list for the second player: Bigger has 600 against 400 and Charlie is of another
    // era. Alpha itself stays, so both players may take the same army.
    bed.list->useArmy(0);
    EXPECT_EQ(bed.list->getFirstPlayerChoice(), "Alpha");
    EXPECT_EQ(bed.node<engine::ui::Text>("titleLabel")->getString(), "Choose Second Player's Force");
    EXPECT_EQ(bed.list->getArmyNames(), (std::vector<std::string> { "Alpha", "Bravo" }));
    // Back undoes the first choice.
    bed.list->backFromArmiesList();
    EXPECT_EQ(bed.list->getFirstPlayerChoice(), "");
    EXPECT_EQ(bed.node<engine::ui::Text>("titleLabel")->getString(), "Choose First Player's Force");
    EXPECT_EQ(bed.list->getArmyNames().size(), 4u);
    EXPECT_EQ(w.exits, 0);
    bed.list->useArmy(0);
    // The index counts in the narrowed list, where 1 is Bravo; in the full list it would be
    // Bigger.
    bed.list->useArmy(1);
    auto* play = w.controller<wincontrollers::ArmiesPlayController>("armies-play");
    ASSERT_NE(play, nullptr);
    ASSERT_EQ(play->getPlayerChoices().size(), 2u);
    EXPECT_EQ(play->getPlayerChoices()[0].choiceName, "Alpha");
    EXPECT_EQ(play->getPlayerChoices()[1].choiceName, "Bravo");
    // Back with no first choice ends the launcher's run.
    ListBed fresh(w);
    // The launch options still hold for this second list, so it is a launcher run as well. The
    // exit command is replaced by a counter in ArmyWindows, which lets the test go on after it.
    fresh.list->backFromArmiesList();
    EXPECT_EQ(w.exits, 1);
}

namespace
{

// A fixture under its own name, because GoogleTest does not allow TEST and TEST_F in one suite and
// ArmiesListController is already used with TEST.
class ArmiesListControllerLoopback : public testsupport::HttpTestRig
{
};

} // namespace

TEST_F(ArmiesListControllerLoopback, UploadResultsAreAnsweredAndTheRunEnds)
{
    struct Case {
        int result;
        const char* message;
    };
    for (const Case& c : { Case { 0, "Uploaded Force successfully." }, Case { 1, "Challenge not found." },
             Case { 3, "Challenge already started." }, Case { 14, "Session not found." },
             // Anything else is said too, so a launcher run does not wait for nothing.
             Case { 8, "Couldn't upload force: 8 FileTooLarge" } }) {
        // The server is shared by the cases, so the reply of the case before is cleared before a
        // new one is seeded.
        ASSERT_TRUE(server().reset());
        // The code is set into the JSON reply: for 14 the body served is {"result": 14}. The four
        // closing braces end the reply body, the path's entry, the replies and the whole object.
        ASSERT_TRUE(server().seed(R"({"replies": {"/api/GameChallenge/uploadforce": {"json": {"result": )"
            + std::to_string(c.result) + "}}}}"));
        ArmyWindows w(nullptr, client.get(), server().url("/api/"));
        saveArmy(w, "ww2/blue-infantry", "Alpha", 200);
        w.sample.graph.launcherHandler.setLaunchOptions(armiesListLaunchOptions({ "--challenge", "fb-1", "--forcebuilder" }));
        w.open("armies-list");
        auto* list = w.controller<ArmiesListController>("armies-list");
        ASSERT_NE(list, nullptr);
        list->setUploadToChallenge(true);
        testsupport::LogCapture log;
        list->useArmy(0);
        // The upload is answered later than useArmy returns, so the network is pumped until the
        // message window opens.
        ASSERT_TRUE(pumpUntil([&] { return w.rig.windows.isWindowOpen("message"); })) << c.result;
        EXPECT_TRUE(log.contains("Uploaded Force Builder choices, result: " + std::to_string(c.result)));
        EXPECT_EQ(w.text("message", "titleLabel"), c.message) << c.result;
        auto* message = w.controller<wincontrollers::MessageController>("message");
        ASSERT_NE(message, nullptr);
        // The script is attached to the message and not run yet, so the player can read the result
        // before the run ends.
        EXPECT_EQ(message->getFollowUpScripts(), std::vector<std::string> { "exit();" }) << c.result;
        EXPECT_FALSE(w.rig.windows.isWindowOpen("armies-play")) << c.result;
    }
}
