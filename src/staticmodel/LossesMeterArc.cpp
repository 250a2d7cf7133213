/*
 * Turns the elements of the "lossesMeters" array into arcs: the list reader refuses an element
 * that is not an object, and the constructor then lays the numbers it finds over the defaults.
 */
#include "staticmodel/LossesMeterArc.h"

#include "t2d/utils/JsonReaders.h"
#include "t2d/utils/ModDataError.h"

#include <rapidjson/document.h>

namespace staticmodel
{

namespace
{
const char* const LOSSES_METER_KEY = "lossesMeters";
}

LossesMeterArc::LossesMeterArc(const rapidjson::Value& element)
{
    requireObject(element, LOSSES_METER_KEY);
    // The fields already hold their defaults here, so each one is its own fallback.
    radius_ = t2d::utils::getJsonFloat(element, "radius", radius_);
    startAngle_ = t2d::utils::getJsonFloat(element, "startAngle", startAngle_);
    endAngle_ = t2d::utils::getJsonFloat(element, "endAngle", endAngle_);
}

std::vector<LossesMeterArc> LossesMeterArc::readList(const rapidjson::Value* value)
{
    std::vector<LossesMeterArc> meters;
    if (!value || !value->IsArray())
        return meters;
    for (rapidjson::SizeType i = 0; i < value->Size(); ++i)
        meters.emplace_back(requireObject((*value)[i], elementPath(LOSSES_METER_KEY, i)));
    return meters;
}

} // namespace staticmodel
