/*
 * Maps a challenge stage to constant text; the switch has no default, so a value outside the enum
 * falls through to the last return.
 */
#include "net/ServerChallengeStage.h"

namespace net
{

const char* serverChallengeStageToString(ServerChallengeStage stage)
{
    switch (stage) {
    case ServerChallengeStage::Pregame:
        return "Pregame";
    case ServerChallengeStage::Playing:
        return "Playing";
    case ServerChallengeStage::Complete:
        return "Complete";
    case ServerChallengeStage::COUNT:
        return "COUNT";
    }
    return "[Unknown ServerChallengeStage]";
}

} // namespace net
