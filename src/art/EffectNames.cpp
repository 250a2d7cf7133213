/*
 * Tests an effect name with the engine's plain-relative-path check and logs a refusal, leaving the
 * caller to skip it.
 */
#include "art/EffectNames.h"

#include "engine/FileUtils.h"
#include "t2d/utils/logger.h"

namespace art
{

bool isLoadableEffectName(const std::string& name)
{
    if (engine::FileUtils::isPlainRelativePath(name))
        return true;
    logger_log(3, "Effect name refused, not a plain relative file name: '%s'", name.c_str());
    return false;
}

} // namespace art
