// What a carrier (a truck, a boat, an aircraft) does with the units it carries,
// from one file of "data/transporter-specs/": how many, where they load, and
// whether they can shoot, leave or survive inside.
#pragma once

#include "t2d/utils/Geometry.h"

#include <cstdint>
#include <rapidjson/fwd.h>
#include <string>

namespace staticmodel
{

class TransporterSpec
{
public:
    // root: the transporter file's document. Throws ModDataError for a key of the wrong type.
    TransporterSpec(const rapidjson::Value& root, const std::string& name);

    const std::string& getName() const { return name_; }
    int32_t getCapacity() const { return capacity_; }
    bool areContentsVisible() const { return contentsVisible_; }
    t2d::utils::Vec3 getForwardLoadingPoint() const { return forwardLoadingPoint_; }
    t2d::utils::Vec3 getAftLoadingPoint() const { return aftLoadingPoint_; }
    bool canContainedUnitsShoot() const { return containedUnitsCanShoot_; }
    bool destroysContainedUnits() const { return destroysContainedUnits_; }
    bool containedUnitsCannotLeave() const { return containedUnitsCannotLeave_; }
    bool leavesMapOnUnload() const { return leaveMapOnUnload_; }

private:
    std::string name_;
    int32_t capacity_ = 0;
    bool contentsVisible_ = false;
    t2d::utils::Vec3 forwardLoadingPoint_;
    t2d::utils::Vec3 aftLoadingPoint_;
    bool containedUnitsCanShoot_ = false;
    bool destroysContainedUnits_ = false;
    bool containedUnitsCannotLeave_ = false;
    bool leaveMapOnUnload_ = false;
};

} // namespace staticmodel
