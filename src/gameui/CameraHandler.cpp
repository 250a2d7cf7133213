#include "gameui/CameraHandler.h"

#include "engine/Camera.h"
#include "staticmodel/Mod.h"

#include <algorithm>

namespace gameui
{

CameraHandler::CameraHandler(const staticmodel::Mod& mod, const engine::Camera& camera)
    : mod_(mod)
    , camera_(camera)
{
}

engine::Vec2 CameraHandler::centre() const
{
    const engine::Vec2 spacing = mod_.getHexSpacing();
    const engine::Vec2 at = camera_.getPosition();
    return { spacing.x != 0 ? at.x / spacing.x : 0.0f, spacing.y != 0 ? at.y / spacing.y : 0.0f };
}

engine::Vec2 CameraHandler::halfView() const
{
    const engine::Vec2 spacing = mod_.getHexSpacing();
    const float width = camera_.getOrthographicWidth() * camera_.getScaleX();
    const float height = camera_.getOrthographicHeight() * camera_.getScaleY();
    return { spacing.x != 0 ? 0.5f * width / std::abs(spacing.x) : 0.0f,
        spacing.y != 0 ? 0.5f * height / std::abs(spacing.y) : 0.0f };
}

bool CameraHandler::isOnScreen(engine::Vec2 position) const
{
    const engine::Vec2 c = centre();
    const engine::Vec2 half = halfView();
    return std::abs(position.x - c.x) <= half.x && std::abs(position.y - c.y) <= half.y;
}

engine::Vec2 CameraHandler::centreToShow(const std::vector<engine::Vec2>& positions, float margin) const
{
    engine::Vec2 c = centre();
    if (positions.empty())
        return c;
    engine::Vec2 low = positions.front();
    engine::Vec2 high = positions.front();
    for (const engine::Vec2& p : positions) {
        low = engine::Vec2(std::min(low.x, p.x), std::min(low.y, p.y));
        high = engine::Vec2(std::max(high.x, p.x), std::max(high.y, p.y));
    }
    const engine::Vec2 half = halfView();
    // Per axis, the nearest centre whose view holds the span with the margin; a span
    // wider than the view is centred.
    auto nearest = [](float current, float lo, float hi, float halfSize) {
        const float from = hi - halfSize;
        const float to = lo + halfSize;
        if (from > to)
            return 0.5f * (lo + hi);
        return std::clamp(current, from, to);
    };
    c.x = nearest(c.x, low.x - margin, high.x + margin, half.x);
    c.y = nearest(c.y, low.y - margin, high.y + margin, half.y);
    return c;
}

void CameraHandler::moveCamera(uint32_t, engine::Vec2)
{
    // The camera entities that carry a side's view are not driven yet.
}

} // namespace gameui
