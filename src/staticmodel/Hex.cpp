#include "staticmodel/Hex.h"

#include "staticmodel/HeightHelper.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/HexTerrain.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "t2d/utils/Base64.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace staticmodel
{

namespace
{

bool isSide(int side)
{
    return side >= 0 && side < DIRECTION_COUNT;
}

bool isSideType(int type)
{
    return type >= 0 && type < Hex::SIDE_TERRAIN_TYPES;
}

// Each byte's eight bits, low bit first, as eight bytes of 0 or 1: the object
// representation of eight bools.
constexpr std::array<std::array<uint8_t, 8>, 256> kByteFlags = [] {
    std::array<std::array<uint8_t, 8>, 256> table {};
    for (size_t value = 0; value < table.size(); ++value)
        for (size_t bit = 0; bit < 8; ++bit)
            table[value][bit] = static_cast<uint8_t>((value >> bit) & 1);
    return table;
}();

// Cells whose centre the point lookup surely finds in the cell itself.
constexpr int32_t kExactCentreLimit = 1 << 20;

// The mask of the directions whose neighbour (null at the edge) passes the test.
template <typename Test> uint32_t neighbourMask(const std::array<Hex*, 6>& neighbours, Test passes)
{
    uint32_t mask = 0;
    for (int d = 0; d < DIRECTION_COUNT; ++d)
        if (passes(neighbours[static_cast<size_t>(d)]))
            mask |= directionMaskBit(d);
    return mask;
}

} // namespace

Hex::Hex(const HexTerrain& terrain, const SecondaryHexTerrain& secondary, int32_t variant, int32_t elevation,
    uint32_t sideTypeCount, const std::string& sideTerrain, t2d::utils::Vec2 centre, int32_t index,
    int32_t column, int32_t row, std::vector<uint8_t>* decodeBuffer)
    : terrainIndex_(static_cast<int32_t>(terrain.getIndex()))
    , terrain_(&terrain)
    , secondaryType_(secondary.getType())
    , secondary_(&secondary)
    , elevation_(elevation)
    , x_(centre.x)
    , y_(centre.y)
    , index_(index)
    , column_(column)
    , row_(row)
    , variant_(variant)
{
    decodeSideTerrain(sideTypeCount, sideTerrain, decodeBuffer);
}

void Hex::decodeSideTerrain(
    uint32_t sideTypeCount, const std::string& sideTerrain, std::vector<uint8_t>* buffer)
{
    if (sideTerrain.empty())
        return;
    if (!buffer) {
        logger_log(3, "hex: invalid hex side terrain data");
        return;
    }
    buffer->clear();
    t2d::utils::decodeBase64Prefix(sideTerrain, *buffer);
    // The world builder refuses larger counts; a hex never reads past its own flags.
    if (sideTypeCount > static_cast<uint32_t>(SIDE_TERRAIN_TYPES))
        return;
    const size_t bitsNeeded = DIRECTION_COUNT * static_cast<size_t>(sideTypeCount);
    if (8 * buffer->size() < bitsNeeded) {
        logger_log(3,
            "Hex: Not enough bytes of hex side terrain type data were provided for the stated number of hex "
            "side "
            "terrain types.");
        return;
    }
    // The flags lie side after side, low bit first; a side's flags (no more than the side terrain
    // types) are read as one window of three bytes, padded with zeros past the decoded ones.
    std::array<uint8_t, (DIRECTION_COUNT * SIDE_TERRAIN_TYPES + 7) / 8 + 2> bytes {};
    if (!buffer->empty())
        std::memcpy(bytes.data(), buffer->data(), std::min(buffer->size(), bytes.size()));
    const uint32_t sideMask = (uint32_t { 1 } << sideTypeCount) - 1;
    size_t bit = 0;
    for (auto& side : sideTerrain_) {
        const size_t at = bit >> 3;
        const uint32_t window = ((static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8
                                     | static_cast<uint32_t>(bytes[at + 2]) << 16)
                                    >> (bit & 7))
            & sideMask;
        // Eight flags at a time; the types past the count stay unset.
        for (size_t type = 0; type < side.size(); type += 8) {
            const std::array<uint8_t, 8>& flags = kByteFlags[(window >> type) & 0xFF];
            std::memcpy(&side[type], flags.data(), std::min<size_t>(8, side.size() - type));
        }
        bit += sideTypeCount;
    }
}

int Hex::getFacingTowards(const Hex* hex) const
{
    if (!hex)
        return -1;
    return facingFromVector(hex->getPosition() - getPosition());
}

uint32_t Hex::getTerrainJoinMask() const
{
    return neighbourMask(
        neighbours_, [&](const Hex* n) { return !n || n->terrain_->matches(terrainIndex_); });
}

uint32_t Hex::getSecondaryTerrainJoinMask() const
{
    return neighbourMask(
        neighbours_, [&](const Hex* n) { return !n || n->secondaryType_ == secondaryType_; });
}

uint32_t Hex::getSideTerrainMask(int type) const
{
    if (!isSideType(type))
        return 0;
    uint32_t mask = 0;
    for (int d = 0; d < DIRECTION_COUNT; ++d)
        if (sideTerrain_[static_cast<size_t>(d)][static_cast<size_t>(type)])
            mask |= directionMaskBit(d);
    return mask;
}

uint32_t Hex::getNotLowerMask() const
{
    return neighbourMask(neighbours_, [&](const Hex* n) { return !n || n->elevation_ >= elevation_; });
}

bool Hex::hasLowerNeighbour() const
{
    for (const Hex* n : neighbours_)
        if (n && n->elevation_ < elevation_)
            return true;
    return false;
}

bool Hex::hasSideTerrain(int side, int type) const
{
    return isSide(side) && isSideType(type)
        && sideTerrain_[static_cast<size_t>(side)][static_cast<size_t>(type)];
}

bool Hex::hasSideTerrainEitherSide(int type, int side) const
{
    return isSide(side) && isSideType(type) && hasSideTerrainEitherSideUnchecked(type, side);
}

bool Hex::hasSideTerrainOnAnySide(int type) const
{
    return getSideTerrainMask(type) != 0;
}

void Hex::placeStaticItemTerrain(const SecondaryHexTerrain& record, const Mod& mod)
{
    if (secondaryType_ == SecondaryHexTerrainType::None) {
        secondary_ = &record;
        secondaryType_ = record.getType();
        return;
    }
    if (&record != secondary_ && mod.getEra() != Era::Space && mod.getEra() != Era::Modern)
        logger_log(3,
            "Tried to put a StaticItem with secondary hex terrain type '%s' on a hex with secondary hex "
            "terrain type '%s'",
            record.getName().c_str(), secondary_->getName().c_str());
}

void Hex::computeHeight(const HeightHelper& helper, float levelHeight)
{
    // The world asks this of each of its own hexes. At a hex's own centre no slope
    // has begun, so the height there is that of its level, and the point lookup and
    // the neighbours can be skipped. That holds while the centre lies in the hex's own
    // cell: its single-precision row is the hex's row, and both are far from where
    // single precision blurs a cell.
    if (row_ < kExactCentreLimit && column_ < kExactCentreLimit && y_ == static_cast<float>(row_))
        height_ = levelHeight;
    else
        height_ = getTerrainHeight(helper, true, x_, y_);
}

} // namespace staticmodel
