// A sprite on the map that acts as a button: a tap inside its box runs its command, and a
// pointer over it shows the pressed picture. The facing view's turn buttons beside a unit.
#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

#include <string>

namespace art
{
class Frames;
}
namespace engine
{
class Node;
}
namespace scripting
{
class CommandManager;
}

namespace gameui
{

class MapSpriteButton
{
public:
    // The sprite is made from image and added to parent; without that frame (logged) the
    // button has no sprite and never takes a tap.
    MapSpriteButton(engine::Node& parent, std::string command, std::string image, std::string pressedImage,
        const art::Frames& frames, scripting::CommandManager& commands);
    MapSpriteButton(const MapSpriteButton&) = delete;
    MapSpriteButton& operator=(const MapSpriteButton&) = delete;

    // Art coordinates of the map.
    void setPosition(engine::Vec2 artPosition);
    void setVisible(bool visible);
    // True when the point (art coordinates) lies in the shown sprite's box, edges included;
    // then the command has been run.
    bool handleTap(engine::Vec2 artPoint);
    // Shows the pressed picture while the point lies in the box, the plain one otherwise.
    void trackTouch(engine::Vec2 artPoint);

    engine::Sprite* getSprite() const { return sprite_.get(); }
    const std::string& getCommand() const { return command_; }
    bool isPressed() const { return pressed_; }
    bool isVisible() const;

private:
    bool contains(engine::Vec2 artPoint) const;
    void showFrame(const std::string& name);

    const art::Frames& frames_;
    scripting::CommandManager& commands_;
    std::string command_;
    std::string image_;
    std::string pressedImage_;
    engine::RefPtr<engine::Sprite> sprite_;
    bool pressed_ = false;
};

} // namespace gameui
