// The Napoleonic units of one hex as the close-combat and stacking rules see
// them: the last artillery, infantry or cavalry unit and leader, and every unit.
#pragma once

#include <cstdint>
#include <vector>

namespace logic
{

struct NapoleonicStackInfo {
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    // Class of the unit that last took a slot.
    enum Class : uint32_t { Leader = 0, Artillery = 1, Infantry = 2, Cavalry = 3, NoClass = 4 };

    uint32_t artillery = kNone;
    uint32_t infantryOrCavalry = kNone;
    uint32_t leader = kNone;
    // In the hex's list order (ascending id).
    std::vector<uint32_t> units;
    uint32_t lastClass = NoClass;

    bool isEmpty() const { return units.empty(); }
};

} // namespace logic
