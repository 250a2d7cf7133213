// The close-combat side of a weapon file in "data/weapons/": strength, shock,
// the formations that cannot use it, sounds and effects. Built and kept by the
// WeaponSpecManager for weapons marked "closecombat".
#pragma once

#include "t2d/utils/InternedString.h"

#include <array>
#include <cstdint>
#include <rapidjson/fwd.h>
#include <string>
#include <vector>

namespace staticmodel
{

enum class ShockType : int32_t { None, Normal, Heavy };
inline constexpr std::array<const char*, 3> kShockTypeNames = { "None", "Normal", "Heavy" };

class CloseWeaponSpec
{
public:
    // root: the weapon file's document. Throws ModDataError for a key of the wrong type.
    CloseWeaponSpec(const rapidjson::Value& root, const std::string& name, const std::string& buttonImage,
        const std::string& displayName);

    bool isCloseCombat() const { return closeCombat_; }
    bool isMinefield() const { return minefield_; }
    // The strength comes from the unit rather than the weapon.
    bool isUserStrength() const { return userStrength_; }
    int32_t getStrength() const { return strength_; }
    const std::string& getName() const { return name_; }
    const std::string& getButtonImage() const { return buttonImage_; }
    const std::string& getDisplayName() const { return displayName_; }
    const std::vector<t2d::utils::InternedString>& getSoundShoot() const { return soundShoot_; }
    const std::vector<t2d::utils::InternedString>& getSoundHitSoft() const { return soundHitSoft_; }
    const std::vector<t2d::utils::InternedString>& getSoundHitArmoured() const { return soundHitArmoured_; }
    const std::string& getAnimHitSoft() const { return animHitSoft_; }
    const std::string& getAnimHitArmoured() const { return animHitArmoured_; }
    const std::string& getHelpIcon() const { return helpIcon_; }
    ShockType getShock() const { return shock_; }
    std::vector<int32_t> getUnavailableFormations() const { return unavailableFormations_; }
    // True when no formation is excluded or this one is not.
    bool isFormationAvailable(int32_t formation) const;
    int32_t getRateOfFire() const { return rateOfFire_; }
    int32_t getArmourPiercing() const { return armourPiercing_; }

private:
    std::string name_;
    std::string buttonImage_;
    std::string displayName_;
    bool closeCombat_ = false;
    bool minefield_ = false;
    bool userStrength_ = false;
    int32_t strength_ = 1;
    std::vector<t2d::utils::InternedString> soundShoot_;
    std::vector<t2d::utils::InternedString> soundHitSoft_;
    std::vector<t2d::utils::InternedString> soundHitArmoured_;
    std::string animHitSoft_;
    std::string animHitArmoured_;
    std::string helpIcon_;
    ShockType shock_ = ShockType::None;
    std::vector<int32_t> unavailableFormations_;
    int32_t rateOfFire_ = 1;
    int32_t armourPiercing_ = 0;
};

} // namespace staticmodel
