// What the scripts' window commands change in the open windows: a Text control's text and
// a control's visibility. The window manager implements it; the composition root hands it
// to the script window system.
#pragma once

#include <string>

namespace drawing
{

class ScriptWindowControls
{
public:
    // Nothing for a window that is not open.
    virtual void setControlText(
        const std::string& window, const std::string& control, const std::string& text)
        = 0;
    virtual void setControlVisibility(const std::string& window, const std::string& control, bool visible)
        = 0;

protected:
    ~ScriptWindowControls() = default;
};

} // namespace drawing
