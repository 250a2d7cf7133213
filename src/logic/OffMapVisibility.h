// Which off-map units a side may see and target, as the ranged-attack rules ask it.
// Declared here so that the rule queries and the orders need nothing of the systems;
// systems::OffMapEntitySystem answers.
#pragma once

#include <cstdint>

namespace logic
{

class OffMapVisibility
{
public:
    // An off-map unit is visible to its own side, and to others only when its
    // weapons may be targeted while off the map.
    virtual bool isVisibleOffMapEntity(uint32_t entity, uint32_t side) const = 0;

protected:
    OffMapVisibility() = default;
    OffMapVisibility(const OffMapVisibility&) = default;
    OffMapVisibility& operator=(const OffMapVisibility&) = default;
    ~OffMapVisibility() = default;
};

} // namespace logic
