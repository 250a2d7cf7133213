// What the state readers ask about the open network game: whether its challenge
// has ended on the server, which sides resigned there, and who plays it. The
// server client answers; outside network games every answer is "no" or empty,
// so a state reads the same with no client at all.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace state
{

class ChallengeStatus
{
public:
    virtual ~ChallengeStatus() = default;

    // The open challenge has ended on the server (a side resigned from outside the game).
    virtual bool isChallengeComplete() const = 0;
    // The open challenge records that the side resigned.
    virtual bool hasSideResigned(uint32_t side) const = 0;
    // The open challenge's identity; empty outside network games.
    virtual std::string getOpenChallengeId() const = 0;
    // side -> user name of each participant of the open challenge.
    virtual std::map<uint32_t, std::string> getChallengeSides() const = 0;
};

// The answers outside network games, for readers that run without a server client.
class NoChallenge : public ChallengeStatus
{
public:
    bool isChallengeComplete() const override { return false; }
    bool hasSideResigned(uint32_t) const override { return false; }
    std::string getOpenChallengeId() const override { return {}; }
    std::map<uint32_t, std::string> getChallengeSides() const override { return {}; }
};

} // namespace state
