/*
 * Holds the combat result table and the modifier parsing that the eras' troop lists share. Both
 * functions are static and keep no state. One turns a net advantage into a score for each side by
 * reading the table at mirrored distances from its centre; the other turns a JSON array into
 * floats.
 */
#include "staticmodel/TroopList.h"

#include "t2d/utils/ModDataError.h"
#include "t2d/utils/logger.h"

#include <array>
#include <cstdlib>
#include <rapidjson/document.h>

namespace staticmodel
{

namespace
{

// Indexed by 15 + net advantage.
constexpr std::array<int, 2 * TroopList::RESULT_RANGE + 1> COMBAT_RESULTS = { 1, 1, 1, 1, 1, 1, 2, 2, 3, 4, 5,
    6, 7, 8, 8, 8, 9, 10, 10, 10, 10, 10, 10, 10, 11, 11, 11, 12, 12, 12, 13 };

} // namespace

std::pair<int, int> TroopList::lookUpCombatResult(int d, const char* invalidMessage, bool* valid)
{
    // Widened first, because the magnitude of the lowest int does not fit an int.
    const long long magnitude = std::llabs(static_cast<long long>(d));
    // Only reports: a clamped result is still returned below. The flag is never set to true here,
    // so the caller has to initialise it.
    if (magnitude > 100) {
        logger_log(1, "%s", invalidMessage);
        if (valid)
            *valid = false;
    }
    // With d = 3 the first side reads index 12 and needs 7, the second reads index 18 and needs
    // 10. With d = 0 both read the centre, 8.
    if (magnitude <= RESULT_RANGE)
        return { COMBAT_RESULTS[static_cast<size_t>(RESULT_RANGE - d)],
            COMBAT_RESULTS[static_cast<size_t>(RESULT_RANGE + d)] };
    logger_log(2, "Advantage index out of range: %lld", RESULT_RANGE - magnitude);
    logger_log(2, "Disadvantage index out of range: %lld", RESULT_RANGE + magnitude);
    // An advantage of 20 counts as 15 and gives 1 and 13; -20 gives 13 and 1.
    const int clamped = d > 0 ? RESULT_RANGE : -RESULT_RANGE;
    return { COMBAT_RESULTS[static_cast<size_t>(RESULT_RANGE - clamped)],
        COMBAT_RESULTS[static_cast<size_t>(RESULT_RANGE + clamped)] };
}

std::vector<float> TroopList::readModifiers(
    const rapidjson::Value& modifiers, size_t count, const char* era, const std::string& where)
{
    // The value must already be an array, as Size requires one. Elements beyond count are ignored.
    if (modifiers.Size() < count)
        failModData(where, "'modifiers' needs " + std::to_string(count) + " elements");
    std::vector<float> result;
    for (rapidjson::SizeType j = 0; j < count; ++j) {
        const rapidjson::Value& modifier = modifiers[j];
        if (modifier.IsNumber()) {
            result.push_back(static_cast<float>(modifier.GetDouble()));
        } else if (modifier.IsString()) {
            if (std::string(modifier.GetString()) == "n") {
                result.push_back(TroopType::NOT_ALLOWED);
            } else {
                logger_log(3, "Unrecognised value for %s troop modifier: '%s'", era, modifier.GetString());
                // Adds 0 instead of skipping the element, so the later modifiers keep their index.
                result.push_back(0.0f);
            }
        } else {
            failModData(where, "'modifiers' elements must be numbers or \"n\"");
        }
    }
    return result;
}

} // namespace staticmodel
