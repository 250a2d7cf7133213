// The transport and cargo buttons on crossroads, whose truck (16) carries a rifle squad (18):
// which buttons a selection shows and with which pictures, the jumps between the truck and
// its load, the load/unload button, the toggle that offers the moves boarding a transport,
// and bad indexes and links.
#include "gameui/CargoButtons.h"
#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "gameui/InGameUI.h"
#include "gameui/LoadIntoTransportButton.h"
#include "logic/PositionInfo.h"
#include "orders/LoadOrder.h"
#include "orders/MoveOrder.h"
#include "orders/UnloadOrder.h"
#include "support/HubTapBed.h"
#include "support/ScriptedOrders.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <set>

namespace
{

// The carried unit's id. The buttons list ids unsigned, while the selection is signed, so the
// tests cast it when they compare the two.
constexpr uint32_t kCargoSquad = 18;
// Stands for no selection: selectEntity takes it to clear the selection, and getSelected then
// gives it back.
constexpr int32_t kCargoNone = -1;

// The tests tell a button's state by the name of its normal picture, since a selected button swaps
// the picture for its "-selected" variant.
std::string cargoNormal(const engine::ui::Button* button)
{
    // Only the name is read through the cast, so the button stays as it was.
    return const_cast<engine::ui::Button*>(button)->getRendererNormal().getName();
}

bool cargoHasPressed(engine::ui::Button* button)
{
    return button->getRendererClicked().hasPicture();
}

// Shares its name with the class under test, so the tests write gameui::CargoButtons in full when
// they mean the real one.
class CargoButtons : public testsupport::HubTapBed
{
protected:
    gameui::CargoButtons& cargo()
    {
        gameui::CargoButtons* buttons = ui().getCargoButtons();
        EXPECT_NE(buttons, nullptr);
        return *buttons;
    }
    // One flag per button in index order, hidden ones included. Comparing the whole vector
    // therefore checks the number of buttons as well as which of them show.
    std::vector<bool> shownCargo()
    {
        std::vector<bool> shown;
        for (engine::ui::Button* button : cargo().getCargoButtons())
            shown.push_back(button->isVisible());
        return shown;
    }
    int32_t selected() { return ui().getViewingPlayer()->getSelected(); }
    // The live component, not a copy: a test that edits the links changes the simulation itself.
    // The buttons are checked only after another selectEntity, which makes them read the links
    // again.
    components::ChildLinksComponent& truckLinks()
    {
        return *sim().entityManager.get<components::ChildLinksComponent>(kTruck);
    }
};

class LoadIntoTransportButton : public testsupport::HubTapBed
{
protected:
    int32_t selected() { return ui().getViewingPlayer()->getSelected(); }
};

} // namespace

// Selects the load first and then the truck, so the selected picture has to move from the squad's
// button to the truck's while both stay in place.
TEST_F(CargoButtons, ACarriedUnitShowsItsTruckAndItsOwnButtonSelected)
{
    ASSERT_NE(cargo().getTransportButton(), nullptr);
    ASSERT_EQ(cargo().getCargoButtons().size(), 4u);
    // The selection is the squad, not the truck, so the buttons must find the transport from the
    // unit it carries.
    ui().selectEntity(kCargoSquad, false, false);
    engine::ui::Button* truck = cargo().getTransportButton();
    EXPECT_TRUE(truck->isVisible());
    EXPECT_EQ(cargoNormal(truck), "core-ingame/button-stack.png");
    EXPECT_FALSE(cargoHasPressed(truck)) << "no pressed picture outside the Space and Modern eras";
    EXPECT_EQ(shownCargo(), (std::vector<bool> { true, false, false, false }));
    EXPECT_EQ(cargoNormal(cargo().getCargoButtons()[0]), "core-ingame/button-stack-selected.png");
    EXPECT_EQ(cargo().getTransport(), kTruck);
    // The truck's free place is a link to none: it has a button, hidden.
    EXPECT_EQ(cargo().getCargo(), (std::vector<uint32_t> { kCargoSquad, gameui::CargoButtons::kNoEntity }));
    // The truck selected: its own button is the selected one.
    ui().selectEntity(kTruck, false, false);
    EXPECT_EQ(cargoNormal(truck), "core-ingame/button-stack-selected.png");
    EXPECT_EQ(cargoNormal(cargo().getCargoButtons()[0]), "core-ingame/button-stack.png");
    // Nothing selected: every button goes.
    ui().selectEntity(kCargoNone, false, false);
    EXPECT_FALSE(truck->isVisible());
    EXPECT_EQ(shownCargo(), (std::vector<bool> { false, false, false, false }));
}

// Runs the commands by name through the command manager. The index in selectCargo counts places in
// the truck's links, so 0 is the squad.
TEST_F(CargoButtons, TheButtonsJumpBetweenTheTruckAndItsLoad)
{
    ui().selectEntity(kTruck, false, false);
    ASSERT_TRUE(sim().commandManager.run("selectCargo(0);"));
    EXPECT_EQ(selected(), static_cast<int32_t>(kCargoSquad));
    EXPECT_EQ(cargoNormal(cargo().getCargoButtons()[0]), "core-ingame/button-stack-selected.png");
    ASSERT_TRUE(sim().commandManager.run("selectTransport();"));
    EXPECT_EQ(selected(), static_cast<int32_t>(kTruck));
    EXPECT_EQ(cargoNormal(cargo().getTransportButton()), "core-ingame/button-stack-selected.png");
}

// Each case alters the shared state, selects, checks that nothing shows, and then undoes its
// change so that the next case starts from the plain scenario.
TEST_F(CargoButtons, SelectionsThatShowNoButtons)
{
    struct Case {
        const char* what;
        std::function<void(bool)> change; // true: make the case, false: undo it
        uint32_t selection;
        // Hidden buttons do not always mean that the command has no target: with the load out of
        // sight, selectTransport still jumps from the squad to the truck, while the tank simply
        // stays selected.
        uint32_t transport; // what "selectTransport" selects afterwards: the selection when none
    };
    const Case cases[] = {
        { "an enemy's truck",
            [this](bool on) {
                // The truck and its squad change sides together, so the load never belongs to
                // another side than its transport. Undoing puts both back on side 0.
                for (uint32_t id : { kTruck, kCargoSquad })
                    sim().entityManager.get<components::AllegianceComponent>(id)->side = on ? 1 : 0;
            },
            kTruck, kTruck },
        { "a unit that is not a transport", [](bool) {}, kTank, kTank },
        { "a transport that keeps its load out of sight", [this](bool on) { truckLinks().lmou = on; },
            kCargoSquad, kTruck },
    };
    for (const Case& c : cases) {
        c.change(true);
        // Has to come after the change, because the buttons work out what to show when a unit is
        // selected.
        ui().selectEntity(static_cast<int32_t>(c.selection), false, false);
        EXPECT_FALSE(cargo().getTransportButton()->isVisible()) << c.what;
        EXPECT_EQ(shownCargo(), (std::vector<bool> { false, false, false, false })) << c.what;
        EXPECT_TRUE(cargo().getCargo().empty()) << c.what;
        ASSERT_TRUE(sim().commandManager.run("selectTransport();"));
        EXPECT_EQ(selected(), static_cast<int32_t>(c.transport)) << c.what;
        c.change(false);
    }
}

// The links end up as 18, none, 10, 999, 11. Four buttons take the first four, so 11 gets no place
// at all.
TEST_F(CargoButtons, MoreUnitsThanButtonsAndBadIndexes)
{
    // After the squad and the free place: three more links, one to an entity that is gone.
    for (uint32_t id : { 10u, 999u, 11u })
        truckLinks().links.push_back(components::ChildLink { id, -1, { 0.0f, 1.0f }, false });
    ui().selectEntity(kTruck, false, false);
    EXPECT_EQ(
        cargo().getCargo(), (std::vector<uint32_t> { kCargoSquad, gameui::CargoButtons::kNoEntity, 10, 999 }))
        << "four buttons for the first four";
    // A place without a usable unit keeps its index and only hides its button, so the buttons
    // after it do not move up.
    EXPECT_EQ(shownCargo(), (std::vector<bool> { true, false, true, false }))
        << "none for the free place and the missing unit";
    // In turn: the free place, the missing entity 999, the first index past the four buttons
    // (though the truck has a fifth link), one far past the end, and a negative one. The truck
    // must stay selected each time.
    for (const char* bad : { "selectCargo(1);", "selectCargo(3);", "selectCargo(4);", "selectCargo(400000);",
             "selectCargo(-1);" }) {
        sim().commandManager.run(bad);
        EXPECT_EQ(selected(), static_cast<int32_t>(kTruck)) << bad;
    }
    // Index 2 is entity 10, although its button is only the second visible one: indexes count
    // places, not shown buttons.
    ASSERT_TRUE(sim().commandManager.run("selectCargo(2);"));
    EXPECT_EQ(selected(), 10);
    // Without a selection the commands do nothing.
    ui().selectEntity(kCargoNone, false, false);
    for (const char* command : { "selectCargo(0);", "selectTransport();", "loadUnload();" }) {
        // Emptied for each command, so that an order found afterwards can only come from that
        // command.
        received.clear();
        ASSERT_TRUE(sim().commandManager.run(command)) << command;
        EXPECT_EQ(selected(), kCargoNone) << command;
        EXPECT_TRUE(received.empty()) << command;
    }
}

TEST_F(CargoButtons, AUnitWithoutAHelpPictureShowsNoOtherUnitsPicture)
{
    ui().selectEntity(kTruck, false, false);
    ASSERT_TRUE(cargo().getCargoButtons()[0]->isVisible());
    EXPECT_TRUE(cargo().getCargoPicture(0)->isVisible()) << "the squad's picture";
    EXPECT_TRUE(cargo().getTransportPicture()->isVisible()) << "the truck's picture";
    // The squad's place holds a minefield (50) instead, whose kind has no help picture: its
    // button stays, without the squad's picture it showed before.
    truckLinks().links[0].entity = 50;
    // Selecting the truck again, though it is already selected, makes the buttons take in the
    // changed link.
    ui().selectEntity(kTruck, false, false);
    ASSERT_EQ(cargo().getCargo().front(), 50u);
    EXPECT_TRUE(cargo().getCargoButtons()[0]->isVisible());
    EXPECT_FALSE(cargo().getCargoPicture(0)->isVisible());
    truckLinks().links[0].entity = kCargoSquad;
    ui().selectEntity(kTruck, false, false);
    EXPECT_TRUE(cargo().getCargoPicture(0)->isVisible()) << "a unit with a picture shows it again";
}

TEST_F(CargoButtons, LoadUnloadUnloadsTheTruckAndSelectsItsSquad)
{
    ui().selectEntity(kTruck, false, false);
    EXPECT_FALSE(cargo().getLoadUnloadButton()->isVisible()) << "crossroads' truck cannot unload at once";
    // Where it may: the unload offered to the truck.
    testsupport::ExtraOffers unloads(sim().possibleOrderHooks, orders::GeneratorSlot::Unloads,
        [](uint32_t entity, orders::PossibleOrderList& out) {
            // The generator hook is handed an entity, so the offer is limited to the truck;
            // without the test, other units could be offered the truck's unload as well.
            if (entity == kTruck)
                out.push_back(
                    std::make_shared<orders::PossibleOrder>(std::make_shared<orders::UnloadOrder>(kTruck)));
        });
    // The hook was added after the first selection, so the truck is selected again to have its
    // offers collected with the unload among them.
    ui().selectEntity(kTruck, false, false);
    ASSERT_NE(cargo().getLoadUnloadButton(), nullptr);
    EXPECT_TRUE(cargo().getLoadUnloadButton()->isVisible()) << "the loaded truck may unload";
    ASSERT_TRUE(sim().commandManager.run("loadUnload();"));
    // Stops the test here if no order came, since front() on an empty vector is undefined.
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.front().type, orders::OrderType::Unload);
    EXPECT_EQ(received.front().entity, kTruck);
    EXPECT_EQ(selected(), static_cast<int32_t>(kCargoSquad)) << "the first unit unloaded is selected";
}

// With both a load and an unload on offer, the position in the list decides. The loop offers the
// same two orders in either sequence and expects the first one to be issued.
TEST_F(CargoButtons, LoadUnloadIssuesWhicheverComesFirst)
{
    for (bool loadFirst : { true, false }) {
        received.clear();
        testsupport::ScriptedOrders scripted(*ui().getViewingPlayer());
        const auto load = std::make_shared<orders::LoadOrder>(kTruck, 10);
        const auto unload = std::make_shared<orders::UnloadOrder>(kTruck);
        // The two pointer types have no common type of their own, so one branch is turned into a
        // pointer to the base class for the conditional to compile.
        scripted.offer(loadFirst ? std::shared_ptr<orders::Order>(load) : unload);
        scripted.offer(loadFirst ? std::shared_ptr<orders::Order>(unload) : load);
        scripted.select(kTruck);
        cargo().setPossibleOrders(&scripted.player());
        cargo().loadUnload();
        // The scripted player lasts only for this pass of the loop, while the buttons live on.
        // They get the real player back before the assertion, which could leave the test early.
        cargo().setPossibleOrders(ui().getViewingPlayer());
        ASSERT_FALSE(received.empty()) << loadFirst;
        EXPECT_EQ(received.front().type, loadFirst ? orders::OrderType::Load : orders::OrderType::Unload);
    }
}

// A plain TEST, because each era needs its own patched data root and a session started from it;
// nothing carries over from one era to the next.
TEST(CargoButtonsEras, SpaceAndModernTransportsUseTheContainerPictures)
{
    for (const char* patch : { "gameui/era-modern.json", "gameui/era-space.json" }) {
        sessiontest::PatchedSampleRoot root(patch);
        sessiontest::SessionHarness h(root.root(), { (testsupport::binaryDir() / "cs").string() + "/" });
        h.sim.playerManager.setLocalPlayerId(0);
        ASSERT_TRUE(h.start(sessiontest::kCrossroads)) << patch;
        gameui::CargoButtons* cargo = h.ui.getCargoButtons();
        ASSERT_NE(cargo, nullptr) << patch;
        // Sets the offers and the entity on the buttons directly instead of selecting through the
        // UI as the fixture tests do.
        cargo->setPossibleOrders(h.ui.getViewingPlayer());
        cargo->setEntity(static_cast<int32_t>(kCargoSquad));
        engine::ui::Button* truck = cargo->getTransportButton();
        ASSERT_TRUE(truck->isVisible()) << patch;
        EXPECT_EQ(cargoNormal(truck), "core-ingame/button-container.png") << patch;
        EXPECT_EQ(truck->getRendererClicked().getName(), "core-ingame/button-container-pressed.png") << patch;
        // The carried units keep the stack pictures, with their pressed picture too.
        EXPECT_EQ(cargoNormal(cargo->getCargoButtons()[0]), "core-ingame/button-stack-selected.png") << patch;
        // The truck itself: both its normal and its pressed picture must change to the selected
        // variants.
        cargo->setEntity(16);
        EXPECT_EQ(cargoNormal(truck), "core-ingame/button-container-selected.png") << patch;
        EXPECT_EQ(truck->getRendererClicked().getName(), "core-ingame/button-container-selected-pressed.png")
            << patch;
    }
}

// Drives the button with scripted offers: one ordinary move of kind 0 and one of kind 2, the
// boarding kind. The second is what makes the button show.
TEST_F(LoadIntoTransportButton, OnOnlyWhileBoardingIsPossible)
{
    gameui::LoadIntoTransportButton* button = ui().getLoadButton();
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->getButton(), nullptr);
    testsupport::ScriptedOrders scripted(*ui().getViewingPlayer());
    scripted.offerMove(std::make_shared<orders::MoveOrder>(kSquad, 5), 0);
    scripted.offerMove(std::make_shared<orders::MoveOrder>(kSquad, 6), 2);
    button->setPossibleOrders(&scripted.player());
    // Changes the scripted player's selection before telling the button, so that both agree on the
    // entity when the button looks at the offers.
    const auto select = [&](int32_t entity) {
        scripted.select(entity);
        button->setEntity(entity);
    };
    select(kSquad);
    EXPECT_TRUE(button->getButton()->isVisible());
    button->toggle();
    EXPECT_TRUE(button->isActive());
    select(kSquad);
    EXPECT_TRUE(button->isActive()) << "the same unit selected again keeps it";
    button->toggle();
    EXPECT_FALSE(button->isActive());
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // Ways in which an active toggle must switch itself off. "no selection" has to stay last,
    // because the check after the loop relies on nothing being selected.
    const Case ends[] = {
        { "another selection", [&] { select(11); } },
        { "new offers", [&] { button->setPossibleOrders(&scripted.player()); } },
        { "boarding no longer possible",
            [&] {
                // Drops the boarding move, which was added last, and leaves the ordinary one, so
                // the unit can still move but not board.
                scripted.offers.pop_back();
                select(kSquad);
            } },
        { "no selection", [&] { select(kCargoNone); } },
    };
    for (const Case& c : ends) {
        // Cuts the list back to the ordinary move and adds the boarding one again, so each case
        // starts with exactly two offers even after the case that removed one.
        scripted.offers.resize(1);
        scripted.offerMove(std::make_shared<orders::MoveOrder>(kSquad, 6), 2);
        select(kSquad);
        // One toggle is enough to switch it on, because the case before ended with it off.
        button->toggle();
        ASSERT_TRUE(button->isActive()) << c.what;
        c.change();
        EXPECT_FALSE(button->isActive()) << c.what;
    }
    EXPECT_FALSE(button->getButton()->isVisible()) << "hidden without a selection";
    // Without boarding moves the toggle stays off.
    scripted.offers.resize(1);
    select(kSquad);
    EXPECT_FALSE(button->getButton()->isVisible());
    button->toggle();
    EXPECT_FALSE(button->isActive());
    // Gives the button the real player again before the scripted one goes out of scope.
    button->setPossibleOrders(ui().getViewingPlayer());
}

TEST_F(LoadIntoTransportButton, TheToggleOffersOnlyTheMovesThatBoard)
{
    gameui::LoadIntoTransportButton* button = ui().getLoadButton();
    ASSERT_NE(button, nullptr);
    // The squad beside the truck may board it (the truck's hex).
    const uint32_t boarder = kSquad;
    const auto truckHex = static_cast<uint32_t>(sim().positionInfo.getHexIndex(kTruck));
    testsupport::ExtraOffers boarding(sim().possibleOrderHooks, orders::GeneratorSlot::Moves,
        [truckHex](uint32_t entity, orders::PossibleOrderList& out) {
            // The constant boarder needs no capture, as its value is known at compile time;
            // truckHex is found at run time and is captured by value.
            if (entity == boarder)
                out.push_back(std::make_shared<orders::PossibleMove>(
                    std::make_shared<orders::MoveOrder>(entity, truckHex), false, false, 2));
        });
    ui().selectEntity(static_cast<int32_t>(boarder), false, false);
    ASSERT_TRUE(button->getButton()->isVisible());
    // Collects the distinct kinds of the moves now filed by hex. The order type is checked first,
    // because the cast to PossibleMove holds only for moves.
    const auto kindsFiled = [this] {
        std::set<uint32_t> kinds;
        for (const auto& [hex, possible] : ui().getOrdersByHex())
            if (possible->order->type() == orders::OrderType::Move)
                kinds.insert(static_cast<const orders::PossibleMove&>(*possible).moveKind);
        return kinds;
    };
    // The boarding move is already on offer here, yet only kind 0 is filed until the toggle is on;
    // after it, only kind 2.
    EXPECT_EQ(kindsFiled(), (std::set<uint32_t> { 0 }));
    ASSERT_TRUE(sim().commandManager.run("loadIntoTransport();"));
    EXPECT_TRUE(button->isActive());
    EXPECT_EQ(kindsFiled(), (std::set<uint32_t> { 2 }));
    // The toggle files the orders anew without dropping the selection.
    EXPECT_EQ(selected(), static_cast<int32_t>(boarder));
    ASSERT_TRUE(sim().commandManager.run("loadIntoTransport();"));
    EXPECT_EQ(kindsFiled(), (std::set<uint32_t> { 0 }));
    // On again, then another selection ends it.
    ASSERT_TRUE(sim().commandManager.run("loadIntoTransport();"));
    ui().selectEntity(kTank, false, false);
    EXPECT_FALSE(button->isActive());
}
