/*
 * Builds the full weapon table of a unit, one row per weapon, out of a layout that holds only a
 * first row. The constructor measures that row and further rows are cloned from it on demand.
 * setEntity() gathers the weapons, moves a dominant one to the front, folds indirect twins into
 * their direct weapons, fills the rows, and hands them to layOut() and the same list to the
 * compact panel. Rows are kept and reused between units, so whatever an earlier unit showed has to
 * be hidden again. If the layout lacks a needed control, usable_ stays false and the table is left
 * alone.
 */
#include "gameui/FullWeaponsView.h"

#include "components/CloseWeaponComponent.h"
#include "components/RangedWeaponComponent.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "gameui/UnitWeaponsPanel.h"
#include "logic/CombatInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/CloseWeaponSpec.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace gameui
{

namespace
{

// Tolerance for comparing strengths and row shifts: differences no larger than this count as none.
constexpr float kFullViewEpsilon = 1.1920929e-07f;
const char* const kFullViewIndirect = "-indirect";
const char* const kFullViewDirect = "-direct";

// The length test must come first, because the unsigned subtraction would wrap for a text shorter
// than the tail.
bool fullViewEndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// "x-indirect" -> "x-direct"; the caller checked the ending.
std::string fullViewDirectTwinName(const std::string& indirectName)
{
    // For "mortar-indirect" the 9 characters of "-indirect" are cut from 15, leaving "mortar", and
    // the result is "mortar-direct".
    return indirectName.substr(0, indirectName.size() - std::char_traits<char>::length(kFullViewIndirect))
        + kFullViewDirect;
}

// An indirect weapon folds into its direct twin when its strength is the same at every range.
bool fullViewHasFlatStrength(const staticmodel::RangedWeaponSpec& weapon)
{
    // A weapon without an attack is not flat, so it keeps a row of its own instead of being
    // folded.
    const staticmodel::RangedWeaponAttack* attack = weapon.getDefaultAttack();
    if (!attack)
        return false;
    const int32_t first = weapon.getMinRange();
    const float base = attack->getEffectiveness(first, true);
    // Past the end of its table every range reads 0: one step beyond it says as much as all.
    const int32_t last
        = std::min(std::max(first, weapon.getMaxRange()), std::max(first, attack->getRangeCount() + 1));
    // With ranges 2 to 10 and a range count of 4, last is min(10, 5) = 5, so 2 to 5 are compared
    // with the strength at 2. Range 5 reads 0, so a weapon that reaches past its table is flat
    // only if it is 0 throughout. If the maximum lies below the minimum, just the first range is
    // tested.
    for (int32_t r = first; r <= last; ++r)
        if (std::fabs(attack->getEffectiveness(r, true) - base) > kFullViewEpsilon)
            return false;
    return true;
}

float fullViewWidthOf(const engine::ui::Widget* widget)
{
    return widget->getRightBoundary() - widget->getLeftBoundary();
}

// The table's node tree keeps the clone alive once the local reference is gone, so the returned
// pointer is not owned by the caller. The cast relies on clone() giving a widget of the model's
// own type.
template <typename T> T* fullViewCloneInto(engine::ui::ImageView& table, const T* model)
{
    engine::RefPtr<engine::ui::Widget> copy = model->clone();
    table.addChild(copy.get());
    return static_cast<T*>(copy.get());
}

} // namespace

// Each early return leaves usable_ false, which turns setEntity(), setVisible() and setPositionY()
// into no-ops.
FullWeaponsView::FullWeaponsView(engine::Node& root, logic::CombatInfo& combatInfo,
    state::EntityManager& entities, UnitWeaponsPanel& compactPanel, const std::string& overlaySheet,
    gamerules::LimitedInformation& limitedInformation)
    : compactPanel_(compactPanel)
    , combatInfo_(combatInfo)
    , entities_(entities)
    , overlaySheet_(overlaySheet)
    , limitedInformation_(limitedInformation)
{
    using t2d::utils::findOptionalControl;
    table_ = findOptionalControl<engine::ui::ImageView>(&root, "panelFullWeaponsView");
    if (!table_)
        return;
    disclosureTriangle_ = findOptionalControl<engine::ui::ImageView>(table_, "disclosureTriangle");
    if (!disclosureTriangle_)
        return;
    // The full table takes the compact panel's place, and layOut() uses the compact width as the
    // least width of the table. The compact panel may be missing.
    if (auto* compact = findOptionalControl<engine::ui::ImageView>(&root, "panelMiniWeaponsView")) {
        table_->setPosition(compact->getPosition());
        compactWidth_ = compact->getContentSize().width;
    }
    auto row = std::make_unique<FullWeaponRow>();
    row->weaponIcon = findOptionalControl<engine::ui::ImageView>(table_, "weaponIcon0");
    row->weaponName = findOptionalControl<engine::ui::Text>(table_, "weaponName0");
    row->rangeIcon = findOptionalControl<engine::ui::ImageView>(table_, "rangeIcon0");
    row->strengthIcon = findOptionalControl<engine::ui::ImageView>(table_, "strengthIcon0");
    row->strengthVsSoftIcon = findOptionalControl<engine::ui::ImageView>(table_, "strengthVsSoftIcon0");
    row->armourPiercingIcon = findOptionalControl<engine::ui::ImageView>(table_, "armourPiercingIcon0");
    auto* rangeValue = findOptionalControl<engine::ui::Text>(table_, "rangeValue0");
    auto* strengthValue = findOptionalControl<engine::ui::Text>(table_, "strengthValue0");
    row->armourPiercingValue = findOptionalControl<engine::ui::Text>(table_, "armourPiercingValue0");
    row->strengthVsSoftValue = findOptionalControl<engine::ui::Text>(table_, "strengthVsSoftValue0");
    row->frame = findOptionalControl<engine::ui::ImageView>(table_, "weaponFrame0");
    row->statusIcon = findOptionalControl<engine::ui::ImageView>(table_, "weaponStatusIcon0");
    const std::vector<engine::ui::Widget*> controls { row->weaponIcon, row->weaponName, row->rangeIcon,
        row->strengthIcon, row->strengthVsSoftIcon, row->armourPiercingIcon, rangeValue, strengthValue,
        row->armourPiercingValue, row->strengthVsSoftValue, row->frame, row->statusIcon };
    // All twelve controls are required. The test stands before the first use, so the cloning and
    // measuring below need no null checks.
    if (std::find(controls.begin(), controls.end(), nullptr) != controls.end())
        return;
    for (engine::ui::Widget* control : controls)
        control->setVisible(false);
    // The layout has no controls for a folded twin, so they are cloned from the first set;
    // fillRangedRow() moves them to their column.
    row->secondRangeIcon = fullViewCloneInto(*table_, row->rangeIcon);
    row->secondStrengthIcon = fullViewCloneInto(*table_, row->strengthIcon);
    row->secondArmourPiercingIcon = fullViewCloneInto(*table_, row->armourPiercingIcon);
    row->secondArmourPiercingValue = fullViewCloneInto(*table_, row->armourPiercingValue);
    row->rangeTexts.push_back(rangeValue);
    row->strengthTexts.push_back(strengthValue);

    const float height = table_->getContentSize().height;
    const float top = std::max(row->weaponIcon->getTopBoundary(), row->weaponName->getTopBoundary());
    // Y grows upwards, so the margin is what remains above the higher of icon and name. With a
    // table height of 100, a top at 94 and the armour-piercing icon's bottom at 40, the margin is
    // 6 and a row is 54 + 12 = 66 high.
    topMargin_ = height - top;
    rowHeight_ = (top - row->armourPiercingIcon->getBottomBoundary()) + 2.0f * topMargin_;
    twiceTopMargin_ = 2.0f * topMargin_;
    const float iconY = row->weaponIcon->getPositionY();
    // Icon and name are measured down from the table's top edge, the other controls down from the
    // icon. layOut() can then rebuild the heights of a row from the table height and the row's
    // number alone. This must be done before layOut() moves the first row.
    iconDistance_ = height - iconY;
    nameDistance_ = height - row->weaponName->getPositionY();
    rangeTextDistance_ = iconY - rangeValue->getPositionY();
    strengthTextDistance_ = iconY - strengthValue->getPositionY();
    rangeIconDistance_ = iconY - row->rangeIcon->getPositionY();
    strengthIconDistance_ = iconY - row->strengthIcon->getPositionY();
    armourPiercingIconDistance_ = iconY - row->armourPiercingIcon->getPositionY();
    armourPiercingValueDistance_ = iconY - row->armourPiercingValue->getPositionY();
    statusDistance_ = iconY - row->statusIcon->getPositionY();
    // This row stays at the front of rows_ as the model for addRow() and ensureColumn().
    rows_.push_back(std::move(row));
    usable_ = true;
    table_->setVisible(false);
}

FullWeaponsView::~FullWeaponsView() = default;

// Strength at the weapon's nearest range, the figure by which setEntity() ranks weapons. A weapon
// without an attack counts as 0.
float FullWeaponsView::armouredEffectiveness(const staticmodel::RangedWeaponSpec& weapon)
{
    const staticmodel::RangedWeaponAttack* attack = weapon.getDefaultAttack();
    return attack ? attack->getEffectiveness(weapon.getMinRange(), true) : 0.0f;
}

// Clones the controls of the first row, so that row must exist. The range and strength texts are
// not cloned here: the new row starts without columns and ensureColumn() adds them as they are
// needed. A control added to FullWeaponRow has to be added here, in moveRowBy() and in both places
// of layOut() that position and hide controls.
void FullWeaponsView::addRow()
{
    const FullWeaponRow& model = *rows_.front();
    auto row = std::make_unique<FullWeaponRow>();
    row->frame = fullViewCloneInto(*table_, model.frame);
    row->weaponIcon = fullViewCloneInto(*table_, model.weaponIcon);
    row->weaponName = fullViewCloneInto(*table_, model.weaponName);
    row->rangeIcon = fullViewCloneInto(*table_, model.rangeIcon);
    row->strengthIcon = fullViewCloneInto(*table_, model.strengthIcon);
    row->strengthVsSoftIcon = fullViewCloneInto(*table_, model.strengthVsSoftIcon);
    row->armourPiercingIcon = fullViewCloneInto(*table_, model.armourPiercingIcon);
    row->secondRangeIcon = fullViewCloneInto(*table_, model.secondRangeIcon);
    row->secondStrengthIcon = fullViewCloneInto(*table_, model.secondStrengthIcon);
    row->secondArmourPiercingIcon = fullViewCloneInto(*table_, model.secondArmourPiercingIcon);
    row->armourPiercingValue = fullViewCloneInto(*table_, model.armourPiercingValue);
    row->secondArmourPiercingValue = fullViewCloneInto(*table_, model.secondArmourPiercingValue);
    row->strengthVsSoftValue = fullViewCloneInto(*table_, model.strengthVsSoftValue);
    row->statusIcon = fullViewCloneInto(*table_, model.statusIcon);
    rows_.push_back(std::move(row));
}

// Grows the table up to the index asked for. The rows are held by pointer, so a reference returned
// earlier stays valid when more rows are added.
FullWeaponRow& FullWeaponsView::rowAt(size_t index)
{
    while (rows_.size() <= index)
        addRow();
    return *rows_[index];
}

void FullWeaponsView::ensureColumn(FullWeaponRow& row, int32_t column)
{
    const FullWeaponRow& model = *rows_.front();
    const engine::ui::Text* rangeModel = model.rangeTexts.front();
    const engine::ui::Text* strengthModel = model.strengthTexts.front();
    // Range and strength columns use the same step, the width of the first range text, so that
    // each strength stays lined up with its range. With the first text at x 120 and a step of 30,
    // column 2 lands at 180. Only x is set here; layOut() gives the height.
    const float step = fullViewWidthOf(rangeModel);
    const auto index = static_cast<size_t>(column);
    while (row.rangeTexts.size() <= index) {
        auto* text = fullViewCloneInto(*table_, rangeModel);
        text->setPositionX(rangeModel->getPositionX() + static_cast<float>(row.rangeTexts.size()) * step);
        row.rangeTexts.push_back(text);
    }
    while (row.strengthTexts.size() <= index) {
        auto* text = fullViewCloneInto(*table_, strengthModel);
        text->setPositionX(
            strengthModel->getPositionX() + static_cast<float>(row.strengthTexts.size()) * step);
        row.strengthTexts.push_back(text);
    }
}

// Moves hidden controls along with visible ones, so that a later move by the opposite amount
// brings the whole row back to its columns.
void FullWeaponsView::moveRowBy(FullWeaponRow& row, float dx, float dy)
{
    const engine::Vec2 delta(dx, dy);
    for (engine::ui::Widget* control :
        { static_cast<engine::ui::Widget*>(row.weaponIcon), static_cast<engine::ui::Widget*>(row.weaponName),
            static_cast<engine::ui::Widget*>(row.rangeIcon),
            static_cast<engine::ui::Widget*>(row.strengthIcon),
            static_cast<engine::ui::Widget*>(row.strengthVsSoftIcon),
            static_cast<engine::ui::Widget*>(row.armourPiercingIcon),
            static_cast<engine::ui::Widget*>(row.secondRangeIcon),
            static_cast<engine::ui::Widget*>(row.secondStrengthIcon),
            static_cast<engine::ui::Widget*>(row.secondArmourPiercingIcon),
            static_cast<engine::ui::Widget*>(row.statusIcon),
            static_cast<engine::ui::Widget*>(row.armourPiercingValue),
            static_cast<engine::ui::Widget*>(row.secondArmourPiercingValue),
            static_cast<engine::ui::Widget*>(row.strengthVsSoftValue),
            static_cast<engine::ui::Widget*>(row.frame) })
        control->setPosition(control->getPosition() + delta);
    for (engine::ui::Text* text : row.rangeTexts)
        text->setPosition(text->getPosition() + delta);
    for (engine::ui::Text* text : row.strengthTexts)
        text->setPosition(text->getPosition() + delta);
}

void FullWeaponsView::updateStatusIcon(
    uint32_t entity, const staticmodel::RangedWeaponSpec& weapon, FullWeaponRow& row)
{
    UnitWeaponsPanel::updateStatusIcon(
        combatInfo_, limitedInformation_, overlaySheet_, entity, weapon, row.statusIcon);
}

// Fills one row with a weapon and, if given, the indirect twin folded into it. The width only
// grows here, to the rightmost text shown, so the caller must reset it to 0 first. Heights are
// left to layOut().
void FullWeaponsView::fillRangedRow(FullWeaponRow& row, uint32_t entity,
    const staticmodel::RangedWeaponSpec& weapon, const staticmodel::RangedWeaponSpec* twin)
{
    UnitWeaponsPanel::setHelpIcon(row.weaponIcon, weapon.getHelpIcon());
    row.rangeIcon->setVisible(true);
    row.strengthIcon->setVisible(true);
    row.strengthVsSoftIcon->setVisible(true);
    row.weaponName->setString(weapon.getDisplayName());
    row.weaponName->setVisible(true);
    row.width = std::max(row.width, row.weaponName->getRightBoundary());
    row.armourPiercingIcon->setVisible(true);
    row.armourPiercingValue->setString(fmt::format("{}", weapon.getArmourPiercing()));
    row.armourPiercingValue->setVisible(true);

    int32_t columns = 0;
    // Appends one column. The count is captured by reference, so the choice of ranges below sees
    // how many are already shown. The texts are fetched after ensureColumn(), which may have just
    // created them.
    const auto showColumn = [this, &row, &columns](const std::string& range, const std::string& strength) {
        ensureColumn(row, columns);
        engine::ui::Text* rangeText = row.rangeTexts[static_cast<size_t>(columns)];
        engine::ui::Text* strengthText = row.strengthTexts[static_cast<size_t>(columns)];
        rangeText->setString(range);
        strengthText->setString(strength);
        rangeText->setVisible(true);
        strengthText->setVisible(true);
        row.width = std::max({ row.width, rangeText->getRightBoundary(), strengthText->getRightBoundary() });
        ++columns;
    };
    if (const staticmodel::RangedWeaponAttack* attack = weapon.getDefaultAttack()) {
        const auto entries = static_cast<int32_t>(attack->getEffectivenessArmoured().size());
        const int32_t nearest = attack->getMinEffectiveRange();
        // Spreads a few ranges over the table. With 12 entries and a nearest range of 1, the step
        // is ceil(11 / 3) = 4, and the columns are 1, 4, 8 and 12.
        const auto step = static_cast<int32_t>(std::ceil(static_cast<double>(entries - nearest) / 3.0));
        for (int32_t r = 1; r <= entries; ++r) {
            // The nearest and last ranges are taken even when three columns are already filled;
            // multiples of the step are not. With one entry and a nearest range of 1 the step is
            // 0, and the check for that prevents a division by zero. A multiple below the nearest
            // range can be taken too: 8 entries from 3 give a step of 2 and the columns 2, 3, 4
            // and 8.
            const bool taken = r == nearest || (columns < 3 && step != 0 && r % step == 0) || r == entries;
            if (taken)
                showColumn(fmt::format("{}", r), fmt::format("{:.6g}", attack->getEffectiveness(r, true)));
        }
        // One whole number stands for the strength at range 1. Under the default rounding mode
        // halves go to the even neighbour, so 2.5 shows as 2, while the columns above keep up to
        // six significant digits.
        row.strengthVsSoftValue->setString(
            fmt::format("{}", static_cast<int64_t>(std::nearbyint(attack->getEffectiveness(1, false)))));
        row.strengthVsSoftValue->setVisible(true);
    } else {
        // A weapon without an attack (one that spawns units) has no strengths to show.
        row.strengthVsSoftValue->setVisible(false);
    }
    if (twin) {
        // Two blank columns set the twin apart, and a third holds its whole range span with a
        // single strength. One figure is enough, because only weapons of flat strength are folded.
        // After four columns of the direct weapon, the blanks are 4 and 5 and the twin stands in
        // column 6.
        const int32_t first = columns;
        showColumn("", "");
        showColumn("", "");
        const staticmodel::RangedWeaponAttack* twinAttack = twin->getDefaultAttack();
        showColumn(fmt::format("{}-{}", twin->getMinRange(), twin->getMaxRange()),
            fmt::format(
                "{:.6g}", twinAttack ? twinAttack->getEffectiveness(twin->getMaxRange(), true) : 0.0f));
        row.secondArmourPiercingValue->setString(fmt::format("{}", twin->getArmourPiercing()));
        // The distance from the first column to the twin's column. Shifting the second icons and
        // value by it puts them beside the twin's column just as the first set stands beside
        // column 0; with a step of 30 and the twin in column 6 that is 180.
        const float d = row.rangeTexts[static_cast<size_t>(first + 2)]->getPositionX()
            - row.rangeTexts.front()->getPositionX();
        const auto placeBeside = [d](engine::ui::Widget* second, const engine::ui::Widget* model) {
            second->setPosition(engine::Vec2(model->getPositionX() + d, model->getPositionY()));
            second->setVisible(true);
        };
        placeBeside(row.secondArmourPiercingValue, row.armourPiercingValue);
        placeBeside(row.secondRangeIcon, row.rangeIcon);
        placeBeside(row.secondStrengthIcon, row.strengthIcon);
        placeBeside(row.secondArmourPiercingIcon, row.armourPiercingIcon);
    } else {
        row.secondArmourPiercingValue->setVisible(false);
    }
    // The blank and twin columns count as well, so a folded row that shows at least one range of
    // its own has four or more and is not packed.
    row.columnCount = columns;
    updateStatusIcon(entity, weapon, row);
    row.frame->setContentSize(engine::Size(row.width, rowHeight_));
    row.frame->setVisible(true);
    // A reused row may have more columns than this weapon needs; the surplus would still show the
    // earlier weapon's figures.
    for (size_t c = static_cast<size_t>(columns); c < row.rangeTexts.size(); ++c)
        row.rangeTexts[c]->setVisible(false);
    for (size_t c = static_cast<size_t>(columns); c < row.strengthTexts.size(); ++c)
        row.strengthTexts[c]->setVisible(false);
}

// Rebuilds the table for a unit and leaves it hidden; setVisible() shows it. With -1 it only hides
// the table, and the rows and the compact panel keep their last contents.
void FullWeaponsView::setEntity(int32_t entity)
{
    if (!usable_)
        return;
    UnitWeaponsPanel::loadHelpSheet(*table_);
    if (entity == -1) {
        table_->setVisible(false);
        return;
    }
    for (const auto& row : rows_) {
        // Sideways packing from the last unit is undone before any row is filled, because new rows
        // and columns take their x from the first row. The vertical part needs no undoing, as
        // layOut() sets every height afresh.
        if (row->shift > kFullViewEpsilon) {
            moveRowBy(*row, -row->shift, 0.0f);
            row->shift = 0.0f;
        }
        row->secondRangeIcon->setVisible(false);
        row->secondStrengthIcon->setVisible(false);
        row->secondArmourPiercingIcon->setVisible(false);
    }
    table_->setVisible(false);
    const auto id = static_cast<uint32_t>(entity);

    std::vector<const staticmodel::RangedWeaponSpec*> weapons;
    std::vector<logic::RangedWeaponComponentRef> components;
    combatInfo_.getRangedWeaponComponents(id, components);
    for (const logic::RangedWeaponComponentRef& ref : components)
        if (ref.component)
            for (const components::RangedWeaponLink& link : ref.component->links)
                if (link.weaponSpec)
                    weapons.push_back(link.weaponSpec);

    // The best weapon outranges or is the direct twin of every other, and is stronger than each.
    bool bestFound = false;
    // Being stronger than each other weapon can hold for one weapon at most, so the search stops
    // at the first hit. A lone weapon wins with nothing to compare against, while a spec carried
    // twice cannot win, because it does not outrange its own copy.
    for (size_t s = 0; s < weapons.size() && !bestFound; ++s) {
        const staticmodel::RangedWeaponSpec& best = *weapons[s];
        const float bestStrength = armouredEffectiveness(best);
        bool beatsAll = true;
        for (size_t t = 0; t < weapons.size() && beatsAll; ++t) {
            if (t == s)
                continue;
            const staticmodel::RangedWeaponSpec& other = *weapons[t];
            const bool outranged = other.getMaxRange() < best.getMaxRange()
                || (fullViewEndsWith(other.getName(), kFullViewIndirect)
                    && best.getName() == fullViewDirectTwinName(other.getName()));
            beatsAll = outranged && armouredEffectiveness(other) < bestStrength - kFullViewEpsilon;
        }
        if (beatsAll) {
            bestFound = true;
            // A swap, not a rotation: the weapon that was first takes the winner's old place and
            // the others keep theirs.
            if (weapons.size() >= 2 && s > 0)
                std::swap(weapons[s], weapons[0]);
        }
    }

    // Indirect twins that read the same at every range share their direct weapon's row.
    std::vector<bool> merged(weapons.size(), false);
    // Parallel to weapons, and filled only after the swap above so that the indexes agree. The
    // entry at a direct weapon's index is the twin to show in its row.
    std::vector<const staticmodel::RangedWeaponSpec*> carried(weapons.size(), nullptr);
    for (size_t x = 0; x < weapons.size(); ++x) {
        const std::string& name = weapons[x]->getName();
        if (!fullViewEndsWith(name, kFullViewIndirect) || !fullViewHasFlatStrength(*weapons[x]))
            continue;
        const std::string direct = fullViewDirectTwinName(name);
        // The search runs on after a match, so a direct weapon carried twice shows the twin in
        // both rows. An indirect weapon whose direct twin the unit lacks is not merged and gets
        // its own row.
        for (size_t y = 0; y < weapons.size(); ++y)
            if (weapons[y]->getName() == direct) {
                merged[x] = true;
                carried[y] = weapons[x];
            }
    }

    std::vector<const staticmodel::RangedWeaponSpec*> listed;
    float totalWidth = 0.0f;
    size_t used = 0;
    for (size_t k = 0; k < weapons.size(); ++k) {
        if (merged[k])
            continue;
        FullWeaponRow& row = rowAt(used++);
        // Index into weapons, which still counts the merged twins, and so not the row number. With
        // three weapons of which the second is merged, rows 0 and 1 hold indexes 0 and 2.
        row.weaponIndex = static_cast<int32_t>(k);
        row.width = 0.0f;
        row.columnCount = 0;
        fillRangedRow(row, id, *weapons[k], carried[k]);
        totalWidth = std::max(totalWidth, row.width);
        listed.push_back(weapons[k]);
    }

    const staticmodel::CloseWeaponSpec* close = nullptr;
    // A unit whose close weapon is "melee-default" gets no close-combat row, just like a unit
    // without one.
    if (const auto* closeWeapon = entities_.peek<components::CloseWeaponComponent>(id))
        if (closeWeapon->weaponSpec && closeWeapon->weaponSpec->getName() != "melee-default")
            close = closeWeapon->weaponSpec;
    if (close) {
        FullWeaponRow& row = rowAt(used++);
        row.weaponIndex = -1;
        // With 0 columns this row can share a line with a ranged weapon that shows no columns.
        row.columnCount = 0;
        UnitWeaponsPanel::setHelpIcon(row.weaponIcon, close->getHelpIcon());
        row.weaponName->setString(close->getDisplayName());
        row.weaponName->setVisible(true);
        row.width = row.weaponName->getRightBoundary();
        totalWidth = std::max(totalWidth, row.width);
        row.frame->setContentSize(engine::Size(row.width, rowHeight_));
        row.frame->setVisible(true);
        // Nothing of a ranged weapon shown on this row before may stay.
        for (engine::ui::Widget* control : { static_cast<engine::ui::Widget*>(row.rangeIcon),
                 static_cast<engine::ui::Widget*>(row.strengthIcon),
                 static_cast<engine::ui::Widget*>(row.strengthVsSoftIcon),
                 static_cast<engine::ui::Widget*>(row.armourPiercingIcon),
                 static_cast<engine::ui::Widget*>(row.armourPiercingValue),
                 static_cast<engine::ui::Widget*>(row.strengthVsSoftValue),
                 static_cast<engine::ui::Widget*>(row.secondArmourPiercingValue),
                 static_cast<engine::ui::Widget*>(row.statusIcon) })
            control->setVisible(false);
        for (engine::ui::Text* text : row.rangeTexts)
            text->setVisible(false);
        for (engine::ui::Text* text : row.strengthTexts)
            text->setVisible(false);
    }

    // Two short rows of the same columns share one line.
    int32_t packedFirst = -1;
    int32_t packedSecond = -1;
    // Only the first matching pair is packed. For column counts 4, 2, 3 and 2 the pair is rows 1
    // and 3. When a best weapon was found, row 0 is passed over and keeps a line to itself.
    for (size_t i = 0; i < used && packedFirst < 0; ++i) {
        if (bestFound && i == 0)
            continue;
        for (size_t j = i + 1; j < used; ++j) {
            if (rows_[i]->columnCount == rows_[j]->columnCount && rows_[i]->columnCount < 4) {
                packedFirst = static_cast<int32_t>(i);
                packedSecond = static_cast<int32_t>(j);
                break;
            }
        }
    }
    if (packedFirst >= 0) {
        // The shared line must hold both rows side by side: widths of 180 and 150 need 330.
        totalWidth = std::max(totalWidth, rows_[packedFirst]->width + rows_[packedSecond]->width);
        // The close weapon is listed after every ranged one.
        const auto moved = static_cast<size_t>(packedFirst);
        // The list for the compact panel follows the order seen in the table. With A, B, C, D and
        // the pair 1 and 3, B is taken out and put back at 3, giving A, C, D, B. The first of a
        // pair is always a ranged weapon, since the close row comes last, so the index is valid;
        // if the second is the close row, the minimum keeps the insertion within the list.
        const staticmodel::RangedWeaponSpec* entry = listed[moved];
        listed.erase(listed.begin() + static_cast<std::ptrdiff_t>(moved));
        const size_t after = std::min(static_cast<size_t>(packedSecond), listed.size());
        listed.insert(listed.begin() + static_cast<std::ptrdiff_t>(after), entry);
    }
    layOut(used, totalWidth, packedFirst, packedSecond);
    usedRows_ = used;
    compactPanel_.show(listed, close, id);
}

// Places the used rows from top to bottom, then closes up the table if two rows share a line, and
// hides the rest. Without packing the table is as high as its rows, so no rows give a height of 0.
void FullWeaponsView::layOut(size_t used, float totalWidth, int32_t packedFirst, int32_t packedSecond)
{
    float height = rowHeight_ * static_cast<float>(used);
    table_->setContentSize(engine::Size(std::max(totalWidth, compactWidth_), height));
    for (size_t k = 0; k < used; ++k) {
        FullWeaponRow& row = *rows_[k];
        const float down = static_cast<float>(k) * rowHeight_;
        // With 3 rows of 60 the height is 180; an icon distance of 20 puts the icon of row 1 at
        // 180 - 20 - 60 = 100.
        const float iconY = height - iconDistance_ - down;
        row.weaponIcon->setPositionY(iconY);
        row.weaponName->setPositionY(height - nameDistance_ - down);
        row.rangeIcon->setPositionY(iconY - rangeIconDistance_);
        row.secondRangeIcon->setPositionY(iconY - rangeIconDistance_);
        row.strengthIcon->setPositionY(iconY - strengthIconDistance_);
        row.secondStrengthIcon->setPositionY(iconY - strengthIconDistance_);
        row.armourPiercingIcon->setPositionY(iconY - armourPiercingIconDistance_);
        row.secondArmourPiercingIcon->setPositionY(iconY - armourPiercingIconDistance_);
        // The icon and value for soft targets have no distances of their own and share the height
        // of the armour-piercing ones.
        row.strengthVsSoftIcon->setPositionY(iconY - armourPiercingIconDistance_);
        row.armourPiercingValue->setPositionY(iconY - armourPiercingValueDistance_);
        row.secondArmourPiercingValue->setPositionY(iconY - armourPiercingValueDistance_);
        row.strengthVsSoftValue->setPositionY(iconY - armourPiercingValueDistance_);
        row.statusIcon->setPositionY(iconY - statusDistance_);
        for (engine::ui::Text* text : row.rangeTexts)
            text->setPositionY(iconY - rangeTextDistance_);
        for (engine::ui::Text* text : row.strengthTexts)
            text->setPositionY(iconY - strengthTextDistance_);
        // The frame is placed by the row's lower edge: row 0 of three rows of 60 starts at 120.
        // The packing below measures its moves between these frame positions.
        row.frame->setPosition(engine::Vec2(0.0f, height - static_cast<float>(k + 1) * rowHeight_));
        row.frame->setLocalZOrder(0);
    }
    if (packedFirst >= 0) {
        FullWeaponRow& first = *rows_[static_cast<size_t>(packedFirst)];
        const FullWeaponRow& second = *rows_[static_cast<size_t>(packedSecond)];
        // Beside the row it joins: after that row's own width.
        const float dx = second.frame->getPositionX() - first.frame->getPositionX() + second.width;
        const float dy = second.frame->getPositionY() - first.frame->getPositionY();
        moveRowBy(first, dx, dy);
        // Remembered so that the next setEntity() can move the row back.
        first.shift = dx;
        height -= rowHeight_;
        table_->setContentSize(engine::Size(table_->getContentSize().width, height));
        // Heights count from the bottom, so only the rows above the vacated line move down. With
        // four rows of 60 and the pair 1 and 3, the frames stand at 180, 120, 60 and 0: row 1
        // drops to 0, the table shrinks to 180, row 0 drops to 120 and rows 2 and 3 stay.
        for (int32_t k = 0; k < packedFirst; ++k)
            moveRowBy(*rows_[static_cast<size_t>(k)], 0.0f, -rowHeight_);
    }
    // Rows with a line of their own get frames of equal width. The packed pair keep their own
    // widths, because a widened frame would run under or past its neighbour.
    for (size_t k = 0; k < used; ++k)
        if (static_cast<int32_t>(k) != packedFirst && static_cast<int32_t>(k) != packedSecond)
            rows_[k]->frame->setContentSize(engine::Size(totalWidth, rowHeight_));
    // Rows are not removed when a unit has fewer weapons than an earlier one, so the surplus is
    // hidden here and kept for later use.
    for (size_t k = used; k < rows_.size(); ++k) {
        FullWeaponRow& row = *rows_[k];
        row.weaponIndex = -1;
        for (engine::ui::Widget* control : { static_cast<engine::ui::Widget*>(row.weaponIcon),
                 static_cast<engine::ui::Widget*>(row.weaponName),
                 static_cast<engine::ui::Widget*>(row.rangeIcon),
                 static_cast<engine::ui::Widget*>(row.strengthIcon),
                 static_cast<engine::ui::Widget*>(row.strengthVsSoftIcon),
                 static_cast<engine::ui::Widget*>(row.armourPiercingIcon),
                 static_cast<engine::ui::Widget*>(row.secondRangeIcon),
                 static_cast<engine::ui::Widget*>(row.secondStrengthIcon),
                 static_cast<engine::ui::Widget*>(row.secondArmourPiercingIcon),
                 static_cast<engine::ui::Widget*>(row.statusIcon),
                 static_cast<engine::ui::Widget*>(row.armourPiercingValue),
                 static_cast<engine::ui::Widget*>(row.secondArmourPiercingValue),
                 static_cast<engine::ui::Widget*>(row.strengthVsSoftValue),
                 static_cast<engine::ui::Widget*>(row.frame) })
            control->setVisible(false);
        for (engine::ui::Text* text : row.rangeTexts)
            text->setVisible(false);
        for (engine::ui::Text* text : row.strengthTexts)
            text->setVisible(false);
    }
    // Read back from the table because packing may have lowered its height; the triangle sits on
    // the final top edge.
    disclosureTriangle_->setPositionY(table_->getContentSize().height);
    disclosureTriangle_->setGlobalZOrder(1000.0f);
}

// The guard matters because the table pointer may be null when the layout was incomplete.
void FullWeaponsView::setVisible(bool visible)
{
    if (usable_)
        table_->setVisible(visible);
}

void FullWeaponsView::setPositionY(float y)
{
    if (usable_)
        table_->setPositionY(y);
}

} // namespace gameui
