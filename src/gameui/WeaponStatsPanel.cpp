/*
 * Fills one card of the unit panel with a weapon's name and its stat rows, written as text, bars
 * or icons. The constructor looks the widgets up once and pairs the stat rows it keeps with their
 * stat entries; after that showRangedWeapon, showCloseWeapon and hide only rewrite those widgets.
 * Whether the card is a close one is fixed at construction, and a call for the other kind ends in
 * hide. Bar values are fitted to the length of the bar unless the mod wants precise figures.
 * Widgets the layout lacks stay null and are skipped.
 */
#include "gameui/WeaponStatsPanel.h"

#include "components/RangedWeaponComponent.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "logic/CombatInfo.h"
#include "staticmodel/CloseWeaponSpec.h"
#include "staticmodel/Mod.h"
#include "staticmodel/RangedWeaponAttack.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/Translations.h"

#include <cmath>
#include <fmt/format.h>
#include <string>

namespace gameui
{

namespace
{

const char* weaponStatsText(const char* text)
{
    return t2d::utils::translate(text);
}

// The link a weapon reference names; null when it names none.
const components::RangedWeaponLink* weaponStatsLink(const logic::WeaponRef& weapon)
{
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. The pointer returned leads into the component's own list, so it holds only while that
    // list is left alone.
    if (!weapon.component || weapon.index < 0
        || static_cast<size_t>(weapon.index) >= weapon.component->links.size())
        return nullptr;
    return &weapon.component->links[static_cast<size_t>(weapon.index)];
}

// Halves away from zero, within the range of int.
long weaponStatsRound(double value)
{
    // NaN fails both range checks below and would reach the cast, whose result is then undefined,
    // so it becomes 0 here.
    if (std::isnan(value))
        return 0;
    // 2.5 gives floor(3.0) = 3 and -2.5 gives ceil(-3.0) = -3.
    const double rounded = value < 0 ? std::ceil(value - 0.5) : std::floor(value + 0.5);
    // Clamping comes before the cast because a double outside the range of long has no defined
    // conversion, and long may be only 32 bits wide. The lowest value is written as a subtraction
    // because 2147483648 does not fit such a long as a literal.
    if (rounded <= -2147483648.0)
        return -2147483647L - 1;
    if (rounded >= 2147483647.0)
        return 2147483647L;
    return static_cast<long>(rounded);
}

// The whole part of a stat value, as the texts show it.
std::string weaponStatsWhole(float value)
{
    // NaN has no integer form, so it is printed as it is; other values lose their fraction, 3.9
    // becoming "3" and -3.9 becoming "-3".
    if (std::isnan(value))
        return fmt::format("{}", value);
    return fmt::format("{}", static_cast<long long>(std::trunc(static_cast<double>(value))));
}

} // namespace

WeaponStatsPanel::WeaponStatsPanel(const staticmodel::Mod& mod, engine::Node* root, art::Frames& frames,
    int index, bool capitals, bool close, menuui::TooltipCollection& tooltips)
    : mod_(mod)
    , capitals_(capitals)
    , close_(close)
    , root_(root)
    , tooltips_(tooltips)
{
    using t2d::utils::findOptionalControl;
    const std::vector<staticmodel::StatDisplayEntry> entries = mod.getStatDisplayTypes().getWeaponStatTypes();
    // The number in the widget name is the entry's place in the mod's list, not in rows_. If row 1
    // is missing or dropped, "weaponStats2" still shows entry 2, while rows_ closes the gap.
    for (size_t i = 0; i < entries.size(); ++i) {
        auto* row = findOptionalControl<engine::ui::Layout>(root, "weaponStats" + std::to_string(i));
        if (row && (!close || entries[i].close))
            rows_.emplace_back(row, frames, mod.blockCapitalUnitStats(), 5, tooltips, entries[i]);
    }
    title_ = findOptionalControl<engine::ui::Text>(
        root, std::string("textWeapon") + (close ? "Close" : "") + std::to_string(index) + "Title");
    outOfRangeOverlay_ = findOptionalControl<engine::ui::ImageView>(root, "weaponOutOfRangeOverlay");
}

// Fits a value to the bar by its share of the stat's maximum: 6 with a maximum of 10 gives 6 / 10
// * 5 = 3. With precise stats the raw value goes through, and the callers still pass kBarMaximum
// beside it.
float WeaponStatsPanel::scaled(float value, const char* key) const
{
    if (mod_.showPreciseStats())
        return value;
    return value / mod_.getStatMaximum(key) * kBarMaximum;
}

void WeaponStatsPanel::showRangedWeapon(const logic::WeaponRef& weapon)
{
    const components::RangedWeaponLink* link = weaponStatsLink(weapon);
    const staticmodel::RangedWeaponSpec* spec = link ? link->weaponSpec : nullptr;
    // These checks also cover showRangedRow, which dereferences the link, its spec and the default
    // attack without testing them.
    if (!spec || close_ || !spec->getDefaultAttack()) {
        hide();
        return;
    }
    if (title_)
        title_->setString(capitals_ ? ValueBar::upperCase(spec->getDisplayName()) : spec->getDisplayName());
    for (ValueBar& row : rows_)
        showRangedRow(row, weapon);
    // An earlier hide may have turned the root off, so it is turned on again.
    if (root_)
        root_->setVisible(true);
}

// Writes one stat of the weapon into a row, picked by the row's stat type; a type without a case
// leaves the row as it was. Call it only once the reference has passed the checks in
// showRangedWeapon.
void WeaponStatsPanel::showRangedRow(ValueBar& row, const logic::WeaponRef& weapon)
{
    using staticmodel::StatType;
    const components::RangedWeaponLink& link = *weaponStatsLink(weapon);
    const staticmodel::RangedWeaponSpec& spec = *link.weaponSpec;
    const staticmodel::RangedWeaponAttack& attack = *spec.getDefaultAttack();
    const int32_t rMin = spec.getMinRange();
    const int32_t rMax = spec.getMaxRange();
    const bool ranges = mod_.showStatStrengthRange();
    // Effectiveness at minimum range, then at maximum range, each cut to a whole number: 7.8 near
    // and 4.2 far read "7 - 4".
    const auto strengthRange = [&](bool armoured) {
        return weaponStatsWhole(attack.getEffectiveness(rMin, armoured)) + " - "
            + weaponStatsWhole(attack.getEffectiveness(rMax, armoured));
    };
    // Both bars take the effectiveness at minimum range, against soft targets first and armoured
    // ones second, on the same "Strength" scale so that their lengths compare.
    const auto strengthBars = [&](const char* title) {
        row.setBars(weaponStatsText(title), "", scaled(attack.getEffectiveness(rMin, false), "Strength"),
            scaled(attack.getEffectiveness(rMin, true), "Strength"), kBarMaximum);
    };
    switch (row.getStatType()) {
    case StatType::Ammo: {
        const int32_t level = spec.getMaxAmmoLevel();
        const char* tooltip = weaponStatsText("Available ammunition");
        // A negative level means unlimited; 0 is shown as a number.
        row.setText(weaponStatsText("Ammo"), tooltip,
            level < 0 ? std::string(weaponStatsText("Unlimited")) : std::to_string(level), tooltip);
        break;
    }
    case StatType::AntiAircraftEffectiveness: {
        const int32_t effect = spec.getAntiAircraftEffectiveness();
        const char* tooltip = weaponStatsText("Anti-aircraft effectiveness");
        row.setText(weaponStatsText("AA Effect"), tooltip,
            effect < 1 ? std::string("None") : std::to_string(effect), tooltip);
        break;
    }
    case StatType::APFirepower:
        row.setValue(weaponStatsText("AP"), weaponStatsText("Armour Piercing"),
            scaled(static_cast<float>(spec.getArmourPiercing()), "AP"), kBarMaximum);
        break;
    case StatType::DirectIndirect: {
        const bool indirect = spec.getIndirectFire() != staticmodel::IndirectFireType::None;
        row.setIcon(
            std::string("core-ingame/") + (indirect ? "icon-indirectfire.png" : "icon-directfire.png"),
            weaponStatsText(indirect ? "Indirect fire" : "Direct fire"));
        break;
    }
    case StatType::Range: {
        const char* title = weaponStatsText("Range");
        row.setText(title, title, std::to_string(rMin) + " - " + std::to_string(rMax), title);
        break;
    }
    case StatType::RateOfFire:
        if (mod_.showStatROFMoving()) {
            const int32_t rate = spec.getRateOfFire();
            // The second figure is the rate multiplied by the link's masm and rounded: a rate of 3
            // with 0.5 gives 1.5, shown as "3 / 2".
            row.setText(weaponStatsText("Rate of Fire"), "",
                std::to_string(rate) + " / "
                    + std::to_string(weaponStatsRound(static_cast<double>(link.masm) * rate)),
                "");
        } else {
            row.setValue(weaponStatsText("Rate of Fire"), "",
                scaled(static_cast<float>(spec.getRateOfFire()), "ROF"), kBarMaximum);
        }
        break;
    case StatType::Special: {
        std::vector<std::string> words;
        if (spec.isAirBomb())
            words.emplace_back(weaponStatsText("Bomber"));
        if (spec.isRending())
            words.emplace_back(weaponStatsText("Rending"));
        if (spec.isOrdnance())
            words.emplace_back(weaponStatsText("Ordnance"));
        if (spec.isPrimary())
            words.emplace_back(weaponStatsText("Primary"));
        if (spec.getBlast() != staticmodel::Blast::None)
            words.emplace_back(weaponStatsText("Blast"));
        if (spec.isHeavyBeam())
            words.emplace_back(weaponStatsText("Heavy Beam"));
        // Without a trait to name the row is hidden, or it would keep the words of the weapon
        // shown before. Two traits are joined by a bare comma, as in "Rending,Blast".
        if (words.empty()) {
            row.hide();
            break;
        }
        std::string joined;
        for (const std::string& word : words)
            joined += (joined.empty() ? "" : ",") + word;
        row.setText(weaponStatsText("Special"), "", joined, "");
        break;
    }
    case StatType::StrengthArmoured:
        if (ranges)
            row.setText(weaponStatsText("Str vs Arm"), "", strengthRange(true), "");
        else
            strengthBars("Strength");
        break;
    case StatType::StrengthSoft:
        if (ranges)
            row.setText(weaponStatsText("Str vs Soft"), "", strengthRange(false), "");
        else
            strengthBars("Str vs Soft");
        break;
    case StatType::StrengthArmouredAndSoft:
        if (ranges)
            row.setText(weaponStatsText("Strength"), "", strengthRange(true), "");
        else
            strengthBars("Strength");
        break;
    case StatType::None:
        // An unknown type, reported when the mod was read: the row shows nothing.
        row.hide();
        break;
    default:
        break;
    }
}

void WeaponStatsPanel::showCloseWeapon(
    const staticmodel::CloseWeaponSpec* spec, int userStrength, bool outOfRange)
{
    using staticmodel::StatType;
    if (!spec || !close_) {
        hide();
        return;
    }
    if (title_)
        title_->setString(capitals_ ? ValueBar::upperCase(spec->getDisplayName()) : spec->getDisplayName());
    // Some weapons strike with the strength of their user, and the spec's own figure is then
    // ignored. A user strength of 6 with a stat maximum of 10 becomes 5 / 10 * 6 = 3 on the bar.
    float value = static_cast<float>(spec->isUserStrength() ? userStrength : spec->getStrength());
    if (!mod_.showPreciseStats())
        value = kBarMaximum / mod_.getStatMaximum("Strength") * value;
    // A close weapon has a single strength, so whichever strength rows the card holds show the
    // same value; rows of other types are hidden.
    for (ValueBar& row : rows_) {
        switch (row.getStatType()) {
        case StatType::StrengthArmouredAndSoft:
            row.setValue(weaponStatsText("Strength"), "", value, kBarMaximum);
            break;
        case StatType::StrengthSoft:
            row.setValue(weaponStatsText("Str vs Soft"), "", value, kBarMaximum);
            break;
        case StatType::StrengthArmoured:
            row.setValue(weaponStatsText("Str vs Arm"), "", value, kBarMaximum);
            break;
        default:
            row.hide();
            break;
        }
    }
    // The flag decides: a refresh of a card already out of range keeps the overlay shown.
    if (outOfRangeOverlay_)
        outOfRangeOverlay_->setVisible(outOfRange);
    if (root_)
        root_->setVisible(true);
}

void WeaponStatsPanel::hide()
{
    if (title_)
        title_->setString("");
    for (ValueBar& row : rows_)
        row.hide();
    // The root disappears only in mods that show all weapons of a group; elsewhere the emptied
    // card stays in place.
    if (root_)
        root_->setVisible(!mod_.showAllWeaponsInGroup());
}

engine::Vec2 WeaponStatsPanel::getPosition() const
{
    return root_ ? root_->getPosition() : engine::Vec2(0, 0);
}

} // namespace gameui
