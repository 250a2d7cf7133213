/*
 * Turns the mod's buff descriptions into a fixed table with one optional slot per buff type, so a
 * lookup is a bounds check and an array read.
 */
#include "staticmodel/BuffVisuals.h"

#include "t2d/utils/EnumNames.h"
#include "t2d/utils/ModDataError.h"
#include "t2d/utils/logger.h"

#include <rapidjson/document.h>

namespace staticmodel
{

BuffVisuals::BuffVisuals(const rapidjson::Value* value)
{
    if (!value)
        return;
    for (size_t i = 0; i < kBuffTypeNames.size(); ++i) {
        const rapidjson::Value* member = findMember(*value, kBuffTypeNames[i]);
        if (!member || !member->IsObject())
            continue;
        const rapidjson::Value& visual
            = requireMember(*member, "visual", memberPath("buffs", kBuffTypeNames[i]));
        if (!visual.IsString())
            continue;
        int index = t2d::utils::findEnumName(kBuffVisualTypeNames, visual.GetString());
        if (index < 0) {
            logger_log(3, "Unrecognised buff visual type: %s", visual.GetString());
            continue;
        }
        // The loop index becomes the enum value, so kBuffTypeNames must keep the order of
        // BuffType: i = 4 is "Suppressed" in both.
        visuals_[i] = BuffVisual { static_cast<BuffType>(i), static_cast<BuffVisualType>(index) };
    }
}

const BuffVisual* BuffVisuals::get(BuffType type) const
{
    // A negative value turns into a huge size_t, so the single comparison below rejects it too.
    const auto index = static_cast<size_t>(type);
    if (index >= visuals_.size() || !visuals_[index])
        return nullptr;
    return &*visuals_[index];
}

} // namespace staticmodel
