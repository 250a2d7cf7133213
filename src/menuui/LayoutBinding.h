// Binds a freshly loaded window layout to the game: translates texts and button
// captions, gives clickable nodes the command scripts written into their custom
// property ("ComExtensionData"), collects the tooltip, "dynamicMultiline" and
// "useScrollViewWidth" directives into the window's tooltip collection, loads the
// pictures of "auto_" image views and scales bitmap-font labels to the art. Used by
// the window manager right after a window's controller is made.
#pragma once

#include <string>
#include <vector>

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
class ScriptMethodFactory;
class Timer;
} // namespace scripting
namespace sound
{
class SoundManager;
}
namespace staticmodel
{
class Mod;
}

namespace menuui
{

class TooltipCollection;
class WindowController;

class LayoutBinding
{
public:
    // The sound a clicked node plays before its commands run.
    static constexpr const char* kButtonSound = "button-press";

    LayoutBinding(scripting::CommandManager& commands, const scripting::ScriptMethodFactory& parser,
        sound::SoundManager& sounds, scripting::Timer& timer, const art::Frames& frames,
        const staticmodel::Mod& mod);
    LayoutBinding(const LayoutBinding&) = delete;
    LayoutBinding& operator=(const LayoutBinding&) = delete;

    // Binds the node and its subtree into the controller's tooltip collection. A node
    // script that does not parse adds its message to errors and leaves that node
    // without commands; binding goes on with the rest, so one typing mistake does not
    // leave every later button of the window dead.
    void bindNode(engine::Node* node, std::vector<std::string>& errors, WindowController& controller) const;

    // Reads the node's script: returns its tooltip, sets the two directive flags, and,
    // for a clickable widget with commands left, makes a touch ending on it play the
    // button sound and run them behind the user-command gate (a check box's a frame
    // later, once its state changed). A parse fault sets error and gives no tooltip.
    std::string processUIElementScript(engine::Node* node, bool clickable, bool& dynamicMultiline,
        bool& useScrollViewWidth, std::string& error) const;

    // Gives each "useScrollViewWidth" node the width of its nearest enclosing scroll
    // view, its height scaled alike. A node (or view) without width keeps its size.
    static void applyScrollViewWidths(const TooltipCollection& tooltips);

private:
    scripting::CommandManager& commands_;
    const scripting::ScriptMethodFactory& parser_;
    sound::SoundManager& sounds_;
    scripting::Timer& timer_;
    const art::Frames& frames_;
    const staticmodel::Mod& mod_;
};

} // namespace menuui
