/*
 * Works out where a hex's mask sprite stands on the map and fills the shader values that bend the
 * mask over a slope. A caller asks wantsShading, looks up the height frame by heightFrameName, and
 * passes place the flag that matches its choice of sloped or flat drawing. For a sloped mask it
 * then hands the result of compute to apply, which writes it into the sprite's program state.
 */
#include "gameui/HeightShading.h"

#include "engine/ProgramState.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "t2d/utils/logger.h"

#include <cmath>
#include <fmt/format.h>

namespace gameui
{

HeightShading::HeightShading(const staticmodel::Mod& mod)
    : spacing_(mod.getHexSpacing())
    , hillHeight_(mod.getHillHeight())
    , elevationFactor_(mod.getHeightProjection())
{
}

std::string HeightShading::heightFrameName(uint32_t notLowerMask)
{
    // Only the low six bits count, so the number runs from 00 to 63; a mask of 5 gives
    // height05.png.
    return fmt::format("core-ingame-alpha-height/height{:02d}.png", notLowerMask & 63u);
}

bool HeightShading::wantsShading(const staticmodel::Hex& hex) const
{
    return hex.hasLowerNeighbour() && hillHeight_ > kMinimumHillHeight;
}

engine::Vec2 HeightShading::place(const staticmodel::Hex& hex, bool shaded) const
{
    // With a hill height of 10, a hex at elevation 3 is lifted by 30, or by 20 when shaded.
    float lift = hillHeight_ * static_cast<float>(hex.getElevation());
    if (shaded)
        lift -= hillHeight_;
    const engine::Vec2 centre = hex.getPosition();
    // Whole pixels, halves to even, so masks of neighbouring hexes meet without seams.
    return engine::Vec2(std::nearbyint(spacing_.x * centre.x),
        std::nearbyint(spacing_.y * (centre.y + lift * elevationFactor_)));
}

HeightShadingUniforms HeightShading::compute(
    const engine::SpriteFrame& frame, const engine::SpriteFrame& height) const
{
    HeightShadingUniforms u;
    const engine::Texture2D* atlas = frame.getTexture();
    const engine::Texture2D* heights = height.getTexture();
    // The sizes are divisors below, so a missing texture or a zero size returns the default
    // uniforms, with heightScale and minimumY at 0.
    if (!atlas || !heights || atlas->getPixelsWide() <= 0 || atlas->getPixelsHigh() <= 0
        || heights->getPixelsWide() <= 0 || heights->getPixelsHigh() <= 0)
        return u;
    const float aw = static_cast<float>(atlas->getPixelsWide());
    const float ah = static_cast<float>(atlas->getPixelsHigh());
    const float hw = static_cast<float>(heights->getPixelsWide());
    const float hh = static_cast<float>(heights->getPixelsHigh());
    const engine::Rect& f = frame.getRectInPixels();
    const engine::Rect& h = height.getRectInPixels();
    // An atlas 2048 pixels wide over a height texture 1024 wide gives a scale of 2 in x.
    u.heightTextureScale = engine::Vec2(aw / hw, ah / hh);
    // The mask's texels land on the height frame with both centred.
    u.heightOffset = engine::Vec2((h.origin.x + (h.size.width - f.size.width) / 2.0f) / hw - f.origin.x / aw,
        (h.origin.y + (h.size.height - f.size.height) / 2.0f) / hh - f.origin.y / ah);
    // One elevation level on screen, in texture units of the mask.
    u.heightScale = hillHeight_ * spacing_.y * elevationFactor_ / ah;
    // Never read above the height frame.
    u.minimumY = (h.origin.y + 1.0f) / hh;
    return u;
}

bool HeightShading::apply(
    engine::ProgramState& state, const HeightShadingUniforms& uniforms, engine::Texture2D* heightTexture)
{
    const float scale[2] = { uniforms.heightTextureScale.x, uniforms.heightTextureScale.y };
    const float offset[2] = { uniforms.heightOffset.x, uniforms.heightOffset.y };
    bool ok = state.setTexture(state.getUniformLocation("u_tex1"), 1, heightTexture);
    // The call stands to the left of "&& ok", so the remaining uniforms are still written after
    // one has failed, and a single message covers them all.
    ok = state.setUniform(state.getUniformLocation("u_heightTextureScale"), scale, sizeof scale) && ok;
    ok = state.setUniform(state.getUniformLocation("u_heightOffset"), offset, sizeof offset) && ok;
    ok = state.setUniform(state.getUniformLocation("u_heightScale"), &uniforms.heightScale, sizeof(float))
        && ok;
    ok = state.setUniform(state.getUniformLocation("u_minimumY"), &uniforms.minimumY, sizeof(float)) && ok;
    if (!ok)
        logger_log(3, "HeightShading: the program lacks a height uniform");
    return ok;
}

} // namespace gameui
