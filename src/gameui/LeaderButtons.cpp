/*
 * Offers a merge and a change of selection for the selected entity, judged by who shares its hex.
 * refresh() tries the leader case first, then artillery, then the permanent merge; each may set
 * the merge button's image and offeredMerge_. toggleMergeMode() copies that offer into mergeMode_
 * or clears it, so the offer must be refreshed before the toggle means anything. selectNext()
 * searches the hex afresh and hands its pick to the player.
 */
#include "gameui/LeaderButtons.h"

#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/QualityComponent.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/WidgetResources.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "orders/PossibleOrders.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/logger.h"

#include <algorithm>

namespace gameui
{

namespace
{
// The troop category treated as artillery. It is a separate test from isArtilleryFormation(),
// which reads the formation in the defence component instead.
constexpr int32_t kLeaderArtilleryCategory = 2;
constexpr const char* kLeaderImageWarning = "Missing leader button image: '%s'";
constexpr const char* kArtilleryImageWarning = "Missing artillery button image: '%s'";
constexpr const char* kPermanentMergeWarning = "Missing permanent merge button image: '%s'";
} // namespace

LeaderButtons::LeaderButtons(const staticmodel::Mod& mod, state::EntityManager& entities,
    engine::Node* hudRoot, logic::PositionInfo& positions, logic::EntityInfo& entityInfo)
    : mod_(mod)
    , entities_(entities)
    , positions_(positions)
    , entityInfo_(entityInfo)
    , mergeButton_(t2d::utils::findOptionalControl<engine::ui::Button>(hudRoot, "leaderMergeButton"))
    , selectButton_(t2d::utils::findOptionalControl<engine::ui::Button>(hudRoot, "leaderSelectButton"))
{
}

bool LeaderButtons::isOwn(uint32_t entity) const
{
    const auto* allegiance = entities_.peek<components::AllegianceComponent>(entity);
    return player_ && allegiance && allegiance->side == player_->getPlayer();
}

bool LeaderButtons::isLeader(uint32_t entity) const
{
    const auto* quality = entities_.peek<components::QualityComponent>(entity);
    return quality && quality->leader;
}

bool LeaderButtons::isArtilleryFormation(uint32_t entity) const
{
    const auto* defence = entities_.peek<components::NapoleonicDefenceComponent>(entity);
    return defence && defence->formation == components::NapoleonicFormation::Artillery;
}

// A negative hex index leaves the list empty, so callers need no check for an entity without a
// hex. Only entities with both allegiance and selectable components are gathered.
std::vector<uint32_t> LeaderButtons::ownStackPartners(uint32_t entity) const
{
    std::vector<uint32_t> stack;
    const int32_t hex = positions_.getHexIndex(entity);
    if (hex >= 0)
        positions_.getEntitiesInHexIndex(hex,
            components::componentMask(
                components::ComponentType::Allegiance, components::ComponentType::Selectable),
            stack);
    std::erase_if(stack, [this, entity](uint32_t other) { return other == entity || !isOwn(other); });
    return stack;
}

// The button is shown even if the image is missing; it then keeps its former texture and the miss
// is logged. The warning is a format string that must take exactly one string, the image name.
void LeaderButtons::showWithImage(
    engine::ui::Button* button, const std::string& name, const char* warning) const
{
    button->setVisible(true);
    if (button->getResources().getSpriteFrames().getSpriteFrameByName(name))
        button->loadTextureNormal(name, engine::ui::TextureResType::PLIST);
    else
        logger_log(3, warning, name.c_str());
}

void LeaderButtons::refresh(int32_t entity)
{
    // The offer is cleared before the early return, so without a player or with a button missing
    // no merge from the last selection stays on offer.
    offeredMerge_ = kNoMerge;
    entity_ = entity;
    if (!mergeButton_ || !selectButton_ || !player_)
        return;
    const std::string& sheet = mod_.getOverlayButtonsTexture();
    const auto id = static_cast<uint32_t>(entity);
    // For kNone the cast id is no real entity, so this flag short-circuits both lookups below.
    const bool some = entity != kNone;
    const bool own = some && isOwn(id);
    const bool leader = some && isLeader(id);
    // A leader of the player's may merge with a unit of its hex.
    if (own && leader
        && entities_.hasComponents(id, components::componentMask(components::ComponentType::Position))) {
        showWithImage(mergeButton_, sheet + "/button-formation-merge-general.png", kLeaderImageWarning);
        offeredMerge_ = kLeaderMerge;
    } else {
        mergeButton_->setVisible(false);
        // Ends only a leader merge here. Another chosen kind may still be offered further down,
        // and the last step clears it if nothing is.
        if (mergeMode_ == kLeaderMerge)
            mergeMode_ = kNoMerge;
    }
    selectButton_->setVisible(false);
    if (own) {
        const std::vector<uint32_t> partners = ownStackPartners(id);
        const bool anyLeader
            = std::any_of(partners.begin(), partners.end(), [this](uint32_t u) { return isLeader(u); });
        const bool anyUnit
            = std::any_of(partners.begin(), partners.end(), [this](uint32_t u) { return !isLeader(u); });
        // The image names the kind of the selected entity, not of the one selectNext() goes to: a
        // leader gets the general image, a unit under a leader the artillery or unit image.
        if (leader && anyUnit)
            showWithImage(selectButton_, sheet + "/button-formation-select-general.png", kLeaderImageWarning);
        else if (!leader && anyLeader)
            showWithImage(selectButton_,
                sheet
                    + (entityInfo_.getTroopCategory(id) == kLeaderArtilleryCategory
                            ? "/button-formation-select-artillery.png"
                            : "/button-formation-select-unit.png"),
                kLeaderImageWarning);
    }
    // The artillery rules apply only when the leader rules showed neither button, as
    // refreshArtillery() sets the visibility of both again and would undo their result.
    if (!mergeButton_->isVisible() && !selectButton_->isVisible()
        && entityInfo_.anyEntityHasArtilleryVariant())
        refreshArtillery(entity);
    // A leader with a button already showing keeps it. Otherwise the permanent merge comes last
    // and, for a depleted own unit, replaces an artillery merge offered just before.
    if (!(leader && (selectButton_->isVisible() || mergeButton_->isVisible())))
        refreshPermanentMerge(entity);
    // A merge no longer offered is no longer chosen.
    if (offeredMerge_ == kNoMerge)
        mergeMode_ = kNoMerge;
}

// Runs the same pattern as the leader rules with the artillery formation in the leader's place: an
// own artillery formation with a position may merge, and the select button needs a partner of the
// opposite kind on the hex.
void LeaderButtons::refreshArtillery(int32_t entity)
{
    if (entity == kNone)
        return;
    const auto id = static_cast<uint32_t>(entity);
    if (!entities_.peek<components::NapoleonicDefenceComponent>(id))
        return;
    const std::string& sheet = mod_.getOverlayButtonsTexture();
    const bool own = isOwn(id);
    const bool artillery = isArtilleryFormation(id);
    if (own && artillery
        && entities_.hasComponents(id, components::componentMask(components::ComponentType::Position))) {
        showWithImage(mergeButton_, sheet + "/button-formation-merge-artillery.png", kArtilleryImageWarning);
        offeredMerge_ = kArtilleryMerge;
    } else {
        mergeButton_->setVisible(false);
        if (mergeMode_ == kArtilleryMerge)
            mergeMode_ = kNoMerge;
    }
    selectButton_->setVisible(false);
    if (!own)
        return;
    const std::vector<uint32_t> partners = ownStackPartners(id);
    const bool anyArtillery = std::any_of(
        partners.begin(), partners.end(), [this](uint32_t u) { return isArtilleryFormation(u); });
    const bool anyOther = std::any_of(
        partners.begin(), partners.end(), [this](uint32_t u) { return !isArtilleryFormation(u); });
    if (artillery && anyOther)
        showWithImage(
            selectButton_, sheet + "/button-formation-select-artillery.png", kArtilleryImageWarning);
    else if (!artillery && anyArtillery)
        showWithImage(selectButton_, sheet + "/button-formation-select-unit.png", kArtilleryImageWarning);
}

void LeaderButtons::refreshPermanentMerge(int32_t entity)
{
    // Only the player's own units are offered a merge: an enemy's selection has no moves to offer.
    if (entity == kNone || !isOwn(static_cast<uint32_t>(entity)))
        return;
    const auto id = static_cast<uint32_t>(entity);
    if (!entityInfo_.isBelowMergeStrength(id))
        return;
    std::string name = mod_.getOverlayButtonsTexture();
    const auto* defence = entities_.peek<components::NapoleonicDefenceComponent>(id);
    // The artillery category has to be tested first, because the next test gives the cavalry image
    // to every troop type except Infantry.
    if (entityInfo_.getTroopCategory(id) == kLeaderArtilleryCategory)
        name += "/button-formation-merge-artillery.png";
    else if (defence)
        name += defence->troopType != staticmodel::NapoleonicTroopType::Infantry
            ? "/button-formation-merge-cavalry.png"
            : "/button-formation-merge-infantry.png";
    showWithImage(mergeButton_, name, kPermanentMergeWarning);
    offeredMerge_ = kPermanentMerge;
}

// With kPermanentMerge on offer, presses take the mode from 0 to 4 and back to 0. With nothing on
// offer it stays 0.
void LeaderButtons::toggleMergeMode()
{
    if (entity_ == kNone || !player_)
        return;
    mergeMode_ = mergeMode_ != kNoMerge ? kNoMerge : offeredMerge_;
}

// Each kind of selection has a preferred target, taken at the first match, and a fallback used
// only if the whole stack holds no preferred one. For a leader L, a unit A and an artillery unit B
// on one hex, repeated calls go from L to B, from B to A and from A back to L.
void LeaderButtons::selectNext()
{
    if (entity_ == kNone || !player_)
        return;
    const auto id = static_cast<uint32_t>(entity_);
    const bool fromLeader = isLeader(id);
    const bool fromArtillery = !fromLeader && entityInfo_.getTroopCategory(id) == kLeaderArtilleryCategory;
    int32_t chosen = kNone;
    int32_t candidate = kNone;
    for (uint32_t other : ownStackPartners(id)) {
        const bool otherLeader = isLeader(other);
        const bool otherArtillery = entityInfo_.getTroopCategory(other) == kLeaderArtilleryCategory;
        if (fromLeader) {
            if (otherArtillery) {
                chosen = static_cast<int32_t>(other);
                break;
            }
            // The fallback is overwritten on each match, so the last one in the hex's order wins:
            // a leader with two plain units and no artillery moves to the second.
            if (!otherLeader)
                candidate = static_cast<int32_t>(other);
        } else if (fromArtillery) {
            if (!otherArtillery && !otherLeader) {
                chosen = static_cast<int32_t>(other);
                break;
            }
            if (otherLeader)
                candidate = static_cast<int32_t>(other);
        } else {
            if (otherLeader) {
                chosen = static_cast<int32_t>(other);
                break;
            }
            if (otherArtillery)
                candidate = static_cast<int32_t>(other);
        }
    }
    if (chosen == kNone)
        chosen = candidate;
    // Without a partner of a suitable kind, the selection stays as it is.
    if (chosen != kNone)
        player_->selectEntity(chosen);
}

} // namespace gameui
