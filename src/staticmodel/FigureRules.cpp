/*
 * Turns a blueprint's figure object into plain members once, in the constructor, so the getters
 * need no JSON afterwards. The constructor asks an OptionalKeys reader for one key after another,
 * each member keeping its default where the file gives no usable value, and then looks for keys it
 * does not know. Frame counts per action share one array in which -1 stands for no such action,
 * and durations are worked out from it on request.
 */
#include "staticmodel/FigureRules.h"

#include "staticmodel/ModelSpec.h"
#include "staticmodel/OptionalKeys.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <iterator>

namespace staticmodel
{

// The key search in the constructor runs up to kActionCount, so the two counts must agree.
static_assert(FigureRules::kActionCount == kModelActionCount);

FigureRules::FigureRules(const rapidjson::Value& figure, const std::string& blueprint)
{
    // The class gives this array no initialiser; without the fill, actions absent from the file
    // would hold indeterminate values.
    actionFrames_.fill(-1);
    const OptionalKeys reader(figure, "Blueprint '" + blueprint + "': figure ");
    if (!figure.IsObject())
        reader.warn("", "an object");
    reader.boolean("whole", whole_);
    reader.boolean("symbol", symbol_);
    reader.count("facings", facings_);
    if (const rapidjson::Value* frames = reader.find("frames")) {
        if (!frames->IsObject()) {
            reader.warn("frames", "an object");
        } else {
            for (auto it = frames->MemberBegin(); it != frames->MemberEnd(); ++it) {
                const std::string key(it->name.GetString(), it->name.GetStringLength());
                int action = 0;
                while (action < kActionCount && key != getModelActionKey(action))
                    ++action;
                // Reaching kActionCount means no action key matched. A count of 0 is accepted and
                // differs from -1: hasAction is then true, though the duration is still 0.
                if (action == kActionCount)
                    reader.warn("frames." + key, "an action");
                else if (!it->value.IsInt() || it->value.GetInt() < 0)
                    reader.warn("frames." + key, "a whole number of at least 0");
                else
                    actionFrames_[static_cast<size_t>(action)] = it->value.GetInt();
            }
        }
    }
    reader.count("shoot-attack-time", shootAttackTime_);
    reader.count("melee-attack-time", meleeAttackTime_);
    reader.boolean("locked-to-parent", lockedToParent_);
    reader.boolean("formation-member-offset-only-affects-z-order", offsetOnlyAffectsZOrder_);
    reader.boolean("delay-multi-muzzle-firings", delayMultiMuzzleFirings_);
    reader.boolean("visible-in-fog", visibleInFog_);
    reader.count("variants", variants_);
    reader.points("attachmentpoints", attachmentPoints_);
    reader.points("muzzles", muzzles_);
    // A misspelt key would silently leave its default: say so, as for a wrong value.
    static constexpr const char* kKeys[] = { "whole", "symbol", "facings", "frames", "shoot-attack-time",
        "melee-attack-time", "locked-to-parent", "formation-member-offset-only-affects-z-order",
        "delay-multi-muzzle-firings", "visible-in-fog", "variants", "attachmentpoints", "muzzles" };
    // Only an object can be walked by member, hence the second type test. A key read above must
    // also stand in kKeys, or a correct file draws a warning.
    if (figure.IsObject())
        for (auto it = figure.MemberBegin(); it != figure.MemberEnd(); ++it) {
            const std::string key(it->name.GetString(), it->name.GetStringLength());
            if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys))
                reader.warn(key, "a figure key");
        }
}

int FigureRules::getActionFrames(int action) const
{
    return action >= 0 && action < kActionCount ? actionFrames_[static_cast<size_t>(action)] : -1;
}

float FigureRules::getActionDuration(int action) const
{
    const int frames = getActionFrames(action);
    // Catches both -1 and 0; 15 frames, for instance, last about 0.5 seconds.
    return frames > 0 ? static_cast<float>(frames) * kFramePeriod : 0.0f;
}

} // namespace staticmodel
