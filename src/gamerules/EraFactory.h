// The era's variants of what the in-game interface shows about shooting: one
// factory per family of eras, chosen once from the mod's era.
#pragma once

#include <memory>

namespace gameui
{
class ShootingModifierView;
}
namespace staticmodel
{
class Mod;
}

namespace gamerules
{

class EraFactory
{
public:
    virtual ~EraFactory() = default;
    // A new shooting-modifier view that the caller owns; null while the in-game
    // interface has none.
    virtual gameui::ShootingModifierView* createShootingModifierView() const = 0;
};

// Ancient and Renaissance.
class AncientEraFactory : public EraFactory
{
public:
    gameui::ShootingModifierView* createShootingModifierView() const override { return nullptr; }
};

// Napoleonic and ACW.
class NapoleonicEraFactory : public EraFactory
{
public:
    gameui::ShootingModifierView* createShootingModifierView() const override { return nullptr; }
};

// WW2, and every era without a family of its own.
class TankEraFactory : public EraFactory
{
public:
    gameui::ShootingModifierView* createShootingModifierView() const override { return nullptr; }
};

// Space and Modern.
class SpaceEraFactory : public EraFactory
{
public:
    gameui::ShootingModifierView* createShootingModifierView() const override { return nullptr; }
};

// The factory of the mod's era; Medieval and unknown eras get the tank-era
// factory with a warning.
std::unique_ptr<EraFactory> makeEraFactory(const staticmodel::Mod& mod);

} // namespace gamerules
