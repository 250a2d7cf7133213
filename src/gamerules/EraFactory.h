// The era's family of rules, chosen once from the mod's era. The shooting panels of each
// family are made by the interface's own maker (gameui), which the rules may not reach.
#pragma once

#include <memory>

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
};

// Ancient and Renaissance.
class AncientEraFactory : public EraFactory
{
};

// Napoleonic and ACW.
class NapoleonicEraFactory : public EraFactory
{
};

// WW2, and every era without a family of its own.
class TankEraFactory : public EraFactory
{
};

// Space and Modern.
class SpaceEraFactory : public EraFactory
{
};

// The factory of the mod's era; Medieval and unknown eras get the tank-era
// factory with a warning.
std::unique_ptr<EraFactory> makeEraFactory(const staticmodel::Mod& mod);

} // namespace gamerules
