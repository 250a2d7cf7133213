// The stage of a challenge on the game server, as the server sends it (a number),
// and its text for log lines and request names.
#pragma once

#include <cstdint>

namespace net
{

enum class ServerChallengeStage : int32_t { Pregame = 0, Playing = 1, Complete = 2, COUNT = 3 };

// "Pregame", "Playing", "Complete", "COUNT"; "[Unknown ServerChallengeStage]" for any other value.
const char* serverChallengeStageToString(ServerChallengeStage stage);

} // namespace net
