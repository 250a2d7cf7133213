// The size of the mod's terrain tile and what the map's projection takes from
// it: the art-unit size of one hex-grid unit and the camera's tilt. The mod
// loader finds the tile in the terrain sheet and keeps the result.
#pragma once

#include "t2d/utils/Geometry.h"

#include <string>

namespace engine
{
class FileUtils;
}

namespace staticmodel
{

struct TileGeometry {
    // Used when the terrain sheet has no tile frame; its height is already three quarters of the art.
    static constexpr float DEFAULT_TILE_WIDTH = 48.0f;
    static constexpr float DEFAULT_TILE_HEIGHT = 32.0f;

    t2d::utils::Vec2 tileSize { DEFAULT_TILE_WIDTH, DEFAULT_TILE_HEIGHT };
    t2d::utils::Vec2 hexSpacing;
    // Radians; 0 looks straight down.
    float cameraTilt = 0.0f;
    float tiltSine = 0.0f;
    // The tilt sine, or 0 when the mod forces a top-down camera.
    float heightProjection = 0.0f;

    // Fills the spacing, tilt and projection from the tile size. False when the
    // tile has no tilt to give (its spacing is taller than wide, or empty); the
    // values are then left as they were.
    bool compute(bool forceTopDown);

    // The tile size of the frame "<sheet>/open01.png" of the sheet
    // "core-ingame-5551-<tileset>" (in HD mode its numbered parts first): the
    // frame's width and three quarters of its height. Not found: the warnings
    // and the default size.
    static t2d::utils::Vec2 findTileSize(engine::FileUtils& files, bool hdMode, const std::string& tileset);
};

} // namespace staticmodel
