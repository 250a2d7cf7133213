// The shooting panels of the combat analysis, by the mod's family of ranged rules:
// Napoleonic panels for the Ancient, Renaissance, Napoleonic and ACW eras, tank panels
// for every other era (Medieval and unknown eras included, as the rules choose).
#pragma once

#include "gameui/ShootingModifierView.h"

#include <memory>

namespace logic
{
class EntityInfo;
}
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

class ShootingModifierViewMaker
{
public:
    static std::unique_ptr<ShootingModifierView> create(engine::ui::Layout& panel, art::Frames& frames,
        bool isAttacker, logic::EntityInfo& entityInfo, state::EntityManager& entityManager,
        const staticmodel::Mod& mod);
};

} // namespace gameui
