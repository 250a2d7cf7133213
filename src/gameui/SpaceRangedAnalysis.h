// The explanatory texts of a space-era ranged attack's analysis; not built yet.
#pragma once

#include <string>

namespace gamerules
{
class SpaceCombat;
}
namespace logic
{
class CombatInfo;
class EntityInfo;
class PositionInfo;
} // namespace logic
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
}

namespace gameui
{

class SpaceRangedAnalysis
{
public:
    SpaceRangedAnalysis(state::EntityManager&, logic::EntityInfo&, logic::CombatInfo&, logic::PositionInfo&,
        const staticmodel::Mod&)
    {
    }
    SpaceRangedAnalysis(const SpaceRangedAnalysis&) = delete;
    SpaceRangedAnalysis& operator=(const SpaceRangedAnalysis&) = delete;

    // The analysis as lines of text for the event log; empty until the texts are written.
    std::string describe(const gamerules::SpaceCombat&) const { return std::string(); }
};

} // namespace gameui
