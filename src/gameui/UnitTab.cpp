/*
 * Looks up the controls of the selected unit's panel by name and collects its tab buttons for
 * UnitTab. The constructor does the lookup once, selectTab answers the tab command, and detach
 * drops the tab list when the HUD goes.
 */
#include "gameui/UnitTab.h"

#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "t2d/engineutils/WidgetUtils.h"

namespace gameui
{

UnitTab::UnitTab(
    state::EntityManager& entities, engine::Node& root, logic::PositionInfo& positionInfo, InGameUI& ui)
    : entities_(entities)
    , positionInfo_(positionInfo)
    , ui_(ui)
{
    using t2d::utils::findOptionalControl;
    panelBack_ = findOptionalControl<engine::ui::Layout>(&root, "panelBack");
    unitPanel_ = findOptionalControl<engine::ui::ImageView>(&root, "selectedUnitPanel");
    unitImage_ = findOptionalControl<engine::ui::ImageView>(&root, "selectedUnitImage");
    morale_ = findOptionalControl<engine::ui::Text>(&root, "selectedEntityMorale");
    infoButton_ = findOptionalControl<engine::ui::Button>(&root, "selectedUnitInfo");
    if (infoButton_)
        infoButton_->setVisible(false);
    // The tabs belong to the unit panel, so a layout without it keeps an empty tab list; the info
    // button is already hidden by then.
    if (!unitPanel_)
        return;
    // A tab counts when both its button and its icon exist; an incomplete pair is skipped, which
    // moves later tabs down one index.
    for (int i = 0; i < 3; ++i) {
        auto* button = findOptionalControl<engine::ui::Button>(&root, "unitTab" + std::to_string(i));
        auto* icon = findOptionalControl<engine::ui::ImageView>(&root, "tabIcon" + std::to_string(i));
        if (button && icon)
            tabs_.emplace_back(button, icon);
    }
}

void UnitTab::selectTab(int32_t)
{
    // Without a tab entity there is no stack whose unit a tab would pick.
    if (tabEntity_ == kNone)
        return;
}

void UnitTab::detach()
{
    panelBack_ = nullptr;
    unitPanel_ = nullptr;
    tabs_.clear();
}

} // namespace gameui
