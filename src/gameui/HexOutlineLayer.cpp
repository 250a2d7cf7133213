/*
 * Draws an outline round a set of hexes, using one tile sprite for each hex on the border of the
 * set. showOutline works out which neighbours of a hex are also in the set, and placeTile picks
 * the tile frame for that mask, bent over the slope or flat. A new call replaces the old outline;
 * hideAll puts the sprites into two pools that takeSprite draws from. setWorld has to come first,
 * as showOutline does nothing without a world.
 */
#include "gameui/HexOutlineLayer.h"

#include "art/Frames.h"
#include "engine/Node.h"
#include "engine/Program.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "t2d/engineutils/ShaderManager.h"
#include "t2d/utils/logger.h"

#include <fmt/format.h>

namespace gameui
{

HexOutlineLayer::HexOutlineLayer(engine::Node& node, const staticmodel::Mod& mod,
    t2d::utils::ShaderManager& shaders, art::Frames& mapFrames)
    : shaders_(shaders)
    , mod_(mod)
    , node_(node)
    , shading_(mod)
    , mapFrames_(mapFrames)
    , colour_(mod.getAreaOutlineColour())
{
    heightProgram_
        = engine::RefPtr<engine::Program>(shaders_.getProgram(t2d::utils::ShaderManager::COLOR_NORMAL));
    flatProgram_ = engine::RefPtr<engine::Program>(shaders_.getProgram(t2d::utils::ShaderManager::COLOR));
    // Shared by all flat tiles; a height tile gets its own state in placeTile.
    sharedState_ = engine::ProgramState::create(flatProgram_.get());
    if (sharedState_)
        flatOpacity_ = sharedState_->getUniformLocation("u_opacity");
    heightTexture_ = engine::RefPtr<engine::Texture2D>(
        mapFrames_.getSpriteFrameCache().getTextureCache().addImage(HeightShading::kHeightTexture));
    if (!heightTexture_)
        logger_log(3, "HexOutlineLayer: missing texture %s, the outlines are drawn flat",
            HeightShading::kHeightTexture);
}

std::string HexOutlineLayer::tileFrameName(uint32_t mask)
{
    // A mask of 3 gives outline03.png.
    return fmt::format("core-ingame-alpha/outline{:02d}.png", mask & 63u);
}

void HexOutlineLayer::setWorld(const staticmodel::World* world)
{
    world_ = world;
}

void HexOutlineLayer::unload()
{
    world_ = nullptr;
    hideAll();
}

size_t HexOutlineLayer::getSpriteCount() const
{
    return heightShown_.size() + heightPool_.size() + flatShown_.size() + flatPool_.size();
}

void HexOutlineLayer::hideAll()
{
    // Each list goes back to its own pool, because a pooled sprite keeps its program state and
    // placeTile sets one only on new sprites.
    for (auto* shown : { &heightShown_, &flatShown_ }) {
        auto& pool = shown == &heightShown_ ? heightPool_ : flatPool_;
        for (auto& sprite : *shown) {
            sprite->setVisible(false);
            pool.push_back(std::move(sprite));
        }
        shown->clear();
    }
    // The tiles hold raw sprite pointers and must not outlast the shown lists.
    tiles_.clear();
}

void HexOutlineLayer::showOutline(const std::set<int32_t>& hexes)
{
    if (!world_)
        return;
    hideAll();
    for (int32_t index : hexes) {
        const staticmodel::Hex* hex = world_->getHex(index);
        if (!hex)
            continue;
        // A missing neighbour is outside, so the outline closes along the map's edge.
        uint32_t mask = 0;
        // A set bit means that the neighbour on that side is inside, so a hex alone in the set
        // keeps mask 0.
        for (int d = 0; d < staticmodel::DIRECTION_COUNT; ++d) {
            const staticmodel::Hex* n = hex->getNeighbour(d);
            if (n && hexes.count(n->getIndex()))
                mask |= staticmodel::directionMaskBit(d);
        }
        // At 63 all six neighbours are inside and the hex has no border to draw.
        if (mask < 63)
            placeTile(index, mask);
    }
    // Outlines do not pulse. This write covers the flat tiles; placeTile does the same for each
    // height tile.
    const float opacity = 1.0f;
    if (sharedState_ && flatOpacity_)
        sharedState_->setUniform(flatOpacity_, &opacity, sizeof opacity);
}

engine::RefPtr<engine::Sprite> HexOutlineLayer::takeSprite(
    std::vector<engine::RefPtr<engine::Sprite>>& pool, engine::SpriteFrame* frame, bool& made)
{
    // True as well when creation fails, so placeTile tests the sprite before it uses this flag.
    made = pool.empty();
    if (made) {
        engine::RefPtr<engine::Sprite> sprite = mapFrames_.createSpriteFromFrame(frame);
        if (sprite)
            node_.addChild(sprite.get());
        return sprite;
    }
    engine::RefPtr<engine::Sprite> sprite = std::move(pool.back());
    pool.pop_back();
    // Colour and position are left from the last use; placeTile sets them again.
    sprite->setSpriteFrame(frame);
    sprite->setVisible(true);
    return sprite;
}

void HexOutlineLayer::placeTile(int32_t hexIndex, uint32_t mask)
{
    // Neither world_ nor the hex is tested here, since showOutline has checked both before the
    // call.
    const staticmodel::Hex* hex = world_->getHex(hexIndex);
    engine::SpriteFrameCache& cache = mapFrames_.getSpriteFrameCache();
    const std::string name = tileFrameName(mask);
    engine::SpriteFrame* frame = cache.getSpriteFrameByName(name);
    // Returns before a sprite is taken from a pool, so a missing frame leaves a gap in the outline
    // and nothing else changes.
    if (!frame) {
        logger_log(3, "Missing sprite %s", name.c_str());
        return;
    }
    engine::SpriteFrame* heightFrame = nullptr;
    if (heightTexture_ && heightProgram_ && shading_.wantsShading(*hex))
        heightFrame = cache.getSpriteFrameByName(HeightShading::heightFrameName(hex->getNotLowerMask()));
    bool made = false;
    // The same test picks the pool, the position and the program, which have to agree: a height
    // tile is placed one level lower.
    engine::RefPtr<engine::Sprite> sprite = takeSprite(heightFrame ? heightPool_ : flatPool_, frame, made);
    if (!sprite)
        return;
    sprite->setColor(colour_);
    sprite->setPosition(shading_.place(*hex, heightFrame != nullptr));
    if (heightFrame) {
        if (made)
            if (engine::RefPtr<engine::ProgramState> state
                = engine::ProgramState::create(heightProgram_.get()))
                sprite->setProgramState(state.get());
        // Written on every use, because a pooled tile still has the uniforms of its previous hex.
        if (engine::ProgramState* state = sprite->getProgramState()) {
            HeightShading::apply(*state, shading_.compute(*frame, *heightFrame), heightFrame->getTexture());
            const float opacity = 1.0f;
            state->setUniform(state->getUniformLocation("u_opacity"), &opacity, sizeof opacity);
        }
        // Recorded before the move below, which leaves the local reference empty.
        tiles_.push_back(Tile { hexIndex, mask, sprite.get(), true });
        heightShown_.push_back(std::move(sprite));
        return;
    }
    if (made)
        sprite->setProgramState(sharedState_.get());
    tiles_.push_back(Tile { hexIndex, mask, sprite.get(), false });
    flatShown_.push_back(std::move(sprite));
}

} // namespace gameui
