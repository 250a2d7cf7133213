// The explanatory texts of a space-era close attack's analysis; not built yet.
#pragma once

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
    SpaceCloseAnalysis(state::EntityManager&, logic::EntityInfo&) { }
    SpaceCloseAnalysis(const SpaceCloseAnalysis&) = delete;
    SpaceCloseAnalysis& operator=(const SpaceCloseAnalysis&) = delete;

    // The analysis as lines of text for the event log; empty until the texts are written.
    std::string describe(const gamerules::SpaceCloseCombat&) const { return std::string(); }
};

} // namespace gameui
