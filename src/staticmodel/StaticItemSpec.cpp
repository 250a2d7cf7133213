/*
 * Builds one scenery item's specification from its JSON document, entirely in the constructor;
 * nothing changes it afterwards. The animation flags go through readAnimated, which accepts more
 * than a plain boolean, and the terrain name is matched against a name table. A terrain name the
 * table lacks is logged and the item is still built.
 */
#include "staticmodel/StaticItemSpec.h"

#include "t2d/utils/ModDataError.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/logger.h"

#include <rapidjson/document.h>

namespace staticmodel
{

namespace
{

// A boolean, or a text whose leading decimal number is 1 ("1" and "1st" are true, "true" is not).
bool readAnimated(const rapidjson::Value& root, const char* key)
{
    const rapidjson::Value* value = findMember(root, key);
    if (!value)
        return false;
    if (value->IsBool())
        return value->GetBool();
    if (!value->IsString())
        failModData("", std::string("'") + key + "' must be a boolean or a string");
    // Starts at 0, so a text from which parseInt stores nothing counts as not animated.
    int number = 0;
    t2d::utils::parseInt(number, value->GetString());
    return number == 1;
}

} // namespace

StaticItemSpec::StaticItemSpec(const rapidjson::Value& root, const std::string& name)
    : name_(name)
{
    topAnimated_ = readAnimated(root, "top-animated");
    midAnimated_ = readAnimated(root, "mid-animated");
    baseAnimated_ = readAnimated(root, "base-animated");
    topAnimationDelay_ = optionalInt(root, "top-animation-delay", "", 0);
    midAnimationDelay_ = optionalInt(root, "mid-animation-delay", "", 0);
    baseAnimationDelay_ = optionalInt(root, "base-animation-delay", "", 0);
    topTileQualifiedName_ = optionalString(root, "top-tile-qualified-name", "", "");
    midTileQualifiedName_ = optionalString(root, "mid-tile-qualified-name", "", "");
    baseTileQualifiedName_ = optionalString(root, "base-tile-qualified-name", "", "");
    const EnumMember terrain
        = readEnumMember(root, "secondary-hex-terrain-type", kSecondaryHexTerrainTypeNames, "");
    if (terrain.unknownName)
        logger_log(
            3, "Invalid secondary-hex-terrain-type value in %s: %s", name_.c_str(), terrain.unknownName);
    // A negative index leaves the default None. Otherwise the cast relies on the name table being
    // in enum order: "Marsh" stands at index 3 and is enumerator 3.
    if (terrain.index >= 0)
        secondaryHexTerrainType_ = static_cast<SecondaryHexTerrainType>(terrain.index);
}

} // namespace staticmodel
