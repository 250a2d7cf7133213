// Collects one world file's contents from rapidjson's token stream for the world
// builder: a state machine over the file's sections that answers false to stop
// the parse. Lives for one build.
#pragma once

#include "staticmodel/World.h"

#include <cstdint>
#include <rapidjson/fwd.h>
#include <set>
#include <string>
#include <vector>

namespace staticmodel
{

class HexTerrainList;
class SecondaryHexTerrainList;
class StaticItemSpecManager;

class WorldBuilderHandler
{
public:
    // Where the reader is; the numbers appear in messages.
    enum class State : int {
        BeforeDocument = 0,
        TopLevel = 1,
        Map = 2,
        Hexes = 3,
        Hex = 4,
        StaticItems = 5,
        ItemPosition = 6,
        Areas = 7,
        AfterDocument = 8,
        DeploymentPoints = 9,
        DeploymentFlags = 10,
    };

    // The keys of the file; the numbers appear in messages.
    enum class WorldKey : int {
        None = 0,
        HumanFirst = 1,
        Map = 2,
        Cols = 3,
        Rows = 4,
        BaseTerrain = 5,
        Hsttc = 6,
        Hexes = 7,
        T = 8,
        T2 = 9,
        T2v = 10,
        E = 11,
        S = 12,
        StaticItems = 13,
        Pos = 14,
        Spec = 15,
        Areas = 16,
        Dep = 17,
        Id = 18,
        N = 19,
        F = 20,
        Al = 22,
        Saf = 23,
        Depf = 24,
        Genre = 25,
    };

    // fileName names the file in the messages that refuse it.
    WorldBuilderHandler(const HexTerrainList& terrains, const SecondaryHexTerrainList& secondaryTerrains,
        StaticItemSpecManager& staticItems, const std::string& fileName);

    // rapidjson's handler operations.
    bool Null() { return true; }
    bool Bool(bool value);
    bool Int(int value);
    bool Uint(unsigned value);
    // Integers beyond 32 bits are dropped everywhere.
    bool Int64(int64_t) { return true; }
    bool Uint64(uint64_t) { return true; }
    bool Double(double value);
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return true; }
    bool String(const char* text, rapidjson::SizeType length, bool copy);
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return String(text, length, copy); }
    bool StartObject();
    bool EndObject(rapidjson::SizeType memberCount);
    bool StartArray();
    bool EndArray(rapidjson::SizeType elementCount);

    // True once a "hexes" array made the grid.
    bool hasGrid() const { return contents_.grid.has_value(); }
    World::Contents takeContents() { return std::move(contents_); }

private:
    // Non-negative integers below 2^32 and negative ones down to -2^31.
    bool integer(int64_t value);
    // A number that a deployment point's open "pos" or "f" array takes; false when none is open.
    bool takeDeploymentNumber(float value);
    void setItemPosition(float value);
    bool startHexes();
    bool makeHex();
    // Logs why the file is refused and stops the parse.
    bool refuse(const std::string& reason);
    bool unrecognisedObjectKey();
    // Counts the depth; false (refused) beyond the reader's nesting limit.
    bool enterContainer();

    const HexTerrainList& terrains_;
    const SecondaryHexTerrainList& secondaryTerrains_;
    StaticItemSpecManager& staticItems_;
    std::string fileName_;

    State state_ = State::BeforeDocument;
    WorldKey key_ = WorldKey::None;
    int depth_ = 0;
    World::Contents contents_;

    // As read, negative values too, so a refusal can name them.
    int64_t columns_ = 0;
    int64_t rows_ = 0;
    uint32_t sideTypeCount_ = 0;

    uint32_t terrain_ = 0;
    uint32_t secondaryTerrain_ = 0;
    uint32_t variant_ = 0;
    int32_t elevation_ = 0;
    std::string sideTerrain_;
    std::vector<uint8_t> decodeBuffer_;

    std::string specName_;
    t2d::utils::Vec3 itemPosition_;
    int itemPositionCount_ = 0;

    std::string areaName_;
    std::set<int32_t> areaHexes_;

    DeploymentPoint point_;
    int positionCounter_ = -1;
    int facingCounter_ = -1;

    std::string flagName_;
};

} // namespace staticmodel
