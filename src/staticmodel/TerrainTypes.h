// The terrain enumerations of the mod, each with its name table in value
// order; "data/mod.json" names their values exactly as the tables write them.
#pragma once

#include <array>
#include <cstdint>

namespace staticmodel
{

enum class HexTerrainType : int32_t { Open, Beach, Water, Impassable, Blocked };
inline constexpr std::array<const char*, 5> kHexTerrainTypeNames
    = { "Open", "Beach", "Water", "Impassable", "Blocked" };

enum class SecondaryHexTerrainType : int32_t {
    None,
    LightWoods,
    DenseWoods,
    Marsh,
    Scrub,
    Rocks,
    Impassable,
    Fields,
    MediumWoods
};
inline constexpr std::array<const char*, 9> kSecondaryHexTerrainTypeNames = { "None", "LightWoods",
    "DenseWoods", "Marsh", "Scrub", "Rocks", "Impassable", "Fields", "MediumWoods" };

enum class HexSideTerrainType : int32_t {
    Road,
    DefensiveWall,
    Palisade,
    Stream,
    Ditch,
    FarmWall,
    Fence,
    Railroad,
    PavedRoad,
    EdgeStream,
    EdgeRiver,
    Hedge,
    Trail,
    Motorway
};
inline constexpr std::array<const char*, 14> kHexSideTerrainTypeNames
    = { "Road", "DefensiveWall", "Palisade", "Stream", "Ditch", "FarmWall", "Fence", "Railroad", "PavedRoad",
          "EdgeStream", "EdgeRiver", "Hedge", "Trail", "Motorway" };

enum class TerrainEndsMovement : int32_t { None, OnEnter, OnEnterAndLeave };
inline constexpr std::array<const char*, 3> kTerrainEndsMovementNames
    = { "None", "OnEnter", "OnEnterAndLeave" };

enum class TerrainCover : int32_t { None, Partial, Full };
inline constexpr std::array<const char*, 3> kTerrainCoverNames = { "None", "Partial", "Full" };

enum class SecondaryTerrainTiles : int32_t { None, WholeHex, Overlay };
inline constexpr std::array<const char*, 3> kSecondaryTerrainTilesNames = { "None", "WholeHex", "Overlay" };

enum class HexSideTerrainDrawMode : int32_t {
    None,
    WholeHex64,
    Overlay64,
    EdgeNonJoining,
    EdgeJoiningNonDirected,
    EdgeJoiningDirected,
    EdgeStream
};
inline constexpr std::array<const char*, 7> kHexSideTerrainDrawModeNames = { "None", "WholeHex64",
    "Overlay64", "EdgeNonJoining", "EdgeJoiningNonDirected", "EdgeJoiningDirected", "EdgeStream" };

// How a side terrain acts on movement; fixed by its type, never read.
enum class HexSideTerrainEffectType : int32_t { Path, HexTerrain, EdgeNonDirected, EdgeDirected };
inline constexpr std::array<const char*, 4> kHexSideTerrainEffectTypeNames
    = { "Path", "HexTerrain", "EdgeNonDirected", "EdgeDirected" };

// One interpenetration type's relation towards another: which of its lists names the other.
enum class InterpenetrationRelation : int32_t { None, MovingNoStop, Moving, MovingCannotStop };

} // namespace staticmodel
