// Sprite sheets come with mods that players download: any bytes as a sheet's property
// list must load frames that fit their texture or give a logged refusal, never a crash.
// Each input is written as the sheet of one scratch folder, beside a small valid texture.
#include "engine/DrawList.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "fuzz/FuzzTarget.h"
#include "support/RecordingRenderer.h"
#include "t2d/utils/Files.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// The texture every seed names: 64 x 32 pixels, so frames can overrun either side.
struct ScratchSpriteSheet {
    ScratchSpriteSheet()
    {
        std::vector<uint8_t> pixels(64 * 32 * 4);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint8_t>(i * 7);
        engine::Image(64, 32, std::move(pixels)).saveToPNG(folder.root() + "sheet.png");
    }
    fuzzsupport::ScratchFolder folder { "spritesheet" };
    std::string sheet = folder.root() + "sheet.plist";
};

// The names under "frames", read the way the cache reads them; empty when the sheet
// does not parse.
std::vector<std::string> frameNames(const uint8_t* data, size_t size)
{
    std::vector<std::string> names;
    engine::PlistValue root;
    if (!engine::FileUtils::parsePropertyList(reinterpret_cast<const char*>(data), size, root, "fuzz"))
        return names;
    if (const engine::PlistValue* frames = root.find("frames"))
        for (const auto& [name, entry] : frames->asDict())
            names.push_back(name);
    return names;
}

} // namespace

TESSEL_FUZZ_TARGET(SpriteSheet)
{
    fuzzsupport::QuietLog quiet;
    static ScratchSpriteSheet scratch;
    if (!t2d::utils::writeFileAtomically(scratch.sheet, data, size))
        return 0;
    engine::FileUtils files(scratch.folder.root());
    engine::TextureCache textures(files);
    engine::SpriteFrameCache frames(files, textures);
    frames.setContentScaleFactor(size % 2 == 0 ? 1.0f : 2.0f);
    if (!frames.addSpriteFramesWithFile(scratch.sheet))
        return 0;

    engine::RefPtr<engine::Sprite> sprite = engine::Sprite::create();
    testsupport::RecordingRenderer renderer;
    for (const std::string& name : frameNames(data, size)) {
        engine::SpriteFrame* frame = frames.getSpriteFrameByName(name);
        if (!frame)
            continue;
        // A frame the cache kept lies inside its texture.
        const engine::Rect& rect = frame->getRectInPixels();
        const float coverW = frame->isRotated() ? rect.size.height : rect.size.width;
        const float coverH = frame->isRotated() ? rect.size.width : rect.size.height;
        const engine::Texture2D* texture = frame->getTexture();
        if (!texture || !(rect.origin.x >= 0) || !(rect.origin.y >= 0)
            || !(rect.origin.x + coverW <= texture->getPixelsWide())
            || !(rect.origin.y + coverH <= texture->getPixelsHigh()))
            std::abort();
        sprite->setSpriteFrame(frame);
        engine::DrawList list;
        list.build(*sprite);
        sprite->draw(renderer, list.getItems()[0]);
    }
    frames.removeUnusedSpriteFrames();
    return 0;
}
