// Reads, writes and checks RangedWeapon. The value is one object: either one
// weapon's keys at the top (the single-weapon form) or "l", an array of weapon
// objects, plus the component's own keys, as the component's field table says.
// Weapons are resolved by name through the weapon specifications; the check
// after a load needs the mod's era.
#pragma once

#include "components/RangedWeaponComponent.h"
#include "components/TableComponentFactory.h"

namespace staticmodel
{
class Mod;
class WeaponSpecManager;
} // namespace staticmodel

namespace components
{

class RangedWeaponComponentFactory : public TableComponentFactory<RangedWeaponComponent>
{
public:
    RangedWeaponComponentFactory(staticmodel::WeaponSpecManager& weapons, const staticmodel::Mod& mod);

    bool validateAll(state::EntityManager& entities) override;
    bool validate(const Component& component, const DraftEntity& draft, const std::string& context) override;
    void write(const Component& component, state::JsonWriter& writer) override;

protected:
    // Holds the link that weapon keys at the top fill.
    std::unique_ptr<RangedWeaponComponent> make() const override;
    // The weapon ("w") of the last link.
    Stored readField(const Field<RangedWeaponComponent>& field, RangedWeaponComponent& ranged,
        const TokenValue& value) override;
    bool completes(RangedWeaponComponent& ranged) override;

private:
    // A warning about a post-move rate of fire that is not whole, for a Modern-era mod.
    void checkPostMoveRateOfFire(const std::string& entityName, const RangedWeaponLink& link) const;

    staticmodel::WeaponSpecManager& weapons_;
    const staticmodel::Mod& mod_;
};

} // namespace components
