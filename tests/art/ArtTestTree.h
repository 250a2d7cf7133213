// A small art tree in a temporary folder for the art tests: a catalogue, sprite sheets
// of plain frames written on demand, and the engine caches that read them.
#pragma once

#include "art/catalogue/ArtInfo.h"
#include "art/FrameAnimationManager.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "support/TestSupport.h"

#include <fmt/format.h>
#include <memory>
#include <string>

namespace arttest
{

class ArtTestTree
{
public:
    ArtTestTree() { files.setSearchPaths({ "art/sd/" }); }

    // Writes data/artinfo.json.
    void catalogue(const std::string& json)
    {
        testsupport::writeFile(dir.path() / "data" / "artinfo.json", json);
    }

    // Writes the sheet `sheet` (a path below art/sd, ending in ".plist") holding `frames`
    // frames named prefix0000.png, prefix0001.png, ... laid side by side in one texture
    // of width x height pixels.
    void sheet(
        const std::string& sheet, const std::string& prefix, int frames, int width = 16, int height = 8)
    {
        const std::string base = sheet.substr(0, sheet.size() - 6);
        const std::string png = base + ".png";
        const engine::Image image(
            width, height, std::vector<uint8_t>(size_t(width) * size_t(height) * 4, 200));
        const auto bytes = image.encodePNG();
        testsupport::writeFile(dir.path() / "art/sd" / png, std::string(bytes.begin(), bytes.end()));
        std::string entries;
        for (int i = 0; i < frames; ++i)
            entries += fmt::format(
                "<key>{}{:04}.png</key><dict><key>frame</key><string>{{{{0,0}},{{1,1}}}}</string>"
                "<key>offset</key><string>{{0,0}}</string><key>rotated</key><false/>"
                "<key>sourceSize</key><string>{{1,1}}</string></dict>",
                prefix, i);
        const std::string leaf = png.substr(png.rfind('/') + 1);
        testsupport::writeFile(dir.path() / "art/sd" / sheet,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>"
                + entries + "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
                + "<key>textureFileName</key><string>" + leaf + "</string></dict></dict></plist>\n");
    }

    // Reads the catalogue and makes the animation manager over it.
    void load()
    {
        artInfo = std::make_unique<art::ArtInfo>(files);
        animations = std::make_unique<art::FrameAnimationManager>(*artInfo, files, spriteFrames, textures);
    }

    testsupport::TempDir dir;
    engine::FileUtils files { dir.str() + "/" };
    engine::TextureCache textures { files };
    engine::SpriteFrameCache spriteFrames { files, textures };
    std::unique_ptr<art::ArtInfo> artInfo;
    std::unique_ptr<art::FrameAnimationManager> animations;
};

} // namespace arttest
