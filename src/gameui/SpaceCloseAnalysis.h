// The plain-text analysis of a space-era close assault: the weapons of both sides and
// the likely damage each deals. Shared by the event log and the text analysis panel.
#pragma once

#include <cstdint>
#include <string>

namespace gamerules
{
class SpaceCloseCombat;
}
namespace logic
{
class EntityInfo;
}
namespace state
{
class EntityManager;
}

namespace gameui
{

class SpaceCloseAnalysis
{
public:
    SpaceCloseAnalysis(state::EntityManager& entityManager, logic::EntityInfo& entityInfo);
    SpaceCloseAnalysis(const SpaceCloseAnalysis&) = delete;
    SpaceCloseAnalysis& operator=(const SpaceCloseAnalysis&) = delete;

    // Lines joined by "\n"; empty when either side is not selectable.
    std::string describe(const gamerules::SpaceCloseCombat& combat) const;

    // "Target 35% Damaged" for 3.5 of 10 hit points, "Target Destroyed" at or past them.
    static std::string outcomeLine(const char* who, float damage, int32_t hitPoints, int32_t maximum);

private:
    state::EntityManager& entityManager_;
    logic::EntityInfo& entityInfo_;
};

} // namespace gameui
