// Reads and writes Projectile: {"a": attacker, "ia": inner attacker, "t":
// target, "w": weapon name, "f": frame, "anim", "s", "wi": weapon index, "na":
// no ammunition, "aa": alternate ammunition}, as its field table says;
// the weapon is looked up by its name.
#pragma once

#include "components/ProjectileComponent.h"
#include "components/TableComponentFactory.h"

namespace staticmodel
{
class WeaponSpecManager;
}

namespace components
{

class ProjectileComponentFactory : public TableComponentFactory<ProjectileComponent>
{
public:
    explicit ProjectileComponentFactory(staticmodel::WeaponSpecManager& weapons);

protected:
    Stored readField(const Field<ProjectileComponent>& field, ProjectileComponent& projectile,
        const TokenValue& value) override;

private:
    staticmodel::WeaponSpecManager& weapons_;
};

} // namespace components
