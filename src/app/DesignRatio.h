// The design resolutions a mod offers for different window shapes, read from
// "data/start.json", and the choice of the one closest to the window's shape. The
// start-up lays the game out in the chosen one and looks up art in its "cs_" folder.
#pragma once

#include <rapidjson/fwd.h>
#include <string>
#include <vector>

namespace app
{

struct DesignRatio {
    int rw = 16;
    int rh = 10;
    // rw / rh
    float ratio = 1.6f;
    // The design size in points.
    float pw = 1280;
    float ph = 800;
    // "16_10"
    std::string name = "16_10";

    DesignRatio() = default;
    DesignRatio(int rw, int rh, int pw, int ph);
};

// Reads the "designratios" array: each object element with the positive integers
// "rw", "rh", "pw" and "ph" becomes a ratio, other elements are skipped. False, with
// the reason in `error`, when an object lacks one of them or holds another value.
bool readDesignRatios(const rapidjson::Value& list, std::vector<DesignRatio>& out, std::string& error);

// The ratio closest to the aspect; among equal distances the earlier one. Null for an
// empty list.
const DesignRatio* findClosestDesignRatio(const std::vector<DesignRatio>& ratios, float aspect);

// The ratio of the start-up document (null when it did not load) closest to the
// aspect; 16:10 at 1280 x 800 when there is none, with a warning.
DesignRatio loadDesignRatio(const rapidjson::Value* document, float aspect);

} // namespace app
