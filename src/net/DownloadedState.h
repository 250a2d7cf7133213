// The check every state that came from the server passes before it is loaded (the current
// state of a challenge, its old state, a resynchronisation state): it must unpack within the
// saved-game limits and belong to the challenge (scenario, instance id and players by side).
// The replay system and the network game start call it; a refused state is not loaded.
#pragma once

#include <string>

namespace net
{

class Challenge;

// fileName: a plain name in the saved-games folder. False, with the warning
// "Downloaded state for '<name>' refused: <reason>", when the state does not belong to the challenge.
bool checkDownloadedState(const Challenge& challenge, const std::string& fileName);

} // namespace net
