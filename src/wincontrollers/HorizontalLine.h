// A separator line taken from a window layout: placed and stretched across a
// row, and cloned for further rows. Every operation does nothing when the
// layout has no sprite of the given name.
#pragma once

#include "engine/Math.h"
#include "engine/Types.h"

#include <memory>
#include <string>

namespace engine
{
class Node;
class Sprite;
} // namespace engine

namespace art
{
class Frames;
}

namespace wincontrollers
{

class HorizontalLine
{
public:
    // Finds the sprite named name below root (silently none when missing or of
    // another kind) and gives it the frames' scale.
    HorizontalLine(engine::Node* root, const std::string& name, const art::Frames& frames);
    HorizontalLine(const HorizontalLine&) = delete;
    HorizontalLine& operator=(const HorizontalLine&) = delete;

    // Moves the line to position and stretches it to size.width; its height
    // stays the texture's height in points.
    void place(const engine::Vec2& position, const engine::Size& size);
    // A further line from the same texture and scale, beside this one under the
    // same parent; a line without a sprite gives one without a sprite.
    std::unique_ptr<HorizontalLine> clone() const;
    void setVisible(bool visible);

    engine::Sprite* getSprite() const { return sprite_; }

private:
    HorizontalLine(engine::Sprite* sprite, float contentScale);

    // Belongs to the layout tree.
    engine::Sprite* sprite_ = nullptr;
    float contentScale_ = 1.0f;
};

} // namespace wincontrollers
