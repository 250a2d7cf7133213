// The picture of a widget (a button state, an image view, a layout background, a check
// box or slider part): a sprite frame drawn over a rectangle of the widget, stretched
// whole or as nine slices with cap insets. Not a node: the widget draws it as part of
// itself, so it never shows up among the widget's children.
#pragma once

#include "engine/ProgramState.h"
#include "engine/Ref.h"
#include "engine/SpriteFrame.h"
#include "engine/Types.h"

#include <string>

namespace engine
{
class Renderer;
struct DrawItem;
} // namespace engine

namespace engine::ui
{

class WidgetResources;

// Where a picture's name is looked up: an image file through the search paths, or a
// frame of a sprite sheet already in the sprite-frame cache.
enum class TextureResType { LOCAL, PLIST };

class ImageRenderer
{
public:
    // Loads the picture; false (the picture unchanged) when the name finds nothing.
    // Logs nothing: callers name the widget in their own message.
    bool load(const WidgetResources& resources, const std::string& name, TextureResType type);
    void setSpriteFrame(SpriteFrame* frame);
    void clear();
    bool hasPicture() const { return frame_ != nullptr; }
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    const std::string& getName() const { return name_; }
    TextureResType getResType() const { return resType_; }
    // The untrimmed size of the picture in points (zero without one).
    Size getOriginalSize() const;

    void setScale9Enabled(bool enabled) { scale9_ = enabled; }
    bool isScale9Enabled() const { return scale9_; }
    // In points of the picture from its top left corner: origin = left and top cap, size
    // = the stretched middle. A zero rectangle stretches the middle third.
    void setCapInsets(const Rect& insets) { capInsets_ = insets; }
    const Rect& getCapInsets() const { return capInsets_; }

    void setProgramState(ProgramState* state) { programState_ = RefPtr<ProgramState>(state); }
    ProgramState* getProgramState() const { return programState_.get(); }

    // Draws the picture over `area` (node space of the drawing widget), tinted.
    void draw(Renderer& renderer, const DrawItem& item, const Rect& area, const Color4B& tint) const;

private:
    void drawWhole(Renderer& renderer, const DrawItem& item, const Rect& area, const Color4B& tint) const;
    void drawSlices(Renderer& renderer, const DrawItem& item, const Rect& area, const Color4B& tint) const;
    // Texture coordinates of a point of the picture (points from its top left corner).
    Vec2 texCoordAt(float x, float yFromTop) const;

    RefPtr<SpriteFrame> frame_;
    std::string name_;
    TextureResType resType_ = TextureResType::PLIST;
    bool scale9_ = false;
    Rect capInsets_;
    RefPtr<ProgramState> programState_;
};

} // namespace engine::ui
