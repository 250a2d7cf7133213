/*
 * Keeps what a map build made, answers look-ups by hex index or variant, and runs the clocks of
 * the animated items. Look-ups outside a table give null, which also covers a map built over a
 * background, where the sprite lists are null and the ground names empty. The destructor takes the
 * nodes off their layers, since the layers hold them as children and would go on showing them.
 */
#include "staticview/WorldRepresentation.h"

#include "art/FrameAnimation.h"

namespace staticview
{

namespace
{

t2d::utils::InternedString nameAt(const WorldRepresentation::Names& names, int index)
{
    return index >= 0 && static_cast<size_t>(index) < names.size() ? names[static_cast<size_t>(index)]
                                                                   : t2d::utils::InternedString();
}

const TreeLayout* layoutOf(const TreeLayoutTable& table, int variant)
{
    const auto it = table.find(variant);
    return it == table.end() ? nullptr : it->second.get();
}

// The list is null for a map over a background, and an entry is null for a hex without a ground
// tile.
void removeAll(const std::unique_ptr<SpriteList>& sprites)
{
    if (!sprites)
        return;
    for (auto it = sprites->rbegin(); it != sprites->rend(); ++it)
        if (*it)
            (*it)->removeFromParentAndCleanup(true);
}

} // namespace

WorldRepresentation::WorldRepresentation(Contents contents)
    : c_(std::move(contents))
{
}

WorldRepresentation::~WorldRepresentation()
{
    // In the reverse of the order they were added: each leaves its layer from the end.
    for (auto it = c_.outlineNodes.rbegin(); it != c_.outlineNodes.rend(); ++it)
        (*it)->removeFromParentAndCleanup(true);
    for (auto it = c_.animatedStatics.rbegin(); it != c_.animatedStatics.rend(); ++it)
        if (it->sprite)
            it->sprite->removeFromParentAndCleanup(true);
    removeAll(c_.otherSprites);
    removeAll(c_.groundSprites);
}

engine::Sprite* WorldRepresentation::getGroundSprite(int hexIndex) const
{
    if (!c_.groundSprites || hexIndex < 0 || static_cast<size_t>(hexIndex) >= c_.groundSprites->size())
        return nullptr;
    return (*c_.groundSprites)[static_cast<size_t>(hexIndex)].get();
}

t2d::utils::InternedString WorldRepresentation::getGroundTile(int hexIndex) const
{
    return nameAt(c_.groundTiles, hexIndex);
}

t2d::utils::InternedString WorldRepresentation::getOverlayTile(int hexIndex) const
{
    return nameAt(c_.overlayTiles, hexIndex);
}

t2d::utils::InternedString WorldRepresentation::getStaticItemTile(int hexIndex) const
{
    return nameAt(c_.staticItemTiles, hexIndex);
}

const TreeLayout* WorldRepresentation::getLightWoodsLayout(int variant) const
{
    return layoutOf(c_.lightWoodsLayouts, variant);
}

const TreeLayout* WorldRepresentation::getMediumWoodsLayout(int variant) const
{
    return layoutOf(c_.mediumWoodsLayouts, variant);
}

const TreeLayout* WorldRepresentation::getDenseWoodsLayout(int variant) const
{
    return layoutOf(c_.denseWoodsLayouts, variant);
}

// The move assignment destroys the old background, and its tiles with it, before this returns.
void WorldRepresentation::setMapBackground(std::unique_ptr<MapBackground> background)
{
    c_.background = std::move(background);
}

void WorldRepresentation::updateAnimatedStatics(float stepTime)
{
    for (AnimatedStatic& item : c_.animatedStatics) {
        if (!item.animation || !item.sprite)
            continue;
        const float duration = item.animation->getDuration();
        const float old = item.time;
        item.time += stepTime / 10.0f;
        // One cycle is the run and then the pause, and what passes the end is dropped. With
        // duration 2 and pause 1.5, the sprite is hidden from 2 and starts again at 3.5.
        if (item.time >= duration + item.pause) {
            item.time = 0.0f;
            item.sprite->setVisible(true);
        }
        if (item.time < duration) {
            if (engine::SpriteFrame* frame = item.animation->getFrameAtTime(item.time))
                item.sprite->setSpriteFrame(frame);
        } else if (old < duration) {
            // Hidden once, on the step that crosses the end of the run: from 1.95 to 2.05 in the
            // example, but not on the steps after it.
            item.sprite->setVisible(false);
        }
    }
}

} // namespace staticview
