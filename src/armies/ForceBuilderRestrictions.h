// What a new army must respect: the nation, era and points a force-builder
// challenge fixes. Passed to the new-army window and held by the multiplayer
// session for a force-builder challenge; copied by value.
#pragma once

#include <cstdint>
#include <string>

namespace armies
{

struct ForceBuilderRestrictions {
    // Side code the new army must have; empty for any.
    std::string nation;
    // Era folder name the new army must belong to; empty for any.
    std::string era;
    // Fixed points limit; 0 or less for none.
    // With none of the three set, the new-army window takes the multiplayer session's.
    int32_t maxPoints = 0;
};

} // namespace armies
