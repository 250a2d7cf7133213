#include "staticmodel/FigureRules.h"

#include "staticmodel/ModelSpec.h"
#include "t2d/utils/logger.h"

#include <fmt/format.h>
#include <rapidjson/document.h>

namespace staticmodel
{

namespace
{

class Reader
{
public:
    Reader(const rapidjson::Value& root, const std::string& blueprint)
        : root_(root)
        , blueprint_(blueprint)
    {
    }

    void warn(const std::string& key, const char* wanted) const
    {
        logger_log(
            3, "Blueprint '%s': figure '%s' is not %s; ignored", blueprint_.c_str(), key.c_str(), wanted);
    }

    const rapidjson::Value* find(const char* key) const
    {
        if (!root_.IsObject())
            return nullptr;
        auto it = root_.FindMember(key);
        return it == root_.MemberEnd() ? nullptr : &it->value;
    }

    void integer(const char* key, int& out) const
    {
        if (const rapidjson::Value* value = find(key)) {
            if (value->IsInt() && value->GetInt() >= 0)
                out = value->GetInt();
            else
                warn(key, "a whole number of at least 0");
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
    const std::string& blueprint_;
};

static_assert(FigureRules::kActionCount == kModelActionCount);

} // namespace

FigureRules::FigureRules(const rapidjson::Value& figure, const std::string& blueprint)
{
    actionFrames_.fill(-1);
    const Reader reader(figure, blueprint);
    if (!figure.IsObject())
        reader.warn("", "an object");
    reader.boolean("whole", whole_);
    reader.boolean("symbol", symbol_);
    reader.integer("facings", facings_);
    if (const rapidjson::Value* frames = reader.find("frames")) {
        if (!frames->IsObject()) {
            reader.warn("frames", "an object");
        } else {
            for (auto it = frames->MemberBegin(); it != frames->MemberEnd(); ++it) {
                const std::string key(it->name.GetString(), it->name.GetStringLength());
                int action = 0;
                while (action < kActionCount && key != getModelActionKey(action))
                    ++action;
                if (action == kActionCount)
                    reader.warn("frames." + key, "an action");
                else if (!it->value.IsInt() || it->value.GetInt() < 0)
                    reader.warn("frames." + key, "a whole number of at least 0");
                else
                    actionFrames_[static_cast<size_t>(action)] = it->value.GetInt();
            }
        }
    }
    reader.integer("shoot-attack-time", shootAttackTime_);
    reader.integer("melee-attack-time", meleeAttackTime_);
    reader.boolean("locked-to-parent", lockedToParent_);
    reader.boolean("formation-member-offset-only-affects-z-order", offsetOnlyAffectsZOrder_);
    reader.boolean("delay-multi-muzzle-firings", delayMultiMuzzleFirings_);
    reader.boolean("visible-in-fog", visibleInFog_);
    reader.integer("variants", variants_);
    reader.points("attachmentpoints", attachmentPoints_);
    reader.points("muzzles", muzzles_);
}

int FigureRules::getActionFrames(int action) const
{
    return action >= 0 && action < kActionCount ? actionFrames_[static_cast<size_t>(action)] : -1;
}

float FigureRules::getActionDuration(int action) const
{
    const int frames = getActionFrames(action);
    return frames > 0 ? static_cast<float>(frames) * kFramePeriod : 0.0f;
}

} // namespace staticmodel
