/*
 * Shows one weapon group as a row of tabs with the stats of the current one. show() stores a copy
 * of the weapons, dresses and places the tabs, then fills the stats and the destroyed overlay;
 * selectTab() moves the current tab and passes its weapon to the hub. These steps share weapons_,
 * shot_ and currentTab_, so show() must store them before it draws. When the mod shows all weapons
 * of a group, card_ stays null and up to three extra panels take the place of the single one.
 */
#include "gameui/SpaceWeaponStatViewGroup.h"

#include "art/Frames.h"
#include "components/RangedWeaponComponent.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "gameui/InGameUI.h"
#include "gameui/SpaceStatViews.h"
#include "platform/Device.h"
#include "staticmodel/Mod.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/logger.h"

#include <fmt/format.h>

namespace gameui
{

namespace
{

// Gives null for a reference without a component or with an index outside its links, so callers
// can compare specs without checking the reference first. With two links, indexes 0 and 1 resolve,
// while -1 and 2 give null.
const staticmodel::RangedWeaponSpec* weaponCardSpec(const logic::WeaponRef& weapon)
{
    if (!weapon.component || weapon.index < 0
        || static_cast<size_t>(weapon.index) >= weapon.component->links.size())
        return nullptr;
    return weapon.component->links[static_cast<size_t>(weapon.index)].weaponSpec;
}

} // namespace

// Members are built in the order of their declaration, and mod_ comes last there. That is why
// panel_ takes the parameter mod: the member is not bound yet at that point.
SpaceWeaponStatViewGroup::SpaceWeaponStatViewGroup(const staticmodel::Mod& mod, engine::ui::ImageView& card,
    art::Frames& frames, int group, bool capitals, InGameUI& ui, SpaceStatViews& owner,
    menuui::TooltipCollection& tooltips, bool compactTabs, bool tabletLayout)
    : ui_(ui)
    , frames_(frames)
    , owner_(owner)
    , group_(group)
    , panel_(mod, &card, frames, group, capitals, false, tooltips)
    , view_(card)
    , keptView_(&card)
    , compactTabs_(compactTabs)
    , tabletLayout_(tabletLayout)
    , mod_(mod)
{
    using t2d::utils::findOptionalControl;
    destroyedOverlay_
        = findOptionalControl<engine::ui::ImageView>(&card, "weaponDestroyedOverlay" + std::to_string(group));
    // card_ is set in this branch alone. Its being null elsewhere is what keeps the other methods
    // from changing the card's picture, and what makes the destructor skip the handler.
    if (!mod.showAllWeaponsInGroup()) {
        card_ = &card;
        // Any touch on the card chooses its current tab again.
        card.addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType) {
            if (!weapons_.empty())
                owner_.selectWeaponTab(group_, currentTab_);
        });
    } else if (engine::Node* parent = card.getParent()) {
        // The views are looked up beside the card, not under it. One that is not found is skipped,
        // so a position in extraPanels_ can be lower than the number in the view's name.
        for (int i = 0; i < 3; ++i)
            if (auto* view = findOptionalControl<engine::ui::ImageView>(parent, "weapon" + std::to_string(i)))
                extraPanels_.push_back(
                    std::make_unique<WeaponStatsPanel>(mod, view, frames, i, capitals, false, tooltips));
    }
    // Tabs are numbered without gaps: if tab 2 is absent, a tab 3 is not found either. A card
    // without tabs leaves tabs_ empty, which show() allows for.
    for (int k = 0;; ++k) {
        auto* tab = findOptionalControl<engine::ui::Button>(&card, fmt::format("weapon{}Tab{}", group, k));
        if (!tab)
            break;
        // This reference ends with the loop pass and tabs_ holds a plain pointer, so the icon
        // lives on as a child of its tab.
        engine::RefPtr<engine::Sprite> icon = frames.createEmptySprite();
        icon->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        tab->addChild(icon.get());
        tabs_.push_back({ tab, icon.get() });
    }
}

SpaceWeaponStatViewGroup::~SpaceWeaponStatViewGroup()
{
    // The handler captures this, so it must be gone before the object is; keptView_ still holds
    // the card here.
    if (card_)
        card_->addTouchEventListener(nullptr);
}

// A missing frame is logged and the icon keeps its former picture. k must be a valid index into
// tabs_, as it is not checked here.
void SpaceWeaponStatViewGroup::setIcon(size_t k, const std::string& name)
{
    engine::Sprite* icon = tabs_[k].icon;
    engine::ui::Button* tab = tabs_[k].tab;
    if (engine::SpriteFrame* frame = frames_.getSpriteFrameCache().getSpriteFrameByName(name)) {
        icon->setSpriteFrame(frame);
        frames_.applyScale(*icon);
    } else {
        logger_log(3, "Missing frame '%s'", name.c_str());
    }
    // The icon is centred anew each time because dressTab() may just have resized the tab: one of
    // 80 by 64 puts it at (40, 32).
    const engine::Size size = tab->getContentSize();
    icon->setPosition(engine::Vec2(size.width / 2, size.height / 2));
}

// Needs k to be valid in both tabs_ and weapons_. The picture depends on the number of weapons, so
// a selected tab among three uses "core-ingame/tab-3-selected.png". On failure it returns before
// touching size or icon, and show() then leaves the tab where it was.
bool SpaceWeaponStatViewGroup::dressTab(size_t k, bool selected)
{
    const std::string suffix = selected ? "-selected" : "";
    const std::string tabName = fmt::format("core-ingame/tab-{}{}.png", weapons_.size(), suffix);
    engine::ui::Button* tab = tabs_[k].tab;
    engine::SpriteFrame* frame = frames_.getSpriteFrameCache().getSpriteFrameByName(tabName);
    if (!frame || !t2d::utils::trySetButtonImages(tab, tabName, false)) {
        logger_log(3, "Missing weapon tab image: '%s')", tabName.c_str());
        return false;
    }
    const engine::Size cardSize = view_.getContentSize();
    // The first tab's x serves as the margin on both sides, and the weapons share the rest
    // equally. A card 300 wide with x0 = 30 and three weapons gives (300 - 60) / 3 = 80 for each
    // tab.
    const float x0 = tabs_[0].tab->getPosition().x;
    const float width = (cardSize.width - 2 * x0) / static_cast<float>(weapons_.size());
    const float height
        = compactTabs_ && !platform::isIPad() ? 64.0f : frame->getOriginalSizeInPixels().height;
    // Sizing by the picture has to be off first, or the button would not keep the computed size.
    tab->ignoreContentAdaptWithSize(false);
    tab->setContentSize(engine::Size(width, height));
    const logic::WeaponRef& weapon = weapons_[k];
    // Destroyed wins over the group's kind. A primary weapon that has fired, on the selected tab,
    // gets "core-ingame/icon-primary-shot-selected.png".
    const char* kind = weapon.weaponDestroyed ? "destroyed" : group_ == 0 ? "primary" : "secondary";
    setIcon(k, fmt::format("core-ingame/icon-{}{}{}.png", kind, shot_ ? "-shot" : "", suffix));
    return true;
}

void SpaceWeaponStatViewGroup::show(const std::vector<logic::WeaponRef>& weapons, bool shot, bool cardChosen,
    const staticmodel::RangedWeaponSpec* chosen)
{
    // Whether the chosen weapon is here must be known before the tabs are drawn, since it decides
    // if the mark follows the spec or the former currentTab_.
    bool found = false;
    for (const logic::WeaponRef& weapon : weapons)
        found = found || weaponCardSpec(weapon) == chosen;
    shot_ = shot;
    weapons_ = weapons;
    if (found)
        currentTab_ = 0;
    // Everything below indexes weapons_ or divides by its size, so an empty list has to leave
    // here.
    if (weapons_.empty()) {
        hide();
        return;
    }
    if (card_)
        t2d::utils::setImageViewImage(
            card_, cardChosen ? "core-ingame/panel-weapon-selected.png" : "core-ingame/panel-weapon.png");
    if (!tabs_.empty()) {
        const size_t n = weapons_.size();
        engine::Vec2 p = tabs_[0].tab->getPosition();
        bool marked = false;
        for (size_t k = 0; k < tabs_.size(); ++k) {
            engine::ui::Button* tab = tabs_[k].tab;
            if (k < n) {
                tab->setVisible(true);
                bool selected = false;
                // The first tab holding the chosen weapon is the one marked.
                if (found && !marked && weaponCardSpec(weapons_[k]) == chosen) {
                    selected = true;
                    marked = true;
                    currentTab_ = static_cast<int>(k);
                } else if (!found && static_cast<int>(k) == currentTab_) {
                    selected = true;
                }
                if (dressTab(k, selected))
                    tab->setPosition(p);
            } else {
                tab->setVisible(false);
            }
            // Each tab starts where the one before it ends. With x0 = 30 and a width of 80 the
            // tabs stand at 30, 110 and 190, and the last ends at 270, the same 30 short of a card
            // 300 wide.
            p.x += tab->getContentSize().width;
        }
    }
    // Keeps the index valid for the two calls below when the list has shrunk: tab 2 of a list now
    // holding two weapons becomes tab 1.
    if (currentTab_ >= static_cast<int>(weapons_.size()))
        currentTab_ = static_cast<int>(weapons_.size()) - 1;
    showStats();
    showDestroyedOverlay();
}

void SpaceWeaponStatViewGroup::showStats()
{
    if (!mod_.showAllWeaponsInGroup()) {
        panel_.showRangedWeapon(weapons_[static_cast<size_t>(currentTab_)]);
        return;
    }
    // Panels and weapons are paired by position. Panels left over are hidden so that they don't
    // keep stats from a longer list.
    for (size_t i = 0; i < extraPanels_.size(); ++i) {
        if (i < weapons_.size())
            extraPanels_[i]->showRangedWeapon(weapons_[i]);
        else
            extraPanels_[i]->hide();
    }
}

void SpaceWeaponStatViewGroup::showDestroyedOverlay()
{
    if (destroyedOverlay_)
        destroyedOverlay_->setVisible(weapons_[static_cast<size_t>(currentTab_)].weaponDestroyed);
}

// currentTab_ is left alone, so a later show() without the chosen weapon can return to the same
// tab. Clearing weapons_ also makes the touch handler do nothing.
void SpaceWeaponStatViewGroup::hide()
{
    if (card_)
        t2d::utils::setImageViewImage(card_, "core-ingame/panel-weapon-off.png");
    for (const Tab& tab : tabs_)
        tab.tab->setVisible(false);
    weapons_.clear();
    panel_.hide();
    for (const auto& extra : extraPanels_)
        extra->hide();
    if (destroyedOverlay_)
        destroyedOverlay_->setVisible(false);
}

void SpaceWeaponStatViewGroup::selectTab(int index)
{
    if (index < 0 || index >= static_cast<int>(weapons_.size()))
        return;
    currentTab_ = index;
    if (mod_.showAllWeaponsInGroup()) {
        showStats();
    } else {
        panel_.showRangedWeapon(weapons_[static_cast<size_t>(index)]);
        // Positions need no update, because the tab width depends on the number of weapons and
        // that has not changed.
        for (size_t k = 0; k < tabs_.size() && k < weapons_.size(); ++k)
            dressTab(k, static_cast<int>(k) == currentTab_);
    }
    const logic::WeaponRef weapon = weapons_[static_cast<size_t>(index)];
    // The hub refreshes the panel from here; what this card shows is kept from the copy.
    ui_.selectRangedWeapon(weapon.entity, weaponCardSpec(weapon));
    // Set after the hub call, so this picture stands even if a refresh during that call changed
    // the card.
    if (card_)
        t2d::utils::setImageViewImage(card_, "core-ingame/panel-weapon-selected.png");
    if (destroyedOverlay_)
        destroyedOverlay_->setVisible(weapon.weaponDestroyed);
}

void SpaceWeaponStatViewGroup::deselect()
{
    if (card_)
        t2d::utils::setImageViewImage(
            card_, weapons_.empty() ? "core-ingame/panel-weapon-off.png" : "core-ingame/panel-weapon.png");
    // Both limits are needed: there may be more tabs than weapons, or more weapons than tabs.
    for (size_t k = 0; k < tabs_.size() && k < weapons_.size(); ++k)
        setIcon(k,
            fmt::format(
                "core-ingame/icon-{}{}.png", group_ == 0 ? "primary" : "secondary", shot_ ? "-shot" : ""));
}

// False when every weapon has its own panel, even with weapons present, because card_ is null
// then.
bool SpaceWeaponStatViewGroup::hasWeapons() const
{
    return card_ && !weapons_.empty();
}

engine::Vec2 SpaceWeaponStatViewGroup::getPosition() const
{
    if (card_)
        return card_->getPosition();
    if (!extraPanels_.empty())
        return extraPanels_[0]->getPosition();
    return engine::Vec2(0, 0);
}

} // namespace gameui
