// The map preview of a scenario window: a frame of a preview sheet shown in the
// window's sprite, with the window's "imgBorder" fitted around it.
#pragma once

#include <string>

namespace art
{
class Frames;
}
namespace engine
{
class Sprite;
class SpriteFrame;
}
namespace engine::ui
{
class Widget;
}

namespace wincontrollers
{

// Shows the frame `name` ("<sheet>/<file>.png"; the sheet "<sheet>/<sheet>.plist" is
// loaded when it names one) in the sprite at the art's scale and fits the root's
// "imgBorder" around it. A name that is not a plain relative path (it leads to a sheet
// file) or a frame that is missing hides the sprite with a warning that starts with
// `owner`. Answers whether the preview shows.
// The frame `name` names ("<sheet>/<file>.png" loads "<sheet>/<sheet>.plist" first), or null
// when there is none or the name is not a plain relative path.
engine::SpriteFrame* findPreviewFrame(const art::Frames& frames, const std::string& name);

bool showPreviewPicture(const art::Frames& frames, engine::Sprite& sprite, const std::string& name,
    engine::ui::Widget* root, const char* owner);

} // namespace wincontrollers
