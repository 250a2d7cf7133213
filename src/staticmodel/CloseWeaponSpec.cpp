/*
 * Reads the close-combat values of a weapon from its JSON document into members that then stay as
 * they are. The name, button image and display name come from the caller, the rest from the
 * document or its defaults. The object is built whether or not the weapon is marked for close
 * combat, so a caller has to ask isCloseCombat().
 */
#include "staticmodel/CloseWeaponSpec.h"

#include "t2d/utils/JsonReaders.h"
#include "t2d/utils/ModDataError.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <rapidjson/document.h>

namespace staticmodel
{

CloseWeaponSpec::CloseWeaponSpec(const rapidjson::Value& root, const std::string& name,
    const std::string& buttonImage, const std::string& displayName)
    : name_(name)
    , buttonImage_(buttonImage)
    , displayName_(displayName)
{
    t2d::utils::readInternedStringArrayMember(root, "soundshoot", soundShoot_);
    t2d::utils::readInternedStringArrayMember(root, "soundhitarmoured", soundHitArmoured_);
    t2d::utils::readInternedStringArrayMember(root, "soundhitsoft", soundHitSoft_);
    // The key is a number and not a boolean: 1 sets the flag, while 0 or 2 leaves it off.
    minefield_ = optionalInt(root, "minefield", "", 0) == 1;
    if (const rapidjson::Value* strength = findMember(root, "strength")) {
        // RapidJSON does not count 3.0 as an int, so it takes the rounding branch and still gives
        // 3. Any string other than "user" leaves the default strength of 1, and "user" itself
        // leaves that number in place beside the flag.
        if (strength->IsInt()) {
            strength_ = strength->GetInt();
        } else if (strength->IsNumber()) {
            // Nearest, ties to even: 2.5 gives 2.
            strength_ = t2d::utils::roundToInt(strength->GetDouble());
        } else if (strength->IsString() && std::string(strength->GetString()) == "user") {
            userStrength_ = true;
        }
    }
    animHitSoft_ = optionalString(root, "animhitsoft", "", "");
    animHitArmoured_ = optionalString(root, "animhitarmoured", "", "");
    if (const rapidjson::Value* icon = findMember(root, "helpicon"); icon && icon->IsString())
        helpIcon_ = icon->GetString();
    const EnumMember shock = readEnumMember(root, "shock", kShockTypeNames, "");
    if (shock.unknownName)
        logger_log(3, "Weapon '%s': Invalid shock type '%s'", name_.c_str(), shock.unknownName);
    // A negative index becomes 0, which is ShockType::None. The cast relies on kShockTypeNames
    // having the order of the enum, as with "Heavy" at 2.
    shock_ = static_cast<ShockType>(std::max(shock.index, 0));
    const rapidjson::Value* formations = findMember(root, "unavailableformations");
    if (formations && formations->IsArray()) {
        for (rapidjson::SizeType i = 0; i < formations->Size(); ++i) {
            // A single element that is not an integer rejects the weapon instead of being passed
            // over.
            if (!(*formations)[i].IsInt())
                failModData(elementPath("unavailableformations", i), "must be an integer");
            unavailableFormations_.push_back((*formations)[i].GetInt());
        }
    }
    rateOfFire_ = t2d::utils::getJsonInt(root, "rateoffire", 1);
    armourPiercing_ = t2d::utils::getJsonInt(root, "armourpiercing", 0);
    closeCombat_ = optionalBool(root, "closecombat", "", false);
}

bool CloseWeaponSpec::isFormationAvailable(int32_t formation) const
{
    // With an empty list find returns end() at once, so every formation is available.
    return std::find(unavailableFormations_.begin(), unavailableFormations_.end(), formation)
        == unavailableFormations_.end();
}

} // namespace staticmodel
