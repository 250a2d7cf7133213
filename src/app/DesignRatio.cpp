/*
 * Turns a parsed JSON document into one design ratio that fits the window. loadDesignRatio drives
 * it: readDesignRatios validates and collects the entries, then findClosestDesignRatio picks among
 * them by width-to-height ratio alone, ignoring the design size. Missing or rejected data ends in
 * the default ratio, so the caller gets a usable value either way.
 */
#include "app/DesignRatio.h"

#include "t2d/utils/logger.h"

#include <cmath>
#include <rapidjson/document.h>

namespace app
{

// Casting before dividing keeps the fraction: 16 and 10 give 1.6, not 1. rh_ must not be zero.
DesignRatio::DesignRatio(int rw_, int rh_, int pw_, int ph_)
    : rw(rw_)
    , rh(rh_)
    , ratio(static_cast<float>(rw_) / static_cast<float>(rh_))
    , pw(static_cast<float>(pw_))
    , ph(static_cast<float>(ph_))
    , name(std::to_string(rw_) + "_" + std::to_string(rh_))
{
}

// Appends to `out` as it goes, so after a failure the entries before the bad one are still there.
bool readDesignRatios(const rapidjson::Value& list, std::vector<DesignRatio>& out, std::string& error)
{
    if (!list.IsArray()) {
        error = "'designratios' must be an array";
        return false;
    }
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const rapidjson::Value& element = list[i];
        if (!element.IsObject())
            continue;
        int values[4] = {};
        const char* const keys[4] = { "rw", "rh", "pw", "ph" };
        for (int k = 0; k < 4; ++k) {
            auto member = element.FindMember(keys[k]);
            // A zero would divide by zero or give an empty design area.
            if (member == element.MemberEnd() || !member->value.IsInt() || member->value.GetInt() <= 0) {
                error = "design ratio " + std::to_string(i) + " needs '" + keys[k]
                    + "' as a positive whole number";
                return false;
            }
            values[k] = member->value.GetInt();
        }
        out.emplace_back(values[0], values[1], values[2], values[3]);
    }
    return true;
}

const DesignRatio* findClosestDesignRatio(const std::vector<DesignRatio>& ratios, float aspect)
{
    const DesignRatio* best = nullptr;
    float bestDistance = 0;
    for (const DesignRatio& r : ratios) {
        const float distance = std::fabs(r.ratio - aspect);
        // The first ratio is taken at any distance, so the starting 0 is never compared. For
        // aspect 1.5, 4:3 is about 0.17 away and 16:10 about 0.1, so 16:10 wins.
        if (!best || distance < bestDistance) {
            best = &r;
            bestDistance = distance;
        }
    }
    return best;
}

DesignRatio loadDesignRatio(const rapidjson::Value* document, float aspect)
{
    std::vector<DesignRatio> ratios;
    if (document) {
        std::string error;
        if (document->IsObject()) {
            auto list = document->FindMember("designratios");
            // One bad entry discards the whole list, including the valid ones already read.
            if (list != document->MemberEnd() && !readDesignRatios(list->value, ratios, error))
                ratios.clear();
        }
        if (ratios.empty())
            logger_log(3, "Loaded 0 design ratios.");
    }
    const DesignRatio* closest = findClosestDesignRatio(ratios, aspect);
    if (!closest) {
        logger_log(3, "Did not find a design ratio.");
        return DesignRatio();
    }
    // Returned by copy, because `closest` points into the local vector.
    return *closest;
}

} // namespace app
