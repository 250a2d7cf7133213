// The arrow along a charge path to the offered targets. Until it is drawn this keeps the
// path's hexes and the targets it was last given.
#pragma once

#include "staticmodel/Hex.h"

#include <cstdint>
#include <set>
#include <vector>

namespace gameui
{

class PathArrowLayer
{
public:
    // Minimal form: the path runs from the unit's hex to the destination.
    void showPath(const std::vector<const staticmodel::Hex*>& path, const std::set<int32_t>& targets)
    {
        path_.clear();
        for (const staticmodel::Hex* hex : path)
            if (hex)
                path_.push_back(hex->getIndex());
        targets_ = targets;
    }
    void clear()
    {
        path_.clear();
        targets_.clear();
    }
    const std::vector<int32_t>& getPath() const { return path_; }
    const std::set<int32_t>& getTargets() const { return targets_; }

private:
    std::vector<int32_t> path_;
    std::set<int32_t> targets_;
};

} // namespace gameui
