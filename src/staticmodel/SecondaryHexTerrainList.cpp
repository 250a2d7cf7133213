/*
 * Reads the mod's secondary terrains into one record per terrain type. The constructor walks the
 * types and looks up each name in the JSON object; readEntry turns a found entry into values,
 * using readName for those that are names from a fixed table. Each record sits at the index of its
 * type, which is what get relies on.
 */
#include "staticmodel/SecondaryHexTerrainList.h"

#include "staticmodel/InterpenetrationTypeList.h"
#include "t2d/utils/JsonReaders.h"
#include "t2d/utils/ModDataError.h"
#include "t2d/utils/logger.h"

#include <rapidjson/document.h>

namespace staticmodel
{

namespace
{

const char* const KEY = "secondaryhexterrains";

// An optional name of names: absent gives None; an unknown name logs and gives None.
template <typename Enum, size_t N>
Enum readName(const rapidjson::Value& entry, const char* key, const std::array<const char*, N>& names,
    const std::string& where)
{
    // The position in names becomes the enum value, so each table must list its names in the order
    // of its enum. A negative index covers both the absent key and the unknown name; only the
    // latter has unknownName set.
    EnumMember member = readEnumMember(entry, key, names, where);
    if (member.unknownName)
        logger_log(3, "Unrecognised %s value: '%s'", key, member.unknownName);
    return member.index < 0 ? Enum::None : static_cast<Enum>(member.index);
}

SecondaryHexTerrain::Values readEntry(const rapidjson::Value& entry,
    const InterpenetrationTypeList& interpenetrationTypes, const std::string& where)
{
    requireObject(entry, where);
    SecondaryHexTerrain::Values values;
    // The key itself is required, but null is an accepted value and keeps None.
    const rapidjson::Value& endsMovement = requireMember(entry, "ends-movement", where);
    if (!endsMovement.IsNull())
        values.endsMovement
            = readName<TerrainEndsMovement>(entry, "ends-movement", kTerrainEndsMovementNames, where);
    values.softCover = readName<TerrainCover>(entry, "soft-cover", kTerrainCoverNames, where);
    values.hardCover = readName<TerrainCover>(entry, "hard-cover", kTerrainCoverNames, where);
    values.disordering = optionalBool(entry, "disordering", where, false);
    values.tiles = readName<SecondaryTerrainTiles>(entry, "tiles", kSecondaryTerrainTilesNames, where);
    // An absent name and an empty one both leave the pointer null, without a lookup.
    std::string interpenetration = optionalString(entry, "interpenetrationtype", where, "");
    if (!interpenetration.empty())
        values.interpenetrationType = interpenetrationTypes.get(interpenetration);
    const rapidjson::Value* trees = findMember(entry, "num-trees");
    // A value that is no array is ignored like an absent one, and getNumTrees then falls back to
    // its default; inside an array, one element that is no integer rejects the data.
    if (trees && trees->IsArray()) {
        for (const rapidjson::Value& count : trees->GetArray()) {
            if (!count.IsInt())
                failModData(memberPath(where, "num-trees"), "elements must be integers");
            values.numTrees.push_back(count.GetInt());
        }
    }
    values.cost = t2d::utils::getJsonFloat(entry, "cost", 1.0f);
    return values;
}

} // namespace

SecondaryHexTerrainList::SecondaryHexTerrainList(
    const rapidjson::Value& value, const InterpenetrationTypeList& interpenetrationTypes)
{
    requireObject(value, KEY);
    for (size_t i = 0; i < COUNT; ++i) {
        // Since the loop goes by type and not by the file's keys, a key that names no type is
        // ignored without a message. An absent type still gets a record, so no element of records_
        // stays null.
        const rapidjson::Value* entry = findMember(value, kSecondaryHexTerrainTypeNames[i]);
        SecondaryHexTerrain::Values values;
        if (entry)
            values
                = readEntry(*entry, interpenetrationTypes, memberPath(KEY, kSecondaryHexTerrainTypeNames[i]));
        records_[i] = std::make_unique<SecondaryHexTerrain>(
            static_cast<SecondaryHexTerrainType>(i), std::move(values));
    }
}

const SecondaryHexTerrain* SecondaryHexTerrainList::get(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= COUNT)
        return nullptr;
    return records_[static_cast<size_t>(index)].get();
}

} // namespace staticmodel
