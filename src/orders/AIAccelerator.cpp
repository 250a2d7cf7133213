/*
 * Runs the game faster while a computer or remote side moves where no other side can see it.
 * orderDispatched judges a move by its two ends: unseen at both, it speeds up at once; watched at
 * both by one side, it leaves the speed alone; otherwise it tracks the entity, and checkHex
 * decides anew at each ChangeHexes event. ActionCompleted ends the speed-up and the tracking.
 * writeState and readState carry this state through a saved game.
 */
#include "orders/AIAccelerator.h"

#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/SideComponent.h"
#include "core/PlayerManager.h"
#include "core/SpeedController.h"
#include "events/EventManager.h"
#include "logic/PositionInfo.h"
#include "orders/OrderHexes.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "t2d/utils/logger.h"

#include <charconv>
#include <system_error>

namespace orders
{

AIAccelerator::AIAccelerator(state::EntityManager& entities, logic::PositionInfo& positionInfo,
    core::SpeedController& speed, scripting::EventManager& events)
    : entities_(entities)
    , positionInfo_(positionInfo)
    , speed_(speed)
    , events_(events)
{
    events_.subscribe(scripting::EventId::ActionCompleted, this, [this]() {
        speed_.setAccelerated(false);
        trackedEntity_ = 0xFFFFFFFFu;
        tracking_ = false;
    });
    events_.subscribe(scripting::EventId::ChangeHexes, this,
        [this](unsigned entity, int oldHex, int newHex) { checkHex(entity, oldHex, newHex); });
}

AIAccelerator::~AIAccelerator()
{
    events_.unsubscribe(scripting::EventId::ActionCompleted, this);
    events_.unsubscribe(scripting::EventId::ChangeHexes, this);
}

bool AIAccelerator::seenByOtherSide(int32_t hex, uint32_t side) const
{
    if (hex < 0)
        return false;
    for (const auto& [id, component] : entities_.getComponents(components::ComponentType::Side)) {
        if (id == side)
            continue;
        const auto& visibility = static_cast<const components::SideComponent&>(*component).visibility;
        // A hex beyond the end of a side's list counts as unseen, so a side with an empty list
        // sees nothing.
        if (static_cast<size_t>(hex) < visibility.size() && visibility[static_cast<size_t>(hex)])
            return true;
    }
    return false;
}

void AIAccelerator::orderDispatched(const Order& order, uint32_t side)
{
    if (!players_ || !(players_->isAIPlayer(side) || players_->isRemotePlayer(side)))
        return;
    if (order.type() != OrderType::Move && order.type() != OrderType::PathMove)
        return;
    trackedEntity_ = order.entity();
    trackedSide_ = side;
    // Off until the two ends have been judged, so that an early return leaves nothing being
    // followed.
    tracking_ = false;
    const int32_t start = positionInfo_.getHexIndex(trackedEntity_);
    const int32_t destination = destinationHex(order);
    if (start < 0 || destination < 0)
        return;

    // If side 2 sees only the start and side 3 only the destination, seenAtAll is true but
    // seenBoth false, as that needs one side to see both ends; the entity is then tracked.
    bool seenAtAll = false;
    bool seenBoth = false;
    for (const auto& [id, component] : entities_.getComponents(components::ComponentType::Side)) {
        if (id == side)
            continue;
        const auto& visibility = static_cast<const components::SideComponent&>(*component).visibility;
        auto sees = [&visibility](int32_t hex) {
            return static_cast<size_t>(hex) < visibility.size() && visibility[static_cast<size_t>(hex)];
        };
        seenAtAll = seenAtAll || sees(start) || sees(destination);
        seenBoth = seenBoth || (sees(start) && sees(destination));
    }
    if (!seenAtAll) {
        speed_.setAccelerated(true);
        return;
    }
    // Watched from start to end: nothing to hide, nothing to follow.
    if (seenBoth)
        return;
    // Must be set before the call, as checkHex returns at once without it. The start hex stands
    // for both old and new, so the speed is settled before the first step.
    tracking_ = true;
    checkHex(trackedEntity_, start, start);
}

std::string AIAccelerator::writeState() const
{
    if (!speed_.isAccelerated() && !tracking_)
        return std::string();
    // For example "0 1 57 2": own speed, tracking entity 57 of side 2.
    return std::to_string(speed_.isAccelerated() ? 1 : 0) + " " + std::to_string(tracking_ ? 1 : 0) + " "
        + std::to_string(trackedEntity_) + " " + std::to_string(trackedSide_);
}

bool AIAccelerator::readState(const std::string& text)
{
    speed_.setAccelerated(false);
    trackedEntity_ = 0xFFFFFFFFu;
    trackedSide_ = 0xFFFFFFFFu;
    tracking_ = false;
    if (text.empty())
        return true;
    uint32_t values[4] = {};
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (at == end || *at != ' ') {
                at = nullptr;
                break;
            }
            ++at;
        }
        const auto [next, error] = std::from_chars(at, end, values[i]);
        if (error != std::errc()) {
            at = nullptr;
            break;
        }
        at = next;
    }
    // A failed parse leaves at null, which never equals end as the text is not empty, so this one
    // test catches a bad number, a missing field and trailing text: "1 0 7" has no fourth field
    // and "1 0 7 2x" stops at the x.
    if (at != end || values[0] > 1 || values[1] > 1) {
        logger_log(3, "AIAccelerator: can't read the saved speed-up '%s'; the game goes on at its own speed",
            text.c_str());
        return false;
    }
    speed_.setAccelerated(values[0] == 1);
    tracking_ = values[1] == 1;
    trackedEntity_ = values[2];
    trackedSide_ = values[3];
    return true;
}

void AIAccelerator::checkHex(uint32_t entity, int32_t oldHex, int32_t newHex)
{
    if (!tracking_ || entity != trackedEntity_ || !world_)
        return;
    const staticmodel::Hex* hex = world_->getHex(newHex);
    if (!hex)
        return;
    // The six neighbours of the new hex count too, so the game slows down one hex before the
    // entity comes into view.
    bool seen = seenByOtherSide(oldHex, trackedSide_) || seenByOtherSide(newHex, trackedSide_);
    for (int direction = 0; direction < 6 && !seen; ++direction)
        if (const staticmodel::Hex* neighbour = hex->getNeighbour(direction))
            seen = seenByOtherSide(neighbour->getIndex(), trackedSide_);
    speed_.setAccelerated(!seen);
}

} // namespace orders
