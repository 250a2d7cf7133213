/*
 * Works out from the selected entity and the own units on its hex which of two HUD buttons to show
 * and enable, and sends the matching order on a press. refresh() stores the selection and sets the
 * mode and the buttons; join() and unjoin() then search the player's list of possible orders
 * themselves and pass a match to issue(). The player must be set beforehand, since without one
 * refresh() leaves both buttons hidden and no order is issued.
 */
#include "gameui/JoinButtons.h"

#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/ComponentType.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/QualityComponent.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/WidgetResources.h"
#include "logic/PositionInfo.h"
#include "menuui/TooltipCollection.h"
#include "orders/JoinOrder.h"
#include "orders/PossibleOrders.h"
#include "state/EntityManager.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/logger.h"

#include <vector>

namespace gameui
{

namespace
{
// Marks an empty leader or parent link; it has the same bits as kNone (-1) cast to uint32_t.
constexpr uint32_t kJoinNoEntity = 0xFFFFFFFFu;
} // namespace

JoinButtons::JoinButtons(const staticmodel::Mod&, state::EntityManager& entities, engine::Node* hudRoot,
    logic::PositionInfo& positions, menuui::TooltipCollection* tooltips)
    : entities_(entities)
    , positions_(positions)
    , tooltips_(tooltips)
    , buttons_ { t2d::utils::findOptionalControl<engine::ui::Button>(hudRoot, "unitJoinButton0"),
        t2d::utils::findOptionalControl<engine::ui::Button>(hudRoot, "unitJoinButton1") }
{
}

void JoinButtons::hideAll()
{
    for (engine::ui::Button* button : buttons_)
        if (button)
            button->setVisible(false);
}

void JoinButtons::unload()
{
    // The buttons are only pointed to, not deleted here. Nulling both makes a later refresh()
    // return at once, and the null player stops join() and unjoin().
    buttons_ = {};
    player_ = nullptr;
}

bool JoinButtons::isOwn(uint32_t entity) const
{
    const auto* allegiance = entities_.peek<components::AllegianceComponent>(entity);
    return player_ && allegiance && allegiance->side == player_->getPlayer();
}

bool JoinButtons::isLeader(uint32_t entity) const
{
    const auto* quality = entities_.peek<components::QualityComponent>(entity);
    return quality && quality->leader;
}

bool JoinButtons::hasParent(uint32_t entity) const
{
    const auto* link = entities_.peek<components::ParentLinkComponent>(entity);
    return link && link->parent != kJoinNoEntity;
}

// Needs a non-null button. The pressed image is looked up among the sprite frames first; when it
// is absent, the miss is logged and no new pressed texture is loaded.
void JoinButtons::setImages(
    engine::ui::Button* button, const char* normal, const char* pressed, const char* tooltip)
{
    t2d::utils::setButtonImage(button, normal);
    if (button->getResources().getSpriteFrames().getSpriteFrameByName(pressed))
        button->loadTexturePressed(pressed, engine::ui::TextureResType::PLIST);
    else
        logger_log(3, "Missing button image: '%s'", pressed);
    if (tooltips_)
        tooltips_->setTooltip(button, tooltip);
}

void JoinButtons::refresh(int32_t entity)
{
    if (!buttons_[0] || !buttons_[1])
        return;
    entity_ = entity;
    hideAll();
    if (entity == kNone || !player_)
        return;
    const auto id = static_cast<uint32_t>(entity);
    if (!entities_.peek<components::AllegianceComponent>(id))
        return;
    const bool leader = isLeader(id);
    const auto* links = entities_.peek<components::ChildLinksComponent>(id);
    // A unit counts as joined through the leader in its child links, a leader through its own
    // parent link.
    if ((links && links->leader != kJoinNoEntity) || (leader && hasParent(id))) {
        // The mode is set before the ownership test, so getMode() reports a joined unit of another
        // side too, while its buttons stay hidden.
        mode_ = kUnjoinMode;
        if (!isOwn(id))
            return;
        buttons_[0]->setVisible(true);
        buttons_[0]->setEnabled(true);
        setImages(buttons_[0], kUnjoinImage, kUnjoinPressedImage, "Unjoin Unit");
        buttons_[1]->setEnabled(false);
        buttons_[1]->setVisible(false);
        return;
    }
    mode_ = kJoinMode;
    if (!isOwn(id) || !positions_.getHex(id))
        return;
    std::vector<uint32_t> stack;
    positions_.getEntitiesInHexIndex(positions_.getHexIndex(id),
        components::componentMask(
            components::ComponentType::Allegiance, components::ComponentType::Selectable),
        stack);
    bool plainPartner = false;
    bool artilleryPartner = false;
    if (stack.size() > 1)
        for (uint32_t other : stack) {
            if (other == id || !isOwn(other))
                continue;
            const auto* defence = entities_.peek<components::NapoleonicDefenceComponent>(other);
            bool partner = false;
            // A selected leader looks for units whose leader link is empty, a selected unit for a
            // leader. Either way a partner needs a defence component, because its troop type is
            // read below.
            if (leader) {
                const auto* otherLinks = entities_.peek<components::ChildLinksComponent>(other);
                partner = otherLinks && otherLinks->leader == kJoinNoEntity && defence;
            } else if (isLeader(other)) {
                // The unit's leader is already taken: nothing to join.
                if (hasParent(other)) {
                    plainPartner = artilleryPartner = false;
                    break;
                }
                partner = defence != nullptr;
            }
            if (!partner)
                continue;
            if (defence->troopType == staticmodel::NapoleonicTroopType::Artillery)
                artilleryPartner = true;
            else
                plainPartner = true;
        }
    // For a leader, each button is enabled by its own kind of partner: if the only partner is one
    // artillery unit, button 0 shows disabled and button 1 enabled. For a unit, button 1 stays
    // hidden as hideAll() left it.
    if (plainPartner || artilleryPartner) {
        buttons_[0]->setVisible(true);
        setImages(buttons_[0], kJoinImage, kJoinPressedImage, "Join Unit");
        if (leader) {
            buttons_[0]->setEnabled(plainPartner);
            buttons_[1]->setVisible(true);
            setImages(buttons_[1], kJoinArtilleryImage, kJoinArtilleryPressedImage, "Join Unit");
            buttons_[1]->setEnabled(artilleryPartner);
        } else {
            buttons_[0]->setEnabled(true);
        }
        return;
    }
    buttons_[0]->setVisible(true);
    buttons_[0]->setEnabled(false);
    buttons_[1]->setVisible(leader);
    buttons_[1]->setEnabled(false);
}

void JoinButtons::issue(const std::shared_ptr<orders::Order>& order)
{
    if (order && player_)
        player_->issueOrder(order, {});
}

// A single join on offer is issued whatever the kind. Among several, a leader's choice goes by the
// troop type of the other entity; for a selection that is not a leader, nothing is issued.
void JoinButtons::join(int32_t kind)
{
    if (entity_ == kNone || !player_)
        return;
    std::vector<std::shared_ptr<orders::Order>> joins;
    for (const auto& possible : player_->getList())
        if (possible && possible->order && possible->order->type() == orders::OrderType::Join)
            joins.push_back(possible->order);
    if (joins.size() == 1) {
        issue(joins.front());
        return;
    }
    if (joins.empty() || !isLeader(static_cast<uint32_t>(entity_)))
        return;
    std::shared_ptr<orders::Order> plain;
    std::shared_ptr<orders::Order> artillery;
    // A later order of the same kind replaces an earlier one, so with two non-artillery joins on
    // offer, kind 0 issues the last in the list.
    for (const auto& order : joins) {
        const auto* join = dynamic_cast<const orders::JoinOrder*>(order.get());
        const auto* defence
            = join ? entities_.peek<components::NapoleonicDefenceComponent>(join->otherEntity()) : nullptr;
        if (!defence)
            continue;
        (defence->troopType == staticmodel::NapoleonicTroopType::Artillery ? artillery : plain) = order;
    }
    // The pointer is null when no order of the wanted kind was found; issue() drops it.
    issue(kind == 0 ? plain : artillery);
}

void JoinButtons::unjoin()
{
    if (!player_)
        return;
    // Matches the player's current selection rather than entity_, and stops at the first hit so
    // that at most one order is issued.
    for (const auto& possible : player_->getList())
        if (possible && possible->order && possible->order->type() == orders::OrderType::Unjoin
            && static_cast<int32_t>(possible->order->entity()) == player_->getSelected()) {
            issue(possible->order);
            return;
        }
}

} // namespace gameui
