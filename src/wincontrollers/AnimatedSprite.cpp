/*
 * Finds a sprite by name, derives an animation name from the path of its texture and advances that
 * animation with each update. The constructor does both lookups once; a failed one leaves a null
 * pointer that the other methods check. The playing time lives in time_ and is kept while the
 * sprite is hidden, so the animation resumes where it stood.
 */
#include "wincontrollers/AnimatedSprite.h"

#include "art/FrameAnimation.h"
#include "art/FrameAnimationManager.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/Files.h"

#include <algorithm>

namespace wincontrollers
{

AnimatedSprite::AnimatedSprite(
    engine::Node* root, const std::string& spriteName, art::FrameAnimationManager& animations)
    : sprite_(t2d::utils::findOptionalControl<engine::Sprite>(root, spriteName))
{
    if (!sprite_ || !sprite_->getTexture())
        return;
    const std::string name
        = animationNameFor(sprite_->getTexture()->getPath(), t2d::utils::getExecutableDirectory());
    if (!name.empty())
        animation_ = animations.getAnimation(name);
}

// With "/opt/game/" as the directory, "/opt/game/data/busy/busy.png" leaves "data/busy/busy.png";
// cutting the file gives "data/busy", and the part after its last slash gives "busy/". The
// directory is compared as plain text, so both paths must be written the same way.
std::string AnimatedSprite::animationNameFor(
    const std::string& textureFile, const std::string& executableDirectory)
{
    if (executableDirectory.empty()
        || textureFile.compare(0, executableDirectory.size(), executableDirectory) != 0)
        return {};
    const std::string rest = textureFile.substr(executableDirectory.size());
    const size_t fileStart = rest.rfind('/');
    if (fileStart == std::string::npos || fileStart == 0)
        return {};
    // The folder holding the file, without the path above it.
    const std::string folderPath = rest.substr(0, fileStart);
    const size_t folderStart = folderPath.rfind('/');
    if (folderStart == std::string::npos)
        return {};
    return folderPath.substr(folderStart + 1) + "/";
}

void AnimatedSprite::update(float dt)
{
    if (!sprite_ || !animation_ || !sprite_->isVisible())
        return;
    const float duration = animation_->getDuration();
    // An animation without length has no frame to choose by time.
    if (duration <= 0)
        return;
    // Back to the start at the end, without the remainder: the first frame always shows.
    const float t = time_ + dt;
    time_ = t >= duration ? 0.0f : t;
    // Without a frame for this time the sprite keeps the one it has.
    if (engine::SpriteFrame* frame = animation_->getFrameAtTime(time_))
        sprite_->setSpriteFrame(frame);
}

void AnimatedSprite::setVisible(bool visible)
{
    if (sprite_)
        sprite_->setVisible(visible);
}

void AnimatedSprite::setOpacity(float opacity)
{
    // Limited before the narrowing to 8 bits, where 300 would wrap round to 44. Fractions are
    // dropped.
    if (sprite_)
        sprite_->setOpacity(static_cast<uint8_t>(std::clamp(static_cast<int>(opacity), 0, 255)));
}

} // namespace wincontrollers
