/*
 * Picks the class of a shooting panel from the mod's era and passes its sole ownership to the
 * caller.
 */
#include "gameui/ShootingModifierViewMaker.h"

#include "gameui/NapoleonicShootingModifierView.h"
#include "gameui/TankShootingModifierView.h"
#include "staticmodel/Mod.h"

namespace gameui
{

std::unique_ptr<ShootingModifierView> ShootingModifierViewMaker::create(engine::ui::Layout& panel,
    art::Frames& frames, bool isAttacker, logic::EntityInfo& entityInfo, state::EntityManager& entityManager,
    const staticmodel::Mod& mod)
{
    switch (mod.getEra()) {
    case staticmodel::Era::Ancient:
    case staticmodel::Era::Renaissance:
    case staticmodel::Era::Napoleonic:
    case staticmodel::Era::ACW:
        return std::make_unique<NapoleonicShootingModifierView>(
            panel, frames, isAttacker, entityInfo, entityManager, mod);
    // An era not listed above lands here, a newly added one included. The tank view takes neither
    // the entity services nor the mod, so those arguments matter only to the other branch.
    default:
        return std::make_unique<TankShootingModifierView>(panel, frames, isAttacker);
    }
}

} // namespace gameui
