// The HUD's display of the phasing side's action points; not built yet.
#pragma once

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

class ActionPointsView
{
public:
    ActionPointsView(state::EntityManager&, const staticmodel::Mod&) { }
    ActionPointsView(const ActionPointsView&) = delete;
    ActionPointsView& operator=(const ActionPointsView&) = delete;
};

} // namespace gameui
