/*
 * Turns the mod's hex-side terrain object into an array of records, one for each type. For each
 * type the constructor prepares default values, lets readEntry overwrite them if the mod has an
 * entry, and hands them to HexSideTerrain, which makes the final corrections. The array position
 * equals the type's enum value, which is what lookups rely on.
 */
#include "staticmodel/HexSideTerrainList.h"

#include "staticmodel/InterpenetrationTypeList.h"
#include "t2d/utils/EnumNames.h"
#include "t2d/utils/ModDataError.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/logger.h"

#include <rapidjson/document.h>

namespace staticmodel
{

namespace
{

const char* const KEY = "hexsideterrains";

// An optional name of names: absent gives None; an unknown name logs and gives None.
template <typename Enum, size_t N>
Enum readName(const rapidjson::Value& entry, const char* key, const std::array<const char*, N>& names,
    const char* typeName, const std::string& where)
{
    EnumMember member = readEnumMember(entry, key, names, where);
    if (member.unknownName)
        logger_log(3, "Hex side terrain '%s': Invalid %s value '%s'", typeName, key, member.unknownName);
    // A negative index covers both the absent key and the unknown name.
    return member.index < 0 ? Enum::None : static_cast<Enum>(member.index);
}

// The values arrive holding defaults, and only drawmode is a required key.
void readEntry(const rapidjson::Value& entry, const char* typeName,
    const InterpenetrationTypeList& interpenetrationTypes, const std::string& where,
    HexSideTerrain::Values& values)
{
    requireObject(entry, where);
    // Makes HexSideTerrain log when it corrects the draw mode of this entry.
    values.defined = true;
    // The current display name is the fallback, so the one derived from the type name survives
    // when the key is absent.
    values.displayName = optionalString(entry, "displayname", where, values.displayName);
    // A draw mode the list does not know is drawn as nothing, silently.
    int drawMode
        = t2d::utils::findEnumName(kHexSideTerrainDrawModeNames, requireString(entry, "drawmode", where));
    values.drawMode
        = drawMode < 0 ? HexSideTerrainDrawMode::None : static_cast<HexSideTerrainDrawMode>(drawMode);
    std::string interpenetration = optionalString(entry, "interpenetrationtype", where, "");
    // An unknown name leaves the pointer null, as get returns null for it. The record only borrows
    // the pointer: the InterpenetrationTypeList owns the type and must outlive this list.
    if (!interpenetration.empty())
        values.interpenetrationType = interpenetrationTypes.get(interpenetration);
    values.lowLayer = optionalBool(entry, "lowlayer", where, false);
    values.hexTerrainEffect = readName<TerrainEndsMovement>(
        entry, "hexterraineffect", kTerrainEndsMovementNames, typeName, where);
    values.softCover = readName<TerrainCover>(entry, "soft-cover", kTerrainCoverNames, typeName, where);
    values.hardCover = readName<TerrainCover>(entry, "hard-cover", kTerrainCoverNames, typeName, where);
    values.hexTerrainSoftCover
        = readName<TerrainCover>(entry, "hexterrain-soft-cover", kTerrainCoverNames, typeName, where);
    values.hexTerrainHardCover
        = readName<TerrainCover>(entry, "hexterrain-hard-cover", kTerrainCoverNames, typeName, where);
    // The value of the old key is not read.
    if (findMember(entry, "cost"))
        logger_log(3, "Hex side terrain '%s': Obsolete key 'cost'", typeName);
}

} // namespace

HexSideTerrainList::HexSideTerrainList(
    const rapidjson::Value& value, const InterpenetrationTypeList& interpenetrationTypes)
{
    requireObject(value, KEY);
    for (size_t i = 0; i < COUNT; ++i) {
        const char* typeName = kHexSideTerrainTypeNames[i];
        HexSideTerrain::Values values;
        values.displayName = t2d::utils::camelCaseToWords(typeName);
        if (const rapidjson::Value* entry = findMember(value, typeName))
            readEntry(*entry, typeName, interpenetrationTypes, memberPath(KEY, typeName), values);
        // A record is made even without an entry, so get returns null only for a bad index and
        // getInterpenetrationTypes can dereference every slot. The cast needs the name table to
        // follow the enum's order.
        records_[i] = std::make_unique<HexSideTerrain>(static_cast<HexSideTerrainType>(i), std::move(values));
    }
}

const HexSideTerrain* HexSideTerrainList::get(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= COUNT)
        return nullptr;
    return records_[static_cast<size_t>(index)].get();
}

std::vector<const InterpenetrationType*> HexSideTerrainList::getInterpenetrationTypes() const
{
    // Nulls are kept so that position i still belongs to type i.
    std::vector<const InterpenetrationType*> types;
    for (const auto& record : records_)
        types.push_back(record->getInterpenetrationType());
    return types;
}

} // namespace staticmodel
