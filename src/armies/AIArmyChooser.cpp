/*
 * Builds a computer side's army by growing a default selection at random. The generator's state
 * advances with each draw, so the armies depend on the seed and on the order of the calls that
 * draw from it.
 */
#include "armies/AIArmyChooser.h"

#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "t2d/utils/SplitMix.h"

#include <chrono>
#include <vector>

namespace armies
{

AIArmyChooser::AIArmyChooser()
{
    setSeed(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
}

void AIArmyChooser::setSeed(uint64_t seed)
{
    state_ = t2d::utils::splitMix64(seed + t2d::utils::kSplitMixGamma);
}

int32_t AIArmyChooser::next()
{
    state_ += t2d::utils::kSplitMixGamma;
    // Dropping 33 of the 64 bits leaves 31, so the cast can't give a negative number and the
    // remainder taken in makeChoice is a valid index.
    return static_cast<int32_t>(t2d::utils::splitMix64(state_) >> 33);
}

std::unique_ptr<ArmySpecChoice> AIArmyChooser::makeChoice(
    const ArmySpec& spec, int32_t maxPointsSize, PlayerDirectory* playerContent)
{
    auto choice = std::make_unique<ArmySpecChoice>(spec, "Temporary AI choice", maxPointsSize, playerContent);
    std::vector<int32_t> candidates;
    for (int32_t i = 0; i < choice->getStateCount(); ++i)
        if (choice->getState(i) == 0)
            candidates.push_back(i);
    // Each successful toggle removes one candidate and starts a new pass, so the loop must end; a
    // full pass without success ends it too. With 5 candidates and start 3 the order tried is 3,
    // 4, 0, 1, 2.
    bool toggled = true;
    while (toggled && !candidates.empty()) {
        toggled = false;
        const size_t n = candidates.size();
        const size_t start = static_cast<size_t>(next()) % n;
        for (size_t k = 0; k < n; ++k) {
            const size_t at = (start + k) % n;
            if (choice->toggle(candidates[at])) {
                candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
                toggled = true;
                break;
            }
        }
    }
    return choice;
}

} // namespace armies
