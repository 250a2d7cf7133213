// Reads and writes CloseWeapon: {"w": weapon name, "a": attacked, "ws", "st":
// strength, "at"}. Weapons are resolved by name through the weapon specifications.
#pragma once

#include "components/CloseWeaponComponent.h"
#include "components/ObjectComponentFactory.h"

namespace staticmodel
{
class WeaponSpecManager;
}

namespace components
{

enum class CloseWeaponKey { None, W, A, Ws, St, At };

class CloseWeaponComponentFactory : public ObjectComponentFactory<CloseWeaponComponent, CloseWeaponKey>
{
public:
    explicit CloseWeaponComponentFactory(staticmodel::WeaponSpecManager& weapons);

    void write(const Component& component, state::JsonWriter& writer) override;

    bool Bool(bool value) override;
    bool Int(int value) override;
    bool Uint(unsigned value) override;
    bool String(const char* text, size_t length, bool copy) override;

private:
    int32_t* number();

    staticmodel::WeaponSpecManager& weapons_;
};

} // namespace components
