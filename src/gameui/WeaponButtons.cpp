/*
 * Offers the selected unit's weapons as a row of buttons and remembers which one is chosen.
 * setEntity rebuilds everything: it fills ranged_ and close_, two lists of equal length in which
 * one index means the same weapon and the same button, then draws the buttons through setupButton.
 * selectWeapon and selectNextWeapon change selected_ and run setEntity again for the same unit, so
 * pictures and label follow the choice. The getters read the lists at selected_ and go through
 * inRange first, so they give null or 0 when nothing is selected.
 */
#include "gameui/WeaponButtons.h"

#include "art/Frames.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/MobilityComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/RangedWeaponComponent.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetResources.h"
#include "logic/CombatInfo.h"
#include "menuui/TooltipCollection.h"
#include "orders/PossibleOrders.h"
#include "scripting/CommandManager.h"
#include "simtypes/BehaviourTree.h"
#include "state/EntityManager.h"
#include "staticmodel/CloseWeaponSpec.h"
#include "staticmodel/Mod.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/logger.h"

#include <fmt/format.h>

namespace gameui
{

WeaponButtons::WeaponButtons(const staticmodel::Mod& mod, state::EntityManager& entities,
    engine::Node& hudRoot, logic::CombatInfo& combatInfo, art::Frames& frames,
    menuui::TooltipCollection& tooltips, scripting::CommandManager& commands)
    : mod_(mod)
    , entities_(entities)
    , combatInfo_(combatInfo)
    , frames_(frames)
    , commands_(commands)
    , tooltips_(tooltips)
{
    // The buttons are numbered from 0 without gaps: the search ends at the first number the layout
    // lacks.
    for (int i = 0;; ++i) {
        auto* button = t2d::utils::findOptionalControl<engine::ui::Button>(
            &hudRoot, "weaponButton" + std::to_string(i));
        if (!button)
            break;
        buttons_.push_back(button);
        // Kept at the same index as the button, because setupButton may replace the tooltip with
        // the melee cost and later has to put this one back.
        layoutTooltips_.push_back(tooltips_.getTooltip(button));
    }
    nextButton_ = t2d::utils::findOptionalControl<engine::ui::Button>(&hudRoot, "nextWeaponButton");
    if (nextButton_)
        nextButton_->setVisible(false);
    infoBackground_
        = t2d::utils::findOptionalControl<engine::ui::ImageView>(&hudRoot, "weaponInfoBackground");
    infoLabel_ = t2d::utils::findOptionalControl<engine::ui::Text>(&hudRoot, "weaponInfoLabel");
    // The command captures this object, and the last argument marks it as the owner so that the
    // destructor can remove it.
    commands_.addCommand(
        "selectNextWeapon", [this] { selectNextWeapon(); }, {}, this);
}

WeaponButtons::~WeaponButtons()
{
    // Without this the manager would keep a command that calls into a destroyed object.
    commands_.removeCommands(this);
}

void WeaponButtons::hideButtons(size_t from)
{
    for (size_t i = from; i < buttons_.size(); ++i)
        buttons_[i]->setVisible(false);
}

// Rebuilds the weapon lists and the buttons for the entity, or clears them for kNone. A different
// entity starts at its first weapon; the same one keeps its selection, on which selectWeapon and
// selectNextWeapon rely.
void WeaponButtons::setEntity(int32_t entity)
{
    if (entity != entity_) {
        entity_ = entity;
        selected_ = 0;
    }
    // Starts with a blank label; setupButton or the single-weapon case below turns it on again.
    showWeaponInfo("", false);
    ranged_.clear();
    close_.clear();
    std::vector<bool> fired;

    const auto* allegiance = entity == kNone
        ? nullptr
        : entities_.peek<components::AllegianceComponent>(static_cast<uint32_t>(entity));
    // Weapons are listed for units of the player's own side. In other cases the lists stay empty
    // and the buttons are hidden below.
    if (allegiance && player_ && allegiance->side == player_->getPlayer()) {
        const uint32_t unit = static_cast<uint32_t>(entity);
        const auto* defence = entities_.peek<components::NapoleonicDefenceComponent>(unit);
        // A unit without the defence component is treated as formation 0, and the formation checks
        // below are skipped for it.
        const int32_t formation = defence ? static_cast<int32_t>(defence->formation) : 0;
        const auto* own = entities_.peek<components::RangedWeaponComponent>(unit);
        // The attached children's weapons, those whose weapons are not destroyed.
        std::vector<logic::RangedWeaponComponentRef> operational;
        combatInfo_.getOperationalRangedWeaponComponents(unit, operational);
        for (const logic::RangedWeaponComponentRef& ref : operational) {
            // The unit's own component can be among the results. It is left to the next loop,
            // which also checks the formation; taking it here would list those weapons twice.
            if (!ref.component || ref.component == own)
                continue;
            for (const components::RangedWeaponLink& link : ref.component->links)
                if (link.weaponSpec && link.weaponSpec->hasEffectiveAttack()) {
                    // The three lists grow together, one entry each, or the indices of weapon,
                    // button and fired mark would drift apart. A ranged entry has a null close
                    // weapon.
                    ranged_.push_back({ ref.entity, link.weaponSpec });
                    close_.push_back(nullptr);
                    fired.push_back(link.fired);
                }
        }
        if (own)
            for (const components::RangedWeaponLink& link : own->links) {
                if (!link.weaponSpec || !link.weaponSpec->hasEffectiveAttack())
                    continue;
                // A weapon with no attack in the unit's present formation gets no button.
                if (defence && !link.weaponSpec->getAttack(formation))
                    continue;
                ranged_.push_back({ unit, link.weaponSpec });
                close_.push_back(nullptr);
                fired.push_back(link.fired);
            }
        const auto* mobility = entities_.peek<components::MobilityComponent>(unit);
        const auto* tree = entities_.peek<components::BehaviourTreeComponent>(unit);
        const auto* closeWeapon = entities_.peek<components::CloseWeaponComponent>(unit);
        // A unit without a mobility component counts as unmoved.
        const bool unmoved = !mobility || mobility->movedThisTurn == components::MovedThisTurn::No;
        // A unit that has moved loses its close weapon here, unless the mod shows all weapons in
        // the group.
        if ((unmoved || mod_.showAllWeaponsInGroup()) && tree && tree->tree && closeWeapon
            && closeWeapon->weaponSpec) {
            const behaviours::BehaviourNode* root = tree->tree->getRoot();
            // The close weapon is offered if the unit's behaviour tree takes either a charge or a
            // melee order.
            const bool accepts = behaviours::acceptsOrderType(root, orders::OrderType::Charge)
                || behaviours::acceptsOrderType(root, orders::OrderType::Melee);
            if (accepts && (!defence || closeWeapon->weaponSpec->isFormationAvailable(formation))) {
                // Added last and at most once. The ranged half is a placeholder whose owner
                // kNoOwner makes getSelectedWeaponComponent return null.
                ranged_.push_back({ kNoOwner, nullptr });
                close_.push_back(closeWeapon->weaponSpec);
                fired.push_back(false);
            }
        }
    }

    const size_t n = ranged_.size();
    // Buttons appear when there is something to choose between. With three weapons and five
    // buttons, 0 to 2 are set up and hideButtons(3) hides the other two.
    if (n >= 2) {
        for (size_t j = 0; j < n; ++j) {
            const bool chosen = static_cast<int32_t>(j) == selected_;
            if (ranged_[j].spec)
                setupButton(j, ranged_[j].spec->getButtonImage(), ranged_[j].spec, nullptr, fired[j],
                    ranged_[j].spec->getDisplayName(), chosen);
            else
                setupButton(j, close_[j]->getButtonImage(), nullptr, close_[j], fired[j],
                    close_[j]->getDisplayName(), chosen);
        }
        if (nextButton_)
            nextButton_->setVisible(true);
        hideButtons(n);
        return;
    }
    hideButtons(0);
    if (nextButton_)
        nextButton_->setVisible(false);
    // A single weapon is named in the label instead of getting a button; with none the label stays
    // blank from above.
    if (n == 1 && infoBackground_ && infoLabel_)
        showWeaponInfo(close_[0] ? close_[0]->getDisplayName()
                                 : (ranged_[0].spec ? ranged_[0].spec->getDisplayName() : std::string()),
            true);
}

void WeaponButtons::setupButton(size_t index, const std::string& imageName,
    const staticmodel::RangedWeaponSpec* ranged, const staticmodel::CloseWeaponSpec* close, bool fired,
    const std::string& displayName, bool isSelected)
{
    // A unit may have more weapons than the layout has buttons. The surplus stays in the lists and
    // can still be reached with selectNextWeapon.
    if (index >= buttons_.size())
        return;
    engine::ui::Button* button = buttons_[index];
    button->setVisible(true);
    button->setEnabled(true);
    const std::string& folder = mod_.getOverlayButtonsTexture();
    // An image name "rifle" gives "weapon-rifle.png" in the overlay folder, or
    // "weapon-rifle-selected.png" for the chosen weapon.
    const std::string frame
        = fmt::format("{}/weapon-{}{}.png", folder, imageName, isSelected ? "-selected" : "");
    const bool pictured = t2d::utils::trySetButtonImages(button, frame, false);
    if (!pictured) {
        const std::string& weaponName
            = ranged ? ranged->getName() : (close ? close->getName() : std::string());
        logger_log(3, "Missing weapon button image: '%s' (weapon '%s')", frame.c_str(), weaponName.c_str());
    } else {
        engine::Node* overlay = button->getChildByName(kOverlayName);
        const staticmodel::Era era = mod_.getEra();
        // The mark for a fired weapon is used in the Space and Modern eras.
        if (fired && (era == staticmodel::Era::Space || era == staticmodel::Era::Modern)) {
            if (overlay) {
                overlay->setVisible(true);
            } else if (engine::RefPtr<engine::Sprite> made
                = frames_.createSprite(folder + "/weapon-used-overlay.png")) {
                // The name lets the next rebuild find this sprite and show or hide it, rather than
                // adding another on top.
                made->setName(kOverlayName);
                made->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
                made->setPosition(engine::Vec2(0.0f, 0.0f));
                made->setScale(button->getScaleX(), button->getScaleY());
                button->addChild(made.get());
            }
        } else if (overlay) {
            // Buttons are reused between units, so a mark left by the weapon shown here before has
            // to go.
            overlay->setVisible(false);
        }
        if (isSelected)
            showWeaponInfo(displayName, true);
    }
    // Without action points the tooltips are not touched and remain those of the layout.
    if (!mod_.usesActionPoints())
        return;
    // The melee cost belongs on the close weapon's button, wherever that stands in the row.
    if (close) {
        const auto* links = entity_ == kNone
            ? nullptr
            : entities_.peek<components::ChildLinksComponent>(static_cast<uint32_t>(entity_));
        // A leader value other than 0xFFFFFFFF gives the 3AP text; that value, or a unit without
        // the links component, gives 2AP.
        tooltips_.setTooltip(button, links && links->leader != 0xFFFFFFFFu ? "Melee (3AP)" : "Melee (2AP)");
    } else {
        // The close weapon of the previous unit may have stood on this button and left its melee
        // text.
        tooltips_.setTooltip(button, layoutTooltips_[index]);
    }
}

void WeaponButtons::showWeaponInfo(const std::string& text, bool visible)
{
    if (!infoBackground_ || !infoLabel_)
        return;
    infoBackground_->setVisible(visible);
    infoLabel_->setVisible(visible);
    infoLabel_->setString(text);
}

// Brings the index into the list and redraws: with three weapons 5 becomes 2 and -1 becomes 0.
// With an empty list an index of 0 or more gives -1, which inRange rejects.
void WeaponButtons::selectWeapon(int32_t index)
{
    if (entity_ == kNone)
        return;
    const int32_t n = static_cast<int32_t>(ranged_.size());
    selected_ = index < 0 ? 0 : (index >= n ? n - 1 : index);
    setEntity(entity_);
}

void WeaponButtons::selectNextWeapon()
{
    if (entity_ == kNone)
        return;
    const int32_t n = static_cast<int32_t>(ranged_.size());
    ++selected_;
    // Stops at the last weapon and does not wrap round. On an empty list this gives -1, which the
    // next check turns back into 0.
    if (selected_ >= n)
        selected_ = n - 1;
    if (selected_ < 0)
        selected_ = 0;
    setEntity(entity_);
}

bool WeaponButtons::inRange() const
{
    // The selection survives a rebuild of the same unit, whose list may have become shorter, so
    // the upper bound is tested on each use. The sign is tested before the cast, which would turn
    // a negative index into a huge one.
    return entity_ != kNone && selected_ >= 0 && static_cast<size_t>(selected_) < ranged_.size();
}

// Moves the selection to a weapon named in the set. The present choice stays if it is named
// itself, if it is a close weapon, or if no listed weapon matches; otherwise the first match in
// button order is taken.
void WeaponButtons::selectWeaponWithTarget(const std::set<std::string>& names)
{
    if (!inRange() || !ranged_[static_cast<size_t>(selected_)].spec)
        return;
    if (names.count(ranged_[static_cast<size_t>(selected_)].spec->getName()))
        return;
    for (size_t i = 0; i < ranged_.size(); ++i) {
        if (static_cast<int32_t>(i) == selected_)
            continue;
        if (ranged_[i].spec && names.count(ranged_[i].spec->getName())) {
            // This rebuilds ranged_ through setEntity, so the loop must not go on afterwards.
            selectWeapon(static_cast<int32_t>(i));
            return;
        }
    }
}

const staticmodel::RangedWeaponSpec* WeaponButtons::getSelectedRangedWeapon() const
{
    return inRange() ? ranged_[static_cast<size_t>(selected_)].spec : nullptr;
}

const staticmodel::CloseWeaponSpec* WeaponButtons::getSelectedCloseWeapon() const
{
    // For a valid selection exactly one of the two weapon getters returns a weapon, since each
    // entry fills one list and leaves null in the other.
    return inRange() ? close_[static_cast<size_t>(selected_)] : nullptr;
}

components::RangedWeaponComponent* WeaponButtons::getSelectedWeaponComponent() const
{
    if (!inRange() || ranged_[static_cast<size_t>(selected_)].owner == kNoOwner)
        return nullptr;
    // The owner can be an attached child, so the component is not necessarily that of the selected
    // unit.
    return entities_.get<components::RangedWeaponComponent>(ranged_[static_cast<size_t>(selected_)].owner);
}

int32_t WeaponButtons::getSelectedWeaponGroup() const
{
    const components::RangedWeaponComponent* component = getSelectedWeaponComponent();
    const staticmodel::RangedWeaponSpec* spec = getSelectedRangedWeapon();
    if (!component)
        return 0;
    // The first link with the selected spec decides. The result 0 also stands for no component, as
    // with a close weapon, and for no matching link.
    for (const components::RangedWeaponLink& link : component->links)
        if (link.weaponSpec == spec)
            return link.group;
    return 0;
}

int32_t WeaponButtons::findWeapon(uint32_t owner, const staticmodel::RangedWeaponSpec* weapon) const
{
    for (size_t i = 0; i < ranged_.size(); ++i)
        if (ranged_[i].owner == owner && ranged_[i].spec == weapon)
            return static_cast<int32_t>(i);
    return kNone;
}

int32_t WeaponButtons::findCloseWeapon() const
{
    for (size_t i = 0; i < close_.size(); ++i)
        if (close_[i])
            return static_cast<int32_t>(i);
    return kNone;
}

// Returns the first ranged entry. The children's weapons are listed before the unit's own, so one
// of theirs is found first if there is one.
int32_t WeaponButtons::findRangedWeapon() const
{
    for (size_t i = 0; i < ranged_.size(); ++i)
        if (ranged_[i].spec)
            return static_cast<int32_t>(i);
    return kNone;
}

} // namespace gameui
