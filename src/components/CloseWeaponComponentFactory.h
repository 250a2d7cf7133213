// Reads and writes CloseWeapon: {"w": weapon name, "a": attacked, "ws", "st":
// strength, "at"}, as its field table says. Weapons are resolved by name
// through the weapon specifications.
#pragma once

#include "components/CloseWeaponComponent.h"
#include "components/TableComponentFactory.h"

namespace staticmodel
{
class WeaponSpecManager;
}

namespace components
{

class CloseWeaponComponentFactory : public TableComponentFactory<CloseWeaponComponent>
{
public:
    explicit CloseWeaponComponentFactory(staticmodel::WeaponSpecManager& weapons);

protected:
    Stored readField(const Field<CloseWeaponComponent>& field, CloseWeaponComponent& close,
        const TokenValue& value) override;

private:
    staticmodel::WeaponSpecManager& weapons_;
};

} // namespace components
