/*
 * Gathers the world files of a mod into a set, then checks each one that ModFiles holds as a
 * document. checkWorld first settles the map's size and its 'hsttc' count, since the tests of
 * hexes, sides and areas are computed from them; a map without usable values there is left after
 * one fault. Past that point faults accumulate, so one run names many bad hexes. Paths such as
 * "map.hexes[23].t" tell ModFiles where each fault belongs.
 */
#include "WorldCheck.h"

#include "ModFiles.h"
#include "staticmodel/TerrainTypes.h"
#include "t2d/utils/Base64.h"
#include "t2d/utils/TextUtils.h"

#include <cctype>
#include <fmt/format.h>
#include <set>
#include <string_view>

namespace modcheck
{

namespace
{

// A name's index in the table is its code, so the text reads "known: 0 first, 1 second" in code
// order.
template <size_t N> std::string codeRange(const std::array<const char*, N>& names)
{
    std::vector<std::string> listed;
    for (size_t i = 0; i < N; ++i)
        listed.push_back(fmt::format("{} {}", i, names[i]));
    return "known: " + t2d::utils::join(listed, ", ");
}

// A code of a hex key: absent gives 0; anything but a whole number in range is a fault.
template <size_t N>
void checkCode(ModFiles& files, const std::string& file, const std::string& path, const rapidjson::Value& hex,
    const char* key, const char* what, const std::array<const char*, N>& names, const std::string& where)
{
    const rapidjson::Value* code = ModFiles::member(hex, key);
    if (!code)
        return;
    // N names allow the codes 0 to N - 1. The cast keeps the comparison signed, and a number
    // written as 3.0 is a double to rapidjson, so it is refused.
    if (code->IsInt64() && code->GetInt64() >= 0 && code->GetInt64() < static_cast<int64_t>(N))
        return;
    // The message shows the value as found: -1 as a whole number, 2.5 through the double branch,
    // and text or an object as "(not a number)".
    const std::string shown = code->IsInt64() ? std::to_string(code->GetInt64())
        : code->IsNumber()                    ? fmt::format("{}", code->GetDouble())
                                              : std::string("(not a number)");
    files.fault(file, path + "." + key, fmt::format("{}: '{}' {} is no {} ({})", where, key, shown, what, codeRange(names)));
}

bool isBase64(std::string_view text)
{
    // Padding is dropped from the end only, so '=' inside the text still fails below. Its count is
    // not judged, and empty text passes.
    while (!text.empty() && text.back() == '=')
        text.remove_suffix(1);
    for (char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/'))
            return false;
    return true;
}

void checkWorld(ModFiles& files, const std::string& file, const rapidjson::Value& world)
{
    const rapidjson::Value* map = ModFiles::member(world, "map");
    if (!map || !map->IsObject()) {
        files.fault(file, "", "no 'map' object");
        return;
    }
    const rapidjson::Value* cols = ModFiles::member(*map, "cols");
    const rapidjson::Value* rows = ModFiles::member(*map, "rows");
    const rapidjson::Value* hexes = ModFiles::member(*map, "hexes");
    // Both must be above 0 before going on: the column count is a divisor further down, and the
    // last valid hex index is their product less one.
    if (!cols || !cols->IsInt() || cols->GetInt() <= 0 || !rows || !rows->IsInt() || rows->GetInt() <= 0) {
        files.fault(file, cols ? "map.cols" : "map", "'cols' and 'rows' must be whole numbers above 0");
        return;
    }
    if (!hexes || !hexes->IsArray()) {
        files.fault(file, "map", "no 'hexes' array");
        return;
    }
    // The product is taken in 64 bits because two valid ints can exceed 32: 50000 x 50000 is
    // 2,500,000,000.
    const int64_t columns = cols->GetInt();
    const int64_t expected = columns * rows->GetInt();
    // A wrong count does not stop the check; the hexes that are there are still examined one by
    // one.
    if (static_cast<int64_t>(hexes->Size()) != expected)
        files.fault(file, "map.hexes",
            fmt::format("{} hexes where 'cols' x 'rows' is {} x {} = {}; hexes run along each row, "
                        "row 0 first",
                hexes->Size(), columns, rows->GetInt(), expected));
    // Without 'hsttc' this stays 0, so no bits are needed and the length test below passes for any
    // base64 text.
    uint32_t sideTypes = 0;
    if (const rapidjson::Value* hsttc = ModFiles::member(*map, "hsttc")) {
        // The value is a count and not an index, so the table's full size is still allowed.
        if (!hsttc->IsUint() || hsttc->GetUint() > staticmodel::kHexSideTerrainTypeNames.size()) {
            files.fault(file, "map.hsttc",
                fmt::format("'hsttc' must count the side terrain types coded per side, 0 to {}",
                    staticmodel::kHexSideTerrainTypeNames.size()));
            return;
        }
        sideTypes = hsttc->GetUint();
    }
    for (rapidjson::SizeType i = 0; i < hexes->Size(); ++i) {
        const rapidjson::Value& hex = (*hexes)[i];
        const std::string path = fmt::format("map.hexes[{}]", i);
        // Hexes are stored row by row: with 10 columns, hex 23 is column 3, row 2.
        const std::string where = fmt::format("hex at column {}, row {}", i % columns, i / columns);
        if (!hex.IsObject()) {
            files.fault(file, path, where + ": not an object");
            continue;
        }
        checkCode(files, file, path, hex, "t", "hex terrain", staticmodel::kHexTerrainTypeNames, where);
        checkCode(files, file, path, hex, "t2", "secondary hex terrain", staticmodel::kSecondaryHexTerrainTypeNames,
            where);
        const rapidjson::Value* sides = ModFiles::member(hex, "s");
        if (!sides)
            continue;
        if (!sides->IsString() || !isBase64(sides->GetString())) {
            files.fault(file, path + ".s", where + ": side terrain 's' is no base64 text");
            continue;
        }
        std::vector<uint8_t> bytes;
        t2d::utils::decodeBase64Prefix(sides->GetString(), bytes);
        // Each of the 6 sides takes one bit per coded type. With 'hsttc' 5 that is 30 bits, so 3
        // bytes (24 bits) are too few and 4 bytes (32) are enough; spare bits are no fault.
        const size_t needed = 6 * static_cast<size_t>(sideTypes);
        if (8 * bytes.size() < needed)
            files.fault(file, path + ".s",
                fmt::format("{}: side terrain 's' holds {} bits where 6 sides x 'hsttc' {} = {} are needed", where,
                    8 * bytes.size(), sideTypes, needed));
    }
    // An area's hex off the map is no hex anyone can stand on: a unit sent to arrive there
    // would stand at the map's origin instead.
    const rapidjson::Value* areas = ModFiles::member(world, "areas");
    // Areas are optional, and a member that is not an array is passed over.
    if (!areas || !areas->IsObject())
        return;
    for (const auto& area : areas->GetObject()) {
        if (!area.value.IsArray())
            continue;
        for (rapidjson::SizeType k = 0; k < area.value.Size(); ++k) {
            const rapidjson::Value& index = area.value[k];
            // The limit is columns x rows, not the length of the 'hexes' array, so a short array
            // does not add area faults.
            if (!index.IsInt64() || index.GetInt64() < 0 || index.GetInt64() >= expected)
                files.fault(file, fmt::format("areas.{}[{}]", area.name.GetString(), k),
                    fmt::format("area '{}': hex {} is not on the map (hexes 0 to {})", area.name.GetString(),
                        index.IsNumber() ? fmt::format("{}", index.GetDouble()) : std::string("?"),
                        expected - 1));
        }
    }
}

} // namespace

void checkWorlds(ModFiles& files)
{
    // A set, because a world.json can also be named by one or more states; it is then checked, and
    // its faults listed, once.
    std::set<std::string> worlds;
    for (const auto& [file, document] : files.documents()) {
        if (file.ends_with("/world.json"))
            worlds.insert(file);
        // The name in a state is taken relative to the folder that holds the state.
        if (file.ends_with("/state.json"))
            if (const rapidjson::Value* name = ModFiles::member(document, "world"); name && name->IsString())
                worlds.insert(ModFiles::folderOf(file) + name->GetString());
    }
    // A name with no document behind it gets no fault here; a state's missing world is a matter
    // for checkReferences.
    for (const std::string& file : worlds)
        if (const rapidjson::Document* world = files.find(file))
            checkWorld(files, file, *world);
}

} // namespace modcheck
