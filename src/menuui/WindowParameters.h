// The two scripts a window's root node names in its custom property, a JSON object
// {"continueAction": "...", "cancelAction": "..."}: what Space and Escape run while the
// window is on top. Read by the window controller factory.
#pragma once

#include <string>

namespace engine
{
class Node;
}

namespace menuui
{

struct WindowParameters {
    std::string continueAction;
    std::string cancelAction;

    // From the root's custom property. A missing or empty text, a text that is not a
    // JSON object, or a member that is not a string gives empty scripts, silently: most
    // windows have none.
    static WindowParameters read(const engine::Node* root);
    static WindowParameters parse(const std::string& text);
};

} // namespace menuui
