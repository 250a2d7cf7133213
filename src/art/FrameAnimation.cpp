#include "art/FrameAnimation.h"

#include "art/catalogue/ArtInfo.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "t2d/utils/logger.h"

#include <cmath>
#include <fmt/format.h>

namespace art
{

namespace
{

const std::string TURRET = "_turret";

// The name without its last character (the "/" of the convention).
std::string stemOf(const std::string& name)
{
    return name.empty() ? std::string() : name.substr(0, name.size() - 1);
}

// The sheet of a name with a "_" that names a model's folder; empty for the other names.
std::string modelSheetPath(const std::string& name)
{
    const size_t underscore = name.rfind('_');
    if (underscore == std::string::npos)
        return std::string();
    const bool turret
        = name.size() >= 8 && name.compare(name.size() - TURRET.size(), TURRET.size(), TURRET) == 0;
    if (turret)
        return std::string();
    return name.substr(0, underscore) + "/" + stemOf(name) + ".plist";
}

} // namespace

FrameAnimation::FrameAnimation(const std::string& name, const SheetCaches& caches)
    : name_(name)
    , caches_(caches)
    , sheetPath_(getSpriteSheetPath(name, caches.files))
{
    // Names come from the mod's data: a sheet path that would leave the art folders
    // (absolute, "..") is not read.
    if (!engine::FileUtils::isPlainRelativePath(sheetPath_)) {
        logger_log(3, "FrameAnimation: refused the sheet '%s' of '%s'", sheetPath_.c_str(), name_.c_str());
        return;
    }
    caches_.spriteFrames.addSpriteFramesWithFile(sheetPath_);
    for (int i = 0;; ++i) {
        engine::SpriteFrame* frame = caches_.spriteFrames.getSpriteFrameByName(getFrameFileName(i));
        if (!frame)
            break;
        frames_.emplace_back(frame);
    }
    duration_ = static_cast<float>(frames_.size()) * ArtInfo::kFramePeriod;
}

FrameAnimation::~FrameAnimation()
{
    engine::RefPtr<engine::Texture2D> texture;
    if (!frames_.empty())
        texture = engine::RefPtr<engine::Texture2D>(frames_.front()->getTexture());
    frames_.clear();
    if (!texture)
        return;
    caches_.spriteFrames.removeSpriteFramesFromFile(sheetPath_);
    caches_.textures.removeTexture(texture.get());
}

engine::SpriteFrame* FrameAnimation::getFrame(int i) const
{
    if (i < 0 || i >= getFrameCount())
        return nullptr;
    return frames_[static_cast<size_t>(i)].get();
}

engine::SpriteFrame* FrameAnimation::getFrameAtTime(float t) const
{
    const float index = std::floor(t / ArtInfo::kFramePeriod);
    const int count = getFrameCount();
    if (!(index >= 0.0f) || index > static_cast<float>(count))
        return nullptr;
    const int i = static_cast<int>(index);
    if (i == count)
        return count > 0 ? frames_.back().get() : nullptr;
    return frames_[static_cast<size_t>(i)].get();
}

int FrameAnimation::getMemorySize() const
{
    if (frames_.empty())
        return 0;
    const engine::SpriteFrame* frame = frames_.front().get();
    const engine::Texture2D* texture = frame->getTexture();
    if (!texture)
        return 0;
    const float scale = frame->getContentScaleFactor();
    const double width = static_cast<double>(static_cast<float>(texture->getPixelsWide()) / scale);
    const double height = static_cast<double>(static_cast<float>(texture->getPixelsHigh()) / scale);
    return static_cast<int>(width * height * texture->getBitsPerPixel() * 0.125);
}

std::string FrameAnimation::frameFileName(const std::string& name, int i)
{
    return fmt::format("{}{:04}.png", name, i);
}

std::string FrameAnimation::getSpriteSheetPath(const std::string& name, engine::FileUtils& files)
{
    std::string path = modelSheetPath(name);
    if (!path.empty())
        return path;
    const std::string sheet = stemOf(name) + ".plist";
    // An effect's sheet lies either at the top of the art folders or in a folder of its own.
    // A question, not a load: a missing file is no warning here.
    const bool notify = files.isPopupNotify();
    files.setPopupNotify(false);
    const bool atTop = engine::FileUtils::isPlainRelativePath(sheet) && files.isFileExist(sheet);
    files.setPopupNotify(notify);
    return atTop ? sheet : name + sheet;
}

void FrameAnimation::addSpriteSheetPath(std::set<std::string>& sheets, const std::string& name)
{
    std::string path = modelSheetPath(name);
    sheets.insert(path.empty() ? stemOf(name) + ".plist" : path);
}

} // namespace art
