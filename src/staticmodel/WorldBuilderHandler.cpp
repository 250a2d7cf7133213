/*
 * Collects a World's contents from rapidjson's parse events, without building a document tree.
 * state_ tells which container is open and key_ which recognised key a value belongs to; together
 * they decide where a number or string is stored. The Start events choose the next state and reset
 * the working fields, and the End events store the finished hex, item, area or point and step back
 * out. Returning false from an event ends the parse and with it the build. Inside "map", "cols",
 * "rows" and "hsttc" have to come before "hexes", because the grid and each hex are made from the
 * values read so far.
 */
#include "staticmodel/WorldBuilderHandler.h"

#include "staticmodel/HexTerrainList.h"
#include "staticmodel/SecondaryHexTerrainList.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "t2d/utils/NestedJsonReader.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string_view>
#include <utility>

namespace staticmodel
{

namespace
{

using WorldKey = WorldBuilderHandler::WorldKey;
using State = WorldBuilderHandler::State;

// The array size has to follow the number of entries: a larger one would add pairs with an empty
// name, which findKey never matches, and a smaller one does not compile.
constexpr std::array<std::pair<std::string_view, WorldKey>, 24> kKeyNames = { {
    { "humanfirst", WorldKey::HumanFirst },
    { "map", WorldKey::Map },
    { "cols", WorldKey::Cols },
    { "rows", WorldKey::Rows },
    { "baseterrain", WorldKey::BaseTerrain },
    { "hsttc", WorldKey::Hsttc },
    { "hexes", WorldKey::Hexes },
    { "t", WorldKey::T },
    { "t2", WorldKey::T2 },
    { "t2v", WorldKey::T2v },
    { "e", WorldKey::E },
    { "s", WorldKey::S },
    { "staticitems", WorldKey::StaticItems },
    { "pos", WorldKey::Pos },
    { "spec", WorldKey::Spec },
    { "areas", WorldKey::Areas },
    { "dep", WorldKey::Dep },
    { "id", WorldKey::Id },
    { "n", WorldKey::N },
    { "f", WorldKey::F },
    { "al", WorldKey::Al },
    { "saf", WorldKey::Saf },
    { "depf", WorldKey::Depf },
    { "genre", WorldKey::Genre },
} };

// The whole name has to match, including its case; key is left unchanged when none does.
bool findKey(const char* text, rapidjson::SizeType length, WorldKey& key)
{
    // Most keys are one letter, and every hex names one or two: the first character is compared
    // before the rest is.
    for (const auto& [name, value] : kKeyNames)
        if (name.size() == length && length > 0 && name[0] == text[0]
            && std::memcmp(name.data(), text, length) == 0) {
            key = value;
            return true;
        }
    return false;
}

// The hexes reserved when a map's size is read.
constexpr int64_t kReservedHexes = 4096;
// 2^24: every whole number up to it is a float.
constexpr int64_t kExactFloatIntegers = int64_t { 1 } << 24;

int number(State state)
{
    return static_cast<int>(state);
}

int number(WorldKey key)
{
    return static_cast<int>(key);
}

} // namespace

WorldBuilderHandler::WorldBuilderHandler(const HexTerrainList& terrains,
    const SecondaryHexTerrainList& secondaryTerrains, StaticItemSpecManager& staticItems,
    const std::string& fileName)
    : terrains_(terrains)
    , secondaryTerrains_(secondaryTerrains)
    , staticItems_(staticItems)
    , fileName_(fileName)
{
}

// Always returns false, so that an event can log its reason and stop the parser in one return
// statement.
bool WorldBuilderHandler::refuse(const std::string& reason)
{
    logger_log(3, "WorldBuilder: Refused '%s': %s", fileName_.c_str(), reason.c_str());
    return false;
}

bool WorldBuilderHandler::Bool(bool value)
{
    // Only the key is tested, not the state. Other booleans are passed over without stopping the
    // parse.
    if (key_ == WorldKey::HumanFirst) {
        contents_.humanFirst = value;
        key_ = WorldKey::None;
    }
    return true;
}

bool WorldBuilderHandler::Uint(unsigned value)
{
    // rapidjson reports a whole number as Uint when it is not negative and as Int when it is; both
    // go on to the same method.
    return integer(value);
}

bool WorldBuilderHandler::Int(int value)
{
    return integer(value);
}

bool WorldBuilderHandler::integer(int64_t value)
{
    // Most keys take only non-negative integers; "e", areas and positions take both.
    const bool natural = value >= 0;
    switch (state_) {
    case State::Map:
        // A negative size is kept rather than passed over, so that startHexes refuses it and can
        // name it in the message. Of the other keys here, "saf" is true for 1 and false for any
        // other natural number.
        if (key_ == WorldKey::Cols)
            columns_ = value;
        else if (key_ == WorldKey::Rows)
            rows_ = value;
        else if (!natural)
            break;
        else if (key_ == WorldKey::Hsttc)
            sideTypeCount_ = static_cast<uint32_t>(value);
        else if (key_ == WorldKey::Saf)
            contents_.saf = value == 1;
        break;
    case State::Hex:
        // A negative "t", "t2" or "t2v" is passed over and leaves the 0 set when the hex was
        // opened, while an elevation may lie below zero.
        if (key_ == WorldKey::E)
            elevation_ = static_cast<int32_t>(value);
        else if (natural && key_ == WorldKey::T)
            terrain_ = static_cast<uint32_t>(value);
        else if (natural && key_ == WorldKey::T2)
            secondaryTerrain_ = static_cast<uint32_t>(value);
        else if (natural && key_ == WorldKey::T2v)
            variant_ = static_cast<uint32_t>(value);
        break;
    case State::ItemPosition:
        setItemPosition(static_cast<float>(value));
        break;
    case State::Areas:
        // Area names are data, so key_ stays None in this state and each number is a hex index of
        // the area being read.
        if (key_ == WorldKey::None)
            areaHexes_.insert(static_cast<int32_t>(value));
        break;
    case State::DeploymentPoints:
        // A number inside an open "pos" or "f" array belongs to takeDeploymentNumber; only when
        // that declines it can it be the alliance.
        if (natural && key_ == WorldKey::Id) {
            point_.id = static_cast<int32_t>(value);
            key_ = WorldKey::None;
        } else if (!takeDeploymentNumber(static_cast<float>(value)) && natural && key_ == WorldKey::Al) {
            point_.alliance = static_cast<int32_t>(value);
        }
        break;
    case State::DeploymentFlags:
        if (!natural)
            break;
        contents_.deploymentFlags[flagName_] = static_cast<int32_t>(value);
        flagName_.clear();
        break;
    default:
        break;
    }
    return true;
}

// Numbers written with a fraction or exponent arrive here, so [4, 2.5, 1] reaches the position
// partly through integer() and partly through this method. In other states they are passed over:
// "e": 2.0 leaves the elevation at 0.
bool WorldBuilderHandler::Double(double value)
{
    if (state_ == State::DeploymentPoints)
        takeDeploymentNumber(static_cast<float>(value));
    else if (state_ == State::ItemPosition)
        setItemPosition(static_cast<float>(value));
    return true;
}

// Stores the next component of the item's position: [4, 2.5, 1, 9] gives x 4, y 2.5 and z 1, and
// the 9 only raises the count.
void WorldBuilderHandler::setItemPosition(float value)
{
    // Components after z only count.
    if (itemPositionCount_ == 0)
        itemPosition_.x = value;
    else if (itemPositionCount_ == 1)
        itemPosition_.y = value;
    else if (itemPositionCount_ == 2)
        itemPosition_.z = value;
    // Stopping at INT_MAX keeps a very long array from overflowing the signed counter.
    if (itemPositionCount_ < INT_MAX)
        ++itemPositionCount_;
}

// Each counter is -1 while its array is closed and otherwise the index of the next component. The
// result is false when neither array is open, which tells integer() that the number is still free
// for another key.
bool WorldBuilderHandler::takeDeploymentNumber(float value)
{
    // Numbers beyond the vector's components are passed over, never stored.
    if (positionCounter_ >= 0) {
        float* components[] = { &point_.position.x, &point_.position.y, &point_.position.z };
        if (positionCounter_ < 3)
            *components[positionCounter_] = value;
        if (positionCounter_ < INT_MAX)
            ++positionCounter_;
        return true;
    }
    if (facingCounter_ >= 0) {
        float* components[] = { &point_.facing.x, &point_.facing.y };
        if (facingCounter_ < 2)
            *components[facingCounter_] = value;
        if (facingCounter_ < INT_MAX)
            ++facingCounter_;
        return true;
    }
    return false;
}

// Receives key names as well as string values. The tests for a value come first, and what none of
// them takes is looked up as a key. A branch that stores a keyed value sets key_ back to None,
// since otherwise the next key name would be taken for a second value.
bool WorldBuilderHandler::String(const char* text, rapidjson::SizeType length, bool)
{
    // The value is dropped, but it has to be caught here so that it is not looked up as a key.
    if (state_ == State::TopLevel && key_ == WorldKey::Genre) {
        key_ = WorldKey::None;
        return true;
    }
    if (state_ == State::Map && key_ == WorldKey::BaseTerrain) {
        contents_.baseTerrain = t2d::utils::internString(std::string(text, length));
        key_ = WorldKey::None;
        return true;
    }
    if (state_ == State::Hex && key_ == WorldKey::S) {
        sideTerrain_.assign(text, length);
        key_ = WorldKey::None;
        return true;
    }
    if (state_ == State::StaticItems && key_ == WorldKey::Spec) {
        // An empty name ends the whole build, whereas a name without a specification only costs
        // that one item, in EndObject.
        if (length == 0) {
            logger_log(3, "Empty string for spec");
            return false;
        }
        specName_.assign(text, length);
        key_ = WorldKey::None;
        return true;
    }
    if (state_ == State::Areas && key_ == WorldKey::None) {
        areaName_.assign(text, length);
        return true;
    }
    if (state_ == State::DeploymentPoints && key_ == WorldKey::N) {
        point_.name.assign(text, length);
        key_ = WorldKey::None;
        return true;
    }
    // Member names of "depf" are deployment names, so even one spelled like a known key is taken
    // as a name here.
    if (state_ == State::DeploymentFlags) {
        flagName_.assign(text, length);
        return true;
    }
    if (!findKey(text, length, key_))
        logger_log(3, "WorldBuilder: Unrecognised string '%s'", std::string(text, length).c_str());
    return true;
}

bool WorldBuilderHandler::unrecognisedObjectKey()
{
    logger_log(3, "WorldBuilder: Unrecognised object key %d", number(key_));
    return true;
}

// Counts an opened object or array; EndObject and EndArray count it off again, so depth_ is the
// current nesting and not a total.
bool WorldBuilderHandler::enterContainer()
{
    // Objects under unknown keys keep the state, so nothing else bounds the depth
    // of the parser's recursion.
    if (++depth_ <= t2d::utils::NestedJsonReader::kMaxNesting)
        return true;
    return refuse(
        "nested deeper than " + std::to_string(t2d::utils::NestedJsonReader::kMaxNesting) + " levels");
}

bool WorldBuilderHandler::StartObject()
{
    if (!enterContainer())
        return false;
    switch (state_) {
    case State::BeforeDocument:
        state_ = State::TopLevel;
        return true;
    case State::TopLevel:
        // The members of "depf" and "areas" are named by data, so key_ is cleared on entry. "map"
        // has known keys and needs no clearing, as its first key replaces the old one.
        if (key_ == WorldKey::Depf) {
            state_ = State::DeploymentFlags;
            key_ = WorldKey::None;
            flagName_.clear();
        } else if (key_ == WorldKey::Areas) {
            state_ = State::Areas;
            key_ = WorldKey::None;
            areaName_.clear();
        } else if (key_ == WorldKey::Map) {
            state_ = State::Map;
        } else {
            return unrecognisedObjectKey();
        }
        return true;
    case State::Hexes:
        // Resetting the fields keeps a hex from inheriting values of the one before: a key it
        // leaves out counts as 0, or as an empty string for "s".
        state_ = State::Hex;
        terrain_ = secondaryTerrain_ = variant_ = 0;
        elevation_ = 0;
        sideTerrain_.clear();
        return true;
    case State::StaticItems:
        specName_.clear();
        itemPosition_ = t2d::utils::Vec3();
        itemPositionCount_ = 0;
        return true;
    case State::DeploymentPoints:
        // Starts from a default point with both arrays closed, so keys that are left out keep
        // DeploymentPoint's own defaults.
        point_ = DeploymentPoint();
        positionCounter_ = facingCounter_ = -1;
        return true;
    default:
        return unrecognisedObjectKey();
    }
}

bool WorldBuilderHandler::EndObject(rapidjson::SizeType)
{
    --depth_;
    switch (state_) {
    case State::TopLevel:
        state_ = State::AfterDocument;
        return true;
    case State::Map:
    case State::Areas:
    case State::DeploymentFlags:
        state_ = State::TopLevel;
        return true;
    case State::Hex:
        // The state goes back first; the result of makeHex then decides whether parsing goes on.
        state_ = State::Hexes;
        return makeHex();
    case State::StaticItems:
        // The item holds a pointer to the specification and no copy, so the specification has to
        // outlive the world.
        if (const StaticItemSpec* spec = staticItems_.get(specName_))
            contents_.staticItems.push_back({ itemPosition_, spec });
        else
            logger_log(3, "Could not find a StaticItem called '%s'", specName_.c_str());
        return true;
    case State::DeploymentPoints:
        // With a repeated id the later point replaces the earlier one.
        contents_.deploymentPoints[point_.id] = point_;
        return true;
    default:
        logger_log(3, "WorldBuilder: EndObject: Unhandled state %d", number(state_));
        return false;
    }
}

// An array in an unexpected place ends the build, because no state could take its elements. An
// object under an unknown key is only logged.
bool WorldBuilderHandler::StartArray()
{
    if (!enterContainer())
        return false;
    switch (state_) {
    case State::TopLevel:
        if (key_ == WorldKey::Dep) {
            state_ = State::DeploymentPoints;
            key_ = WorldKey::None;
            // A second "dep" array replaces the points of the first, whereas a second
            // "staticitems" array adds to the items already read.
            contents_.deploymentPoints.clear();
            return true;
        }
        if (key_ == WorldKey::StaticItems) {
            state_ = State::StaticItems;
            key_ = WorldKey::None;
            return true;
        }
        return false;
    case State::Map:
        return key_ == WorldKey::Hexes && startHexes();
    case State::StaticItems:
        if (key_ != WorldKey::Pos)
            return false;
        state_ = State::ItemPosition;
        return true;
    case State::Areas:
        if (key_ != WorldKey::None)
            return false;
        areaHexes_.clear();
        return true;
    case State::DeploymentPoints:
        // The counter set to 0 marks which array is open. Facing starts as (0, 1), so "f": []
        // keeps that and "f": [0.5] gives (0.5, 1).
        if (key_ == WorldKey::F) {
            point_.facing = { 0.0f, 1.0f };
            facingCounter_ = 0;
        } else if (key_ == WorldKey::Pos) {
            point_.position = t2d::utils::Vec3();
            positionCounter_ = 0;
        } else {
            return false;
        }
        key_ = WorldKey::None;
        return true;
    default:
        return false;
    }
}

// Fixes the grid's size from the "cols" and "rows" read so far, before the first hex arrives.
bool WorldBuilderHandler::startHexes()
{
    state_ = State::Hexes;
    // Hexes are linked and found by index on the assumption of exactly cols x rows
    // of them, so a map whose size cannot hold that is refused here.
    if (hasGrid())
        return refuse("a second 'hexes' array");
    // Each side is limited to 32 bits before the two are multiplied, which keeps the product below
    // within 64 bits.
    if (columns_ <= 0 || rows_ <= 0 || columns_ > INT32_MAX || rows_ > INT32_MAX) {
        logger_log(3, "WorldBuilder: Invalid map dimensions.");
        return refuse(
            "'cols' " + std::to_string(columns_) + " and 'rows' " + std::to_string(rows_) + " give no map");
    }
    // Hex indexes are int32_t: 40000 x 50000 gives 2000000000 and passes, 50000 x 50000 gives
    // 2500000000 and is refused.
    if (columns_ * rows_ > INT32_MAX)
        return refuse("'cols' " + std::to_string(columns_) + " x 'rows' " + std::to_string(rows_)
            + " is too many hexes");
    contents_.grid.emplace(static_cast<int32_t>(columns_), static_cast<int32_t>(rows_));
    // Room for a usual map at once; a file that claims a huge one grows the array only as its
    // hexes really come.
    contents_.hexes.reserve(static_cast<size_t>(std::min<int64_t>(columns_ * rows_, kReservedHexes)));
    return true;
}

// Turns the fields gathered for one hex into a Hex at the end of the array. Its place in the file
// is its index, so the file has to list the hexes row by row.
bool WorldBuilderHandler::makeHex()
{
    const HexGrid& grid = *contents_.grid;
    const int64_t hexCount = static_cast<int64_t>(grid.getColumns()) * grid.getRows();
    const int32_t index = static_cast<int32_t>(contents_.hexes.size());
    // Checked before each hex is added, so an overlong array stops at the first surplus hex
    // instead of growing until its end.
    if (index >= hexCount)
        return refuse("more hexes than 'cols' x 'rows' = " + std::to_string(hexCount));
    // Built only for a refusal: a map has hundreds of hexes.
    const auto where = [index] { return " of hex " + std::to_string(index); };
    if (sideTypeCount_ > static_cast<uint32_t>(Hex::SIDE_TERRAIN_TYPES))
        return refuse("'hsttc' " + std::to_string(sideTypeCount_) + " is more than the "
            + std::to_string(Hex::SIDE_TERRAIN_TYPES) + " hex-side terrain types");
    // A number above INT32_MAX would not fit the list's signed index, so it counts as unknown
    // without a lookup. "t2" below is treated the same way.
    const HexTerrain* terrain
        = terrain_ <= INT32_MAX ? terrains_.get(static_cast<int32_t>(terrain_)) : nullptr;
    if (!terrain)
        return refuse("'t' " + std::to_string(terrain_) + where() + " is no hex terrain");
    const SecondaryHexTerrain* secondary = secondaryTerrain_ <= INT32_MAX
        ? secondaryTerrains_.get(static_cast<int32_t>(secondaryTerrain_))
        : nullptr;
    if (!secondary)
        return refuse("'t2' " + std::to_string(secondaryTerrain_) + where() + " is no secondary hex terrain");
    // With 10 columns, index 23 is column 3 of row 2.
    const int32_t column = index % grid.getColumns();
    const int32_t row = index / grid.getColumns();
    // While index + columns stays within single precision's whole numbers, the float row that
    // getHexCentreByIndex divides out is exactly this integer row.
    const t2d::utils::Vec2 centre = static_cast<int64_t>(index) + grid.getColumns() <= kExactFloatIntegers
        ? HexGrid::getHexCentre(column, row)
        : grid.getHexCentreByIndex(index);
    // The array may move its hexes when it grows past the reserved room, so no hex may point to
    // another yet; World links them once all are in place.
    contents_.hexes.emplace_back(*terrain, *secondary, static_cast<int32_t>(variant_), elevation_,
        sideTypeCount_, sideTerrain_, centre, index, column, row, &decodeBuffer_);
    return true;
}

bool WorldBuilderHandler::EndArray(rapidjson::SizeType)
{
    --depth_;
    switch (state_) {
    case State::Hexes: {
        state_ = State::Map;
        const int64_t expected
            = static_cast<int64_t>(contents_.grid->getColumns()) * contents_.grid->getRows();
        // Only a shortage can show up here, as makeHex has already refused any surplus. This gives
        // World the exact count it relies on.
        if (static_cast<int64_t>(contents_.hexes.size()) != expected)
            return refuse(std::to_string(contents_.hexes.size()) + " hexes where 'cols' x 'rows' is "
                + std::to_string(expected));
        return true;
    }
    case State::ItemPosition:
        state_ = State::StaticItems;
        return true;
    case State::StaticItems:
        state_ = State::TopLevel;
        return true;
    case State::Areas:
        // An area without a name or without hexes is dropped, and of two with the same name the
        // first is kept.
        if (!areaName_.empty() && !areaHexes_.empty() && !contents_.areas.count(areaName_)) {
            Area& area = contents_.areas[areaName_];
            area.hexIndexes = std::move(areaHexes_);
            // The new entry is already counted in size(), hence the - 1: the first area kept gets
            // 0 and the next 1, in file order although the map sorts by name.
            area.number = static_cast<int32_t>(contents_.areas.size() - 1);
            area.name = areaName_;
        }
        areaName_.clear();
        areaHexes_.clear();
        return true;
    case State::DeploymentPoints:
        // Three kinds of array end in this state. An open counter means that "pos" or "f" has
        // closed and the point goes on; with neither open it is the "dep" list itself.
        if (positionCounter_ >= 0)
            positionCounter_ = -1;
        else if (facingCounter_ >= 0)
            facingCounter_ = -1;
        else
            state_ = State::TopLevel;
        return true;
    default:
        return true;
    }
}

} // namespace staticmodel
