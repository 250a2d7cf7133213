/*
 * Maps the mod's era to one of four rule families. Each call makes a new factory that the caller
 * owns, and an unsupported era still gets one, never null.
 */
#include "gamerules/EraFactory.h"

#include "staticmodel/Era.h"
#include "staticmodel/Mod.h"
#include "t2d/utils/logger.h"

namespace gamerules
{

std::unique_ptr<EraFactory> makeEraFactory(const staticmodel::Mod& mod)
{
    using staticmodel::Era;
    const Era era = mod.getEra();
    switch (era) {
    case Era::Ancient:
    case Era::Renaissance:
        return std::make_unique<AncientEraFactory>();
    case Era::Napoleonic:
    case Era::ACW:
        return std::make_unique<NapoleonicEraFactory>();
    case Era::WW2:
        return std::make_unique<TankEraFactory>();
    case Era::Space:
    case Era::Modern:
        return std::make_unique<SpaceEraFactory>();
    default: {
        const auto index = static_cast<int32_t>(era);
        // Checked before the name table is indexed: -1, or a value at or past COUNT, is logged as
        // "[Unknown Era]".
        const bool named = index >= 0 && index < static_cast<int32_t>(Era::COUNT);
        logger_log(3, "Unsupported era %s",
            named ? staticmodel::kEraNames[static_cast<size_t>(index)] : "[Unknown Era]");
        return std::make_unique<TankEraFactory>();
    }
    }
}

} // namespace gamerules
