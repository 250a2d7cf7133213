// The folder of the player's own files, where the army lists read and save the player's armies.
// The server client's player content implements it and follows the logged-in user.
#pragma once

#include <string>

namespace armies
{

class PlayerDirectory
{
public:
    virtual ~PlayerDirectory() = default;
    // The folder, ending with "/".
    virtual std::string getPlayerDirectory() const = 0;
};

} // namespace armies
