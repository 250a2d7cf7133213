// The explanatory texts of a space-era close attack's analysis; not built yet.
#pragma once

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
};

} // namespace gameui
