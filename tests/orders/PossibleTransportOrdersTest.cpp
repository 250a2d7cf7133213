// The unload and load orders offered to transporters that leave the map and
// come back, the computer opponent's list of transporters that can unload, and
// the check that unload and load orders from outside must pass.
#include "orders/PossibleTransportOrders.h"
#include "orders/LoadOrder.h"
#include "orders/MoveFixture.h"
#include "orders/UnloadOrder.h"
#include "staticmodel/HexTerrain.h"
#include "staticmodel/TerrainTypes.h"

#include <gtest/gtest.h>
#include <set>

namespace
{

using testorders::MoveFixture;

// Marks an empty child slot and a parent link that points at nobody; entity ids must never take
// this value.
constexpr uint32_t kNone = 0xFFFFFFFFu;
// The description "Unload 8" expected further down contains this id, so the two must change
// together.
constexpr uint32_t kTransporter = 8;
constexpr uint32_t kCargo = 13;
constexpr uint32_t kOtherPossibleTransportOrders = 19;
// Added to a transporter's id to name its crew: 108 for transporter 8 and 119 for transporter 19,
// clear of the other ids used here.
constexpr uint32_t kCrew = 100;

// Kept apart from testing::Test so that table tests can build a new bench with different terrain
// for each row. TransportOrdersTest joins the two for tests that need a single scene.
class TransportBench : public MoveFixture
{
public:
    explicit TransportBench(const std::map<int, std::string>& extras = {})
        : MoveFixture(extras)
    {
    }

    // A transporter of the side at the hex that leaves the map and comes back:
    // a permanent crew link and two free slots.
    components::ChildLinksComponent& transporter(uint32_t id, uint32_t side, int32_t hexIndex)
    {
        soldier(id, side, hexIndex);
        entities.addComponent(std::make_unique<components::MoveComponent>(1.0f), id);
        // The transporter moves by air while the cargo made by mover() does not, so a hex may suit
        // one of them and not the other.
        add<components::MobilityComponent>(id).setMovementAbility(
            &graph.airMovement, graph.airMovement.getKind());
        auto& links = add<components::ChildLinksComponent>(id);
        links.transporter = true;
        links.lmou = true;
        unit(kCrew + id);
        // The permanent link comes first, so the free slots are links[1] and links[2]; a test
        // below fills them by these indexes. The crew neither counts as cargo nor leaves a slot
        // for it.
        links.links.push_back({ kCrew + id, -1, { 0, 1 }, true });
        links.links.push_back({ kNone, -1, { 0, 1 }, false });
        links.links.push_back({ kNone, -1, { 0, 1 }, false });
        return links;
    }

    // The unit rides in the transporter's first free slot.
    void board(uint32_t unitId, uint32_t carrier)
    {
        // The carrier needs a free slot when this is called. With both taken the loop changes
        // nothing, yet the unit would still get its parent link and the two ends would disagree.
        auto* links = entities.get<components::ChildLinksComponent>(carrier);
        for (components::ChildLink& link : links->links)
            if (!link.permanent && link.entity == kNone) {
                // Stops at the first free slot; without the break the unit would fill both.
                link.entity = unitId;
                break;
            }
        add<components::ParentLinkComponent>(unitId).parent = carrier;
    }

    // Starts from an empty list on each call, so a test can change a flag, ask again and see only
    // the new answer.
    orders::PossibleOrderRecords unloads(uint32_t id)
    {
        orders::PossibleOrderRecords out;
        orders::addPossibleUnloads(
            id, entities, world(), out, graph.entityInfo, graph.positionInfo, graph.moveInfo, graph.mod);
        return out;
    }
    // The id is that of the unit to be picked up, not of the transporter; the generator looks for
    // the carrier itself.
    orders::PossibleOrderRecords loads(uint32_t id)
    {
        orders::PossibleOrderRecords out;
        orders::addPossibleLoads(id, entities, world(), out, graph.entityInfo, graph.positionInfo, graph.mod);
        return out;
    }
    // With relaxed set this is the computer opponent's request, otherwise the player's.
    std::set<uint32_t> unloadable(bool relaxed)
    {
        std::set<uint32_t> out;
        orders::collectUnloadableTransports(
            out, entities, graph.positionInfo, graph.moveInfo, graph.entityInfo, world(), relaxed, graph.mod);
        return out;
    }
};

class TransportOrdersTest : public testing::Test, public TransportBench
{
};

TEST(TransportLandingHex, OpenOrBeachWithNothingButFields)
{
    struct Case {
        const char* members;
        bool landing;
    };
    // The rows cover each field value alone and one pair, "t" 1 with "t2" 7, whose members are
    // both accepted singly. The text is spliced into the JSON of hex 14.
    for (const Case& c : {
             Case { "", true },
             Case { R"("t": 1)", true },
             Case { R"("t": 1, "t2": 7)", true },
             Case { R"("t2": 7)", true },
             Case { R"("t": 2)", false },
             Case { R"("t": 3)", false },
             Case { R"("t": 4)", false },
             Case { R"("t2": 1)", false },
             Case { R"("t2": 2)", false },
             Case { R"("t2": 3)", false },
             Case { R"("t2": 4)", false },
             Case { R"("t2": 5)", false },
             Case { R"("t2": 6)", false },
         }) {
        TransportBench test({ { 14, c.members } });
        EXPECT_EQ(orders::isTransportLandingHex(test.hexAt(14)), c.landing) << c.members;
    }
    // A missing hex is answered with no and must not be dereferenced.
    EXPECT_FALSE(orders::isTransportLandingHex(nullptr));
}

TEST(TransportUnloads, OfferedOnlyWhereTheCargoMayBeSetDown)
{
    struct Case {
        const char* members;
        bool offered;
    };
    for (const Case& c : {
             Case { "", true },
             Case { R"("t": 1, "t2": 7)", true },
             Case { R"("t": 2)", false },
             Case { R"("t": 3)", false },
             Case { R"("t2": 1)", false },
             Case { R"("t2": 3)", false },
         }) {
        // Transporter and cargo both stand in hex 14, the one whose terrain the row sets, so the
        // terrain alone decides whether the unload is offered.
        TransportBench test({ { 14, c.members } });
        test.transporter(kTransporter, MoveFixture::kSideA, 14);
        test.mover(kCargo, MoveFixture::kSideA, 14, 4.0f);
        test.board(kCargo, kTransporter);
        const orders::PossibleOrderRecords offered = test.unloads(kTransporter);
        // An assertion rather than an expectation, because the next check reads the first element
        // and must not run on an empty list.
        ASSERT_EQ(offered.size(), c.offered ? 1u : 0u) << c.members;
        if (c.offered) {
            EXPECT_TRUE(offered[0]->order->equals(orders::UnloadOrder(kTransporter)));
        }
    }
}

TEST_F(TransportOrdersTest, NoUnloadWithoutCargoOrFromATransporterThatStays)
{
    // The reference leads to the live component, so the flags flipped below take effect at the
    // next request.
    auto& links = transporter(kTransporter, kSideA, 14);
    mover(kCargo, kSideA, 14, 4.0f);
    EXPECT_TRUE(unloads(kTransporter).empty()) << "only the crew is aboard";
    board(kCargo, kTransporter);
    ASSERT_EQ(unloads(kTransporter).size(), 1u);
    // Each flag is put back before the next one is cleared. Otherwise a later empty list could be
    // due to the earlier flag.
    links.lmou = false;
    EXPECT_TRUE(unloads(kTransporter).empty()) << "stays on the map";
    links.lmou = true;
    links.transporter = false;
    EXPECT_TRUE(unloads(kTransporter).empty()) << "not a transporter";
    links.transporter = true;
    // Cargo that cannot move cannot be set down.
    entities.removeComponent(kCargo, components::ComponentType::Mobility);
    EXPECT_TRUE(unloads(kTransporter).empty());
}

TEST_F(TransportOrdersTest, ALoadComesOnlyFromTheTransporterThatLastUnloadedTheUnit)
{
    mover(kCargo, kSideA, 14, 4.0f);
    auto& mine = transporter(kTransporter, kSideA, 30);
    // A second transporter of the same side with two free slots. It has not unloaded the cargo, so
    // the list must hold one offer and not two.
    auto& another = transporter(kOtherPossibleTransportOrders, kSideA, 31);
    EXPECT_TRUE(loads(kCargo).empty()) << "nobody unloaded it";
    // lc names the unit a transporter last unloaded. Setting it turns the empty answer above into
    // one offer, with nothing else changed.
    mine.lc = kCargo;
    const orders::PossibleOrderRecords offered = loads(kCargo);
    ASSERT_EQ(offered.size(), 1u);
    const auto* load = dynamic_cast<const orders::LoadOrder*>(offered[0]->order.get());
    ASSERT_NE(load, nullptr);
    // The order belongs to the transporter although the offer was asked for the cargo; the cargo
    // appears as the unit to load.
    EXPECT_EQ(load->entity(), kTransporter);
    EXPECT_EQ(load->getUnit(), kCargo);
    (void)another;

    // Full: both free slots taken.
    mine.links[1].entity = 40;
    // The ids 40 and 41 belong to no entity made here; a slot counts as taken as soon as it holds
    // something other than kNone. Freeing one of the two brings the offer back.
    mine.links[2].entity = 41;
    EXPECT_TRUE(loads(kCargo).empty()) << "no free slot";
    mine.links[2].entity = kNone;
    EXPECT_EQ(loads(kCargo).size(), 1u);

    // Attached to something else.
    add<components::ParentLinkComponent>(kCargo).parent = kOtherPossibleTransportOrders;
    EXPECT_TRUE(loads(kCargo).empty()) << "attached";
    entities.get<components::ParentLinkComponent>(kCargo)->parent = kNone;
    EXPECT_EQ(loads(kCargo).size(), 1u) << "a parent link of none is no attachment";

    // Of the other side.
    entities.get<components::AllegianceComponent>(kTransporter)->side = kSideB;
    EXPECT_TRUE(loads(kCargo).empty()) << "another side's transporter";
}

TEST(TransportLoads, NotFromAHexTheTransporterMayNotStopIn)
{
    struct Case {
        const char* members;
        // The interpenetration type of another unit in the cargo's hex; null for none.
        const char* bystander;
        bool offered;
    };
    for (const Case& c : {
             Case { "", nullptr, true },
             Case { "", "infantry", true },
             // A vehicle may only pass through another vehicle.
             Case { "", "vehicle", false },
             Case { R"("t": 2)", nullptr, false },
             Case { R"("t2": 2)", nullptr, false },
         }) {
        // The cargo waits in hex 14 and the transporter starts from hex 30, so the terrain and
        // bystander of each row concern the place where the transporter would have to stop.
        TransportBench test({ { 14, c.members } });
        test.mover(kCargo, MoveFixture::kSideA, 14, 4.0f);
        auto& links = test.transporter(kTransporter, MoveFixture::kSideA, 30);
        links.lc = kCargo;
        test.add<components::ObstructionComponent>(kTransporter).interpenetrationType
            = test.graph.mod.getInterpenetrationTypeList().get("vehicle");
        // The bystander belongs to the other side and shares the cargo's hex. Infantry there
        // leaves the offer standing, while a vehicle withdraws it, since the transporter itself is
        // of the vehicle type.
        if (c.bystander) {
            test.soldier(kOtherPossibleTransportOrders, MoveFixture::kSideB, 14);
            test.add<components::ObstructionComponent>(kOtherPossibleTransportOrders).interpenetrationType
                = test.graph.mod.getInterpenetrationTypeList().get(c.bystander);
        }
        EXPECT_EQ(test.loads(kCargo).size(), c.offered ? 1u : 0u)
            << c.members << " " << (c.bystander ? c.bystander : "");
    }
}

TEST_F(TransportOrdersTest, ATransporterIsNeverOfferedALoadItself)
{
    auto& carrier = transporter(kOtherPossibleTransportOrders, kSideA, 14);
    auto& links = transporter(kTransporter, kSideA, 30);
    // Names the other transporter as the unit last unloaded and leaves both free slots open. The
    // unit being a transporter is then the one thing that can rule the offer out.
    links.lc = kOtherPossibleTransportOrders;
    (void)carrier;
    EXPECT_TRUE(loads(kOtherPossibleTransportOrders).empty());
}

TEST_F(TransportOrdersTest, OnlyTheComputerOpponentCountsTransportersThatCanUnload)
{
    // Each side gets a loaded transporter that could unload, so the result shows both the effect
    // of the relaxed flag and the limit to the phasing side.
    transporter(kTransporter, kSideA, 14);
    mover(kCargo, kSideA, 14, 4.0f);
    board(kCargo, kTransporter);
    transporter(kOtherPossibleTransportOrders, kSideB, 40);
    mover(kCargo + 1, kSideB, 40, 4.0f);
    board(kCargo + 1, kOtherPossibleTransportOrders);
    EXPECT_TRUE(unloadable(false).empty());
    EXPECT_EQ(unloadable(true), (std::set<uint32_t> { kTransporter })) << "the phasing side's only";
    // With action points (as in the sample), one that has made a close attack is done.
    ASSERT_TRUE(graph.mod.usesActionPoints());
    auto& close = add<components::CloseWeaponComponent>(kTransporter);
    close.attacked = true;
    EXPECT_TRUE(unloadable(true).empty());
    // Undone before the hooks are tried, because a transporter that has attacked would be missing
    // from the relaxed set as well.
    close.attacked = false;

    // Through the hooks the game plugs in: the opponent's request takes the transporter, the player's not.
    const orders::PossibleOrders::Collaborators collaborators { entities, graph.mod, graph.orderDispatcher,
        graph.combatInfo, graph.entityInfo, graph.positionInfo, graph.moveInfo, graph.visionInfo,
        graph.replaySystem, graph.spawnableManager, graph.blueprintManager, graph.offMapEntities,
        graph.combatFactory, graph.possibleOrderHooks };
    const orders::PossibleOrders player(kSideA, collaborators, graph.getWorld());
    std::set<uint32_t> relaxed;
    std::set<uint32_t> strict;
    // The last argument is the relaxed flag again, so the two calls should repeat the results of
    // the direct requests above.
    graph.possibleOrderHooks.collect(orders::CollectorSlot::Unloadable, relaxed, player, true);
    graph.possibleOrderHooks.collect(orders::CollectorSlot::Unloadable, strict, player, false);
    EXPECT_EQ(relaxed, (std::set<uint32_t> { kTransporter }));
    EXPECT_TRUE(strict.empty());
    // And the selected transporter and unit get their offers through the generators' slots.
    orders::PossibleOrderList offered;
    // The slot is asked for one selected transporter and yields its unload even though the strict
    // collection left it out: the player is still offered the order after choosing the unit.
    graph.possibleOrderHooks.generate(orders::GeneratorSlot::Unloads, kTransporter, player, offered);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0]->order->describe(), "Unload 8");
}

TEST_F(TransportOrdersTest, OrdersFromOutsideMustBeAmongThoseOffered)
{
    auto& links = transporter(kTransporter, kSideA, 14);
    mover(kCargo, kSideA, 14, 4.0f);
    // An ordinary unit in this test, not a transporter as in the others; it serves as the unit
    // that was unloaded last.
    mover(kOtherPossibleTransportOrders, kSideA, 14, 4.0f);
    board(kCargo, kTransporter);
    auto check = [this](const orders::Order& order) {
        return orders::checkTransportOrder(
            order, entities, world(), graph.entityInfo, graph.positionInfo, graph.moveInfo, graph.mod);
    };
    EXPECT_TRUE(check(orders::UnloadOrder(kTransporter)));
    EXPECT_FALSE(check(orders::UnloadOrder(kCargo)));
    // The cargo takes one of the two slots, so there is still room to load this unit.
    links.lc = kOtherPossibleTransportOrders;
    EXPECT_TRUE(check(orders::LoadOrder(kTransporter, kOtherPossibleTransportOrders)));
    EXPECT_FALSE(check(orders::LoadOrder(kTransporter, kCargo))) << "the load names another unit";
    EXPECT_FALSE(check(orders::LoadOrder(kOtherPossibleTransportOrders, kOtherPossibleTransportOrders))) << "not a transporter";

    // Through the dispatcher, as a replayed order: refused ones reach nobody.
    graph.orderDispatcher.dispatch(std::make_shared<orders::LoadOrder>(kTransporter, kCargo), kSideA, 1, {});
    // The refused order must leave no trace on the transporter, which is why this is checked
    // before a valid one is sent.
    EXPECT_EQ(tree(kTransporter).order, nullptr);
    graph.orderDispatcher.dispatch(std::make_shared<orders::LoadOrder>(kTransporter, kOtherPossibleTransportOrders), kSideA, 1, {});
    // Guards the dereference on the next line.
    ASSERT_NE(tree(kTransporter).order, nullptr);
    EXPECT_EQ(tree(kTransporter).order->type(), orders::OrderType::Load);
}

} // namespace
