// One in-game key binding the player may change: its default keys, the command it runs
// (or the pan direction the camera polls while it is held), and its description, which
// is both its caption and the tail of its settings keys.
#pragma once

#include <string>

namespace menuui
{

class ConfigurableKey
{
public:
    // A binding that runs a command; it has no default alternate key.
    ConfigurableKey(int defaultKey, std::string command, std::string description);
    // A key the camera polls while it is held (heldKeyId 1 to 4: pan up, down, left, right).
    ConfigurableKey(int defaultKey, int defaultAlternateKey, int heldKeyId, std::string description);

    int defaultKey = 0;
    // 0: none.
    int defaultAlternateKey = 0;
    // Empty for a held key.
    std::string command;
    std::string description;
    // 0 for a command binding.
    int heldKeyId = 0;
};

} // namespace menuui
