/*
 * Turns map points into scene positions: a point is scaled by the spacing, raised by its projected
 * height, rounded, and shifted half a point for odd-sized frames. placePiece runs these steps with
 * the ground height at the point, then gives the sprite to both the caller's list and the layer.
 */
#include "staticview/SpritePlacement.h"

#include "art/Frames.h"
#include "engine/Node.h"
#include "engine/SpriteFrame.h"
#include "staticmodel/HeightHelper.h"
#include "staticmodel/World.h"

#include <cmath>

namespace staticview
{

float roundHalfEven(float value)
{
    return std::nearbyint(value);
}

engine::Vec2 snapToFrame(const engine::Vec2& position, const engine::SpriteFrame* frame)
{
    engine::Vec2 p = position;
    if (!frame)
        return p;
    const engine::Size size = frame->getOriginalSize();
    if (static_cast<long>(size.width) % 2 != 0)
        p.x += 0.5f;
    if (static_cast<long>(size.height) % 2 != 0)
        p.y += 0.5f;
    return p;
}

engine::Vec2 scenePosition(const engine::Vec2& spacing, float projection, const engine::Vec2& point, float h)
{
    return { roundHalfEven(spacing.x * point.x), roundHalfEven(spacing.y * (point.y + projection * h)) };
}

void placePiece(const DrawTarget& target, engine::SpriteFrame* frame, const engine::Vec2& point)
{
    engine::RefPtr<engine::Sprite> sprite = target.frames.createSpriteFromFrame(frame);
    if (!sprite)
        return;
    const float h = staticmodel::getTerrainHeight(target.world.getHeightHelper(), true, point.x, point.y);
    sprite->setPosition(snapToFrame(scenePosition(target.spacing, target.projection, point, h), frame));
    target.sprites.push_back(sprite);
    target.layer.addChild(sprite.get(), 0);
    // The order falls as y grows: at a spacing of 100, y 3 on ground of height 1 gives -200, y 4
    // gives -300.
    sprite->setLocalZOrder(static_cast<int>(-target.spacing.y * (point.y - h)));
}

} // namespace staticview
