/*
 * Builds a model's description from its JSON document in one pass, after which it only answers
 * look-ups. The constructor insists on the base texture name and treats the other keys as
 * optional. Action names are stored under the index of their key in the table below, and the
 * door's duration comes last because it is made from both the base texture name and an action
 * name.
 */
#include "staticmodel/ModelSpec.h"

#include "art/catalogue/ArtInfo.h"
#include "staticmodel/OptionalKeys.h"
#include "t2d/utils/ModDataError.h"

#include <fmt/format.h>
#include <rapidjson/document.h>

namespace staticmodel
{

namespace
{

// Indexed by ModelAction, so the order must match the enum. A new action needs an enumerator, a
// key here and a higher kModelActionCount; a key left out would be a null pointer in the look-ups
// below.
const char* const ACTION_KEYS[kModelActionCount]
    = { "Idle", "Walk", "Death", "Shoot", "Melee", "TakenHit", "Reload", "DoorOpen" };

} // namespace

const char* getModelActionKey(int action)
{
    return action >= 0 && action < kModelActionCount ? ACTION_KEYS[action] : nullptr;
}

// The base texture name is taken in the initialiser list, so a missing one ends construction
// before any optional key is looked at.
ModelSpec::ModelSpec(const rapidjson::Value& root, const std::string& name, const art::ArtInfo& artInfo)
    : name_(name)
    , baseTextureName_(requireString(requireObject(root, ""), "basetexturename", ""))
{
    // A value of the wrong type keeps the default and is reported with the file and the key.
    const OptionalKeys reader(root, "Model 'data/models/" + name + ".json': ");
    if (const rapidjson::Value* actions = reader.find("actions")) {
        if (!actions->IsObject()) {
            reader.warn("actions", "an object");
        } else {
            // Goes through the known keys, not the file's members, so an unknown key under
            // "actions" is passed over without a warning.
            for (int i = 0; i < kModelActionCount; ++i) {
                auto it = actions->FindMember(ACTION_KEYS[i]);
                if (it == actions->MemberEnd())
                    continue;
                if (it->value.IsString())
                    actionNames_[i].assign(it->value.GetString(), it->value.GetStringLength());
                else
                    reader.warn(std::string("actions.") + ACTION_KEYS[i], "a string");
            }
        }
    }
    reader.number("frames-per-distance-unit", framesPerDistanceUnit_);
    reader.boolean("constant-idle", constantIdle_);
    // Handled apart from the other numbers because the file gives milliseconds and the member
    // holds seconds: 1500 becomes 1.5. The default is already in seconds and is not divided.
    if (const rapidjson::Value* value = reader.find("destruction-time")) {
        if (value->IsNumber())
            destructionTime_ = static_cast<float>(value->GetDouble() / 1000.0);
        else
            reader.warn("destruction-time", "a number");
    }
    reader.number("recoil-distance", recoilDistance_);
    if (const rapidjson::Value* value = reader.find("remnanttile")) {
        if (value->IsString())
            remnantTile_
                = t2d::utils::internString(std::string(value->GetString(), value->GetStringLength()));
        else
            reader.warn("remnanttile", "a string");
    }
    reader.integer("shoot-attack-time", shootAttackTime_);
    reader.integer("melee-attack-time", meleeAttackTime_);
    reader.number("zorderoffset", zOrderOffset_);
    reader.boolean("locked-to-parent", lockedToParent_);
    reader.boolean("formation-member-offset-only-affects-z-order", offsetOnlyAffectsZOrder_);
    // Anything but true counts as false.
    reader.boolean("delay-multi-muzzle-firings", delayMultiMuzzleFirings_);
    reader.points("attachmentpoints", attachmentPoints_);
    reader.points("muzzles", muzzles_);
    // Must follow the reading of the actions. With base texture "gate" and door action "open" the
    // catalogue is asked for "gate_open-0/".
    const std::string& door = getActionName(ModelAction::DoorOpen);
    if (!door.empty())
        doorOpenDuration_ = artInfo.getDuration(fmt::format("{}_{}-0/", baseTextureName_, door));
}

const std::string& ModelSpec::getActionName(int action) const
{
    // A static string, because the function returns a reference and a temporary would be gone by
    // the time the caller used it.
    static const std::string none;
    return action >= 0 && action < kModelActionCount ? actionNames_[static_cast<size_t>(action)] : none;
}

} // namespace staticmodel
