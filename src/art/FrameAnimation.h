// One named sequence of sprite frames, loaded from its own sprite sheet and played at
// 30 frames per second. Owned by FrameAnimationManager; freeing it gives back the
// sheet's texture memory at once.
#pragma once

#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

#include <set>
#include <string>
#include <vector>

namespace engine
{
class FileUtils;
class SpriteFrameCache;
class TextureCache;
} // namespace engine

namespace art
{

// The engine caches a frame animation loads its sheet into and removes it from.
struct SheetCaches {
    engine::FileUtils& files;
    engine::SpriteFrameCache& spriteFrames;
    engine::TextureCache& textures;
};

class FrameAnimation
{
public:
    // name: the frame-name prefix, by convention ending in "/" ("tank_Walk-0/").
    // Loads the sheet and collects the frames name0000.png, name0001.png, ... up to the
    // first one missing.
    FrameAnimation(const std::string& name, const SheetCaches& caches);
    FrameAnimation(const FrameAnimation&) = delete;
    FrameAnimation& operator=(const FrameAnimation&) = delete;
    // Releases the frames and, when the sheet loaded, removes the sheet and its texture.
    ~FrameAnimation();

    const std::string& getName() const { return name_; }
    int getFrameCount() const { return static_cast<int>(frames_.size()); }
    float getDuration() const { return duration_; }
    // Null outside 0 .. count - 1.
    engine::SpriteFrame* getFrame(int i) const;
    // The frame shown t seconds in; up to one frame period past the end the last
    // frame, later or before the start null.
    engine::SpriteFrame* getFrameAtTime(float t) const;
    std::string getFrameFileName(int i) const { return frameFileName(name_, i); }
    // Texture memory of the sheet behind the first frame in bytes (points x points x
    // bits per pixel / 8); 0 without frames or texture.
    int getMemorySize() const;

    // name + i written with at least four digits + ".png".
    static std::string frameFileName(const std::string& name, int i);
    // The sheet file of an animation name: "tank_move-0/" lies in "tank/tank_move-0.plist";
    // a name without "_" (or ending in "_turret") in "stem.plist" when the art folders
    // hold that, else in "name/stem.plist".
    static std::string getSpriteSheetPath(const std::string& name, engine::FileUtils& files);
    // The same rule, always taking "stem.plist" for names without "_": for sheet lists
    // prepared before a load.
    static void addSpriteSheetPath(std::set<std::string>& sheets, const std::string& name);

private:
    std::string name_;
    const SheetCaches caches_;
    std::string sheetPath_;
    std::vector<engine::RefPtr<engine::SpriteFrame>> frames_;
    float duration_ = 0;
};

} // namespace art
