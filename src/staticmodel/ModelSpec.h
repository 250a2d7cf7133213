// The model of a unit, vehicle, projectile or effect, from "data/models/<name>.json":
// its base texture name (the prefix of all its animation names), the names of its
// actions, timings, muzzles and attachment points. Read-only once built; owned by
// ModelSpecManager for the whole run.
#pragma once

#include "t2d/utils/Geometry.h"
#include "t2d/utils/InternedString.h"

#include <array>
#include <rapidjson/fwd.h>
#include <string>
#include <vector>

namespace art
{
class ArtInfo;
}

namespace staticmodel
{

// The actions a model may animate, in the order of their keys in "actions".
enum class ModelAction : int { Idle, Walk, Death, Shoot, Melee, TakenHit, Reload, DoorOpen };
inline constexpr int kModelActionCount = 8;
// "Idle", "Walk", ...; null outside 0 .. kModelActionCount - 1.
const char* getModelActionKey(int action);

class ModelSpec
{
public:
    static constexpr float kDefaultDestructionTime = 1.533333f;
    static constexpr float kDefaultFramesPerDistanceUnit = 100.0f;

    // root: the model file's document; its "basetexturename" is required (else
    // ModDataError). Other keys of the wrong type keep their default with a warning
    // that names the file and the key. artInfo gives the door's opening time.
    ModelSpec(const rapidjson::Value& root, const std::string& name, const art::ArtInfo& artInfo);

    const std::string& getName() const { return name_; }
    const std::string& getBaseTextureName() const { return baseTextureName_; }
    // Empty when the model has no such action.
    const std::string& getActionName(int action) const;
    const std::string& getActionName(ModelAction action) const
    {
        return getActionName(static_cast<int>(action));
    }
    float getFramesPerDistanceUnit() const { return framesPerDistanceUnit_; }
    bool isConstantIdle() const { return constantIdle_; }
    // Seconds.
    float getDestructionTime() const { return destructionTime_; }
    float getRecoilDistance() const { return recoilDistance_; }
    // Null when none.
    t2d::utils::InternedString getRemnantTile() const { return remnantTile_; }
    int getShootAttackTime() const { return shootAttackTime_; }
    int getMeleeAttackTime() const { return meleeAttackTime_; }
    // Seconds: facing 0 of the "DoorOpen" action as the art catalogue lists it; 0 without one.
    float getDoorOpenDuration() const { return doorOpenDuration_; }
    float getZOrderOffset() const { return zOrderOffset_; }
    bool isLockedToParent() const { return lockedToParent_; }
    bool offsetOnlyAffectsZOrder() const { return offsetOnlyAffectsZOrder_; }
    bool getDelayMultiMuzzleFirings() const { return delayMultiMuzzleFirings_; }
    // Indexes are not checked: callers stay within the counts.
    size_t getAttachmentPointCount() const { return attachmentPoints_.size(); }
    const t2d::utils::Vec3& getAttachmentPoint(size_t i) const { return attachmentPoints_[i]; }
    size_t getMuzzleCount() const { return muzzles_.size(); }
    const t2d::utils::Vec3& getMuzzle(size_t i) const { return muzzles_[i]; }

private:
    std::string name_;
    std::string baseTextureName_;
    std::array<std::string, kModelActionCount> actionNames_;
    std::vector<t2d::utils::Vec3> attachmentPoints_;
    std::vector<t2d::utils::Vec3> muzzles_;
    float framesPerDistanceUnit_ = kDefaultFramesPerDistanceUnit;
    bool constantIdle_ = false;
    float destructionTime_ = kDefaultDestructionTime;
    float recoilDistance_ = 0;
    t2d::utils::InternedString remnantTile_;
    int shootAttackTime_ = 0;
    int meleeAttackTime_ = 0;
    float doorOpenDuration_ = 0;
    float zOrderOffset_ = 0;
    bool lockedToParent_ = false;
    bool offsetOnlyAffectsZOrder_ = false;
    bool delayMultiMuzzleFirings_ = false;
};

} // namespace staticmodel
