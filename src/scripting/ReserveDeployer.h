// What the scripts' "addReserves" asks of the army deployer, which stands above the
// scripts: the deployer implements it and the composition root hands it in. Without
// one (the tools, most tests) no reserves come on.
#pragma once

#include <cmath>
#include <cstdint>

namespace scripting
{

class ReserveDeployer
{
public:
    // Brings up to count of the side's held-back units onto their arrival points.
    virtual void addReserves(uint32_t side, uint32_t count) = 0;

protected:
    ~ReserveDeployer() = default;
};

// The reserve percentage as a share of an army: 0 .. 100, NaN as 0. Scripts and
// scenario files may give any float; outside this range the reserve choice has no
// meaning.
inline float clampReservesPercentage(float percentage)
{
    if (std::isnan(percentage) || percentage < 0.0f)
        return 0.0f;
    return percentage > 100.0f ? 100.0f : percentage;
}

} // namespace scripting
