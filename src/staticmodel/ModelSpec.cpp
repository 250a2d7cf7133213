#include "staticmodel/ModelSpec.h"

#include "art/catalogue/ArtInfo.h"
#include "t2d/utils/ModDataError.h"
#include "t2d/utils/logger.h"

#include <fmt/format.h>
#include <rapidjson/document.h>

namespace staticmodel
{

namespace
{

const char* const ACTION_KEYS[kModelActionCount]
    = { "Idle", "Walk", "Death", "Shoot", "Melee", "TakenHit", "Reload", "DoorOpen" };

// Reads the optional keys of one model file; a value of the wrong type keeps the
// default and is reported with the file and the key.
class Reader
{
public:
    Reader(const rapidjson::Value& root, const std::string& name)
        : root_(root)
        , file_("data/models/" + name + ".json")
    {
    }

    void warn(const std::string& key, const char* wanted) const
    {
        logger_log(3, "Model '%s': '%s' is not %s; ignored", file_.c_str(), key.c_str(), wanted);
    }

    const rapidjson::Value* find(const char* key) const
    {
        auto it = root_.FindMember(key);
        return it == root_.MemberEnd() ? nullptr : &it->value;
    }

    void number(const char* key, float& out) const
    {
        if (const rapidjson::Value* value = find(key)) {
            if (value->IsNumber())
                out = static_cast<float>(value->GetDouble());
            else
                warn(key, "a number");
        }
    }

    void integer(const char* key, int& out) const
    {
        if (const rapidjson::Value* value = find(key)) {
            if (value->IsInt())
                out = value->GetInt();
            else
                warn(key, "an integer");
        }
    }

    void boolean(const char* key, bool& out) const
    {
        if (const rapidjson::Value* value = find(key)) {
            if (value->IsBool())
                out = value->GetBool();
            else
                warn(key, "a boolean");
        }
    }

    void points(const char* key, std::vector<t2d::utils::Vec3>& out) const
    {
        const rapidjson::Value* value = find(key);
        if (!value)
            return;
        if (!value->IsArray()) {
            warn(key, "an array");
            return;
        }
        for (rapidjson::SizeType i = 0; i < value->Size(); ++i) {
            const rapidjson::Value& point = (*value)[i];
            if (!point.IsArray() || point.Size() < 3 || !point[0].IsNumber() || !point[1].IsNumber()
                || !point[2].IsNumber()) {
                warn(fmt::format("{}[{}]", key, i), "an array of three numbers");
                continue;
            }
            out.emplace_back(static_cast<float>(point[0].GetDouble()),
                static_cast<float>(point[1].GetDouble()), static_cast<float>(point[2].GetDouble()));
        }
    }

private:
    const rapidjson::Value& root_;
    std::string file_;
};

} // namespace

const char* getModelActionKey(int action)
{
    return action >= 0 && action < kModelActionCount ? ACTION_KEYS[action] : nullptr;
}

ModelSpec::ModelSpec(const rapidjson::Value& root, const std::string& name, const art::ArtInfo& artInfo)
    : name_(name)
    , baseTextureName_(requireString(requireObject(root, ""), "basetexturename", ""))
{
    const Reader reader(root, name);
    if (const rapidjson::Value* actions = reader.find("actions")) {
        if (!actions->IsObject()) {
            reader.warn("actions", "an object");
        } else {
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
    const std::string& door = getActionName(ModelAction::DoorOpen);
    if (!door.empty())
        doorOpenDuration_ = artInfo.getDuration(fmt::format("{}_{}-0/", baseTextureName_, door));
}

const std::string& ModelSpec::getActionName(int action) const
{
    static const std::string none;
    return action >= 0 && action < kModelActionCount ? actionNames_[static_cast<size_t>(action)] : none;
}

} // namespace staticmodel
