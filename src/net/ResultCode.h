// The integer "result" every JSON reply of the game server carries, and its text form for logs
// and messages. A reply without an integer "result", or that is no JSON object, counts as -1.
#pragma once

#include <cstdint>
#include <string>

namespace net
{

enum class ResultCode : int32_t {
    OK = 0,
    ChallengeNotFound = 1,
    MissingState = 2,
    ChallengeAlreadyStarted = 3,
    NoSlotAvailable = 4,
    ChallengeHasEnded = 5,
    AnotherPlayerIsPhasing = 6,
    FileTooSmall = 7,
    FileTooLarge = 8,
    DuplicateStep = 9,
    TooManySteps = 10,
    TooManyChallenges = 11,
    VersionNotFound = 12,
    IdentityError = 13,
    NoContent = 14,
    InvalidDateTime = 15,
    FileNotFound = 16,
    TooManyFiles = 17,
    UnknownUsernameOrPassword = 18,
    UnknownException = 19,
    ChallengeAlreadyUpdated = 20,
    ChallengeOnNewerVersion = 21,
    WrongStepIndex = 22,
    BuildForces = 23,
    AwaitingResyncState = 24,
    SuggestDifferentStepIndex = 25,
    COUNT = 26,
};

// "12 VersionNotFound" for a known code; "26 (unrecognised)", "-1 (unrecognised)" otherwise.
std::string resultCodeToString(int32_t code);

} // namespace net
