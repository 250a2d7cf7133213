// Which cells of a texture hold anything a blended drawing can show, so that the GL
// renderer can leave the empty parts of a sprite's quad out: on the software renderer
// every covered pixel costs, shown or not. Kept by the texture, made on first use.
#pragma once

#include "engine/Image.h"
#include "engine/Renderer.h"

#include <cstdint>
#include <vector>

namespace engine
{

class CoverageGrid
{
public:
    // Texels per cell side.
    static constexpr int CELL = 8;
    // The channel whose zero makes a texel invisible: alpha for the default program,
    // red for the mask programs, any for premultiplied blending (zero colour and alpha).
    enum class Channel { Alpha, Red, Any };

    CoverageGrid() = default;
    // A cell counts as covered when a texel of it, or one texel round it (linear
    // filtering reads that far), is not zero in the channel. `reach`: the drawing reads
    // up to that many texels further down the rows (negative: up), by an amount it works
    // out per pixel; every texel it may read then counts as the cell's.
    CoverageGrid(const Image& image, Channel channel, int reach = 0);

    int getReach() const { return reach_; }

    int getColumns() const { return columns_; }
    int getRows() const { return rows_; }
    bool isCovered(int column, int row) const { return (cell(column, row) & COVERED) != 0; }
    // Every texel of the cell, and one round it, has alpha 255: drawn at full opacity
    // it hides what lies under it whatever the channel.
    bool isOpaque(int column, int row) const { return (cell(column, row) & OPAQUE) != 0; }
    // Of a grid of the red channel: the red that every texel of the cell, and one round
    // it, has (a filtered read anywhere in the cell gives it); 0 when they differ or are 0.
    uint8_t getEvenRed(int column, int row) const
    {
        return column >= 0 && row >= 0 && column < columns_ && row < rows_ && !evenRed_.empty()
            ? evenRed_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)]
            : 0;
    }

    // Which cells trimQuad keeps: the covered ones; the covered ones without an even red;
    // the ones with an even red, each piece carrying that red in its vertex alpha (for a
    // program's even variant).
    enum class Keep { Covered, Uneven, Even };

    // The parts of an axis-aligned quad (QUAD_INDICES order, already in world space, one
    // colour) that cover anything, as quads appended to `vertices` / `indices` (indices
    // from 0 of `vertices`' size on entry). False, with nothing appended, when the quad is
    // not of that kind (turned, sheared, shaded vertex by vertex): it is then drawn whole.
    // True with nothing appended: nothing of it shows. Keeping only the covered cells, a
    // quad whose cells are all covered gives false (drawn whole).
    bool trimQuad(const Vertex (&quad)[4], int textureWidth, int textureHeight, std::vector<Vertex>& vertices,
        std::vector<uint16_t>& indices, Keep keep = Keep::Covered) const;

private:
    static constexpr uint8_t COVERED = 1;
    static constexpr uint8_t OPAQUE = 2;
    uint8_t cell(int column, int row) const
    {
        return column >= 0 && row >= 0 && column < columns_ && row < rows_
            ? cells_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)]
            : 0;
    }

    int columns_ = 0;
    int rows_ = 0;
    int reach_ = 0;
    std::vector<uint8_t> cells_;
    std::vector<uint8_t> evenRed_; // by cell, red channel only
};

} // namespace engine
