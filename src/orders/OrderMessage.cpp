/*
 * Turns an order with its header into bytes and back. To encode, the order writes its own table
 * into a FlatBuffers builder and reports its union code; the table is wrapped in the message and
 * the header goes in front. To decode, the size is tested, the buffer aligned and verified, and
 * the union code then picks the order class to build. Both directions depend on the same union
 * codes, so a new order kind needs its schema member, its serialize and its case in buildOrder
 * together.
 */
#include "orders/OrderMessage.h"

#include "OrderMessage_generated.h"
#include "orders/AttackHexOrder.h"
#include "orders/ChargeOrder.h"
#include "orders/DeploymentOrder.h"
#include "orders/EndPhaseOrder.h"
#include "orders/EndTurnOrder.h"
#include "orders/FaceOrder.h"
#include "orders/ForceMarchRollOrder.h"
#include "orders/JoinOrder.h"
#include "orders/LoadOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/MorphOrder.h"
#include "orders/MoveOrder.h"
#include "orders/PathMoveOrder.h"
#include "orders/PlanOrder.h"
#include "orders/RallyOrder.h"
#include "orders/RangedAttackOrder.h"
#include "orders/ResignOrder.h"
#include "orders/UnjoinOrder.h"
#include "orders/UnloadOrder.h"
#include "staticmodel/WeaponSpecManager.h"
#include "t2d/utils/logger.h"

#include <cstring>
#include <string>

namespace orders
{

namespace
{

// The union's members follow OrderType, each code being the type plus one.
constexpr bool codeIs(wire::Body code, OrderType type)
{
    // The plus one keeps code 0 free for the union's NONE, which encode reads as "nothing
    // written".
    return static_cast<int>(code) == static_cast<int>(type) + 1;
}
// Ties two separately kept lists together at compile time: reordering one without the other stops
// the build. The last term fails when the schema gains a member after PathMove, so that this list
// has to grow with it.
static_assert(codeIs(wire::Body::Move, OrderType::Move)
    && codeIs(wire::Body::RangedAttack, OrderType::RangedAttack)
    && codeIs(wire::Body::EndTurn, OrderType::EndTurn) && codeIs(wire::Body::Morph, OrderType::Morph)
    && codeIs(wire::Body::Charge, OrderType::Charge) && codeIs(wire::Body::Unload, OrderType::Unload)
    && codeIs(wire::Body::Load, OrderType::Load) && codeIs(wire::Body::Face, OrderType::Face)
    && codeIs(wire::Body::Melee, OrderType::Melee) && codeIs(wire::Body::AttackHex, OrderType::AttackHex)
    && codeIs(wire::Body::Join, OrderType::Join) && codeIs(wire::Body::Unjoin, OrderType::Unjoin)
    && codeIs(wire::Body::Rally, OrderType::Rally)
    && codeIs(wire::Body::ForceMarchRoll, OrderType::ForceMarchRoll)
    && codeIs(wire::Body::Deployment, OrderType::Deployment) && codeIs(wire::Body::Resign, OrderType::Resign)
    && codeIs(wire::Body::EndPhase, OrderType::EndPhase) && codeIs(wire::Body::Plan, OrderType::Plan)
    && codeIs(wire::Body::PathMove, OrderType::PathMove) && wire::Body::MAX == wire::Body::PathMove);

const char* const OWNER = "OrderMessage";

// Shifting makes the byte order the same on every machine: 0x0102 is written as 02 01 and six zero
// bytes. The caller provides room for HEADER_SIZE bytes.
void writeHeader(uint64_t header, uint8_t* out)
{
    for (size_t i = 0; i < OrderMessage::HEADER_SIZE; ++i)
        out[i] = static_cast<uint8_t>(header >> (8 * i));
}

uint64_t readHeader(const uint8_t* bytes)
{
    uint64_t header = 0;
    // The byte is widened before the shift; as a plain int it could not be shifted by 32 or more.
    for (size_t i = 0; i < OrderMessage::HEADER_SIZE; ++i)
        header |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return header;
}

// A verified message can still lack what an order needs: the verifier only
// checks what is there.
std::shared_ptr<Order> missingField(int code, const char* field)
{
    logger_log(3, "%s: the order of type %d has no %s", OWNER, code, field);
    return nullptr;
}

// The weapon of a received name, or null with the warning naming it as received.
const staticmodel::RangedWeaponSpec* findWeapon(
    staticmodel::WeaponSpecManager& weapons, const std::string& name, const std::string& received)
{
    const staticmodel::RangedWeaponSpec* weapon = weapons.getListedRangedWeaponSpec(name);
    if (!weapon)
        logger_log(3, "Missing ranged weapon '%s'", received.c_str());
    return weapon;
}

// Expects a root that has passed the verifier, because offsets are followed without further
// checks. It only settles whether the order can be built: entities, hexes and points go in as
// received, and judging them is left to the dispatcher's check. Null means refused.
std::shared_ptr<Order> buildOrder(const wire::Message& root, staticmodel::WeaponSpecManager& weapons)
{
    const int code = static_cast<int>(root.order_type());
    // FlatBuffers verification lets an unknown union code through, so the range is tested here: 19
    // is the last one accepted, 20 is logged and refused.
    if (code < 1 || code > static_cast<int>(wire::Body::MAX)) {
        logger_log(3, "Unhandled order type %d", code);
        return nullptr;
    }
    // Code and table are separate fields, and a buffer with only the code still verifies. Past
    // this test the order_as_ call of the matching case cannot return null.
    if (!root.order())
        return missingField(code, "table");
    switch (root.order_type()) {
    case wire::Body::Move: {
        const wire::Move* t = root.order_as_Move();
        auto order
            = std::make_shared<MoveOrder>(t->entity(), static_cast<uint32_t>(t->hex()), t->action_points());
        order->setLeaderAssisted(t->leader_assisted());
        return order;
    }
    case wire::Body::RangedAttack: {
        const wire::RangedAttack* t = root.order_as_RangedAttack();
        // An absent string reads as null, whereas an absent number reads as its default, so the
        // string alone needs a test.
        if (!t->weapon())
            return missingField(code, "weapon name");
        const std::string name = t->weapon()->str();
        const staticmodel::RangedWeaponSpec* weapon = findWeapon(weapons, name, name);
        if (!weapon)
            return nullptr;
        return std::make_shared<RangedAttackOrder>(
            t->entity(), t->inner_entity(), t->target(), t->weapon_index(), weapon);
    }
    case wire::Body::EndTurn:
        return std::make_shared<EndTurnOrder>(root.order_as_EndTurn()->entity());
    case wire::Body::Morph:
        return std::make_shared<MorphOrder>(root.order_as_Morph()->entity());
    case wire::Body::Charge: {
        const wire::Charge* t = root.order_as_Charge();
        return std::make_shared<ChargeOrder>(t->entity(), static_cast<uint32_t>(t->charge_hex()),
            static_cast<uint32_t>(t->enemy_hex()), t->target());
    }
    case wire::Body::Unload:
        return std::make_shared<UnloadOrder>(root.order_as_Unload()->entity());
    case wire::Body::Load: {
        const wire::Load* t = root.order_as_Load();
        return std::make_shared<LoadOrder>(t->entity(), t->unit());
    }
    case wire::Body::Face: {
        const wire::Face* t = root.order_as_Face();
        return std::make_shared<FaceOrder>(t->entity(), t->facing());
    }
    case wire::Body::Melee: {
        const wire::Melee* t = root.order_as_Melee();
        return std::make_shared<MeleeOrder>(t->entity(), t->target(), t->action_points());
    }
    case wire::Body::AttackHex: {
        const wire::AttackHex* t = root.order_as_AttackHex();
        if (!t->weapon())
            return missingField(code, "weapon name");
        const std::string received = t->weapon()->str();
        // Smoke travels as a suffix on the weapon's name, and the lookup needs the name without
        // it. With a suffix of 6 characters, a received name of 15 is looked up by its first 9,
        // while a warning still shows all 15.
        const std::string suffix = staticmodel::WeaponSpecManager::SMOKE_SUFFIX;
        const bool smoke = received.ends_with(suffix);
        const std::string name = smoke ? received.substr(0, received.size() - suffix.size()) : received;
        const staticmodel::RangedWeaponSpec* weapon = findWeapon(weapons, name, received);
        if (!weapon)
            return nullptr;
        return std::make_shared<AttackHexOrder>(t->entity(), static_cast<uint32_t>(t->hex()), weapon, smoke);
    }
    case wire::Body::Join: {
        const wire::Join* t = root.order_as_Join();
        return std::make_shared<JoinOrder>(t->entity(), t->other_entity());
    }
    case wire::Body::Unjoin:
        return std::make_shared<UnjoinOrder>(root.order_as_Unjoin()->entity());
    case wire::Body::Rally: {
        const wire::Rally* t = root.order_as_Rally();
        return std::make_shared<RallyOrder>(t->leader(), t->entity());
    }
    case wire::Body::ForceMarchRoll:
        return std::make_shared<ForceMarchRollOrder>(root.order_as_ForceMarchRoll()->entity());
    case wire::Body::Deployment: {
        const wire::Deployment* t = root.order_as_Deployment();
        return std::make_shared<DeploymentOrder>(
            t->entity(), static_cast<uint32_t>(t->hex()), t->action_points());
    }
    case wire::Body::Resign:
        return std::make_shared<ResignOrder>(root.order_as_Resign()->entity());
    case wire::Body::EndPhase:
        return std::make_shared<EndPhaseOrder>(root.order_as_EndPhase()->entity());
    case wire::Body::Plan: {
        const wire::Plan* t = root.order_as_Plan();
        return std::make_shared<PlanOrder>(t->entity(), t->turn(), t->hex());
    }
    case wire::Body::PathMove: {
        const wire::PathMove* t = root.order_as_PathMove();
        if (!t->waypoints())
            return missingField(code, "waypoints");
        // The count is tested before memory is reserved for it: 256 waypoints pass, 257 are
        // refused. An empty list passes too and gives a path move without waypoints, for which
        // destinationHex returns -1.
        if (t->waypoints()->size() > PathMoveOrder::MAX_WAYPOINTS) {
            logger_log(3, "%s: refused a path move of %u waypoints", OWNER, t->waypoints()->size());
            return nullptr;
        }
        std::vector<PathMoveOrder::Waypoint> waypoints;
        waypoints.reserve(t->waypoints()->size());
        for (const wire::Waypoint* waypoint : *t->waypoints())
            waypoints.push_back({ waypoint->hex(), waypoint->value() });
        return std::make_shared<PathMoveOrder>(t->entity(), std::move(waypoints));
    }
    // Not reached, since the range test above already refuses code 0; listing it lets the switch
    // cover each enumerator.
    case wire::Body::NONE:
        break;
    }
    return nullptr;
}

} // namespace

OrderMessage::OrderMessage(const Order& order, uint64_t header)
    : header_(header)
    , order_(order.clone())
{
}

std::vector<uint8_t> OrderMessage::encode() const
{
    if (!order_)
        return {};
    // 1024 is only the starting size in bytes; the builder grows when an order needs more.
    flatbuffers::FlatBufferBuilder builder(1024);
    uint8_t code = 0;
    const uint32_t table = order_->serialize(builder, code);
    // The code, not the returned offset, tells whether the order was written: it starts at 0, and
    // an order that cannot be written leaves or sets it so. The offset must not be used then.
    if (code == 0)
        return {};
    // The order's table has to be complete before the message table is begun, as FlatBuffers does
    // not allow nested building. Its offset loses its type here, and the code beside it is what
    // tells a reader the kind.
    builder.Finish(
        wire::CreateMessage(builder, static_cast<wire::Body>(code), flatbuffers::Offset<void>(table)));
    // Size and pointer are valid only after Finish. A finished buffer of 40 bytes gives a message
    // of 48.
    std::vector<uint8_t> bytes(HEADER_SIZE + builder.GetSize());
    writeHeader(header_, bytes.data());
    std::memcpy(bytes.data() + HEADER_SIZE, builder.GetBufferPointer(), builder.GetSize());
    return bytes;
}

bool OrderMessage::decode(
    const uint8_t* bytes, size_t size, staticmodel::WeaponSpecManager& weapons, OrderMessage& message)
{
    // Cleared first, so that an early return cannot leave the order of a previous decode behind.
    message = OrderMessage();
    // The lower bound comes first because the subtraction after it would wrap for a size below 8.
    // The upper bound keeps out lengths that the verifier does not take.
    if (!bytes || size <= HEADER_SIZE || size - HEADER_SIZE >= FLATBUFFERS_MAX_BUFFER_SIZE)
        return false;
    const uint8_t* buffer = bytes + HEADER_SIZE;
    const size_t length = size - HEADER_SIZE;
    // The reader loads scalars in place: a buffer that does not start on an
    // 8-byte boundary is read from an aligned copy.
    std::vector<uint64_t> aligned;
    // The copy's length is rounded up to whole words: 41 bytes need (41 + 7) / 8 = 6 words. The
    // vector is declared outside this block because buffer points into it until the order is
    // built.
    if (reinterpret_cast<uintptr_t>(buffer) % alignof(uint64_t) != 0) {
        aligned.resize((length + sizeof(uint64_t) - 1) / sizeof(uint64_t));
        std::memcpy(aligned.data(), buffer, length);
        buffer = reinterpret_cast<const uint8_t*>(aligned.data());
    }
    // Gets the true length, not the rounded one, so padding in the copy never counts as message
    // data.
    flatbuffers::Verifier verifier(buffer, length, flatbuffers::Verifier::Options());
    if (!wire::VerifyMessageBuffer(verifier))
        return false;
    message.header_ = readHeader(bytes);
    // The order receives values, copied waypoints and a weapon from the manager, no pointers into
    // the buffer, so the bytes may go away after the return.
    message.order_ = buildOrder(*wire::GetMessage(buffer), weapons);
    return message.order_ != nullptr;
}

} // namespace orders
