/*
 * Turns a reply's integer result into log text, using the number as an index into a table of
 * names.
 */
#include "net/ResultCode.h"

namespace net
{

namespace
{

// The position is the code: VersionNotFound is 12 in the enum, so it must stand at index 12 here.
// The assertion below catches a missing or extra name, but not two that are swapped.
const char* const kResultCodeNames[] = { "OK", "ChallengeNotFound", "MissingState", "ChallengeAlreadyStarted",
    "NoSlotAvailable", "ChallengeHasEnded", "AnotherPlayerIsPhasing", "FileTooSmall", "FileTooLarge",
    "DuplicateStep", "TooManySteps", "TooManyChallenges", "VersionNotFound", "IdentityError", "NoContent",
    "InvalidDateTime", "FileNotFound", "TooManyFiles", "UnknownUsernameOrPassword", "UnknownException",
    "ChallengeAlreadyUpdated", "ChallengeOnNewerVersion", "WrongStepIndex", "BuildForces",
    "AwaitingResyncState", "SuggestDifferentStepIndex" };
static_assert(
    sizeof(kResultCodeNames) / sizeof(kResultCodeNames[0]) == static_cast<size_t>(ResultCode::COUNT));

} // namespace

std::string resultCodeToString(int32_t code)
{
    // std::to_string is locale-independent for integers.
    if (code >= 0 && code < static_cast<int32_t>(ResultCode::COUNT))
        return std::to_string(code) + " " + kResultCodeNames[code];
    return std::to_string(code) + " (unrecognised)";
}

} // namespace net
