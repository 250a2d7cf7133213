/*
 * Collects the ranged weapons that have a default attack, sorts them and lays them out downwards
 * in the scroll view, one row per weapon and one column per range. The constructor does all of
 * this through buildTable, so the control tree under root must be complete by then. The first
 * weapon takes over the template controls themselves and later rows are clones, so the template
 * positions are read before any row is placed. The scrollView_ pointer found by buildTable is what
 * onMouseScroll works on later.
 */
#include "wincontrollers/WeaponsChartController.h"

#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "staticmodel/Mod.h"
#include "staticmodel/RangedWeaponAttack.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/WeaponSpecManager.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <vector>

namespace wincontrollers
{

namespace
{

constexpr const char* kChartOwner = "WeaponsChart";

// Lives only while buildTable runs. Both pointers are borrowed, and neither is null, because
// weapons without a spec or a default attack are never put in the list.
struct ChartWeapon {
    std::string fileName;
    const staticmodel::RangedWeaponSpec* spec;
    const staticmodel::RangedWeaponAttack* attack;
};

// A deep copy of a template control, added beside it under `parent`.
engine::ui::Text* cloneChartText(const engine::ui::Text& model, engine::Node& parent)
{
    // The local reference ends with this function, so the caller's plain pointer relies on
    // `parent` keeping the control. A copy that is not a Text is dropped and null returned, which
    // callers must test.
    engine::RefPtr<engine::ui::Widget> copy = model.clone();
    auto* text = dynamic_cast<engine::ui::Text*>(copy.get());
    if (text)
        parent.addChild(text);
    return text;
}

} // namespace

WeaponsChartController::WeaponsChartController(engine::ui::Widget* root, scripting::CommandManager& commands,
    staticmodel::WeaponSpecManager& weaponSpecs, const staticmodel::Mod& mod)
    : root_(root)
    , commands_(commands)
{
    buildTable(weaponSpecs, mod);
}

WeaponsChartController::~WeaponsChartController() = default;

bool WeaponsChartController::showsTwoValues(staticmodel::Era era)
{
    return era == staticmodel::Era::WW2 || era == staticmodel::Era::Space || era == staticmodel::Era::Modern;
}

// In the two-value eras the number is shown as it is, so 7.0 gives "7"; in the others it is a
// fraction shown in percent, so 0.35 gives "35%".
std::string WeaponsChartController::cellText(staticmodel::Era era, float value)
{
    if (showsTwoValues(era))
        return fmt::format("{:.0f}", static_cast<double>(value));
    return fmt::format("{:.0f}%", static_cast<double>(value) * 100.0);
}

void WeaponsChartController::buildTable(
    staticmodel::WeaponSpecManager& weaponSpecs, const staticmodel::Mod& mod)
{
    using engine::ui::Text;
    auto* nameText = t2d::utils::findControl<Text>(root_, "weaponNameText0", kChartOwner);
    engine::Node* rowParent = nameText ? nameText->getParent() : nullptr;
    auto* heading1 = t2d::utils::findControl<Text>(root_, "heading1", kChartOwner);
    auto* heading2 = t2d::utils::findControl<Text>(root_, "heading2", kChartOwner);
    auto* softText = t2d::utils::findControl<Text>(root_, "vsSoftText0", kChartOwner);
    auto* armouredText = t2d::utils::findControl<Text>(root_, "vsArmouredText0", kChartOwner);
    scrollView_ = t2d::utils::findControl<engine::ui::ScrollView>(root_, "mainScrollView", kChartOwner);
    auto* cell = t2d::utils::findControl<Text>(root_, "cell1", kChartOwner);
    slider_ = t2d::utils::findOptionalControl<engine::ui::Slider>(root_, "mainSlider");
    if (slider_)
        slider_->setVisible(false);
    // The pitch, the row offsets and the clones are all taken from these controls, so one missing
    // control ends the build before any row is made.
    if (!nameText || !rowParent || !heading1 || !heading2 || !softText || !armouredText || !scrollView_
        || !cell)
        return;

    std::vector<ChartWeapon> weapons;
    int32_t columns = 0;
    for (const std::string& fileName : weaponSpecs.listWeaponNames()) {
        const staticmodel::RangedWeaponSpec* spec = weaponSpecs.getRangedWeaponSpecQuiet(fileName);
        const staticmodel::RangedWeaponAttack* attack = spec ? spec->getDefaultAttack() : nullptr;
        if (!attack)
            continue;
        weapons.push_back(ChartWeapon { fileName, spec, attack });
        columns = std::max(columns, attack->getRangeCount());
    }
    // `columns` is the longest range table found. Capping it here bounds both the headings and,
    // through `ranges` below, the cells of each row.
    if (columns > MAX_COLUMNS) {
        logger_log(3, "WeaponsChart: ranges beyond %d are left out of the chart (a weapon has %d)",
            MAX_COLUMNS, static_cast<int>(columns));
        columns = MAX_COLUMNS;
    }

    // The distance between the first two headings sets the spacing of every further column. With
    // headings at x 200 and 250 the pitch is 50, and heading 4 lands at 250 + 2 * 50 = 350.
    const float pitch = heading2->getPositionX() - heading1->getPositionX();
    if (engine::Node* headingParent = heading1->getParent()) {
        for (int32_t n = 3; n <= columns; ++n) {
            Text* heading = cloneChartText(*heading1, *headingParent);
            if (!heading)
                break;
            heading->setPosition(
                heading2->getPositionX() + static_cast<float>(n - 2) * pitch, heading2->getPositionY());
            heading->setString(std::to_string(n));
        }
    }

    // Equal display names are ordered by file name, so the chart reads the same every time.
    std::sort(weapons.begin(), weapons.end(), [](const ChartWeapon& a, const ChartWeapon& b) {
        if (a.spec->getDisplayName() != b.spec->getDisplayName())
            return a.spec->getDisplayName() < b.spec->getDisplayName();
        return a.fileName < b.fileName;
    });

    // Name height 20 gives rows of 48; ten weapons then need 480, and a view 600 high keeps the
    // content at 600.
    const float rowHeight = std::ceil(nameText->getContentSize().height * 2.4f);
    const engine::Size oldInner = scrollView_->getInnerContainerSize();
    const float newHeight
        = std::max(static_cast<float>(weapons.size()) * rowHeight, scrollView_->getContentSize().height);
    scrollView_->setInnerContainerSize(engine::Size(oldInner.width, newHeight));
    // Positions count upwards from the bottom of the content, so templates must rise by the growth
    // to stay as far from the top as before. The size is read back, so the shift follows what the
    // view really took.
    const float shift = scrollView_->getInnerContainerSize().height - oldInner.height;
    float nameY = nameText->getPositionY() + shift;
    float softY = softText->getPositionY() + shift;
    float armouredY = armouredText->getPositionY() + shift;
    float cellY = cell->getPositionY() + shift;
    const float armouredDrop = softText->getPositionY() - armouredText->getPositionY();

    const staticmodel::Era era = mod.getEra();
    const bool twoValues = showsTwoValues(era);
    // In these eras the first column shows the effectiveness against a charging target instead of
    // the ordinary value at range 1.
    const bool chargingFirst = era == staticmodel::Era::Napoleonic || era == staticmodel::Era::ACW;
    const float nameX = nameText->getPositionX();
    const float softX = softText->getPositionX();
    const float armouredX = armouredText->getPositionX();
    const float cellX = cell->getPositionX();

    Text* rowName = nameText;
    Text* rowSoft = softText;
    Text* rowArmoured = armouredText;
    bool cellUsed = false;
    for (size_t w = 0; w < weapons.size(); ++w) {
        if (w > 0) {
            rowName = cloneChartText(*rowName, *rowParent);
            rowSoft = cloneChartText(*rowSoft, *rowParent);
            rowArmoured = cloneChartText(*rowArmoured, *rowParent);
            if (!rowName || !rowSoft || !rowArmoured)
                break;
        }
        rowName->setPosition(nameX, nameY);
        rowSoft->setPosition(softX, softY);
        rowArmoured->setPosition(armouredX, armouredY);
        rowName->setString(weapons[w].spec->getDisplayName());

        const staticmodel::RangedWeaponAttack& attack = *weapons[w].attack;
        const int32_t ranges = std::min(attack.getRangeCount(), columns);
        for (int32_t k = 0; k < ranges; ++k) {
            // The template cell itself serves the first weapon's first range. If that weapon has
            // no ranges, the template stays unused and every later cell is a clone.
            const bool first = w == 0 && k == 0;
            cellUsed = cellUsed || first;
            Text* value = first ? cell : cloneChartText(*cell, *rowParent);
            if (!value)
                break;
            const float x = cellX + static_cast<float>(k) * pitch;
            value->setPosition(x, cellY);
            const float soft = chargingFirst && k == 0 ? attack.getEffectivenessVsCharging()
                                                       : attack.getEffectiveness(k + 1, false);
            value->setString(cellText(era, soft));
            if (twoValues) {
                Text* armoured = cloneChartText(*cell, *rowParent);
                if (!armoured)
                    break;
                // The armoured value sits as far below the soft one as the armoured label sits
                // below the soft label.
                armoured->setPosition(x, cellY - armouredDrop);
                armoured->setString(
                    fmt::format("{:.0f}", static_cast<double>(attack.getEffectiveness(k + 1, true))));
            }
        }
        // All four heights step down together, even after a row without cells, so that names,
        // labels and values stay in line.
        nameY -= rowHeight;
        softY -= rowHeight;
        armouredY -= rowHeight;
        cellY -= rowHeight;
        if (!twoValues) {
            rowSoft->setVisible(false);
            rowArmoured->setVisible(false);
        }
    }
    // Templates left unused would show as a row of made-up values.
    if (weapons.empty()) {
        for (Text* text : { nameText, softText, armouredText })
            text->setVisible(false);
    }
    // Hidden only now, after the last clone has been taken from it.
    if (!cellUsed)
        cell->setVisible(false);
}

// Moves the content by delta.y and reports whether the event was used. Content that fits the view
// is refused, which also keeps the division below away from zero.
bool WeaponsChartController::onMouseScroll(const engine::Vec2&, const engine::Vec2& delta)
{
    if (delta.y == 0.0f || !scrollView_)
        return false;
    const float viewHeight = scrollView_->getContentSize().height;
    const float innerHeight = scrollView_->getInnerContainerSize().height;
    if (innerHeight <= viewHeight)
        return false;
    // The content's y runs from viewHeight - innerHeight at the top to 0 at the bottom. With a
    // view of 300 and content of 500, y = -200 gives 0 percent, -50 gives 75, and anything above 0
    // is held at 100.
    const float y = std::max(scrollView_->getInnerContainerPosition().y + delta.y, viewHeight - innerHeight);
    const float percent = y <= 0.0f ? 100.0f + 100.0f * (-y / (viewHeight - innerHeight)) : 100.0f;
    scrollView_->jumpToPercentVertical(percent);
    return true;
}

} // namespace wincontrollers
