// Draws the army of a computer side from a specification: the default selection,
// then groups added at random while they fit under the limit. Its own seedable
// source, seeded from the run's seed when there is one (so a seeded run fields the
// same armies every time) and from the clock otherwise. Built by the composition
// root beside the army specification list.
#pragma once

#include <cstdint>
#include <memory>

namespace armies
{

class ArmySpec;
class ArmySpecChoice;
class PlayerDirectory;

class AIArmyChooser
{
public:
    // Seeded from the clock until setSeed.
    AIArmyChooser();
    AIArmyChooser(const AIArmyChooser&) = delete;
    AIArmyChooser& operator=(const AIArmyChooser&) = delete;

    // The seed is mixed first, so that near seeds draw unrelated armies.
    void setSeed(uint64_t seed);

    // A new choice named "Temporary AI choice": the default selection, then, pass by
    // pass, the first untaken group, from a random start, whose toggle succeeds. Above
    // the limit only when the default selection already is.
    std::unique_ptr<ArmySpecChoice> makeChoice(
        const ArmySpec& spec, int32_t maxPointsSize, PlayerDirectory* playerContent);

private:
    // A non-negative random integer.
    int32_t next();

    uint64_t state_ = 0;
};

} // namespace armies
