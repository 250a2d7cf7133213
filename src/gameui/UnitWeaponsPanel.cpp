/*
 * Lays out a list of weapon rows in a panel whose height follows the number of weapons. The
 * constructor measures row 0 of the layout and keeps its distances from the panel's top edge; show
 * then fills rows in order, clones row 0 when it runs out, resizes the panel and places the rows
 * again from those distances. Rows are reused between calls and hidden when not needed. The flag
 * usable_ gates show, setVisible and setPositionY. The static helpers for icons use no panel
 * state, so other views can call them.
 */
#include "gameui/UnitWeaponsPanel.h"

#include "engine/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetResources.h"
#include "gamerules/LimitedInformation.h"
#include "logic/CombatInfo.h"
#include "staticmodel/CloseWeaponSpec.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <algorithm>

namespace gameui
{

UnitWeaponsPanel::UnitWeaponsPanel(engine::Node& root, logic::CombatInfo& combatInfo,
    state::EntityManager& entities, const std::string& overlaySheet,
    gamerules::LimitedInformation& limitedInformation)
    : combatInfo_(combatInfo)
    , entities_(entities)
    , limitedInformation_(limitedInformation)
    , overlaySheet_(overlaySheet)
{
    using t2d::utils::findOptionalControl;
    panel_ = findOptionalControl<engine::ui::ImageView>(&root, "panelMiniWeaponsView");
    if (!panel_)
        return;
    disclosureTriangle_ = findOptionalControl<engine::ui::ImageView>(panel_, "disclosureTriangle");
    auto* icon = findOptionalControl<engine::ui::ImageView>(panel_, "weaponIcon0");
    auto* name = findOptionalControl<engine::ui::Text>(panel_, "weaponName0");
    auto* status = findOptionalControl<engine::ui::ImageView>(panel_, "weaponStatusIcon0");
    if (!disclosureTriangle_ || !icon || !name || !status)
        return;
    icon->setVisible(false);
    name->setVisible(false);
    status->setVisible(false);
    rows_.push_back(Row { icon, name, status });
    // Positions count upwards from the panel's bottom, so they go stale when its height changes.
    // The distances from the top edge stay true, and show works from them.
    const float height = panel_->getContentSize().height;
    // A row is as high as the taller of icon and name; the status icon does not count.
    rowHeight_ = std::max(icon->getTopBoundary() - icon->getBottomBoundary(),
        name->getTopBoundary() - name->getBottomBoundary());
    // The gap above row 0, which show also leaves below the last row.
    topMargin_ = height - std::max(icon->getTopBoundary(), name->getTopBoundary());
    iconDistance_ = height - icon->getPositionY();
    nameDistance_ = height - name->getPositionY();
    statusDistance_ = height - status->getPositionY();
    // Set after the measurements, so an early return above leaves the later calls without effect
    // instead of letting them reach a null control.
    usable_ = true;
    panel_->setVisible(false);
}

void UnitWeaponsPanel::loadHelpSheet(engine::ui::Widget& widget)
{
    widget.getResources().getSpriteFrames().addSpriteFramesWithFile(kHelpSheet);
}

void UnitWeaponsPanel::setHelpIcon(engine::ui::ImageView* icon, const std::string& helpIcon)
{
    if (!icon)
        return;
    // The picture is looked up when a name is given; an empty name or a failed lookup hides the
    // icon, so a reused row does not show the previous weapon's picture.
    icon->setVisible(
        !helpIcon.empty() && t2d::utils::setImageViewImage(icon, "help/weapon-" + helpIcon + ".png"));
}

void UnitWeaponsPanel::updateStatusIcon(const logic::CombatInfo& combatInfo,
    const gamerules::LimitedInformation& limitedInformation, const std::string& overlaySheet, uint32_t entity,
    const staticmodel::RangedWeaponSpec& weapon, engine::ui::ImageView* status)
{
    if (!status)
        return;
    // Asked before the ammunition is checked, so the icon gives nothing away about an entity whose
    // supply the viewer may not see.
    if (!limitedInformation.canSeeAmmo(entity)) {
        status->setVisible(false);
        return;
    }
    bool outOfAmmo = false;
    bool cannotFire = false;
    combatInfo.checkAmmo(entity, weapon, outOfAmmo, cannotFire);
    std::string image;
    // cannotFire takes precedence: with both flags set the out-of-ammo picture is used, and
    // outOfAmmo alone gives the low-ammo one. With neither, the name stays empty and the icon is
    // hidden.
    if (cannotFire)
        image = overlaySheet + "/out-of-ammo-no-padding.png";
    else if (outOfAmmo)
        image = overlaySheet + "/low-ammo-no-padding.png";
    status->setVisible(!image.empty() && t2d::utils::setImageViewImage(status, image));
}

void UnitWeaponsPanel::addRow()
{
    // This reference points into rows_, so the push_back below, which may move the rows, has to
    // come after its last use.
    const Row& model = rows_.front();
    Row row { nullptr, nullptr, nullptr };
    engine::RefPtr<engine::ui::Widget> icon = model.icon->clone();
    engine::RefPtr<engine::ui::Widget> name = model.name->clone();
    engine::RefPtr<engine::ui::Widget> status = model.status->clone();
    // The panel takes the clones as children before the local references go; the row itself holds
    // plain pointers and relies on the panel to keep them alive.
    panel_->addChild(icon.get());
    panel_->addChild(name.get());
    panel_->addChild(status.get());
    row.icon = static_cast<engine::ui::ImageView*>(icon.get());
    row.name = static_cast<engine::ui::Text*>(name.get());
    row.status = static_cast<engine::ui::ImageView*>(status.get());
    rows_.push_back(row);
}

void UnitWeaponsPanel::show(const std::vector<const staticmodel::RangedWeaponSpec*>& ranged,
    const staticmodel::CloseWeaponSpec* close, uint32_t entity)
{
    if (!usable_)
        return;
    // The help pictures come from this sheet, so it has to be loaded before setHelpIcon looks for
    // one.
    loadHelpSheet(*panel_);
    const bool closeRow = close && close->getName() != "melee-default";
    if (ranged.empty() && !closeRow) {
        panel_->setVisible(false);
        return;
    }
    // Counts filled rows rather than list positions, so a null weapon leaves no gap in the list.
    size_t used = 0;
    for (const staticmodel::RangedWeaponSpec* spec : ranged) {
        if (!spec)
            continue;
        if (used == rows_.size())
            addRow();
        // Taken after addRow, which can move the rows and would leave an earlier reference
        // dangling.
        const Row& row = rows_[used++];
        setHelpIcon(row.icon, spec->getHelpIcon());
        row.name->setString(spec->getDisplayName());
        row.name->setVisible(true);
        updateStatusIcon(combatInfo_, limitedInformation_, overlaySheet_, entity, *spec, row.status);
    }
    if (closeRow) {
        if (used == rows_.size())
            addRow();
        const Row& row = rows_[used++];
        setHelpIcon(row.icon, close->getHelpIcon());
        row.name->setString(close->getDisplayName());
        row.name->setVisible(true);
        row.status->setVisible(false);
    }
    const float width = panel_->getContentSize().width;
    // With two rows of height 20 and a margin of 5 the panel becomes 2 * 20 + 2 * 5 = 50 high. An
    // icon measured 15 below the top then sits at 50 - 15 = 35 in row 0 and at 15 in row 1.
    const float height = static_cast<float>(used) * rowHeight_ + 2.0f * topMargin_;
    panel_->setContentSize(engine::Size(width, height));
    for (size_t k = 0; k < used; ++k) {
        const float down = static_cast<float>(k) * rowHeight_;
        rows_[k].icon->setPositionY(height - iconDistance_ - down);
        rows_[k].name->setPositionY(height - nameDistance_ - down);
        rows_[k].status->setPositionY(height - statusDistance_ - down);
    }
    // The triangle sits on the panel's top edge and has to follow each change of height.
    disclosureTriangle_->setPositionY(height);
    // Rows left from a longer list are hidden, not removed, so that a later call can fill them
    // again.
    for (size_t k = used; k < rows_.size(); ++k) {
        rows_[k].icon->setVisible(false);
        rows_[k].name->setVisible(false);
        rows_[k].status->setVisible(false);
    }
    // A list holding nothing but null weapons passes the empty check above and ends here with no
    // row used.
    panel_->setVisible(used > 0);
}

void UnitWeaponsPanel::setVisible(bool visible)
{
    if (usable_)
        panel_->setVisible(visible);
}

void UnitWeaponsPanel::setPositionY(float y)
{
    if (usable_)
        panel_->setPositionY(y);
}

} // namespace gameui
