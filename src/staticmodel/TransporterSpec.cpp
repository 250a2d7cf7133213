/*
 * Copies one carrier's JSON keys into members, once, in the constructor; afterwards they are only
 * read through the getters.
 */
#include "staticmodel/TransporterSpec.h"

#include "t2d/engineutils/EngineJsonReaders.h"
#include "t2d/utils/JsonReaders.h"
#include "t2d/utils/ModDataError.h"

#include <rapidjson/document.h>

namespace staticmodel
{

TransporterSpec::TransporterSpec(const rapidjson::Value& root, const std::string& name)
    : name_(name)
{
    // The fallbacks here repeat the initial values in the class, so a change to a default belongs
    // in both places.
    capacity_ = optionalInt(root, "capacity", "", 0);
    contentsVisible_ = optionalBool(root, "contents-visible", "", false);
    forwardLoadingPoint_ = t2d::utils::getJsonVec3(root, "forward-loading-point");
    aftLoadingPoint_ = t2d::utils::getJsonVec3(root, "aft-loading-point");
    // Each flag is read on its own, and no combination of them is rejected here.
    containedUnitsCanShoot_ = optionalBool(root, "contained-units-can-shoot", "", false);
    destroysContainedUnits_ = optionalBool(root, "destroys-contained-units", "", false);
    containedUnitsCannotLeave_ = optionalBool(root, "contained-units-cannot-leave", "", false);
    leaveMapOnUnload_ = optionalBool(root, "leave-map-on-unload", "", false);
}

} // namespace staticmodel
