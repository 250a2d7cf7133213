// The explanatory texts of a space-era ranged attack's analysis; not built yet.
#pragma once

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
};

} // namespace gameui
