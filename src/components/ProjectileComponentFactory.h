// Reads and writes Projectile: {"a": attacker, "ia": inner attacker, "t":
// target, "w": weapon name, "anim", "f": frame, "s"}.
#pragma once

#include "components/ObjectComponentFactory.h"
#include "components/ProjectileComponent.h"

namespace staticmodel
{
class WeaponSpecManager;
}

namespace components
{

enum class ProjectileKey { None, A, Ia, T, W, Anim, F, S };

class ProjectileComponentFactory : public ObjectComponentFactory<ProjectileComponent, ProjectileKey>
{
public:
    explicit ProjectileComponentFactory(staticmodel::WeaponSpecManager& weapons);

    void write(const Component& component, state::JsonWriter& writer) override;

    bool Bool(bool value) override;
    bool Uint(unsigned value) override;
    bool String(const char* text, size_t length, bool copy) override;

private:
    bool flag(bool value);

    staticmodel::WeaponSpecManager& weapons_;
};

} // namespace components
