// The placement rules the map drawing shares: map points to scene positions (rounded
// halves to even), the half-pixel snap of odd-sized frames, and the side-terrain
// renderers' common inputs. Used by the world representation builder and its renderers.
#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

#include <vector>

namespace engine
{
class Node;
class SpriteFrame;
} // namespace engine
namespace art
{
class Frames;
}
namespace staticmodel
{
class World;
}

namespace staticview
{

using SpriteList = std::vector<engine::RefPtr<engine::Sprite>>;

// Nearest whole number, halves to even.
float roundHalfEven(float value);
// Adds half a point on each axis where the frame's untrimmed size is odd, so that the
// frame's texels land on whole pixels.
engine::Vec2 snapToFrame(const engine::Vec2& position, const engine::SpriteFrame* frame);
// The scene position of a map point at height h (world units).
engine::Vec2 scenePosition(const engine::Vec2& spacing, float projection, const engine::Vec2& point, float h);

// What a renderer draws into for one map build.
struct DrawTarget {
    const staticmodel::World& world;
    const art::Frames& frames;
    engine::Node& layer;
    SpriteList& sprites;
    engine::Vec2 spacing;
    float projection;
};

// A piece at a map point: positioned on the ground there (snapped), appended to the
// sprites, added to the layer and ordered by its depth on the map.
void placePiece(const DrawTarget& target, engine::SpriteFrame* frame, const engine::Vec2& point);

} // namespace staticview
