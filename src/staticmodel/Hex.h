// One hex of a world's map: its terrain, secondary terrain and variant, elevation,
// hex-side terrain on each of its six sides, neighbours, centre and ground height.
// Built by the world builder; rules, drawing and the computer players read it.
#pragma once

#include "staticmodel/HexGeometry.h"
#include "staticmodel/TerrainTypes.h"
#include "t2d/utils/Geometry.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace staticmodel
{

class HexTerrain;
class SecondaryHexTerrain;
class Mod;
struct HeightHelper;

class Hex
{
public:
    static constexpr int SIDE_TERRAIN_TYPES = static_cast<int>(kHexSideTerrainTypeNames.size());

    // sideTypeCount: the side terrain types coded per side in sideTerrain (base64);
    // decodeBuffer: scratch space for the decoded bytes, shared between hexes.
    Hex(const HexTerrain& terrain, const SecondaryHexTerrain& secondary, int32_t variant, int32_t elevation,
        uint32_t sideTypeCount, const std::string& sideTerrain, t2d::utils::Vec2 centre, int32_t index,
        int32_t column, int32_t row, std::vector<uint8_t>* decodeBuffer);

    void setNeighbours(const std::array<Hex*, 6>& neighbours) { neighbours_ = neighbours; }
    // Null at the map's edge and for a direction outside 0 to 5.
    const Hex* getNeighbour(int direction) const
    {
        return direction >= 0 && direction < DIRECTION_COUNT ? neighbours_[static_cast<size_t>(direction)] : nullptr;
    }
    // The direction in which the hex is a neighbour; -1 when it is none.
    int getDirectionOf(const Hex* hex) const
    {
        for (int d = 0; d < DIRECTION_COUNT; ++d)
            if (neighbours_[static_cast<size_t>(d)] == hex && hex)
                return d;
        return -1;
    }
    // The facing from this hex's centre towards the other's; -1 for null.
    int getFacingTowards(const Hex* hex) const;
    // Steps between the two hexes; null counts as the hex at column 0, row 0.
    // Inline, as the accessors above: every path search asks them at every step.
    int32_t distanceTo(const Hex* hex) const
    {
        const int64_t otherColumn = hex ? hex->column_ : 0;
        const int64_t otherRow = hex ? hex->row_ : 0;
        const int64_t du = (column_ - ceilHalf(row_)) - (otherColumn - ceilHalf(otherRow));
        const int64_t dv = (column_ + floorHalf(row_)) - (otherColumn + floorHalf(otherRow));
        return static_cast<int32_t>((absolute(du) + absolute(dv) + absolute(du - dv)) / 2);
    }

    // Six-direction masks (bit values of directionMaskBit); a missing neighbour counts as joined.
    uint32_t getTerrainJoinMask() const;
    uint32_t getSecondaryTerrainJoinMask() const;
    // 0 for a type outside the side terrain types.
    uint32_t getSideTerrainMask(int type) const;
    uint32_t getNotLowerMask() const;
    bool hasLowerNeighbour() const;

    // False for a side outside 0 to 5 or a type outside the side terrain types.
    bool hasSideTerrain(int side, int type) const;
    // This hex's side or the neighbour's facing side has the terrain.
    bool hasSideTerrainEitherSide(int type, int side) const;
    // The same for arguments already known to be in range.
    bool hasSideTerrainEitherSideUnchecked(int type, int side) const
    {
        if (sideTerrain_[static_cast<size_t>(side)][static_cast<size_t>(type)])
            return true;
        const Hex* n = neighbours_[static_cast<size_t>(side)];
        return n && n->sideTerrain_[static_cast<size_t>(oppositeDirection(side))][static_cast<size_t>(type)];
    }
    bool hasSideTerrainOnAnySide(int type) const;

    // A static item's terrain goes to a hex without secondary terrain; another one is
    // kept (and the clash logged outside the eras that stack items freely).
    void placeStaticItemTerrain(const SecondaryHexTerrain& record, const Mod& mod);
    // levelHeight: getLevelHeight of the hex's elevation, which the world works out once per level.
    void computeHeight(const HeightHelper& helper, float levelHeight);

    t2d::utils::Vec2 getPosition() const { return { x_, y_ }; }
    int32_t getIndex() const { return index_; }
    int32_t getColumn() const { return column_; }
    int32_t getRow() const { return row_; }
    int32_t getSecondaryTerrainVariant() const { return variant_; }
    int32_t getTerrainIndex() const { return terrainIndex_; }
    const HexTerrain& getTerrain() const { return *terrain_; }
    SecondaryHexTerrainType getSecondaryTerrainType() const { return secondaryType_; }
    const SecondaryHexTerrain& getSecondaryTerrain() const { return *secondary_; }
    int32_t getElevation() const { return elevation_; }
    // Ground height at the centre in world units.
    float getHeight() const { return height_; }

private:
    // Floor and ceiling of row / 2, exact for negative rows too.
    static constexpr int64_t floorHalf(int64_t row) { return (row - (row & 1)) / 2; }
    static constexpr int64_t ceilHalf(int64_t row) { return row - floorHalf(row); }
    static constexpr int64_t absolute(int64_t value) { return value < 0 ? -value : value; }

    void decodeSideTerrain(
        uint32_t sideTypeCount, const std::string& sideTerrain, std::vector<uint8_t>* buffer);

    int32_t terrainIndex_;
    const HexTerrain* terrain_;
    SecondaryHexTerrainType secondaryType_;
    const SecondaryHexTerrain* secondary_;
    std::array<Hex*, 6> neighbours_ {};
    int32_t elevation_;
    std::array<std::array<bool, SIDE_TERRAIN_TYPES>, 6> sideTerrain_ {};
    float x_;
    float y_;
    float height_ = 0.0f;
    int32_t index_;
    int32_t column_;
    int32_t row_;
    int32_t variant_;
};

} // namespace staticmodel
