// What the map drawing tests build on: the sample mod and its generated art (standard
// definition) in the build folder, the two map layers, a builder over them, worlds
// written in the test with hex-side terrain given per hex and side, and a seeded
// presentation source.
#pragma once

#include "art/catalogue/ArtInfo.h"
#include "art/FrameAnimationManager.h"
#include "art/Frames.h"
#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "staticmodel/HexGrid.h"
#include "staticview/WorldRepresentationBuilder.h"
#include "support/WorldTestMod.h"
#include "t2d/utils/Base64.h"
#include "t2d/utils/PresentationRandom.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace maptest
{

// Hex-side terrain of one hex: (side, type) pairs.
using Sides = std::vector<std::pair<int, int>>;

// The "s" text of a hex with the sample's twelve coded side types.
inline std::string sideText(const Sides& sides)
{
    std::vector<uint8_t> bytes(9, 0);
    for (const auto& [side, type] : sides) {
        const int bit = side * 12 + type;
        bytes[static_cast<size_t>(bit / 8)] |= static_cast<uint8_t>(1u << (bit % 8));
    }
    return t2d::utils::encodeBase64(bytes.data(), bytes.size());
}

// A world description: per cell its members; side terrain added on both hexes of a side.
struct WorldSketch {
    WorldSketch(int columns_, int rows_)
        : columns(columns_)
        , rows(rows_)
    {
    }

    // Puts the terrain on the side of the cell and on the facing side of its neighbour.
    void side(int column, int row, int side, int type)
    {
        sides[{ column, row }].emplace_back(side, type);
        int c = 0, r = 0;
        if (staticmodel::HexGrid(columns, rows).getNeighbourCell(column, row, side, c, r))
            sides[{ c, r }].emplace_back((side + 3) % 6, type);
    }
    // Only on this hex's side.
    void oneSide(int column, int row, int side, int type) { sides[{ column, row }].emplace_back(side, type); }
    void set(int column, int row, const std::string& members) { cells[{ column, row }] = members; }

    std::string json(const std::string& mapMembers = "", const std::string& topMembers = "") const
    {
        return testsupport::worldJson(
            columns, rows,
            [&](int c, int r) {
                std::string members;
                if (auto it = cells.find({ c, r }); it != cells.end())
                    members = it->second;
                if (auto it = sides.find({ c, r }); it != sides.end())
                    members += (members.empty() ? "" : ", ") + std::string("\"s\": \"") + sideText(it->second)
                        + "\"";
                return members;
            },
            "\"hsttc\": 12, " + mapMembers, topMembers);
    }

    int columns;
    int rows;
    std::map<std::pair<int, int>, std::string> cells;
    std::map<std::pair<int, int>, Sides> sides;
};

struct MapTestBed {
    explicit MapTestBed(bool loadSheets = true)
    {
        files.setSearchPaths({ "art/sd/" });
        if (loadSheets)
            for (const char* sheet : { "core-ingame-5551-green/core-ingame-5551-green.plist",
                     "core-ingame-4444-green/core-ingame-4444-green.plist",
                     "core-ingame-4444/core-ingame-4444.plist" })
                spriteFrames.addSpriteFramesWithFile(sheet);
        t2d::utils::presentationRandom().setSeed(29);
    }

    int index(const staticmodel::World& world, int column, int row) const
    {
        return row * world.getColumns() + column;
    }

    testsupport::WorldTestMod test;
    const staticmodel::Mod& mod = test.mod();
    engine::FileUtils files { testsupport::binaryDir().string() + "/" };
    engine::TextureCache textures { files };
    engine::SpriteFrameCache spriteFrames { files, textures };
    art::Frames frames { spriteFrames, 1.0f, 1.0f };
    art::ArtInfo artInfo { files };
    art::FrameAnimationManager animations { artInfo, files, spriteFrames, textures };
    core::LaunchOptions options;
    core::Config config { options };
    engine::RefPtr<engine::Node> terrain = engine::Node::create();
    engine::RefPtr<engine::Node> upper = engine::Node::create();
    staticview::WorldRepresentationBuilder builder { mod, *terrain, *upper, frames, artInfo, animations,
        false, config, files, textures };
};

} // namespace maptest
