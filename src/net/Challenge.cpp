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

std::string Challenge::getUserNameForSide(uint32_t side) const
{
    for (const Participant& participant : participants_)
        if (participant.side == side)
            return participant.userName;
    return {};
}

int Challenge::getSideIndex(uint32_t side) const
{
    for (size_t i = 0; i < participants_.size(); ++i)
        if (participants_[i].side == side)
            return static_cast<int>(i);
    return -1;
}

} // namespace net
