/*
 * Answers whether a detail of a unit may be shown, from three hide switches and the side that is
 * looking. The switches are copied from the mod once, at construction, while the viewing side is
 * taken anew by refresh at the start of the game and of each turn. The canSee questions read only
 * that stored state, so they are cheap, but they hold the side of the last refresh.
 */
#include "gamerules/LimitedInformation.h"

#include "components/AllegianceComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/PlayerManager.h"
#include "events/EventManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"

namespace gamerules
{

using scripting::EventId;

LimitedInformation::LimitedInformation(state::EntityManager& entities, scripting::EventManager& events,
    core::PlayerManager& players, const staticmodel::Mod& mod)
    : entities_(entities)
    , events_(events)
    , players_(players)
    , hideQuality_(mod.hideEnemyQuality())
    , hideAmmo_(mod.hideEnemyAmmo())
    , hideCautiousSuppressed_(mod.hideEnemyCautiousSuppressed())
{
    // The callbacks capture this, so the destructor has to unsubscribe both events; otherwise a
    // later turn start would call into a destroyed object. The event manager must therefore
    // outlive this object.
    events_.subscribe(EventId::StartTurn, this, [this]() { refresh(); });
    events_.subscribe(EventId::StartGame, this, [this]() { refresh(); });
}

LimitedInformation::~LimitedInformation()
{
    events_.unsubscribe(EventId::StartTurn, this);
    events_.unsubscribe(EventId::StartGame, this);
}

void LimitedInformation::refresh()
{
    const auto& counters = entities_.getComponents(components::ComponentType::TurnCounter);
    // Without a turn counter no side is viewing. With a hide switch on, canSee then grants the
    // detail only for entities that have no allegiance or whose side is kNoSide.
    if (counters.empty()) {
        viewingSide_ = kNoSide;
        allVisible_ = false;
        return;
    }
    viewingSide_ = players_.getLocalPlayerId();
    // Without a local player the viewing side becomes the phasing side of the first turn counter,
    // so getViewingSide still names a side although nothing is hidden.
    allVisible_ = viewingSide_ == core::PlayerManager::kNoLocalPlayer;
    if (allVisible_)
        viewingSide_
            = static_cast<const components::TurnCounterComponent&>(*counters.begin()->second).phasingSide;
}

bool LimitedInformation::canSee(bool hidden, uint32_t entity) const
{
    if (!hidden || allVisible_)
        return true;
    const auto* allegiance = entities_.get<components::AllegianceComponent>(entity);
    // Entities without an allegiance belong to nobody, so their details stay visible.
    return !allegiance || allegiance->side == viewingSide_;
}

} // namespace gamerules
