/*
 * Builds one terrain record from a type and the values read for it. The type alone fixes the
 * effect, and the constructor then tests the values against that effect, replacing or dropping
 * some that do not fit. After construction the record has no setters, so readers see only the
 * corrected state.
 */
#include "staticmodel/HexSideTerrain.h"

#include "t2d/utils/logger.h"

#include <cctype>

namespace staticmodel
{

namespace
{

// The enum value is the index into the name table, with no range check, so both must keep the same
// order and length.
const char* drawModeName(HexSideTerrainDrawMode mode)
{
    return kHexSideTerrainDrawModeNames[static_cast<size_t>(mode)];
}

const char* effectName(HexSideTerrainEffectType effect)
{
    return kHexSideTerrainEffectTypeNames[static_cast<size_t>(effect)];
}

} // namespace

HexSideTerrain::HexSideTerrain(HexSideTerrainType type, Values values)
    : type_(type)
    , effectType_(effectOf(type))
    , values_(std::move(values))
{
    const char* typeName = kHexSideTerrainTypeNames[static_cast<size_t>(type)];
    // tolower is undefined for negative values, hence the detour through unsigned char.
    for (const char* c = typeName; *c; ++c)
        name_.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));

    checkDrawMode();
    if (effectType_ == HexSideTerrainEffectType::Path && values_.interpenetrationType) {
        logger_log(3,
            "Hex side terrain '%s': An interpenetrationType was set, but this is invalid for side terrain "
            "with the "
            "'%s' effect.",
            typeName, effectName(effectType_));
        values_.interpenetrationType = nullptr;
    }
    // This only warns: the effect stays in the values and getHexTerrainEffect still returns it.
    if (effectType_ != HexSideTerrainEffectType::HexTerrain
        && values_.hexTerrainEffect != TerrainEndsMovement::None && values_.defined)
        logger_log(3,
            "Hex side terrain '%s': A hex terrain effect was set, but this is invalid for side terrain with "
            "the '%s' "
            "effect.",
            typeName, effectName(effectType_));
}

HexSideTerrainEffectType HexSideTerrain::effectOf(HexSideTerrainType type)
{
    switch (type) {
    case HexSideTerrainType::Stream:
    case HexSideTerrainType::Ditch:
        return HexSideTerrainEffectType::HexTerrain;
    case HexSideTerrainType::FarmWall:
    case HexSideTerrainType::Fence:
    case HexSideTerrainType::EdgeStream:
    case HexSideTerrainType::EdgeRiver:
    case HexSideTerrainType::Hedge:
        return HexSideTerrainEffectType::EdgeNonDirected;
    case HexSideTerrainType::DefensiveWall:
    case HexSideTerrainType::Palisade:
        return HexSideTerrainEffectType::EdgeDirected;
    // A type not listed above counts as Path, so a new type with another effect needs its own
    // case.
    default:
        return HexSideTerrainEffectType::Path;
    }
}

void HexSideTerrain::checkDrawMode()
{
    using Mode = HexSideTerrainDrawMode;
    const Mode mode = values_.drawMode;
    // None is accepted for every effect.
    if (mode == Mode::None)
        return;
    const char* typeName = kHexSideTerrainTypeNames[static_cast<size_t>(type_)];
    // A terrain without a mod entry still carries the default mode Overlay64, which does not suit
    // edges. A Fence left out of the mod is therefore turned to EdgeNonJoining here, without a
    // warning nobody could act on.
    const bool log = values_.defined;
    switch (effectType_) {
    case HexSideTerrainEffectType::Path:
    case HexSideTerrainEffectType::HexTerrain:
        if (mode == Mode::WholeHex64 || mode == Mode::Overlay64)
            return;
        if (log)
            logger_log(3, "Hex side terrain '%s': Invalid draw mode '%s' (valid options are: '%s', '%s')",
                typeName, drawModeName(mode), "WholeHex64", "Overlay64");
        // For example, a Stream given EdgeStream ends up as Overlay64.
        values_.drawMode = Mode::Overlay64;
        return;
    case HexSideTerrainEffectType::EdgeNonDirected:
        if (mode == Mode::EdgeNonJoining || mode == Mode::EdgeJoiningNonDirected || mode == Mode::EdgeStream)
            return;
        if (log)
            logger_log(3,
                "Hex side terrain '%s': Invalid draw mode '%s' (valid options are: '%s', '%s', '%s')",
                typeName, drawModeName(mode), "EdgeJoiningNonDirected", "EdgeNonJoining", "EdgeStream");
        values_.drawMode = Mode::EdgeNonJoining;
        return;
    case HexSideTerrainEffectType::EdgeDirected:
        if (mode == Mode::EdgeJoiningDirected)
            return;
        if (log)
            logger_log(3, "Hex side terrain '%s': Invalid draw mode '%s' (must be '%s')", typeName,
                drawModeName(mode), "EdgeJoiningDirected");
        // Directed edges have a single valid mode, so the replacement is the same mode the test
        // above accepts.
        values_.drawMode = Mode::EdgeJoiningDirected;
        return;
    }
}

} // namespace staticmodel
