/*
 * Searches the selectable entities in store order for the first that isReady accepts, then lets
 * kindOf choose the picture and tooltip for the button. The setters repeat the search, and a null
 * player or world leaves nothing ready, which hides the button. nextOffMapEntity applies the same
 * isReady test, so the button and the cycling agree on which units count. The highlight copies the
 * button's picture, and refresh shows it when a unit is offered and highlighting is switched on.
 */
#include "gameui/SelectOffMapButton.h"

#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "components/DeploymentComponent.h"
#include "components/MobilityComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/WidgetResources.h"
#include "events/EventManager.h"
#include "gameui/PulseValue.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "menuui/TooltipCollection.h"
#include "orders/PossibleOrders.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/World.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <vector>

namespace gameui
{

SelectOffMapButton::SelectOffMapButton(state::EntityManager& entities, scripting::CommandManager&,
    logic::EntityInfo& entityInfo, logic::CombatInfo& combatInfo, scripting::EventManager& events,
    const staticmodel::Mod& mod, PulseValue& pulse)
    : mod_(mod)
    , entities_(entities)
    , entityInfo_(entityInfo)
    , combatInfo_(combatInfo)
    , events_(events)
    , pulse_(pulse)
{
    events_.subscribe(scripting::EventId::EntitySpawned, this, [this](unsigned, unsigned) {
        // A visible button already offers a unit, so a spawn matters only while it is hidden.
        if (button_ && !button_->isVisible())
            refresh(kNone);
    });
}

SelectOffMapButton::~SelectOffMapButton()
{
    // The handler captures this, so it must not stay subscribed after destruction.
    events_.unsubscribe(scripting::EventId::EntitySpawned, this);
}

void SelectOffMapButton::setControls(
    engine::ui::Button* button, engine::Sprite* highlight, menuui::TooltipCollection* tooltips)
{
    button_ = engine::RefPtr<engine::ui::Button>(button);
    highlight_ = engine::RefPtr<engine::Sprite>(highlight);
    tooltips_ = tooltips;
    // refresh returns early without a button, so a highlight that comes alone has to be hidden
    // here.
    if (highlight_)
        highlight_->setVisible(false);
    refresh(kNone);
}

void SelectOffMapButton::setPossibleOrders(orders::PossibleOrders* player)
{
    player_ = player;
    refresh(kNone);
}

void SelectOffMapButton::setGame(orders::PossibleOrders* player, const staticmodel::World* world)
{
    player_ = player;
    world_ = world;
    refresh(kNone);
}

void SelectOffMapButton::setWorld(const staticmodel::World* world)
{
    world_ = world;
    refresh(kNone);
}

void SelectOffMapButton::unload()
{
    world_ = nullptr;
    player_ = nullptr;
    button_ = nullptr;
    highlight_ = nullptr;
    tooltips_ = nullptr;
}

bool SelectOffMapButton::isReady(uint32_t entity) const
{
    const auto* position = entities_.peek<components::PositionComponent>(entity);
    const auto* allegiance = entities_.peek<components::AllegianceComponent>(entity);
    // Off-map units still need a position: it is the coordinates, matched by no hex below, that
    // place them off the map.
    if (!position || !allegiance)
        return false;
    const auto* mobility = entities_.peek<components::MobilityComponent>(entity);
    // A mobility component alone does not rule a unit out, only an allowance above zero. Ships can
    // therefore pass, and kindOf uses that component to recognise them.
    if (mobility && mobility->allowance > 0.0f)
        return false;
    if (!player_ || allegiance->side != player_->getPlayer())
        return false;
    // Without a world nothing is ready, since there is no map to be off.
    if (!world_ || world_->getHexAt({ position->x, position->y }))
        return false;
    const auto& counters = entities_.getComponents(components::ComponentType::TurnCounter);
    if (!counters.empty()) {
        const auto* counter
            = static_cast<const components::TurnCounterComponent*>(counters.begin()->second.get());
        if (counter->activeEntities.count(entity))
            return false;
    }
    const auto* deployment = entities_.peek<components::DeploymentComponent>(entity);
    // A unit without a deployment component has nothing to wait for and passes.
    if (deployment && !deployment->deployed)
        return false;
    // One fired weapon rules the unit out, even if another could still be used.
    return !combatInfo_.hasAnyWeaponFired(entity) && combatInfo_.hasUsableWeapon(entity);
}

SelectOffMapButton::Kind SelectOffMapButton::kindOf(uint32_t entity) const
{
    // The order decides between overlapping kinds: bombing runs come before sea movement, sea
    // before drones, and whatever is left counts as artillery.
    if (entityInfo_.canMakeBombingRuns(entity)) {
        std::vector<logic::RangedWeaponComponentRef> operational;
        combatInfo_.getOperationalRangedWeaponComponents(entity, operational);
        for (const logic::RangedWeaponComponentRef& ref : operational)
            if (ref.component)
                for (const components::RangedWeaponLink& link : ref.component->links)
                    if (link.weaponSpec && link.weaponSpec->isSpawning())
                        return { "/button-para.png", "Paratroopers" };
        return { "/button-airstrike.png", "Airstrike" };
    }
    const auto* mobility = entities_.peek<components::MobilityComponent>(entity);
    if (mobility && mobility->getMovementAbilityType() == components::MovementAbilityType::Sea)
        return { "/button-off-map-ship.png", "Naval bombardment" };
    const auto* defence = entities_.peek<components::SpaceDefenceComponent>(entity);
    if (defence && defence->drone)
        return { "/button-off-map-drone.png", "Drone" };
    return { "/button-off-map-artillery.png", "Artillery strike" };
}

void SelectOffMapButton::refresh(int32_t leftOut)
{
    if (!button_)
        return;
    int32_t ready = kNone;
    const auto& counters = entities_.getComponents(components::ComponentType::TurnCounter);
    // Nothing is offered outside the player's own phase; the emptiness test must precede the
    // dereference of begin().
    if (world_ && player_ && !counters.empty()
        && static_cast<const components::TurnCounterComponent*>(counters.begin()->second.get())->phasingSide
            == player_->getPlayer())
        for (const auto& [id, component] : entities_.getComponents(components::ComponentType::Selectable)) {
            (void)component;
            if (static_cast<int32_t>(id) != leftOut && isReady(id)) {
                ready = static_cast<int32_t>(id);
                break;
            }
        }
    // Stays empty when no unit is ready, and the highlight then keeps its old frame while hidden.
    std::string image;
    if (ready != kNone) {
        const Kind kind = kindOf(static_cast<uint32_t>(ready));
        image = mod_.getOverlayButtonsTexture() + kind.image;
        if (tooltips_)
            tooltips_->setTooltip(button_.get(), kind.tooltip);
        t2d::utils::setButtonImage(button_.get(), image);
    }
    const bool offered = ready != kNone;
    button_->setVisible(offered);
    if (!highlight_)
        return;
    // An uncached picture gives a null frame, and the highlight keeps the one it had.
    if (!image.empty())
        if (engine::SpriteFrame* frame
            = button_->getResources().getSpriteFrames().getSpriteFrameByName(image))
            highlight_->setSpriteFrame(frame);
    highlight_->setVisible(offered && highlighted_);
}

void SelectOffMapButton::setHighlighted(bool highlighted)
{
    // Remembered so that refresh can bring the highlight back once a unit is offered again.
    highlighted_ = highlighted;
    if (highlight_)
        highlight_->setVisible(highlighted);
}

void SelectOffMapButton::updatePulse()
{
    if (highlight_)
        highlight_->setOpacity(PulseValue::toOpacity(pulse_.value));
}

int32_t SelectOffMapButton::nextOffMapEntity(int32_t current) const
{
    int32_t first = kNone;
    bool afterCurrent = false;
    // The sign test stops kNone from being cast to an unsigned id.
    const bool currentReady = current >= 0 && isReady(static_cast<uint32_t>(current));
    for (const auto& [id, component] : entities_.getComponents(components::ComponentType::Selectable)) {
        (void)component;
        if (static_cast<int32_t>(id) == current) {
            // Armed only if current is itself ready, so an unready selection starts from the first
            // ready unit. With 3, 7 and 9 ready in that order, 7 leads to 9, 9 wraps to 3, and an
            // unready 5 leads to 3.
            afterCurrent = currentReady;
            continue;
        }
        if (!isReady(id))
            continue;
        if (afterCurrent)
            return static_cast<int32_t>(id);
        if (first == kNone)
            first = static_cast<int32_t>(id);
    }
    // The loop skips current, so when it is the sole ready unit the result is kNone.
    return first;
}

} // namespace gameui
