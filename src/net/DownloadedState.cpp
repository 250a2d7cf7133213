/*
 * Checks a state file in the saved-games folder against a challenge before it may be loaded. The
 * tests run from cheap to specific: the file name, unpacking, JSON form, scenario, instance id and
 * at last the players by side. The first one that fails ends the check through a shared helper
 * that logs the reason, so true means that all of them passed.
 */
#include "net/DownloadedState.h"

#include "core/SavedGamePaths.h"
#include "net/Challenge.h"
#include "state/SavedGameContainer.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <rapidjson/document.h>

#include <charconv>
#include <cstdint>
#include <map>

namespace net
{

namespace
{

// Returns false in every case, so a failed check can log its reason and leave the caller in one
// statement.
bool downloadedStateRefused(const std::string& fileName, const char* reason)
{
    logger_log(3, "Downloaded state for '%s' refused: %s", fileName.c_str(), reason);
    return false;
}

// A missing member or one that is not a string counts as a mismatch. The comparison uses the
// stored length, so text after an embedded NUL still counts.
bool downloadedStateText(const rapidjson::Value& document, const char* key, const std::string& expected)
{
    const auto member = document.FindMember(key);
    return member != document.MemberEnd() && member->value.IsString()
        && std::string(member->value.GetString(), member->value.GetStringLength()) == expected;
}

} // namespace

bool checkDownloadedState(const Challenge& challenge, const std::string& fileName)
{
    // Must come before the path is built, since the name becomes part of it.
    if (!t2d::utils::isPlainFileName(fileName))
        return downloadedStateRefused(fileName, "not a file of the saved-games folder");
    std::string text;
    if (!state::readSavedGame(core::getSavedGamePath(fileName), text))
        return downloadedStateRefused(fileName, "it does not unpack within the saved-game limits");
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    // The member look-ups below need an object at the root.
    if (document.HasParseError() || !document.IsObject())
        return downloadedStateRefused(fileName, "it is no state document");
    if (!downloadedStateText(document, "originalstate", "data/" + challenge.scenarioPath()))
        return downloadedStateRefused(fileName, "it is a state of another scenario");
    if (!downloadedStateText(document, "netInstanceID", challenge.id()))
        return downloadedStateRefused(fileName, "it is a state of another challenge");

    // Sides without a user name are left out, so the state must not name a player for them either.
    // With side 0 taken by "a" and side 1 open, {"0":"a"} matches and {"0":"a","1":"b"} does not.
    std::map<uint32_t, std::string> expected;
    for (const Challenge::Participant& participant : challenge.participants())
        if (!participant.userName.empty())
            expected[participant.side] = participant.userName;
    std::map<uint32_t, std::string> found;
    const auto sides = document.FindMember("netSides");
    if (sides == document.MemberEnd() || !sides->value.IsObject())
        return downloadedStateRefused(fileName, "it names no players");
    for (const auto& entry : sides->value.GetObject()) {
        uint32_t side = 0;
        const char* key = entry.name.GetString();
        const char* end = key + entry.name.GetStringLength();
        const auto [stop, error] = std::from_chars(key, end, side);
        // The whole key must be an unsigned decimal number that fits 32 bits: "1x", "-1" and ""
        // fail. Keys such as "0" and "00" mean the same side, and the second one is refused
        // because emplace finds the side taken.
        if (error != std::errc() || stop != end || !entry.value.IsString()
            || !found.emplace(side, std::string(entry.value.GetString(), entry.value.GetStringLength()))
                    .second)
            return downloadedStateRefused(fileName, "its players are not readable");
    }
    if (found != expected)
        return downloadedStateRefused(fileName, "its players are not the challenge's");
    return true;
}

} // namespace net
