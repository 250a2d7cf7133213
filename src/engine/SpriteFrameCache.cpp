/*
 * Reads sprite sheets into one map of frames shared by all sheets, beside a second map that
 * records for each sheet path the names it supplied, its textures and whether it is complete.
 * addSpriteFramesWithFile resolves the path, gets the texture through texturePathFor and hands the
 * entries to readFrame, which checks and stores them. Removing frames singly or as unused also
 * strikes their names from the sheets and clears the complete flag, which is what makes a later
 * load read the sheet again.
 */
#include "engine/SpriteFrameCache.h"

#include "engine/FileUtils.h"
#include "engine/TextureCache.h"
#include "t2d/utils/logger.h"

#include <cmath>

namespace engine
{

namespace
{

// Keeps the slash, so a file name can be appended directly: "ui/icons.plist" gives "ui/", and a
// bare name gives an empty text.
std::string directoryOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

const PlistValue* member(const PlistValue& dict, const char* key)
{
    return dict.find(key);
}

// Whole numbers are accepted as well as reals. A missing member or one of another type leaves
// `out` as it was, which lets callers set a default beforehand.
bool readRealMember(const PlistValue& dict, const char* key, float& out)
{
    const PlistValue* v = member(dict, key);
    if (!v || (v->type() != PlistValue::Type::Real && v->type() != PlistValue::Type::Integer))
        return false;
    // A NaN would pass every bounds check of the frame.
    return toFiniteFloat(v->asDouble(), out);
}

bool readTextMember(const PlistValue& dict, const char* key, std::string& out)
{
    const PlistValue* v = member(dict, key);
    if (!v || v->type() != PlistValue::Type::String)
        return false;
    out = v->asString();
    return true;
}

} // namespace

SpriteFrameCache::SpriteFrameCache(FileUtils& files, TextureCache& textures)
    : files_(files)
    , textures_(textures)
{
}

// Sheets are stored under their resolved path, so different spellings that resolve to one file
// share an entry. A name that does not resolve is looked up as it stands.
std::string SpriteFrameCache::sheetKey(const std::string& plist) const
{
    const std::string path = files_.fullPathForFilename(plist);
    return path.empty() ? plist : path;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const
{
    return sheets_.count(sheetKey(plist)) != 0;
}

std::string SpriteFrameCache::texturePathFor(const std::string& plistPath, const PlistValue* metadata) const
{
    std::string name;
    if (metadata && metadata->type() == PlistValue::Type::Dict) {
        // textureFileName is consulted when realTextureFileName is missing or not a text. If the
        // name found is empty, the fallback below still applies.
        if (!readTextMember(*metadata, "realTextureFileName", name))
            readTextMember(*metadata, "textureFileName", name);
    }
    if (name.empty()) {
        // No texture named: the image beside the sheet with the same base name.
        const size_t slash = plistPath.find_last_of('/');
        // "ui/icons.plist" becomes "icons" once folder and extension are cut off, and so
        // "icons.png".
        std::string base = plistPath.substr(slash == std::string::npos ? 0 : slash + 1);
        const size_t dot = base.find_last_of('.');
        if (dot != std::string::npos)
            base.erase(dot);
        name = base + ".png";
    }
    // A texture named inside a sheet must stay beside the sheet.
    if (!FileUtils::isPlainRelativePath(name)) {
        logger_log(3, "SpriteFrameCache: '%s' names the texture '%s' outside its folder", plistPath.c_str(),
            name.c_str());
        return {};
    }
    return directoryOf(plistPath) + name;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist)
{
    const std::string path = files_.fullPathForFilename(plist);
    if (path.empty()) {
        logger_log(3, "SpriteFrameCache: cannot find '%s'", plist.c_str());
        return false;
    }
    const auto loaded = sheets_.find(path);
    if (loaded != sheets_.end() && loaded->second.complete)
        return true;
    // A sheet a purge took frames from is read again for the frames it lacks; the frames it
    // kept stay the objects their sprites hold.
    const bool refill = loaded != sheets_.end();
    const ValueMap root = files_.getValueMapFromFile(path);
    auto framesEntry = root.find("frames");
    if (framesEntry == root.end() || framesEntry->second.type() != PlistValue::Type::Dict) {
        logger_log(3, "SpriteFrameCache: '%s' has no frames", plist.c_str());
        return false;
    }
    auto metaEntry = root.find("metadata");
    const PlistValue* metadata = metaEntry == root.end() ? nullptr : &metaEntry->second;
    // Stays -1 when the sheet states no format, which tells readFrame to judge by the keys of the
    // entry itself.
    int format = -1;
    if (metadata) {
        if (const PlistValue* f = metadata->find("format"))
            format = static_cast<int>(f->asInt());
    }
    const std::string texturePath = texturePathFor(path, metadata);
    if (texturePath.empty())
        return false;
    Texture2D* texture = textures_.addImage(texturePath);
    if (!texture) {
        logger_log(3, "SpriteFrameCache: no texture for '%s'", plist.c_str());
        return false;
    }

    // The entry is made after the file, its frames dict and its texture have all been found; made
    // earlier, a failed first load would be reported as loaded.
    Sheet& sheet = sheets_[path];
    // A set, so a refill that finds the same texture does not list it twice.
    sheet.texturePaths.insert(texture->getPath());
    for (const auto& [name, entry] : framesEntry->second.asDict()) {
        if (refill && sheet.frameNames.count(name))
            continue;
        if (entry.type() != PlistValue::Type::Dict || !readFrame(name, entry, format, texture, plist))
            continue;
        sheet.frameNames.insert(name);
    }
    // Set even when some entries did not read, so a sheet with a bad frame is not parsed again at
    // the next call.
    sheet.complete = true;
    return true;
}

bool SpriteFrameCache::readFrame(const std::string& name, const PlistValue& entry, int format,
    Texture2D* texture, const std::string& plist)
{
    // The key that holds the rectangle tells the formats apart: textureRect means 3, frame means
    // 2, and neither means the separate numbers of format 0.
    if (format < 0)
        format = entry.find("textureRect") ? 3 : entry.find("frame") ? 2 : 0;
    Rect rect;
    Vec2 offset;
    Size original;
    bool rotated = false;
    bool ok = true;
    std::string text;
    switch (format) {
    case 0: {
        float x = 0, y = 0, w = 0, h = 0, ox = 0, oy = 0, ow = 0, oh = 0;
        // The four rectangle numbers are required, while the offsets below may be missing and then
        // stay 0.
        ok = readRealMember(entry, "x", x) && readRealMember(entry, "y", y)
            && readRealMember(entry, "width", w) && readRealMember(entry, "height", h);
        readRealMember(entry, "offsetX", ox);
        readRealMember(entry, "offsetY", oy);
        // Both original measures must read, or both fall back to the rectangle's, so a half-given
        // size is not mixed with the trimmed one.
        if (!readRealMember(entry, "originalWidth", ow) || !readRealMember(entry, "originalHeight", oh)) {
            ow = w;
            oh = h;
        }
        rect = Rect(x, y, w, h);
        offset = Vec2(ox, oy);
        // The original size may be written with a minus sign, which the bounds check below would
        // refuse: -64 becomes 64.
        original = Size(std::abs(ow), std::abs(oh));
        break;
    }
    case 1:
    case 2:
        ok = readTextMember(entry, "frame", text) && parseRectText(text, rect);
        if (ok && readTextMember(entry, "offset", text))
            ok = parsePointText(text, offset);
        // A missing size means nothing was trimmed, so the rectangle's own size serves. The else
        // branch also runs after a failed text, but `ok` is then false and the frame is dropped
        // below.
        if (ok && readTextMember(entry, "sourceSize", text))
            ok = parseSizeText(text, original);
        else
            original = rect.size;
        if (const PlistValue* r = entry.find("rotated"))
            rotated = r->asBool();
        break;
    // The same four values as in formats 1 and 2, under other key names.
    case 3:
        ok = readTextMember(entry, "textureRect", text) && parseRectText(text, rect);
        if (ok && readTextMember(entry, "spriteOffset", text))
            ok = parsePointText(text, offset);
        if (ok && readTextMember(entry, "spriteSourceSize", text))
            ok = parseSizeText(text, original);
        else
            original = rect.size;
        if (const PlistValue* r = entry.find("textureRotated"))
            rotated = r->asBool();
        break;
    default:
        logger_log(3, "SpriteFrameCache: '%s' has the unknown format %d", plist.c_str(), format);
        return false;
    }
    if (!ok) {
        logger_log(3, "SpriteFrameCache: frame '%s' of '%s' does not read", name.c_str(), plist.c_str());
        return false;
    }
    // The texels the frame covers must lie inside the texture.
    const float coverW = rotated ? rect.size.height : rect.size.width;
    const float coverH = rotated ? rect.size.width : rect.size.height;
    // Touching the edge is allowed. In a texture 100 wide, a rotated picture of 30 by 10 covers 10
    // texels across, so it fits at x 90 and is refused at x 95, where it would end at 105.
    if (rect.origin.x < 0 || rect.origin.y < 0 || coverW < 0 || coverH < 0
        || rect.origin.x + coverW > texture->getPixelsWide()
        || rect.origin.y + coverH > texture->getPixelsHigh() || original.width < 0 || original.height < 0) {
        logger_log(
            3, "SpriteFrameCache: frame '%s' of '%s' lies outside its texture", name.c_str(), plist.c_str());
        return false;
    }
    // Replaces a frame already stored under this name; sprites holding the old object keep it. The
    // scale is fixed into the frame here, so a later setContentScaleFactor does not alter it.
    frames_[name] = SpriteFrame::create(texture, rect, rotated, offset, original, contentScaleFactor_);
    return true;
}

// Paths are looked up at the time of the call, so a texture that the texture cache no longer finds
// is left out of the result.
std::vector<Texture2D*> SpriteFrameCache::getTexturesForFile(const std::string& plist) const
{
    std::vector<Texture2D*> result;
    auto sheet = sheets_.find(sheetKey(plist));
    if (sheet == sheets_.end())
        return result;
    for (const std::string& path : sheet->second.texturePaths)
        if (Texture2D* texture = textures_.getTextureForKey(path))
            result.push_back(texture);
    return result;
}

// The name is not entered in a sheet's list, so a frame added under a name no sheet lists is
// untouched by removeSpriteFramesFromFile. A null frame is ignored and replaces nothing.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name)
{
    if (frame)
        frames_[name] = RefPtr<SpriteFrame>(frame);
}

// The pointer is borrowed: a caller that keeps it past a removal must hold a reference of its own.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const
{
    auto found = frames_.find(name);
    return found == frames_.end() ? nullptr : found->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name)
{
    frames_.erase(name);
    // The walk goes on after a hit, because several sheets may list the same name.
    for (auto& [path, sheet] : sheets_)
        if (sheet.frameNames.erase(name))
            sheet.complete = false;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist)
{
    auto sheet = sheets_.find(sheetKey(plist));
    if (sheet == sheets_.end())
        return;
    for (const std::string& name : sheet->second.frameNames)
        frames_.erase(name);
    // With the entry gone, the next load counts as a first one and reads the sheet's frames afresh
    // instead of refilling gaps.
    sheets_.erase(sheet);
}

void SpriteFrameCache::removeUnusedSpriteFrames()
{
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 is the map's own reference. The name is struck from the sheets before the
        // frame is erased, since it->first dies with the map entry.
        if (it->second->getReferenceCount() == 1) {
            for (auto& [path, sheet] : sheets_)
                if (sheet.frameNames.erase(it->first))
                    sheet.complete = false;
            it = frames_.erase(it);
        } else {
            ++it;
        }
    }
    // Runs after the frames, when the name lists are final. A sheet none of whose frames could be
    // read has an empty list too and is dropped as well.
    for (auto it = sheets_.begin(); it != sheets_.end();)
        it = it->second.frameNames.empty() ? sheets_.erase(it) : std::next(it);
}

void SpriteFrameCache::removeSpriteFrames()
{
    frames_.clear();
    sheets_.clear();
}

} // namespace engine
