/*
 * Shows each side's score by swapping a whole image, whose name is built from the target, the
 * nation's code and the points. The panels are looked up once and held by reference; update then
 * walks the action-point components and uses their side number as the panel's index.
 */
#include "gameui/SidePanels.h"

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "state/EntityManager.h"
#include "staticmodel/SideSpec.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <algorithm>
#include <fmt/format.h>

namespace gameui
{

SidePanels::SidePanels(state::EntityManager& entities, engine::Node* root)
    : entities_(entities)
{
    for (const char* name : { "sp0", "sp1" })
        if (auto* panel = t2d::utils::findOptionalControl<engine::ui::ImageView>(root, name))
            panels_.emplace_back(panel);
}

void SidePanels::update()
{
    for (const auto& [id, component] : entities_.getComponents(components::ComponentType::ActionPoints)) {
        const auto* allegiance = entities_.peek<components::AllegianceComponent>(id);
        if (!allegiance || !allegiance->nation)
            continue;
        const auto& points = static_cast<const components::ActionPointsComponent&>(*component);
        // A saved slot may name a panel this HUD does not have (a third side, one panel).
        if (points.side < 0 || static_cast<size_t>(points.side) >= panels_.size())
            continue;
        const uint32_t target = static_cast<uint32_t>(points.spt);
        // Negative points are raised to 0 before the cast, since -1 would wrap to 4294967295 and
        // show a full track. The score is also capped at the target: target 5, code "xx" and 7
        // points give "core-ingame/vp-5-xx-5.png".
        const uint32_t scored = static_cast<uint32_t>(std::max(points.scenarioPoints, 0));
        t2d::utils::setImageViewImage(panels_[static_cast<size_t>(points.side)].get(),
            fmt::format("core-ingame/vp-{}-{}-{}.png", target, allegiance->nation->getCode(),
                std::min(target, scored)));
    }
}

} // namespace gameui
