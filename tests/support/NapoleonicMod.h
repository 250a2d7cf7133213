// The Napoleonic test mod of tests/fixtures/mods/napoleonic copied into a fresh
// folder, its mod.json optionally patched by a fixture (such as the action-point
// variant), with the simulation's graph built over it and a flat map loaded.
// Units are made component by component; weapons come from the mod's files.
#pragma once

#include "app/HeadlessSimulation.h"
#include "components/AllegianceComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/DefenceEnums.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "staticmodel/Hex.h"
#include "staticmodel/NapoleonicTroop.h"
#include "staticmodel/WeaponSpecManager.h"
#include "staticmodel/World.h"
#include "support/FixtureMap.h"
#include "support/FixtureMod.h"
#include "support/JsonPatch.h"
#include "support/TestSupport.h"
#include "t2d/utils/Base64.h"

#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <rapidjson/document.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport
{

// One hex of the generated map: secondary terrain, elevation and side terrains
// (side 0..5 -> HexSideTerrainType values).
struct HexExtras {
    int secondary = 0;
    int elevation = 0;
    std::multimap<int, int> sides;
};

// columns x rows of open ground with all fourteen side-terrain types encoded.
inline std::string napoleonicWorldJson(int columns, int rows, const std::map<int, HexExtras>& extras)
{
    constexpr int kTypes = 14;
    std::string json = R"({"map": {"baseterrain": "green", "hsttc": 14, "cols": )" + std::to_string(columns)
        + R"(, "rows": )" + std::to_string(rows) + R"(, "hexes": [)";
    for (int i = 0; i < columns * rows; ++i) {
        json += i ? ", {" : "{";
        const auto found = extras.find(i);
        if (found != extras.end()) {
            const HexExtras& e = found->second;
            json += "\"e\": " + std::to_string(e.elevation);
            if (e.secondary)
                json += ", \"t2\": " + std::to_string(e.secondary);
            if (!e.sides.empty()) {
                std::array<uint8_t, 11> bits {};
                for (const auto& [side, type] : e.sides) {
                    const int bit = side * kTypes + type;
                    bits[static_cast<size_t>(bit / 8)] |= static_cast<uint8_t>(1u << (bit % 8));
                }
                json += ", \"s\": \"" + t2d::utils::encodeBase64(bits.data(), bits.size()) + "\"";
            }
        }
        json += "}";
    }
    return json + "]}}";
}

class NapoleonicMod : public FixtureMod
{
public:
    // patch: a fixture path whose members replace those of the mod's mod.json; "" for none.
    explicit NapoleonicMod(const std::string& patch = "")
        : FixtureMod("napoleonic", patched(patch))
    {
    }

private:
    static Change patched(const std::string& patchName)
    {
        if (patchName.empty())
            return {};
        return [patchName](const std::filesystem::path& folder) {
            const std::filesystem::path modPath = folder / "data" / "mod.json";
            rapidjson::Document mod;
            mod.Parse(readFile(modPath).c_str());
            rapidjson::Document patch(&mod.GetAllocator());
            patch.Parse(readFile(fixturePath(patchName)).c_str());
            if (mod.HasParseError() || patch.HasParseError() || !patch.IsObject())
                throw std::runtime_error(patchName + " does not patch the Napoleonic mod");
            setMembers(mod, patch);
            writeFile(modPath, jsonText(mod));
        };
    }
};

// The mod's graph over a generated map, with helpers that build Napoleonic units.
class NapoleonicRules : public FixtureMap<NapoleonicMod>
{
public:
    explicit NapoleonicRules(int columns = 12, int rows = 12, const std::map<int, HexExtras>& extras = {},
        const std::string& patch = "")
        : FixtureMap(columns, napoleonicWorldJson(columns, rows, extras), patch)
    {
    }

    uint32_t unit(uint32_t id)
    {
        EXPECT_TRUE(entities.createEntity(id, state::SpawnType::ScenarioStart));
        return id;
    }
    // A unit of a side with a troop type, a formation and a strength, facing +x,
    // with an Average Quality; musket and bayonet for infantry, sabre for cavalry.
    uint32_t troop(uint32_t id, uint32_t side, int32_t hexIndex, staticmodel::NapoleonicTroopType type,
        components::NapoleonicFormation formation, int32_t strength)
    {
        unit(id);
        place(id, hexIndex);
        add<components::AllegianceComponent>(id).side = side;
        auto& facing = add<components::FacingComponent>(id);
        facing.x = 1.0f;
        facing.y = 0.0f;
        add<components::HitPointsComponent>(id).current = strength;
        add<components::QualityComponent>(id).quality = components::TroopQuality::Average;
        auto& defence = add<components::NapoleonicDefenceComponent>(id);
        defence.troopType = type;
        defence.formation = formation;
        const bool infantry = type == staticmodel::NapoleonicTroopType::Infantry;
        if (infantry) {
            auto& ranged = add<components::RangedWeaponComponent>(id);
            components::RangedWeaponLink link;
            link.weaponSpec = graph.weaponSpecs.getRangedWeaponSpec("musket");
            ranged.links.push_back(link);
        }
        if (type != staticmodel::NapoleonicTroopType::Artillery)
            add<components::CloseWeaponComponent>(id).weaponSpec
                = graph.weaponSpecs.getCloseWeaponSpec(infantry ? "bayonet" : "sabre");
        return id;
    }
    uint32_t infantry(uint32_t id, uint32_t side, int32_t hexIndex,
        components::NapoleonicFormation formation = components::NapoleonicFormation::Line,
        int32_t strength = 8)
    {
        return troop(id, side, hexIndex, staticmodel::NapoleonicTroopType::Infantry, formation, strength);
    }
};

} // namespace testsupport
