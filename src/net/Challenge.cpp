#include "net/Challenge.h"

namespace net
{

bool Challenge::hasResigned(uint32_t side) const
{
    for (const Participant& participant : participants_)
        if (participant.side == side)
            return participant.resigned;
    return false;
}

} // namespace net
