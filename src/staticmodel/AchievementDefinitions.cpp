/*
 * Parses the achievements object into lists of thresholds with their name bases, and builds a full
 * name by appending a threshold to its base. The constructor does all the reading, and the name
 * methods only combine what it stored. Below the top level, the readers answer a bad value with a
 * warning and an empty text, an empty list or null, so a fault in one group leaves the others
 * readable.
 */
#include "staticmodel/AchievementDefinitions.h"

#include "t2d/utils/ModDataError.h"
#include "t2d/utils/logger.h"

#include <rapidjson/document.h>

namespace staticmodel
{

namespace
{

const char* const KEY = "achievements";

// A string member; absent or of another type gives an empty text with a warning.
std::string readName(const rapidjson::Value& object, const char* key, const std::string& where)
{
    const rapidjson::Value* member = findMember(object, key);
    if (member && member->IsString())
        return member->GetString();
    logger_log(3, "AchievementDefinitions: %s has no '%s' string", where.c_str(), key);
    return std::string();
}

// The integer thresholds of a "thresholds" array; other elements are skipped with a warning.
std::vector<int32_t> readThresholds(const rapidjson::Value& object, const std::string& where)
{
    std::vector<int32_t> thresholds;
    const rapidjson::Value* list = findMember(object, "thresholds");
    if (!list || !list->IsArray()) {
        logger_log(3, "AchievementDefinitions: %s has no 'thresholds' array", where.c_str());
        return thresholds;
    }
    for (const rapidjson::Value& threshold : list->GetArray()) {
        // IsInt also refuses fractions and numbers outside 32 bits. The order and duplicates of
        // the file are kept: [10, "x", 2.5, 50] gives 10 and 50, with two warnings.
        if (threshold.IsInt())
            thresholds.push_back(threshold.GetInt());
        else
            logger_log(3, "AchievementDefinitions: %s: a threshold that is not an integer is ignored",
                where.c_str());
    }
    return thresholds;
}

// An object member, or null with a warning.
const rapidjson::Value* readGroup(const rapidjson::Value& value, const char* key)
{
    const rapidjson::Value* group = findMember(value, key);
    // Callers may look up members in whatever comes back non-null, because a value that is not an
    // object never gets past this test.
    if (!group || !group->IsObject()) {
        logger_log(3, "AchievementDefinitions: '%s' is not an object; it defines no achievements", key);
        return nullptr;
    }
    return group;
}

} // namespace

UnitsDestroyedAchievement::UnitsDestroyedAchievement(
    std::string blueprint, std::string steamName, std::vector<int32_t> thresholds)
    : blueprint_(std::move(blueprint))
    , steamName_(std::move(steamName))
    , thresholds_(std::move(thresholds))
{
}

std::string UnitsDestroyedAchievement::getAchievementName(int32_t threshold) const
{
    // No separator is put in between, so one has to be part of the base: "kills_" and 50 give
    // "kills_50".
    return steamName_ + std::to_string(threshold);
}

AchievementDefinitions::AchievementDefinitions(const rapidjson::Value& value)
{
    requireObject(value, KEY);

    const rapidjson::Value* units = findMember(value, "aiUnitsDestroyed");
    if (units && units->IsArray()) {
        for (rapidjson::SizeType i = 0; i < units->Size(); ++i) {
            const rapidjson::Value& element = (*units)[i];
            // The index is the position in the file's array, counting skipped elements too, so a
            // warning points at the right element.
            std::string where = elementPath("aiUnitsDestroyed", i);
            if (!element.IsObject()) {
                logger_log(3, "AchievementDefinitions: %s is not an object", where.c_str());
                continue;
            }
            // An element without a blueprint or name is still added, with an empty text in that
            // place; only one that is not an object is left out.
            std::string blueprint = readName(element, "blueprint", where);
            std::string steamName = readName(element, "steamName", where);
            unitEntries_.emplace_back(
                std::move(blueprint), std::move(steamName), readThresholds(element, where));
        }
    } else {
        logger_log(
            3, "AchievementDefinitions: 'aiUnitsDestroyed' is not an array; it defines no achievements");
    }

    // When the group is refused, both its members stay empty, so a loop over its thresholds does
    // nothing.
    if (const rapidjson::Value* noLoss = readGroup(value, "aiDestroyedNoLoss")) {
        noLossThresholds_ = readThresholds(*noLoss, "aiDestroyedNoLoss");
        noLossSteamName_ = readName(*noLoss, "steamName", "aiDestroyedNoLoss");
    }
    if (const rapidjson::Value* hard = readGroup(value, "completedScenariosHard")) {
        hardThresholds_ = readThresholds(*hard, "completedScenariosHard");
        hardSteamName_ = readName(*hard, "steamName", "completedScenariosHard");
    }
    // The presence test keeps a mod without campaign achievements free of warnings; a member that
    // is there but is not a string still gets one from readName.
    if (findMember(value, "completedCampaignSteamName"))
        campaignSteamName_ = readName(value, "completedCampaignSteamName", KEY);
}

std::string AchievementDefinitions::getNoLossAchievementName(int32_t threshold) const
{
    return noLossSteamName_ + std::to_string(threshold);
}

std::string AchievementDefinitions::getCompletedScenariosHardAchievementName(int32_t threshold) const
{
    return hardSteamName_ + std::to_string(threshold);
}

} // namespace staticmodel
