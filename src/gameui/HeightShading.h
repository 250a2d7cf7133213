// Bends a hex-sized mask over the slope of its hex: where a hex is placed on the map, and
// the uniforms of the height-shading program that lift the parts of the mask lying on
// the hex's own level. The hex highlights and the hex outlines draw with it.
#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"

#include <cstdint>
#include <string>

namespace engine
{
class ProgramState;
class SpriteFrame;
class Texture2D;
} // namespace engine
namespace staticmodel
{
class Hex;
class Mod;
} // namespace staticmodel

namespace gameui
{

struct HeightShadingUniforms {
    engine::Vec2 heightTextureScale;
    engine::Vec2 heightOffset;
    float heightScale = 0.0f;
    float minimumY = 0.0f;
};

class HeightShading
{
public:
    // Below this hill height the map is flat.
    static constexpr float kMinimumHillHeight = 1.1920929e-7f;
    static constexpr const char* kHeightTexture = "core-ingame-alpha-height.png";

    // Takes spacing, hill height and elevation factor from the mod.
    explicit HeightShading(const staticmodel::Mod& mod);

    // The height frame of a not-lower mask: "core-ingame-alpha-height/height" + two digits + ".png".
    static std::string heightFrameName(uint32_t notLowerMask);

    // A hex with a lower neighbour on a hilly map, drawn one level lower and lifted by the program.
    bool wantsShading(const staticmodel::Hex& hex) const;
    // The map point of a hex's mask: its centre lifted by its level (one level less when
    // shaded), at the hex spacing, each coordinate rounded to the nearest whole number.
    engine::Vec2 place(const staticmodel::Hex& hex, bool shaded) const;

    // The uniforms for a mask frame (pixels of its atlas) over a height frame (pixels of the
    // height texture).
    HeightShadingUniforms compute(const engine::SpriteFrame& frame, const engine::SpriteFrame& height) const;
    // Writes the uniforms and binds the height texture as the second texture; false (logged)
    // when the program lacks one of them.
    static bool apply(
        engine::ProgramState& state, const HeightShadingUniforms& uniforms, engine::Texture2D* heightTexture);

    float getHillHeight() const { return hillHeight_; }
    float getElevationFactor() const { return elevationFactor_; }
    engine::Vec2 getSpacing() const { return spacing_; }

private:
    engine::Vec2 spacing_;
    float hillHeight_;
    float elevationFactor_;
};

} // namespace gameui
