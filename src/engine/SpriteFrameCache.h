// The sprite-frame cache: reads property-list sprite sheets (the frames dict of format 0
// to 3 with its rectangle and size texts, the texture named in the metadata) and keeps
// the frames by their full names ("sheet-folder/name.png"). Owned by the composition
// root. A frame removed from the cache stays valid while a sprite or caller holds it.
#pragma once

#include "engine/SpriteFrame.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine
{

class FileUtils;
class PlistValue;
class TextureCache;

class SpriteFrameCache
{
public:
    SpriteFrameCache(FileUtils& files, TextureCache& textures);

    // Texture pixels per point of the frames read from now on.
    void setContentScaleFactor(float scale) { contentScaleFactor_ = scale > 0.0f ? scale : 1.0f; }

    // Loads the sheet once (a second call for a loaded sheet does nothing and answers
    // true); false (logged) when the sheet or its texture cannot be read. Frames that do
    // not read are skipped with a warning. A sheet that lost frames to a removal is read
    // again for those frames.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    // The textures the sheet's load produced (retain them to keep them past a purge).
    std::vector<Texture2D*> getTexturesForFile(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when there is no such frame; logs nothing (callers test for frames).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    // Drops the frames nobody but the cache holds; a sheet left with no frames counts as
    // not loaded again, one left with some of them as loaded in part.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    size_t getSpriteFrameCount() const { return frames_.size(); }
    // The cache the sheets' textures load through, for callers that load a whole texture.
    TextureCache& getTextureCache() const { return textures_; }

private:
    struct Sheet {
        std::set<std::string> frameNames;
        std::set<std::string> texturePaths;
        // False once a frame of the sheet was removed on its own.
        bool complete = false;
    };

    std::string sheetKey(const std::string& plist) const;
    bool readFrame(const std::string& name, const PlistValue& entry, int format, Texture2D* texture,
        const std::string& plist);
    std::string texturePathFor(const std::string& plistPath, const PlistValue* metadata) const;

    FileUtils& files_;
    TextureCache& textures_;
    float contentScaleFactor_ = 1.0f;
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::map<std::string, Sheet> sheets_;
};

} // namespace engine
