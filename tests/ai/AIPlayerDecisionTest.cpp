// The decision for one unit: turning towards most targets of a narrow weapon,
// the luck that keeps a casual side's units from firing for a whole turn, the
// defensive stances that stay put rather than try other plans, the control-point
// plan that waits while an enemy target stands within reach, and leaders, who
// only join other units.
#include "ai/AIPlayerFixture.h"
#include "ai/ScriptedMovementAbility.h"

#include "components/AIComponent.h"
#include "components/AllegianceComponent.h"
#include "components/ControlPointComponent.h"
#include "components/FacingComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/VictoryPointsComponent.h"
#include "engine/Math.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "orders/FaceOrder.h"
#include "state/RemovalReason.h"
#include "staticmodel/Hex.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/RangedWeaponSpec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <rapidjson/document.h>
#include <string>
#include <vector>

using orders::OrderType;
using testai::AIPlayerFixture;

namespace
{

constexpr float kPi = 3.14159265358979323846f;
// Radians in one degree: face() multiplies by it to get an angle for cos and sin, bearing()
// divides by it to bring the result of atan2 back to degrees.
constexpr float kDegree = kPi / 180.0f;

// Tests here call decideFacing() or decideUnit() directly instead of stepping the timer, so the
// result depends on one unit's components and the candidates handed in. A test must call makeAI()
// before decide(), because ai() dereferences the player. The helpers that change kFirst replace
// components, so a loop over cases can call them again for each case.
class AIPlayerDecisionTest : public testing::Test, protected AIPlayerFixture
{
protected:
    AIPlayerDecisionTest()
    {
        // The spec is parsed from text in place, so the tests need no particular weapon from the
        // game data. hexAtBearing() asks the parsed spec for its ranges instead of assuming them.
        const std::string json
            = R"({"displayname": "gun", "projectile": "bullet", "attacks": [{"byrange": [0.5, 0.5, 0.5, 0.5, 0.5]}]})";
        rapidjson::Document document;
        document.Parse(json.c_str());
        // EXPECT rather than ASSERT, because the fatal assertions of gtest return from the
        // function they stand in, which a constructor does not permit.
        EXPECT_FALSE(document.HasParseError());
        gun_ = std::make_unique<staticmodel::RangedWeaponSpec>(document, "gun", false);
        tree(kFirst).tree = graph.behaviourTrees.getTree("ground-unit");
        EXPECT_NE(tree(kFirst).tree, nullptr);
    }

    // The order decided for the first unit among the offered candidates, selected as the walk selects it.
    std::shared_ptr<orders::Order> decide(std::vector<std::shared_ptr<orders::PossibleOrder>> candidates)
    {
        // Filled before the selection, since the fixture's Moves generator reads this map when it
        // is asked for the unit's candidates. It has to be a copy: the vector itself is moved into
        // decideUnit() below.
        offers[kFirst] = candidates;
        sideA().selectEntity(static_cast<int32_t>(kFirst));
        return ai().decideUnit(kFirst, graph.positionInfo.getHexIndex(kFirst), std::move(candidates));
    }
    static OrderType typeOf(const std::shared_ptr<orders::Order>& order)
    {
        // COUNT stands for "no order", so a table of cases can name a missing order in the same
        // column as a real type.
        return order ? order->type() : OrderType::COUNT;
    }

    // Bearing of the hex seen from the unit's hex, in degrees 0 ... 360.
    float bearing(int32_t from, int32_t to) const
    {
        const engine::Vec2 a = hexAt(from)->getPosition();
        const engine::Vec2 b = hexAt(to)->getPosition();
        float degrees = std::atan2(b.y - a.y, b.x - a.x) / kDegree;
        // atan2 answers from -180 to 180 degrees. A hex straight along negative y gives -90 and
        // becomes 270, which lets callers ask for a band such as 195 to 205.
        return degrees < 0.0f ? degrees + 360.0f : degrees;
    }
    // The hex within the gun's range whose bearing from the unit lies in [low, high].
    int32_t hexAtBearing(int32_t from, float low, float high) const
    {
        // Hexes are tried in index order and the first match wins, so the result is repeatable but
        // not necessarily the nearest hex.
        for (int32_t index = 0; index < world().getHexCount(); ++index) {
            const int32_t distance = hexAt(from)->distanceTo(hexAt(index));
            // The lower bound is at least 1 to leave out the unit's own hex: its offset is (0, 0),
            // atan2 gives 0 for that, and a band such as 0 to 0.5 would accept it even if the gun
            // had a minimum range of 0.
            if (distance < std::max(1, gun_->getMinRange()) || distance > gun_->getMaxRange())
                continue;
            const float b = bearing(from, index);
            // A plain interval without wrapping: a band across zero has to be split, as low 355
            // with high 5 matches nothing.
            if (b >= low && b <= high)
                return index;
        }
        // Not a hex index: the map has nothing in range within that band.
        return -1;
    }
    // Puts a side B soldier with hit points on the hex and makes that hex visible to side A. A
    // test that needs an unseen or friendly unit has to build it by hand.
    uint32_t target(uint32_t id, int32_t hexIndex)
    {
        soldier(id, kSideB, hexIndex);
        add<components::HitPointsComponent>(id).current = 3;
        sees(kSideA, hexIndex);
        return id;
    }
    // The arc is in radians, so kPi / 2 is a quarter circle. The old weapon component is removed
    // first; that way each case ends up with exactly one link and its own arc. The link only
    // points at the spec, which gun_ goes on owning.
    void armWithGun(float arc)
    {
        entities.removeComponent(kFirst, components::ComponentType::RangedWeapon);
        auto& weapons = add<components::RangedWeaponComponent>(kFirst);
        weapons.hullArc = arc;
        components::RangedWeaponLink link;
        link.weaponSpec = gun_.get();
        weapons.links.push_back(link);
    }
    void face(float degrees)
    {
        entities.removeComponent(kFirst, components::ComponentType::Facing);
        auto& facing = add<components::FacingComponent>(kFirst);
        // The facing is stored as a unit vector: 180 degrees becomes about (-1, 0). Angles a full
        // turn apart give the same direction, so cases may write -7 or 352 as they like.
        facing.x = std::cos(degrees * kDegree);
        facing.y = std::sin(degrees * kDegree);
    }
    void difficulty(components::AIDifficulty level)
    {
        // The level is stored on the side and not on the unit, so it holds for whatever side A
        // decides.
        entities.get<components::SideComponent>(kSideA)->aiDifficulty = level;
    }
    // A control point of the other side worth victory points on the hex.
    void controlPoint(uint32_t id, int32_t hexIndex)
    {
        unit(id);
        place(id, hexIndex);
        add<components::AllegianceComponent>(id).side = kSideB;
        add<components::ControlPointComponent>(id);
        add<components::VictoryPointsComponent>(id).value = 10;
    }
    void makeMobile()
    {
        auto& mobility = add<components::MobilityComponent>(kFirst);
        // The mobility refers to the test's own land_ ability, whose answers are scripted.
        mobility.setMovementAbility(&land_, land_.getKind());
        mobility.allowance = 4.0f;
    }

    std::unique_ptr<staticmodel::RangedWeaponSpec> gun_;
    // Sized with one entry per map hex in mind. world() can be called in this initialiser because
    // the base fixture is fully constructed before the members of this class.
    testai::ScriptedMovementAbility land_ { world().getHexCount() };
};

TEST_F(AIPlayerDecisionTest, ANarrowWeaponTurnsTheUnitTowardsMostOfItsTargets)
{
    makeAI();
    const int32_t centre = hex(6, 6);
    place(kFirst, centre);
    // The three bands do not overlap, so the three hexes are different ones. Two targets lie close
    // together near 10 and 20 degrees, the third stands alone on the opposite side.
    const int32_t near10 = hexAtBearing(centre, 5.0f, 15.0f);
    const int32_t near20 = hexAtBearing(centre, 15.5f, 25.0f);
    const int32_t near200 = hexAtBearing(centre, 195.0f, 205.0f);
    ASSERT_GE(near10, 0);
    ASSERT_GE(near20, 0);
    ASSERT_GE(near200, 0);
    target(0x30, near10);
    target(0x31, near20);
    target(0x32, near200);

    struct Case {
        const char* name;
        float arc;
        float facing;
        bool turns;
    };
    // Facing 0 has the targets near 10 and 20 degrees less than 45 degrees off, two out of three,
    // while facing 200 has only the lone one. The other cases pin the tolerance: 7 degrees off is
    // left alone, 8 is corrected, and 352 is 8 degrees off the other way. A full-circle weapon
    // gains nothing by turning, whatever the facing.
    for (const Case& c : {
             Case { "already facing the best direction", kPi / 2, 0.0f, false },
             Case { "7 degrees off", kPi / 2, 7.0f, false },
             Case { "7 degrees off the other way", kPi / 2, -7.0f, false },
             Case { "8 degrees off", kPi / 2, 8.0f, true },
             Case { "8 degrees off the other way", kPi / 2, 352.0f, true },
             Case { "facing the lone target", kPi / 2, 200.0f, true },
             Case { "a full-circle weapon", components::kFullArc, 90.0f, false },
             Case { "a full-circle weapon facing away", components::kFullArc, 180.0f, false },
         }) {
        armWithGun(c.arc);
        face(c.facing);
        sideA().selectEntity(static_cast<int32_t>(kFirst));
        // Without this check a null order could mean that the unit may not face at all, and the
        // cases that expect no turn would pass for the wrong reason.
        ASSERT_TRUE(sideA().canFace()) << c.name;
        const std::shared_ptr<orders::Order> order = ai().decideFacing(kFirst);
        ASSERT_EQ(order != nullptr, c.turns) << c.name;
        if (order) {
            EXPECT_EQ(order->type(), OrderType::Face) << c.name;
            EXPECT_FLOAT_EQ(static_cast<const orders::FaceOrder&>(*order).getFacing(), 0.0f) << c.name;
        }
        // The whole decision ends in the same Face order when there is nothing else to do.
        const std::shared_ptr<orders::Order> decided = decide({});
        // With an empty candidate list nothing competes with the turn, so decideUnit() has to
        // agree with decideFacing() in each case.
        EXPECT_EQ(typeOf(decided), c.turns ? OrderType::Face : OrderType::COUNT) << c.name;
    }
}

TEST_F(AIPlayerDecisionTest, TargetsOutOfSightOrRangeOrOfTheSameSideDoNotCount)
{
    makeAI();
    const int32_t centre = hex(6, 6);
    place(kFirst, centre);
    armWithGun(kPi / 2);
    // The gun points away from the hex chosen below, which lies at a bearing of about 0. If the
    // unit standing there counts as a target, a turn is due; if not, the unit keeps its facing.
    face(180.0f);
    const int32_t ahead = hexAtBearing(centre, 0.0f, 0.5f);
    ASSERT_GE(ahead, 0);
    struct Case {
        const char* name;
        bool seen;
        uint32_t side;
        bool turns;
    };
    for (const Case& c : {
             Case { "a seen enemy", true, kSideB, true },
             Case { "an unseen enemy", false, kSideB, false },
             Case { "a friend", true, kSideA, false },
         }) {
        entities.destroyEntity(0x30, state::RemovalReason::Destroyed);
        // Built by hand because target() would make it an enemy on a visible hex, and side and
        // sight are what the cases vary.
        soldier(0x30, c.side, ahead);
        add<components::HitPointsComponent>(0x30).current = 3;
        // Sight is wiped for each case. Otherwise the hex seen in the first case would still be
        // visible in the second, which expects an unseen enemy.
        entities.get<components::SideComponent>(kSideA)->visibility.assign(
            static_cast<size_t>(world().getHexCount()), false);
        if (c.seen)
            sees(kSideA, ahead);
        sideA().selectEntity(static_cast<int32_t>(kFirst));
        EXPECT_EQ(ai().decideFacing(kFirst) != nullptr, c.turns) << c.name;
    }
}

TEST_F(AIPlayerDecisionTest, LuckWithholdsRangedAttacksOnlyAndForTheWholeTurn)
{
    makeMobile();
    // Gives the move case a reason to be chosen: the hex offered there is the one that holds this
    // enemy control point.
    controlPoint(0x50, hex(2, 3));
    struct Case {
        const char* name;
        components::AIDifficulty level;
        float luck;
        const char* offer;
        OrderType expected;
    };
    using components::AIDifficulty;
    // The pairs close in on the level each difficulty asks for. Casual withholds fire at 0.2 and
    // allows it at 0.25; standard withholds at 0.05 and allows at 0.2, the very luck that silences
    // a casual unit. Hard fires even at 0. The melee and move cases repeat the unlucky casual
    // value to show that only ranged attacks are held back.
    for (const Case& c : {
             Case { "casual, unlucky: no fire", AIDifficulty::Casual, 0.2f, "ranged", OrderType::COUNT },
             Case { "casual, just lucky enough", AIDifficulty::Casual, 0.25f, "ranged",
                 OrderType::RangedAttack },
             Case { "casual, unlucky: melee", AIDifficulty::Casual, 0.2f, "melee", OrderType::Melee },
             Case { "casual, unlucky: move", AIDifficulty::Casual, 0.2f, "move", OrderType::Move },
             Case { "standard, unlucky", AIDifficulty::Standard, 0.05f, "ranged", OrderType::COUNT },
             Case {
                 "standard, lucky enough", AIDifficulty::Standard, 0.2f, "ranged", OrderType::RangedAttack },
             Case { "hard, never withheld", AIDifficulty::Hard, 0.0f, "ranged", OrderType::RangedAttack },
         }) {
        // A new player for each case, so no luck or other state of the last one carries over; the
        // luck is then fixed by hand instead of drawn.
        makeAI();
        difficulty(c.level);
        ai().setLuck(kFirst, c.luck);
        const std::string offer = c.offer;
        // Whatever is neither "ranged" nor "melee" is offered as a move.
        std::shared_ptr<orders::PossibleOrder> candidate = offer == "ranged" ? rangedOffer(kFirst)
            : offer == "melee"                                               ? meleeOffer(kFirst)
                                                                             : moveOffer(kFirst, hex(2, 3));
        EXPECT_EQ(typeOf(decide({ candidate })), c.expected) << c.name;
        // The same unit later in the turn: the same luck, the same outcome.
        EXPECT_EQ(typeOf(decide({ candidate })), c.expected) << c.name;
        // Neither decision may have replaced the luck with a new draw.
        EXPECT_FLOAT_EQ(ai().luckOf(kFirst), c.luck) << c.name;
    }
}

TEST_F(AIPlayerDecisionTest, TheLuckIsDrawnAgainAfterTheTurnEnds)
{
    makeAI();
    ai().setLuck(kFirst, 0.2f);
    EXPECT_FLOAT_EQ(ai().luckOf(kFirst), 0.2f);
    // The player hears of the end of the turn through the event manager and drops the luck set
    // above. The turn counter stays where it is, so the draw that follows is for the same game
    // turn as that of the new player below.
    graph.eventManager.raise(scripting::EventData(scripting::EventId::EndTurn));
    const float drawn = ai().luckOf(kFirst);
    // This range alone would also admit the old 0.2; the comparison with a new player of the same
    // default seed is what shows that the set value is gone.
    EXPECT_GE(drawn, 0.0f);
    EXPECT_LT(drawn, 1.0f);
    // A fresh draw from the player's own seeded source, the same as a new player's first draw.
    makeAI();
    EXPECT_FLOAT_EQ(ai().luckOf(kFirst), drawn);
}

TEST_F(AIPlayerDecisionTest, DefensiveStancesStayPutInsteadOfTryingOtherPlans)
{
    // A move onto a control point the general plan would take, and a turn it would make when idle.
    makeMobile();
    controlPoint(0x50, hex(2, 3));
    place(kFirst, hex(6, 6));
    armWithGun(kPi / 2);
    // Facing away from the target placed next, so a unit on the general plan has a turn to make as
    // soon as no move is offered.
    face(180.0f);
    target(0x30, hexAtBearing(hex(6, 6), 0.0f, 0.5f));
    struct Case {
        const char* name;
        components::AIStance stance;
        bool withMove;
        OrderType expected;
    };
    using components::AIStance;
    // The two default cases prove that the move and the turn are both there to be taken. The empty
    // results for passive and defensive therefore come from the stance and not from a lack of
    // things to do.
    for (const Case& c : {
             Case { "default: takes the control point", AIStance::Default, true, OrderType::Move },
             Case { "default, nothing to take: turns", AIStance::Default, false, OrderType::Face },
             Case { "fanatical: as default", AIStance::Fanatical, true, OrderType::Move },
             Case { "passive: stays", AIStance::Passive, true, OrderType::COUNT },
             Case { "passive, nothing to take: does not turn", AIStance::Passive, false, OrderType::COUNT },
             Case { "defensive: stays", AIStance::Defensive, true, OrderType::COUNT },
         }) {
        makeAI();
        difficulty(components::AIDifficulty::Hard);
        // Replaces the component of the previous case, so the unit has one stance at a time.
        entities.removeComponent(kFirst, components::ComponentType::AI);
        add<components::AIComponent>(kFirst).stance = c.stance;
        std::vector<std::shared_ptr<orders::PossibleOrder>> candidates;
        if (c.withMove)
            candidates.push_back(moveOffer(kFirst, hex(2, 3)));
        EXPECT_EQ(typeOf(decide(candidates)), c.expected) << c.name;
    }
}

TEST_F(AIPlayerDecisionTest, AnImmobileEnemyTargetWithinReachKeepsTheUnitOnTheGeneralPlan)
{
    // No enemy combat unit is left; the unit could head for a control point.
    makeMobile();
    const auto& types = graph.mod.getInterpenetrationTypeList().getTypes();
    // The type is the first one the mod lists. An empty list would leave null, and the assertion
    // below stops the test there rather than letting it run on without a type.
    add<components::ObstructionComponent>(kFirst).interpenetrationType
        = types.empty() ? nullptr : types.front();
    ASSERT_NE(entities.get<components::ObstructionComponent>(kFirst)->interpenetrationType, nullptr);
    // The fixture's foe would otherwise remain as an enemy soldier, and the first case needs a map
    // with nothing left to fight.
    entities.destroyEntity(kFoe, state::RemovalReason::Destroyed);
    place(kFirst, hex(6, 6));
    controlPoint(0x50, hex(6, 9));
    armWithGun(kPi / 2);
    face(180.0f);
    const int32_t ahead = hexAtBearing(hex(6, 6), 0.0f, 0.5f);
    const int32_t goal = hex(6, 9);
    struct Case {
        const char* name;
        bool immobileTarget;
        bool towardsControlPoint;
    };
    // Both cases offer the same six steps with the same control point on the map; only the target
    // at 0x30 differs. A change in the outcome is thus due to that target.
    for (const Case& c : {
             Case { "nothing to fight: the control-point plan", false, true },
             Case { "an immobile target within reach: the general plan", true, false },
         }) {
        makeAI();
        // Clears away what an earlier case may have placed, so the case without a target really
        // has none.
        entities.destroyEntity(0x30, state::RemovalReason::Destroyed);
        if (c.immobileTarget) {
            // A target without a behaviour tree: it cannot act, but it can be fought.
            unit(0x30);
            place(0x30, ahead);
            add<components::AllegianceComponent>(0x30).side = kSideB;
            add<components::HitPointsComponent>(0x30).current = 3;
            add<components::TankDefenceComponent>(0x30);
            sees(kSideA, ahead);
        }
        // A step to every neighbour; the way to the control point starts with one of them.
        std::vector<std::shared_ptr<orders::PossibleOrder>> steps;
        // The neighbours are dereferenced unchecked, so the unit has to stand inside the map,
        // where all six exist.
        for (int direction = 0; direction < 6; ++direction)
            steps.push_back(moveOffer(kFirst, hexAt(hex(6, 6))->getNeighbour(direction)->getIndex()));
        const std::shared_ptr<orders::Order> order = decide(steps);
        ASSERT_NE(order, nullptr) << c.name;
        // Stays false for any order that is not a move. The general plan may thus turn the unit or
        // step elsewhere; the second case only rules out a step that brings it nearer to the goal.
        bool towards = false;
        if (order->type() == OrderType::Move) {
            const auto destination
                = static_cast<int32_t>(static_cast<const orders::MoveOrder&>(*order).getHex());
            // Compares distances instead of naming one hex, because more than one neighbour can be
            // nearer to the goal than the start is.
            towards = hexAt(destination)->distanceTo(hexAt(goal)) < hexAt(hex(6, 6))->distanceTo(hexAt(goal));
        }
        EXPECT_EQ(towards, c.towardsControlPoint) << c.name;
    }
}

TEST_F(AIPlayerDecisionTest, ALeaderWithNobodyToJoinDoesNothing)
{
    place(kFirst, hex(6, 6));
    armWithGun(kPi / 2);
    // Facing away from a visible target gives the unit a reason to turn as well as a shot to take,
    // so the leader has to pass up both.
    face(180.0f);
    target(0x30, hexAtBearing(hex(6, 6), 0.0f, 0.5f));
    struct Case {
        const char* name;
        bool leader;
        OrderType expected;
    };
    for (const Case& c : {
             Case { "a unit fires", false, OrderType::RangedAttack },
             Case { "a leader neither fires nor turns", true, OrderType::COUNT },
         }) {
        makeAI();
        // Hard play does not withhold fire for bad luck, so the random draw cannot decide whether
        // the first case fires.
        difficulty(components::AIDifficulty::Hard);
        entities.removeComponent(kFirst, components::ComponentType::Quality);
        add<components::QualityComponent>(kFirst).leader = c.leader;
        EXPECT_EQ(typeOf(decide({ rangedOffer(kFirst) })), c.expected) << c.name;
    }
}

TEST_F(AIPlayerDecisionTest, OnlyTheStayCandidatePassesTheUnitOver)
{
    makeAI();
    // No candidates and no target set up by the test: the decision is a null pointer, not an order
    // that does nothing.
    EXPECT_EQ(decide({}), nullptr);
}

} // namespace
