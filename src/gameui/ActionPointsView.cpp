/*
 * Shows the phasing side's action points as a row of icons. The set-up finds the controls and
 * refreshes, refresh takes the side from the turn counter, and show picks each icon's frame and
 * visibility. Before set-up and after unload there are no icons, so a refresh changes nothing.
 */
#include "gameui/ActionPointsView.h"

#include "components/ActionPointsComponent.h"
#include "components/ComponentType.h"
#include "components/TurnCounterComponent.h"
#include "engine/ui/ImageView.h"
#include "state/EntityManager.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/logger.h"

#include <algorithm>

namespace gameui
{

ActionPointsView::ActionPointsView(state::EntityManager& entities, const staticmodel::Mod&)
    : entities_(entities)
{
}

void ActionPointsView::setup(engine::Node* root)
{
    // A second set-up would otherwise append the new icons behind those of the old overlay.
    icons_.clear();
    panel_ = engine::RefPtr<engine::ui::ImageView>(
        t2d::utils::findOptionalControl<engine::ui::ImageView>(root, "actionPoints"));
    // A missing control is skipped and the later ones move up, so an icon's index is its place
    // among those found.
    if (panel_)
        for (int k = 0; k < kMaxIcons; ++k)
            if (auto* icon
                = t2d::utils::findOptionalControl<engine::ui::ImageView>(root, "ap" + std::to_string(k)))
                icons_.emplace_back(icon);
    refresh();
}

void ActionPointsView::refresh()
{
    if (!panel_)
        return;
    const auto& counters = entities_.getComponents(components::ComponentType::TurnCounter);
    if (counters.empty())
        return;
    show(static_cast<const components::TurnCounterComponent&>(*counters.begin()->second).phasingSide);
}

void ActionPointsView::show(uint32_t side)
{
    const components::ActionPointsComponent* points = entities_.getSideActionPoints(side);
    if (!points)
        return;
    const int available = points->points;
    // With 5 base points, a deduction of 2 and 4 points available, silver is 3: icons 0 to 2 are
    // silver, icon 3 is gold and the others are hidden. A deduction above the base counts as no
    // silver.
    const int silver = std::max(points->basePoints - points->basePointsDeduction, 0);
    for (size_t i = 0; i < icons_.size(); ++i) {
        const int k = static_cast<int>(i);
        if (k < available)
            loadIcon(*icons_[i], k < silver ? kSilverFrame : kGoldFrame);
        icons_[i]->setVisible(k < available);
    }
}

void ActionPointsView::unload()
{
    panel_.reset();
    icons_.clear();
}

std::vector<engine::ui::ImageView*> ActionPointsView::getIcons() const
{
    // The pointers are borrowed; the view holds the references that keep the icons alive.
    std::vector<engine::ui::ImageView*> icons;
    for (const auto& icon : icons_)
        icons.push_back(icon.get());
    return icons;
}

void ActionPointsView::loadIcon(engine::ui::ImageView& icon, const char* frame)
{
    // Skips loading when the icon already shows this frame.
    if (icon.getRenderer().getName() == frame)
        return;
    if (!icon.loadTexture(frame, engine::ui::TextureResType::PLIST) && reported_.insert(frame).second)
        logger_log(3, "Missing frame '%s'", frame);
}

} // namespace gameui
