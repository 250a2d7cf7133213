/*
 * Answers each load request with a log line and a null pointer, without opening a file. The
 * two-argument form differs just in logging the material name too. Callers must test the result
 * before using it.
 */
#include "engine/ParticleSystem3D.h"

#include "t2d/utils/logger.h"

namespace engine
{

RefPtr<ParticleSystem3D> ParticleSystem3D::create(const std::string& scriptFile)
{
    logger_log(
        3, "ParticleSystem3D: cannot load '%s': 3-D particle scripts are not supported", scriptFile.c_str());
    return nullptr;
}

RefPtr<ParticleSystem3D> ParticleSystem3D::create(
    const std::string& scriptFile, const std::string& materialFile)
{
    logger_log(3,
        "ParticleSystem3D: cannot load '%s' (materials '%s'): 3-D particle scripts are not supported",
        scriptFile.c_str(), materialFile.c_str());
    return nullptr;
}

} // namespace engine
