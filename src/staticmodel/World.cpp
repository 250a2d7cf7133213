/*
 * Takes over the parsed contents of a scenario map, finishes its hexes and answers lookups on it.
 * The constructor works in a fixed sequence: the members, then neighbour links, then hex heights,
 * and last the terrain that static items bring. After that, the lookups hand out pointers into the
 * world's own vectors and maps, good for as long as the world lives, and answer null, -1 or an
 * empty result when nothing matches.
 */
#include "staticmodel/World.h"

#include "staticmodel/HexGeometry.h"
#include "staticmodel/LevelHeight.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SecondaryHexTerrainList.h"
#include "staticmodel/StaticItemSpec.h"
#include "t2d/utils/TextUtils.h"

#include <algorithm>

namespace staticmodel
{

// Members are initialised in the order the header declares them, whatever the order here. grid_
// has to precede columns_ and rows_, and grid_ and hexes_ have to precede borderHexes_, which is
// built from them while the hexes still have no neighbour links.
World::World(Contents contents, const Mod& mod, std::string fileName)
    : grid_(*contents.grid)
    , heightHelper_(*this, mod.getHillHeight())
    , columns_(grid_.getColumns())
    , rows_(grid_.getRows())
    , hexes_(std::move(contents.hexes))
    , staticItems_(std::move(contents.staticItems))
    , fileName_(std::move(fileName))
    , borderHexes_(grid_, hexes_)
    , areas_(std::move(contents.areas))
    , baseTerrain_(contents.baseTerrain)
    , humanFirst_(contents.humanFirst)
    , deploymentPoints_(std::move(contents.deploymentPoints))
    , saf_(contents.saf)
    , deploymentFlags_(std::move(contents.deploymentFlags))
{
    // grid_ is a copy of a grid made before this world existed, so it has to be given the world
    // here.
    grid_.setWorld(this);
    linkHexes();
    // Neighbouring hexes mostly share a level, so its height is worked out once per run of them.
    int32_t level = 0;
    // Worked out for level 0 in advance, since the test below skips a first hex whose elevation is
    // 0.
    float levelHeight = getLevelHeight(heightHelper_, level);
    for (Hex& hex : hexes_) {
        if (hex.getElevation() != level) {
            level = hex.getElevation();
            levelHeight = getLevelHeight(heightHelper_, level);
        }
        hex.computeHeight(heightHelper_, levelHeight);
    }
    placeStaticItemTerrain(mod);
}

// Gives each hex its six neighbours, null past the map's edge, and finds the highest elevation in
// the same pass. The pointers lead into hexes_, so that vector must not grow or shrink afterwards.
void World::linkHexes()
{
    // The grid's row-parity rule (getNeighbourCell) walked row by row: the diagonal
    // neighbours of an even row lie one column further towards +x than an odd row's.
    const auto at = [this](int32_t column, int32_t row) -> Hex* {
        if (row < 0 || row >= rows_ || column < 0 || column >= columns_)
            return nullptr;
        return &hexes_[static_cast<size_t>(row) * static_cast<size_t>(columns_)
            + static_cast<size_t>(column)];
    };
    for (int32_t row = 0; row < rows_; ++row) {
        // For column 2, the neighbours in the next row are columns 3 and 2 from an even row, but 2
        // and 1 from an odd one.
        const int32_t shift = row % 2 == 0 ? 1 : 0;
        for (int32_t column = 0; column < columns_; ++column) {
            Hex& hex = hexes_[static_cast<size_t>(row) * static_cast<size_t>(columns_)
                + static_cast<size_t>(column)];
            hex.setNeighbours({ at(column + shift, row + 1), at(column + 1, row), at(column + shift, row - 1),
                at(column + shift - 1, row - 1), at(column - 1, row), at(column + shift - 1, row + 1) });
            maxElevation_ = std::max(maxElevation_, hex.getElevation());
        }
    }
}

void World::placeStaticItemTerrain(const Mod& mod)
{
    const SecondaryHexTerrainList& terrains = mod.getSecondaryHexTerrainList();
    for (const StaticItem& item : staticItems_) {
        SecondaryHexTerrainType type = item.spec->getSecondaryHexTerrainType();
        if (type == SecondaryHexTerrainType::None)
            continue;
        // Only x and y choose the hex. An item off the map, or one whose type has no record, stays
        // in staticItems_ but changes no hex.
        int32_t index = grid_.getHexIndexAt({ item.position.x, item.position.y });
        const SecondaryHexTerrain* record = terrains.get(static_cast<int32_t>(type));
        if (index >= 0 && static_cast<size_t>(index) < hexes_.size() && record)
            hexes_[static_cast<size_t>(index)].placeStaticItemTerrain(*record, mod);
    }
}

const Hex* World::getHexAt(const t2d::utils::Vec2& point) const
{
    return getHex(grid_.getHexIndexAt(point));
}

const StaticItem* World::getStaticItem(size_t index) const
{
    return index < staticItems_.size() ? &staticItems_[index] : nullptr;
}

const Area* World::getArea(const std::string& name) const
{
    auto it = areas_.find(name);
    return it == areas_.end() ? nullptr : &it->second;
}

void World::findAreasContainingHex(int32_t index, std::vector<const Area*>& out) const
{
    // A hex may belong to several areas, so the pass goes on after a match.
    for (const auto& [name, area] : areas_)
        if (area.hexIndexes.count(index))
            out.push_back(&area);
}

void World::findAreasByPrefix(const std::string& prefix, std::vector<const Area*>& out) const
{
    for (const auto& [name, area] : areas_)
        if (t2d::utils::startsWith(name, prefix))
            out.push_back(&area);
}

std::vector<const DeploymentPoint*> World::findDeploymentPoints(
    const std::string& name, int32_t alliance) const
{
    std::vector<const DeploymentPoint*> found;
    for (const auto& [id, point] : deploymentPoints_)
        if (point.name == name && point.alliance == alliance)
            found.push_back(&point);
    return found;
}

std::vector<const DeploymentPoint*> World::findDeploymentPointsContaining(const std::string& text) const
{
    std::vector<const DeploymentPoint*> found;
    for (const auto& [id, point] : deploymentPoints_)
        if (point.name.find(text) != std::string::npos)
            found.push_back(&point);
    return found;
}

int32_t World::getDeploymentFlag(const std::string& name) const
{
    auto it = deploymentFlags_.find(name);
    return it == deploymentFlags_.end() ? -1 : it->second;
}

} // namespace staticmodel
