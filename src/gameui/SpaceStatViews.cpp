/*
 * Fills the selected unit's panel and passes weapon choices made there on to the hub. The
 * constructor collects the controls from the layout, and show then redraws them all from the
 * unit's components, with clear as its counterpart for no unit. Choices arrive through two
 * commands and the melee card's touch handler. The hub may call show again while it takes a
 * choice, so busy_, meleeChosen_ and groupMode_ decide what such a nested call may change. The
 * order of steps in the select methods depends on this.
 */
#include "gameui/SpaceStatViews.h"

#include "art/Frames.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/QualityComponent.h"
#include "components/SideComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/VictoryPointsComponent.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "gameui/InGameUI.h"
#include "gameui/SpaceWeaponStatViewGroup.h"
#include "gameui/WeaponStatsPanel.h"
#include "logic/CombatInfo.h"
#include "scripting/CommandManager.h"
#include "simtypes/BehaviourTree.h"
#include "simtypes/OrderType.h"
#include "state/EntityManager.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpec.h"
#include "staticmodel/TransporterSpec.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/Translations.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/HelpUnitImages.h"

#include <climits>
#include <cmath>
#include <fmt/format.h>
#include <string>

namespace gameui
{

namespace
{

const char* spaceStatText(const char* text)
{
    return t2d::utils::translate(text);
}

// The whole part, as the unit rows print numbers.
std::string spaceStatWhole(float value)
{
    // Converting infinity or NaN to an integer is undefined in C++, so those are printed as they
    // are. A finite 7.9 becomes "7".
    if (!std::isfinite(value))
        return fmt::format("{}", value);
    return fmt::format("{}", static_cast<long long>(std::trunc(static_cast<double>(value))));
}

// A command's unsigned argument as an index; a number past int's range names nothing.
int32_t spaceStatIndex(unsigned value)
{
    // The command arguments are unsigned but the select methods take signed numbers. An argument
    // of 3000000000 becomes -1, which both of them reject.
    return value > static_cast<unsigned>(INT_MAX) ? -1 : static_cast<int32_t>(value);
}

} // namespace

// The order matters: the cards must exist before the melee tab is looked up, as its name holds
// their count, and the controls must be in place before show draws the empty state.
SpaceStatViews::SpaceStatViews(const staticmodel::Mod& mod, engine::Node& hudRoot,
    state::EntityManager& entities, art::Frames& frames, logic::CombatInfo& combatInfo,
    scripting::CommandManager& commands, InGameUI& ui, menuui::TooltipCollection& tooltips, bool phoneLayout,
    bool tabletLayout, wincontrollers::HelpUnitImages& helpImages)
    : interpenetrationTypes_(mod.getInterpenetrationTypeList())
    , entities_(entities)
    , combatInfo_(combatInfo)
    , mod_(mod)
    , capitals_(mod.blockCapitalUnitStats())
    , frames_(frames)
    , commands_(commands)
    , ui_(ui)
    , tooltips_(tooltips)
    , helpImages_(helpImages)
{
    using t2d::utils::findOptionalControl;
    const std::vector<staticmodel::StatDisplayEntry> entries = mod.getStatDisplayTypes().getUnitStatTypes();
    // The number in the control's name picks the entry, so a row missing from the layout does not
    // shift the others: with only unitStats0 and unitStats2 present, the second row still shows
    // entry 2.
    for (size_t i = 0; i < entries.size(); ++i)
        if (auto* row = findOptionalControl<engine::ui::Layout>(&hudRoot, "unitStats" + std::to_string(i)))
            unitRows_.emplace_back(row, frames, capitals_, 8, tooltips, entries[i]);
    // When a card shows all weapons of a group, one card is enough and the action buttons switch
    // between groups. Otherwise there are two cards, one for each of the first two groups.
    const int cards = mod.showAllWeaponsInGroup() ? 1 : 2;
    for (int i = 0; i < cards; ++i) {
        auto* card = t2d::utils::findControl<engine::ui::ImageView>(
            &hudRoot, "weapon" + std::to_string(i), "SpaceStatViews");
        if (!card)
            return;
        groups_.push_back(std::make_unique<SpaceWeaponStatViewGroup>(
            mod, *card, frames, i, capitals_, ui, *this, tooltips, phoneLayout, tabletLayout));
    }
    unitImage_ = findOptionalControl<engine::Sprite>(&hudRoot, "selectedUnitImage");
    if (unitImage_) {
        // The layout's own scale is remembered because show multiplies the picture's scale again
        // on every refresh.
        unitImageScaleX_ = unitImage_->getScaleX();
        unitImageScaleY_ = unitImage_->getScaleY();
    }
    unitInfo_ = findOptionalControl<engine::ui::ImageView>(&hudRoot, "selectedUnitInfo");
    meleeCard_ = findOptionalControl<engine::ui::ImageView>(&hudRoot, "weaponClose0");
    keptMeleeCard_ = engine::RefPtr<engine::ui::ImageView>(meleeCard_);
    // The handler ignores the type of touch event, so whatever event reaches the visible card
    // chooses melee. It captures this object, which is why the destructor has to take it off.
    if (meleeCard_)
        meleeCard_->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType) {
            if (meleeCard_->isVisible())
                selectMelee();
        });
    meleePanel_ = std::make_unique<WeaponStatsPanel>(mod, meleeCard_, frames, 0, capitals_, true, tooltips);
    if (meleeCard_) {
        // The melee tab is numbered as if it were one more card: "weapon1Tab0" beside one card,
        // "weapon2Tab0" beside two. The same number reaches selectWeaponTab as the group.
        meleeTab_ = findOptionalControl<engine::ui::Button>(
            meleeCard_, fmt::format("weapon{}Tab0", groups_.size()));
        if (meleeTab_) {
            engine::RefPtr<engine::Sprite> icon = frames.createEmptySprite();
            icon->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            // The member kept below is a plain pointer, so the icon lives on as the tab's child
            // once the local reference is gone.
            meleeTab_->addChild(icon.get());
            meleeIcon_ = icon.get();
        }
    }
    factionPanel_ = findOptionalControl<engine::ui::ImageView>(&hudRoot, "panelFaction");
    unitPanel_ = findOptionalControl<engine::ui::ImageView>(&hudRoot, "panelUnit");
    if (mod.showAllWeaponsInGroup())
        for (int i = 0; i < 3; ++i)
            if (auto* button
                = findOptionalControl<engine::ui::Button>(&hudRoot, "selectWeapon" + std::to_string(i)))
                actionButtons_.push_back(button);
    // With no unit this ends in clear, so the panel starts switched off.
    show(kNone, 0, nullptr, false);
    // Passing this object as the last argument marks the command as its own, which lets the
    // destructor remove exactly these registrations.
    commands_.addCommand(
        "weaponTab",
        [this](unsigned group, unsigned tab) { selectWeaponTab(spaceStatIndex(group), spaceStatIndex(tab)); },
        {}, this);
    commands_.addCommand(
        "weaponGroup", [this](unsigned index) { selectWeaponGroup(spaceStatIndex(index)); }, {}, this);
    // Reached only when all the cards were found, since a missing one returns earlier.
    commandsRegistered_ = true;
}

SpaceStatViews::~SpaceStatViews()
{
    // Only this object's registrations: a newer panel's stay.
    commands_.removeCommands(this);
    if (meleeCard_)
        meleeCard_->addTouchEventListener(nullptr);
}

// False for a unit without a behaviour tree. The answer governs the melee card, the extra action
// button and the strength row.
bool SpaceStatViews::acceptsCharge(uint32_t entity) const
{
    const auto* tree = entities_.peek<components::BehaviourTreeComponent>(entity);
    return tree && tree->tree
        && behaviours::acceptsOrderType(tree->tree->getRoot(), orders::OrderType::Charge);
}

void SpaceStatViews::show(
    int32_t entity, int32_t chosenGroup, const staticmodel::RangedWeaponSpec* chosenWeapon, bool outOfRange)
{
    if (groups_.empty() || busy_)
        return;
    // Kept before entity_ is overwritten, because the action buttons are reset only when the unit
    // changes.
    const int32_t previous = entity_;
    entity_ = entity;
    // Each refresh ends group mode, so selectWeaponGroup has to set it again after the hub has
    // called back.
    groupMode_ = false;
    // The test for kNone comes first, so that -1 is not turned into a large unsigned id and looked
    // up.
    if (entity == kNone || !entities_.exists(static_cast<uint32_t>(entity))) {
        entity_ = kNone;
        clear();
        return;
    }
    const auto id = static_cast<uint32_t>(entity);
    const auto* defence = entities_.peek<components::SpaceDefenceComponent>(id);
    const auto* tree = entities_.peek<components::BehaviourTreeComponent>(id);
    const auto* close = entities_.peek<components::CloseWeaponComponent>(id);
    const bool charge = acceptsCharge(id);
    // The rows are blanked first because showUnitStats returns early for a unit without space
    // defence and would leave the last unit's values standing.
    if (!tree || !defence)
        clear();
    showUnitStats(id, charge);
    // Must run before the melee part, which asks the first card whether it has weapons and reads
    // meleeChosen_ before it is reset.
    showWeaponCards(id, chosenGroup, chosenWeapon);
    const bool allInGroup = mod_.showAllWeaponsInGroup();
    if (close && close->weaponSpec && charge) {
        meleePanel_->showCloseWeapon(close->weaponSpec, close->strength, outOfRange);
        if (meleeCard_) {
            // With a single card the melee card shares its place, so it appears only when melee
            // was chosen. With two cards it takes the place of the second and is shown whenever
            // the unit can charge.
            meleeCard_->setVisible(!allInGroup || meleeChosen_);
            const size_t beside = allInGroup ? 0 : 1;
            if (beside < groups_.size())
                meleeCard_->setPosition(groups_[beside]->getPosition());
            t2d::utils::setImageViewImage(meleeCard_, "core-ingame/panel-weapon-selected.png");
            // Stored before the icon is set, since setMeleeIcon picks the picture of a used weapon
            // from it. Melee looks selected from the start only if the first card holds no
            // weapons.
            meleeUsed_ = close->attacked;
            setMeleeIcon(!groups_[0]->hasWeapons());
        }
        // The choice lasts for one refresh; the next one goes back to the ranged card unless melee
        // is chosen again.
        meleeChosen_ = false;
    } else {
        meleePanel_->hide();
        if (meleeCard_)
            meleeCard_->setVisible(false);
    }
    // A refresh of the same unit leaves the buttons alone and so keeps the one marked by
    // selectWeaponGroup. A new unit starts with button 0 marked and one extra button enabled if it
    // can fight in melee.
    if (entity != previous) {
        const int32_t groups = combatInfo_.getWeaponGroupCount(id);
        setActionButtons(0, groups + (close && charge ? 1 : 0));
    }
    if (unitImage_) {
        if (engine::SpriteFrame* frame = helpImages_.getImageForEntity(id)) {
            unitImage_->setVisible(true);
            unitImage_->setSpriteFrame(frame);
            // The scale is put back before multiplyScale, otherwise each refresh would build on
            // the result of the last.
            unitImage_->setScaleX(unitImageScaleX_);
            unitImage_->setScaleY(unitImageScaleY_);
            frames_.multiplyScale(*unitImage_);
        } else {
            unitImage_->setVisible(false);
        }
    }
    if (unitInfo_)
        t2d::utils::setImageViewImage(unitInfo_, "core-ingame/panel-unitinfo.png");
    if (factionPanel_)
        t2d::utils::setImageViewImage(factionPanel_, "core-ingame/panel-faction.png");
    if (unitPanel_)
        unitPanel_->setVisible(true);
}

// Units with two or more weapon groups get their groups dealt out to the cards; for fewer, all
// weapons are gathered on the first card. Relies on at least one card, which show has checked.
void SpaceStatViews::showWeaponCards(
    uint32_t entity, int32_t chosenGroup, const staticmodel::RangedWeaponSpec* chosenWeapon)
{
    const int32_t n = combatInfo_.getWeaponGroupCount(entity);
    const bool allInGroup = mod_.showAllWeaponsInGroup();
    if (n >= 2) {
        for (int32_t g = 0; g < n; ++g) {
            std::vector<logic::WeaponRef> refs;
            combatInfo_.getWeaponsInGroup(entity, refs, g);
            bool fired = false;
            // One weapon that has fired marks the whole group as fired.
            for (const logic::WeaponRef& ref : refs)
                fired = fired || combatInfo_.hasWeaponFired(ref);
            if (!allInGroup) {
                // Groups beyond the number of cards are passed over: of three groups on two cards,
                // the third is not drawn.
                if (static_cast<size_t>(g) < groups_.size())
                    groups_[static_cast<size_t>(g)]->show(refs, fired, g == chosenGroup, chosenWeapon);
            } else if (g == chosenGroup) {
                groups_[0]->show(refs, fired, true, chosenWeapon);
            }
        }
        // Switches off cards that have no group. With two or more groups and at most two cards
        // there are none left over.
        hideCards(static_cast<size_t>(n));
        return;
    }
    std::vector<logic::WeaponRef> refs;
    // Two calls with opposite flags append to the same list, so the card receives both sets of
    // weapons.
    combatInfo_.getWeaponRefs(entity, refs, true);
    combatInfo_.getWeaponRefs(entity, refs, false);
    // The melee card is about to take this card's place, so the ranged weapons must not show
    // beneath it.
    if (allInGroup && meleeChosen_) {
        groups_[0]->hide();
    } else if (!refs.empty()) {
        groups_[0]->show(refs, false, true, chosenWeapon);
        hideCards(1);
    } else {
        hideCards(0);
    }
}

void SpaceStatViews::hideCards(size_t from)
{
    for (size_t i = from; i < groups_.size(); ++i)
        groups_[i]->hide();
}

// Leaves entity_ and the choice flags untouched; show sets entity_ to kNone itself before calling
// this for a missing unit.
void SpaceStatViews::clear()
{
    for (ValueBar& row : unitRows_)
        row.hide();
    hideCards(0);
    if (unitImage_)
        unitImage_->setVisible(false);
    if (unitInfo_)
        t2d::utils::setImageViewImage(unitInfo_, "core-ingame/panel-unitinfo-off.png");
    // The panel is still null if the constructor stopped at a missing card.
    if (meleePanel_)
        meleePanel_->hide();
    if (meleeCard_)
        meleeCard_->setVisible(false);
    if (factionPanel_)
        t2d::utils::setImageViewImage(factionPanel_, "core-ingame/panel-faction-off.png");
    if (unitPanel_)
        unitPanel_->setVisible(false);
    // Passing the full count gives every button its normal picture, unpressed, without replacing
    // its disabled picture. The loop after it then disables them, so the order matters.
    setActionButtons(kNone, static_cast<int32_t>(actionButtons_.size()));
    for (engine::ui::Button* button : actionButtons_)
        button->setEnabled(false);
}

// Buttons below enabledCount are enabled and the rest disabled. With three buttons, chosen 0 and a
// count of 2, the first is pressed, the second normal and the third disabled. A chosen value of
// kNone matches no button.
void SpaceStatViews::setActionButtons(int32_t chosen, int32_t enabledCount)
{
    for (size_t i = 0; i < actionButtons_.size(); ++i) {
        engine::ui::Button* button = actionButtons_[i];
        const auto index = static_cast<int32_t>(i);
        t2d::utils::setButtonImage(button,
            index == chosen ? "core-ingame/button-action-pressed.png" : "core-ingame/button-action.png");
        if (index < enabledCount) {
            button->setEnabled(true);
        } else {
            button->setEnabled(false);
            t2d::utils::setButtonDisabledImage(button, "core-ingame/button-action-disabled.png");
        }
    }
}

void SpaceStatViews::setMeleeIcon(bool chosen)
{
    if (!meleeTab_ || !meleeIcon_)
        return;
    // The two suffixes combine, so a used and chosen weapon gives
    // "core-ingame/icon-melee-shot-selected.png".
    const std::string name
        = fmt::format("core-ingame/icon-melee{}{}.png", meleeUsed_ ? "-shot" : "", chosen ? "-selected" : "");
    if (engine::SpriteFrame* frame = frames_.getSpriteFrameCache().getSpriteFrameByName(name)) {
        meleeIcon_->setSpriteFrame(frame);
        frames_.applyScale(*meleeIcon_);
    } else {
        // The icon keeps its former picture and is still centred below.
        logger_log(3, "Missing frame '%s'", name.c_str());
    }
    const engine::Size size = meleeTab_->getContentSize();
    meleeIcon_->setPosition(engine::Vec2(size.width / 2, size.height / 2));
}

void SpaceStatViews::selectWeaponTab(int32_t group, int32_t tab)
{
    const auto cards = static_cast<int32_t>(groups_.size());
    // A group equal to the number of cards passes, as it means melee; the tab must not be negative
    // even then.
    if (group < 0 || tab < 0 || group > cards)
        return;
    if (group == cards) {
        // Set before the hub is told, because the show it triggers reads the flag to keep the
        // melee card in view. busy_ stays false here so that this refresh goes through.
        meleeChosen_ = true;
        selectMelee();
        return;
    }
    // Tabs are counted by the weapons now on the card, so a tab left without a weapon does
    // nothing.
    if (static_cast<size_t>(tab) >= groups_[static_cast<size_t>(group)]->getWeapons().size())
        return;
    // Holds off the refresh that the hub starts from inside selectTab, which would redraw the
    // cards halfway through the change.
    busy_ = true;
    groups_[static_cast<size_t>(group)]->selectTab(tab);
    for (int32_t i = 0; i < cards; ++i)
        if (i != group)
            groups_[static_cast<size_t>(i)]->deselect();
    busy_ = false;
    if (meleeCard_ && meleeCard_->isVisible())
        t2d::utils::setImageViewImage(meleeCard_, "core-ingame/panel-weapon.png");
    // A ranged weapon is now chosen, so the melee icon loses its selected look along with the
    // card.
    setMeleeIcon(false);
}

void SpaceStatViews::selectMelee()
{
    // The hub goes first because it may show the panel again and redraw the cards. The selected
    // picture, the deselected cards and the icon set afterwards therefore have the last word.
    ui_.selectCloseWeapon();
    if (meleeCard_)
        t2d::utils::setImageViewImage(meleeCard_, "core-ingame/panel-weapon-selected.png");
    for (const auto& group : groups_)
        group->deselect();
    setMeleeIcon(true);
}

// With two weapon groups, 0 and 1 choose ranged weapons, 2 chooses melee and 3 is ignored. When
// each group has its own card, a ranged index changes only the action buttons and group mode.
void SpaceStatViews::selectWeaponGroup(int32_t index)
{
    if (entity_ == kNone || index < 0)
        return;
    const auto id = static_cast<uint32_t>(entity_);
    const int32_t n = combatInfo_.getWeaponGroupCount(id);
    const auto* close = entities_.peek<components::CloseWeaponComponent>(id);
    // Past the group after the last, nothing is chosen.
    if (index > n)
        return;
    groupMode_ = true;
    const bool charge = acceptsCharge(id);
    if (index < n) {
        if (mod_.showAllWeaponsInGroup()) {
            std::vector<logic::WeaponRef> refs;
            combatInfo_.getWeaponsInGroup(id, refs, index);
            // The group's first weapon is handed to the card as the chosen one, in agreement with
            // the first tab selected below. An empty group gives null.
            const staticmodel::RangedWeaponSpec* first
                = refs.empty() ? nullptr : combatInfo_.getWeaponSpec(refs[0]);
            groups_[0]->show(refs, false, true, first);
            // busy_ is not set here, so the hub's refresh runs in full; the buttons and group mode
            // are therefore set after it.
            groups_[0]->selectTab(0);
        }
    } else if (close) {
        hideCards(0);
        // Raised before selectMelee for the same reason as in selectWeaponTab: the nested show
        // needs it to leave the ranged card hidden.
        meleeChosen_ = true;
        meleePanel_->showCloseWeapon(close->weaponSpec, close->strength, false);
        selectMelee();
    }
    setActionButtons(index, n + (charge ? 1 : 0));
    // The hub showed the panel again while taking the choice, which ends group mode.
    groupMode_ = true;
}

// Maps a value onto the bar's range of 0 to 8: 5 with a maximum of 10 gives 5 / 10 * 8 = 4. Mods
// that show precise stats get the raw number instead.
float SpaceStatViews::scaledUnitValue(float value, const char* key) const
{
    if (mod_.showPreciseStats())
        return value;
    return value / mod_.getStatMaximum(key) * kUnitBarMaximum;
}

// All checks come before the first row is touched, so a unit that fails one changes no row. They
// also let showUnitRow use the defence, allegiance and side without testing them again.
void SpaceStatViews::showUnitStats(uint32_t entity, bool charge)
{
    const auto* defence = entities_.peek<components::SpaceDefenceComponent>(entity);
    if (!defence) {
        logger_log(3, "UnitInfo: %u lacks space defence", entity);
        return;
    }
    const components::Blueprint* blueprint = entities_.getBlueprint(entity);
    if (!blueprint || !blueprint->getNamedBlueprint()) {
        logger_log(3, "UnitInfo: %u lacks global blueprint", entity);
        return;
    }
    const auto* allegiance = entities_.peek<components::AllegianceComponent>(entity);
    if (!allegiance) {
        logger_log(3, "UnitInfo: %u lacks allegiance", entity);
        return;
    }
    if (!entities_.peek<components::SideComponent>(allegiance->side)) {
        logger_log(3, "UnitInfo: %u lacks side", entity);
        return;
    }
    for (ValueBar& row : unitRows_)
        showUnitRow(row, entity, charge);
}

// Must be called only after the checks in showUnitStats, as the three references below are taken
// from unchecked pointers. The row's stat type picks the value and its display type the form.
void SpaceStatViews::showUnitRow(ValueBar& row, uint32_t entity, bool charge)
{
    using staticmodel::DisplayType;
    using staticmodel::StatType;
    const auto& defence = *entities_.peek<components::SpaceDefenceComponent>(entity);
    const auto& allegiance = *entities_.peek<components::AllegianceComponent>(entity);
    const auto& side = *entities_.peek<components::SideComponent>(allegiance.side);
    // The unit's own nation, when set, takes precedence over the specification of its side.
    const staticmodel::SideSpec* sideSpec = allegiance.nation ? allegiance.nation : side.sideSpec;
    const DisplayType display = row.getDisplayType().displayType;
    switch (row.getStatType()) {
    case StatType::Allegiance: {
        // A side without a specification has no name to show.
        if (!sideSpec) {
            row.hide();
            break;
        }
        const char* tooltip = spaceStatText("Allegiance");
        row.setText(spaceStatText("Allegiance"), tooltip, sideSpec->getDisplayName(), tooltip);
        break;
    }
    case StatType::ArmourFront:
    case StatType::ArmourSide:
    case StatType::ArmourRear: {
        // Armour rows and the toughness row exclude each other: an armoured unit shows the former,
        // any other unit the latter.
        if (!defence.armoured) {
            row.hide();
            break;
        }
        const StatType type = row.getStatType();
        const float raw = type == StatType::ArmourFront ? defence.frontArmour
            : type == StatType::ArmourSide              ? defence.flankArmour
                                                        : defence.rearArmour;
        const char* key = type == StatType::ArmourFront ? "frontArmour"
            : type == StatType::ArmourSide              ? "flankArmour"
                                                        : "rearArmour";
        const char* title = type == StatType::ArmourFront ? "Front"
            : type == StatType::ArmourSide                ? "Side"
                                                          : "Rear";
        const char* tooltip = type == StatType::ArmourFront ? "Front Armour"
            : type == StatType::ArmourSide                  ? "Side Armour"
                                                            : "Rear Armour";
        const float value = scaledUnitValue(raw, key);
        // A bar is drawn against the maximum of 8, while any other display prints the whole part
        // without a title, so 5.6 reads "5".
        if (display == DisplayType::Bar)
            row.setValue(spaceStatText(title), spaceStatText(tooltip), value, kUnitBarMaximum);
        else
            row.setText("", "", spaceStatWhole(value), spaceStatText(tooltip));
        break;
    }
    case StatType::Faction:
        if (!sideSpec) {
            row.hide();
            break;
        }
        row.setIcon(
            fmt::format("core-ingame/icon-faction-{}.png", sideSpec->getCode()), sideSpec->getDisplayName());
        break;
    case StatType::Nightvision: {
        const char* title = spaceStatText("Nightvision");
        row.setText(title, title, "NV", title);
        break;
    }
    case StatType::Quality: {
        const auto* quality = entities_.peek<components::QualityComponent>(entity);
        if (!quality || display != DisplayType::Icon)
            break;
        const std::string name = components::troopQualityName(quality->quality);
        std::string lower = name;
        // Only the letters A to Z are lowered, independent of the locale, to form the file name.
        // The tooltip keeps the original spelling.
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        row.setIcon("core-ingame/icon-quality-" + lower + ".png", name + " Quality");
        break;
    }
    case StatType::Speed: {
        const auto* mobility = entities_.peek<components::MobilityComponent>(entity);
        if (!mobility || display != DisplayType::Text)
            break;
        const char* title = spaceStatText("Speed");
        row.setText(title, title, spaceStatWhole(mobility->allowance), "");
        break;
    }
    case StatType::Transport: {
        if (display != DisplayType::Text)
            break;
        int carried = 0;
        const auto* links = entities_.peek<components::ChildLinksComponent>(entity);
        // Only a transporter's load counts: permanent links and links holding the id 0xFFFFFFFF
        // are left out.
        if (links && links->transporter)
            for (const components::ChildLink& link : links->links)
                if (!link.permanent && link.entity != 0xFFFFFFFFu)
                    ++carried;
        // A count above zero proves that links was found, so it is used below without another
        // test. Three carried with a capacity of 10 read "3/10", and an empty transporter reads
        // "0".
        std::string value = std::to_string(carried);
        // Without a transporter specification there is no capacity to show beside the count.
        if (carried != 0 && links->transporterSpec)
            value += "/" + std::to_string(links->transporterSpec->getCapacity());
        const char* title = spaceStatText("Transport");
        row.setText(title, title, value, title);
        break;
    }
    case StatType::UnitStrength: {
        const auto* close = entities_.peek<components::CloseWeaponComponent>(entity);
        // Strength matters only in close combat, so a unit that cannot charge hides the row even
        // if it has a close weapon.
        if (!close || !charge) {
            row.hide();
            break;
        }
        const char* title = spaceStatText("Strength");
        const float value = scaledUnitValue(static_cast<float>(close->strength), "unitStrength");
        if (display == DisplayType::Bar)
            row.setValue(title, "", value, kUnitBarMaximum);
        else
            row.setText(title, title, spaceStatWhole(value), title);
        break;
    }
    case StatType::UnitToughness: {
        if (defence.armoured) {
            row.hide();
            break;
        }
        const char* title = spaceStatText("Toughness");
        const float value = scaledUnitValue(static_cast<float>(defence.t), "unitToughness");
        if (display == DisplayType::Bar)
            row.setValue(title, "", value, kUnitBarMaximum);
        else
            row.setText(title, title, spaceStatWhole(value), title);
        break;
    }
    case StatType::UnitType: {
        const auto* obstruction = entities_.peek<components::ObstructionComponent>(entity);
        const std::string kind = obstruction && obstruction->interpenetrationType
            ? interpenetrationTypes_.getName(*obstruction->interpenetrationType)
            : std::string();
        // An unarmoured unit of no special kind, or without an obstruction component, counts as
        // infantry. An armoured one is a tank unless it is a walker, and without that component
        // its type stays empty.
        std::string value;
        if (!defence.armoured)
            value = kind == "artillery" ? "Artillery" : kind == "vehicle" ? "Vehicle" : "Infantry";
        else if (obstruction)
            value = kind == "walker" ? "Walker" : "Tank";
        row.setText("Type", "Type", capitals_ ? ValueBar::upperCase(value) : value, "Type");
        break;
    }
    case StatType::VictoryPoints: {
        const auto* points = entities_.peek<components::VictoryPointsComponent>(entity);
        if (!points || display != DisplayType::Text)
            break;
        const char* title = spaceStatText("Victory Points");
        // Printed with six decimals, so a value of 1 reads "1.000000".
        row.setText(title, title, fmt::format("{:.6f}", static_cast<double>(points->value)), "");
        break;
    }
    default:
        row.hide();
        break;
    }
}

} // namespace gameui
