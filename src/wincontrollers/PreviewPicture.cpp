/*
 * Looks up a picture in the sprite-frame cache by name and shows it in a window's sprite, with an
 * optional border sized around it. findPreviewFrame loads the sheet and finds the frame;
 * showPreviewPicture logs and hides the sprite when that fails, and otherwise applies the art's
 * scale.
 */
#include "wincontrollers/PreviewPicture.h"

#include "art/Frames.h"
#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/logger.h"

#include <fmt/format.h>

namespace wincontrollers
{

engine::SpriteFrame* findPreviewFrame(const art::Frames& frames, const std::string& name)
{
    // The name leads to a sheet file: it must stay below the art folders.
    if (!engine::FileUtils::isPlainRelativePath(name))
        return nullptr;
    engine::SpriteFrameCache& cache = frames.getSpriteFrameCache();
    // "hills/ford.png" loads "hills/hills.plist" first; a name without a slash is looked up only
    // among the frames already cached.
    if (const size_t slash = name.find('/'); slash != std::string::npos) {
        const std::string sheet = name.substr(0, slash);
        cache.addSpriteFramesWithFile(fmt::format("{}/{}.plist", sheet, sheet));
    }
    return cache.getSpriteFrameByName(name);
}

bool showPreviewPicture(const art::Frames& frames, engine::Sprite& sprite, const std::string& name,
    engine::ui::Widget* root, const char* owner)
{
    // findPreviewFrame answers null both for a refused name and for a missing frame, so the check
    // here lets the log tell them apart.
    if (!engine::FileUtils::isPlainRelativePath(name)) {
        logger_log(3, "%s: refused preview name '%s': not a plain relative path", owner, name.c_str());
        sprite.setVisible(false);
        return false;
    }
    engine::SpriteFrame* frame = findPreviewFrame(frames, name);
    if (!frame) {
        logger_log(3, "%s: Missing preview '%s'", owner, name.c_str());
        sprite.setVisible(false);
        return false;
    }
    sprite.setSpriteFrame(frame);
    frames.applyScale(sprite);
    sprite.setVisible(true);
    if (auto* border = t2d::utils::findOptionalControl<engine::ui::ImageView>(root, "imgBorder")) {
        const float scale = frames.getScale();
        const engine::Size size = sprite.getContentSize();
        // A 200 by 100 picture at scale 0.5 gets a border of 110 by 60.
        border->setContentSize(engine::Size(size.width * scale + 10, size.height * scale + 10));
    }
    return true;
}

} // namespace wincontrollers
