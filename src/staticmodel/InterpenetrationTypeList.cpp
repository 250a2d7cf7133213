/*
 * Reads the mod's interpenetration types in two passes: the first collects the names, the second
 * builds a record for each. A name's position in names_ is the type's index, and relation and cost
 * lists are addressed by it. byName_ owns the records, while ordered_ holds plain pointers to them
 * in index order. The lookups by name and back to a name rest on these tables.
 */
#include "staticmodel/InterpenetrationTypeList.h"

#include "t2d/utils/ModDataError.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <rapidjson/document.h>

namespace staticmodel
{

namespace
{

const char* const INTERPENETRATION_KEY = "interpenetrationtypes";

// The position found is the type's index; -1 means the name is unknown.
int indexOfName(const std::vector<std::string>& names, const std::string& name)
{
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

// Sets the relation of every type the list names; unknown names are skipped with a warning.
void readRelationList(const rapidjson::Value& list, InterpenetrationRelation relation,
    const std::vector<std::string>& names, std::vector<InterpenetrationRelation>& relations,
    const std::string& where)
{
    for (const rapidjson::Value& element : list.GetArray()) {
        if (!element.IsString())
            failModData(where, "type names must be strings");
        int index = indexOfName(names, element.GetString());
        if (index < 0) {
            logger_log(3, "Interpenetration types list: Unrecognised value '%s'", element.GetString());
            continue;
        }
        // Overwrites what an earlier list set, so the order of the calls decides between lists.
        relations[static_cast<size_t>(index)] = relation;
    }
}

} // namespace

InterpenetrationTypeList::InterpenetrationTypeList(const rapidjson::Value& value)
{
    if (!value.IsObject())
        failModData(INTERPENETRATION_KEY, "Overall interpenetration type is not an object");

    // Every type may name any other, so all names are known before the first record is read.
    for (const auto& member : value.GetObject()) {
        std::string name = member.name.GetString();
        if (indexOfName(names_, name) >= 0) {
            // A repeated name would give two records the same index.
            logger_log(3, "Interpenetration types list: Duplicate type '%s' ignored", name.c_str());
            continue;
        }
        names_.push_back(name);
    }

    for (const auto& member : value.GetObject()) {
        std::string name = member.name.GetString();
        // The first of several members with the same name wins, matching the first pass. With
        // members A, B, A, names_ is A, B and the third member is skipped here, without its
        // content being checked.
        if (byName_.count(name))
            continue;
        std::string where = memberPath(INTERPENETRATION_KEY, name.c_str());
        const rapidjson::Value& type = member.value;
        if (!type.IsObject())
            failModData(where, "Interpenetration type is not an object");

        // Sized by the complete name list, so any index indexOfName finds fits. Types that are not
        // mentioned keep None and cost 0.
        std::vector<InterpenetrationRelation> relations(names_.size(), InterpenetrationRelation::None);
        std::vector<float> moveCosts(names_.size(), 0.0f);

        const rapidjson::Value* moving = findMember(type, "moving");
        if (!moving || !moving->IsArray())
            failModData(where, "Interpenetration type 'moving' is not an array");
        const rapidjson::Value* movingNoStop = findMember(type, "movingNoStop");
        if (!movingNoStop || !movingNoStop->IsArray())
            failModData(where, "Interpenetration type 'movingNoStop' is not an array");
        // Later lists win for a name listed twice.
        readRelationList(
            *moving, InterpenetrationRelation::Moving, names_, relations, memberPath(where, "moving"));
        readRelationList(*movingNoStop, InterpenetrationRelation::MovingNoStop, names_, relations,
            memberPath(where, "movingNoStop"));
        // Unlike the two lists above, this one is optional, and a value that is not an array is
        // ignored.
        const rapidjson::Value* cannotStop = findMember(type, "movingCannotStop");
        if (cannotStop && cannotStop->IsArray())
            readRelationList(*cannotStop, InterpenetrationRelation::MovingCannotStop, names_, relations,
                memberPath(where, "movingCannotStop"));

        const rapidjson::Value* costs = findMember(type, "moveCosts");
        if (costs && costs->IsObject()) {
            for (const auto& cost : costs->GetObject()) {
                // The value is checked before the name, so a cost that is not a number is an error
                // even under an unknown type name.
                if (!cost.value.IsNumber())
                    failModData(memberPath(where, "moveCosts"),
                        std::string("'") + cost.name.GetString() + "' must be a number");
                int index = indexOfName(names_, cost.name.GetString());
                if (index < 0) {
                    logger_log(
                        3, "Interpenetration types list: Unrecognised value '%s'", cost.name.GetString());
                    continue;
                }
                moveCosts[static_cast<size_t>(index)] = static_cast<float>(cost.value.GetDouble());
            }
        }

        std::string morphIcon = optionalString(type, "morphIcon", where, "");
        std::string description = optionalString(type, "description", where, "");
        int32_t index = indexOfName(names_, name);
        auto record = std::make_unique<InterpenetrationType>(
            std::move(relations), std::move(moveCosts), index, std::move(morphIcon), std::move(description));
        // The pointer is taken before the record is moved into the map. Moving a unique_ptr does
        // not move the object it owns, so the pointer stays valid. Skipping repeats in both passes
        // keeps a record's position here equal to its index.
        ordered_.push_back(record.get());
        byName_.emplace(name, std::move(record));
    }
}

const InterpenetrationType* InterpenetrationTypeList::get(const std::string& name) const
{
    auto it = byName_.find(name);
    // An unknown name gives null, which callers must expect.
    return it == byName_.end() ? nullptr : it->second.get();
}

std::string InterpenetrationTypeList::getName(const InterpenetrationType& type) const
{
    size_t index = static_cast<size_t>(type.getIndex());
    // The negative test runs before names_ is read, so the wrapped cast above is never used as an
    // index. Comparing addresses rejects a type that belongs to another list, even if its index is
    // in range here; the result is then an empty string.
    if (type.getIndex() < 0 || index >= names_.size() || get(names_[index]) != &type)
        return std::string();
    return names_[index];
}

} // namespace staticmodel
