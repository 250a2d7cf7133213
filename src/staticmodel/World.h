// The static map of one scenario, read from its "world.json": the hex grid and its
// hexes, the static items, named areas, deployment points and markers, the base
// terrain and two flags. The session owns the world of the running scenario; rules,
// drawing and the computer players read it and nothing changes it after the build.
#pragma once

#include "staticmodel/Area.h"
#include "staticmodel/BorderHexes.h"
#include "staticmodel/DeploymentPoint.h"
#include "staticmodel/HeightHelper.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGrid.h"
#include "staticmodel/StaticItem.h"
#include "t2d/utils/InternedString.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace staticmodel
{

class Mod;

class World
{
public:
    // What the world builder collected from the file. Areas, deployment points and
    // flags are kept in key order, so every query answers in the same order on
    // every machine (the deployment rules draw from these lists with the dice).
    struct Contents {
        std::optional<HexGrid> grid;
        // Exactly columns x rows hexes, row by row.
        std::vector<Hex> hexes;
        std::vector<StaticItem> staticItems;
        std::map<std::string, Area> areas;
        t2d::utils::InternedString baseTerrain;
        bool humanFirst = true;
        std::map<int32_t, DeploymentPoint> deploymentPoints;
        bool saf = false;
        std::map<std::string, int32_t> deploymentFlags;
    };

    // Links the hexes, computes their heights and the border hexes, and gives the
    // hexes under static items their secondary terrain. contents.grid must be set
    // and contents.hexes must hold exactly its columns x rows hexes.
    World(Contents contents, const Mod& mod, std::string fileName);
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    int32_t getHexCount() const { return columns_ * rows_; }
    // Null for an index outside the hexes.
    const Hex* getHex(int32_t index) const
    {
        return index < 0 || static_cast<size_t>(index) >= hexes_.size() ? nullptr : &hexes_[static_cast<size_t>(index)];
    }
    // Calls visit(hex) for every hex whose distance from the centre lies between the
    // two bounds (both included), in ascending index order, as a walk of every hex
    // would; only the square of rows and columns within reach is looked at (a step
    // changes the row and the column by one at most).
    template <class Visit>
    void forEachHexWithin(const Hex& centre, int32_t minDistance, int32_t maxDistance, Visit visit) const
    {
        if (maxDistance < 0 || maxDistance < minDistance)
            return;
        const int32_t firstRow = std::max(centre.getRow() - maxDistance, 0);
        const int32_t lastRow = std::min(centre.getRow() + maxDistance, rows_ - 1);
        const int32_t firstColumn = std::max(centre.getColumn() - maxDistance, 0);
        const int32_t lastColumn = std::min(centre.getColumn() + maxDistance, columns_ - 1);
        for (int32_t row = firstRow; row <= lastRow; ++row)
            for (int32_t column = firstColumn; column <= lastColumn; ++column) {
                const Hex& hex = hexes_[static_cast<size_t>(row) * static_cast<size_t>(columns_)
                    + static_cast<size_t>(column)];
                const int32_t distance = centre.distanceTo(&hex);
                if (distance >= minDistance && distance <= maxDistance)
                    visit(hex);
            }
    }
    // The hex whose cell holds the point (hex-grid units), null off the map.
    const Hex* getHexAt(const t2d::utils::Vec2& point) const;

    // The placed static items in file order (those whose specification was found).
    size_t getStaticItemCount() const { return staticItems_.size(); }
    // Null for an index out of range.
    const StaticItem* getStaticItem(size_t index) const;

    const Area* getArea(const std::string& name) const;
    // Append in name order.
    void findAreasContainingHex(int32_t index, std::vector<const Area*>& out) const;
    void findAreasByPrefix(const std::string& prefix, std::vector<const Area*>& out) const;

    // In ascending id order: the points of that exact name and alliance, and the points
    // whose name contains the text (every point for an empty text).
    std::vector<const DeploymentPoint*> findDeploymentPoints(const std::string& name, int32_t alliance) const;
    std::vector<const DeploymentPoint*> findDeploymentPointsContaining(const std::string& text) const;
    // The marker entity of a deployment name ("depf"); -1 when the world names none.
    int32_t getDeploymentFlag(const std::string& name) const;

    // Null when the file names none.
    t2d::utils::InternedString getBaseTerrain() const { return baseTerrain_; }
    bool getHumanFirst() const { return humanFirst_; }
    // Fog of war is drawn without animation on this map.
    bool getSaf() const { return saf_; }

    const HexGrid& getGrid() const { return grid_; }
    int32_t getColumns() const { return columns_; }
    int32_t getRows() const { return rows_; }
    int32_t getMaxElevation() const { return maxElevation_; }
    // The name the world was built under, for messages.
    const std::string& getFileName() const { return fileName_; }
    const BorderHexes& getBorderHexes() const { return borderHexes_; }
    const HeightHelper& getHeightHelper() const { return heightHelper_; }

private:
    void linkHexes();
    void placeStaticItemTerrain(const Mod& mod);

    HexGrid grid_;
    HeightHelper heightHelper_;
    int32_t columns_;
    int32_t rows_;
    std::vector<Hex> hexes_;
    std::vector<StaticItem> staticItems_;
    int32_t maxElevation_ = INT32_MIN;
    std::string fileName_;
    BorderHexes borderHexes_;
    std::map<std::string, Area> areas_;
    t2d::utils::InternedString baseTerrain_;
    bool humanFirst_;
    std::map<int32_t, DeploymentPoint> deploymentPoints_;
    bool saf_;
    std::map<std::string, int32_t> deploymentFlags_;
};

} // namespace staticmodel
