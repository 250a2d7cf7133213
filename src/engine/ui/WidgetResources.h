// The files, caches and art scale that widgets load their pictures and fonts from. The
// composition root owns one (over its own caches) and hands it to every widget it makes;
// clones and layout loads share it. It must outlive the widgets.
#pragma once

namespace engine
{
class FileUtils;
class FontCache;
class SpriteFrameCache;
class TextureCache;
} // namespace engine

namespace engine::ui
{

class WidgetResources
{
public:
    WidgetResources(FileUtils& files, TextureCache& textures, SpriteFrameCache& frames, FontCache& fonts)
        : files_(files)
        , textures_(textures)
        , frames_(frames)
        , fonts_(fonts)
    {
    }

    FileUtils& getFiles() const { return files_; }
    TextureCache& getTextures() const { return textures_; }
    SpriteFrameCache& getSpriteFrames() const { return frames_; }
    FontCache& getFonts() const { return fonts_; }
    // Texture pixels per point of image files loaded by name (sheets carry their own).
    void setContentScaleFactor(float scale) { contentScaleFactor_ = scale > 0.0f ? scale : 1.0f; }
    float getContentScaleFactor() const { return contentScaleFactor_; }

private:
    FileUtils& files_;
    TextureCache& textures_;
    SpriteFrameCache& frames_;
    FontCache& fonts_;
    float contentScaleFactor_ = 1.0f;
};

} // namespace engine::ui
