// The troop types of one era's close-combat rules, with the combat result
// table both eras share. AncientTroopList and NapoleonicTroopList implement it.
#pragma once

#include "staticmodel/TroopType.h"

#include <rapidjson/fwd.h>
#include <string>
#include <utility>
#include <vector>

namespace staticmodel
{

class TroopList
{
public:
    // Net advantages from -RESULT_RANGE to +RESULT_RANGE have their own row.
    static constexpr int RESULT_RANGE = 15;

    virtual ~TroopList() = default;
    // Null for an index the era lacks.
    virtual const TroopType* troop(int32_t index) const = 0;

protected:
    // The scores on twelve that the first and the second side need for a net
    // advantage d of the first over the second, clamped to the table's range.
    // Beyond +-100 the combat is logged (at debug level) as invalidMessage and
    // *valid, when given, is cleared.
    static std::pair<int, int> lookUpCombatResult(int d, const char* invalidMessage, bool* valid);
    // The first count modifiers of a troop's "modifiers" array: a number, or "n"
    // for not allowed; another name logs (naming the era) and counts 0.
    static std::vector<float> readModifiers(
        const rapidjson::Value& modifiers, size_t count, const char* era, const std::string& where);
};

} // namespace staticmodel
