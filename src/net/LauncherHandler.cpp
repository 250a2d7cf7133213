/*
 * Turns the launch options into one first action: a window, a scenario start, or nothing but log
 * lines for a content update. The options, the session and the window callback have to be set
 * before handleLaunchOptions runs, because it reads all three. It stores the parsed computer sides
 * first, and startGame later passes them into the game setup. A start that fails, at once or in
 * the session's callback, records its reason and runs the exit command. The remaining methods
 * answer from the same stored options, and for a challenge write the closing time to a file.
 */
#include "net/LauncherHandler.h"

#include "armies/FixedArmies.h"
#include "armies/UnitRoster.h"
#include "core/LaunchOptionsParser.h"
#include "engine/FileUtils.h"
#include "net/ArmySession.h"
#include "net/Challenge.h"
#include "scripting/CommandManager.h"
#include "state/NewGameSetup.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ScenarioDetails.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/logger.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace net
{

namespace
{

// The decimal number at the start of text (blanks, then an optional sign);
// false when there is none or it does not fit 32 bits.
bool leadingNumber(const std::string& text, int32_t& out)
{
    // Skips the space and the range from tab to carriage return by value, so the locale has no
    // influence.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Marks where the digits begin; if the loop does not move past it, as for "", "-" or "x",
    // there is no number.
    const size_t digits = i;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Stops early so that a long row of digits can't overflow the 64-bit value. One more than
        // INT32_MAX is let through because "-2147483648" is valid; without the minus sign the
        // range check below refuses 2147483648.
        if (value > INT32_MAX + int64_t { 1 })
            return false;
    }
    if (i == digits)
        return false;
    value = negative ? -value : value;
    if (value > INT32_MAX || value < INT32_MIN)
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

} // namespace

LauncherHandler::LauncherHandler(scripting::CommandManager& commands, const staticmodel::Mod& mod,
    engine::FileUtils& files, armies::ArmySession& armySession, armies::FixedArmies& fixedArmies)
    : commands_(commands)
    , mod_(mod)
    , files_(files)
    , armySession_(&armySession)
    , fixedArmies_(&fixedArmies)
{
}

// Leaves both army pointers null, which handOnCampaignForces takes as the sign to do nothing.
LauncherHandler::LauncherHandler(
    scripting::CommandManager& commands, const staticmodel::Mod& mod, engine::FileUtils& files)
    : commands_(commands)
    , mod_(mod)
    , files_(files)
{
}

std::set<int32_t> LauncherHandler::parseAISides(const std::string& text)
{
    // A set, so repeated sides count once: "2, 2b,+3" gives {2, 3}. A piece whose number does not
    // fit 32 bits is dropped like one without a number.
    std::set<int32_t> sides;
    for (const std::string& piece : t2d::utils::split(text, ',')) {
        int32_t side = 0;
        if (!piece.empty() && leadingNumber(piece, side) && side >= 0)
            sides.insert(side);
    }
    return sides;
}

bool LauncherHandler::handleLaunchOptions()
{
    const std::string& challenge = options_.challenge();
    const std::string& startLocal = options_.startLocal();
    // Parsed before any mode is chosen, as both the scenario start and the choice of the force
    // builder's window depend on it.
    aiSides_ = parseAISides(options_.aiSides());

    // The content update wins over every other mode. Here it only logs which options are ignored;
    // the return value keeps the start menu from opening.
    if (options_.infoUpdate()) {
        logger_log(2, "Updating Content Info in External Launcher...");
        if (!challenge.empty())
            logger_log(
                3, "Ignoring --challenge command line parameter, as --info-update was also specified.");
        if (options_.forceBuilder())
            logger_log(2,
                "--forcebuilder passed alongside --info-update - sending force-builder-specific content "
                "info.");
        if (!startLocal.empty())
            logger_log(
                3, "Ignoring --startlocal command line parameter, as --info-update was also specified.");
        return true;
    }
    if (!challenge.empty()) {
        if (options_.forceBuilder())
            logger_log(
                2, "--forcebuilder passed alongside --challenge - expecting force builder multiplayer.");
        if (!startLocal.empty())
            logger_log(3, "Ignoring --startlocal command line parameter, as --challenge was also specified.");
        // A run without a window plays the challenge by itself (the headless challenge run).
        if (!options_.headless())
            showWindow("multiplayer");
        return true;
    }
    if (!options_.forceBuilder()) {
        // No launch mode is set at all, the one case in which the caller goes on to its start
        // menu.
        if (startLocal.empty())
            return false;
        // The option names a folder below "data/": "a/b" becomes "data/a/b/state.json". The result
        // is true even if the start fails, since startGame then ends the run itself.
        startGame("data/" + startLocal + "/state.json");
        return true;
    }
    if (!startLocal.empty())
        logger_log(3, "Ignoring --startlocal command line parameter, as --forcebuilder was also specified.");
    // Two different computer sides are enough for the computer's army choice: "0,1" opens
    // "choose-ai-army", while "1,1" is a single side and opens "armies-list".
    showWindow(aiSides_.size() >= 2 ? "choose-ai-army" : "armies-list");
    return true;
}

void LauncherHandler::startGame(const std::string& path)
{
    // Captures the path by value, because a copy of this lambda goes into the session's callback,
    // which must not depend on the caller's string still existing. The reason is stored before the
    // exit command runs, so it can be read on the way out.
    const auto fail = [this, path](const std::string& reason) {
        startFailure_ = "cannot start '" + path + "': " + reason;
        logger_log(4, "LauncherHandler: %s", startFailure_.c_str());
        commands_.run("exit();");
    };
    if (!starter_) {
        fail("no game session");
        return;
    }
    // Checked before the details are read, so that a mistyped scenario gets its own reason.
    if (files_.fullPathForFilename(path).empty()) {
        fail("there is no such scenario");
        return;
    }
    const staticmodel::ScenarioDetails details(files_, path, mod_.getCampaignList());
    state::NewGameSetup setup;
    // Only the side numbers, the keys of the map, are used here.
    for (const auto& entry : details.getSideCodes())
        setup.difficulties[entry.first] = staticmodel::ScenarioDetails::Hard;
    // The cast can't change a value, as parseAISides keeps no negative sides.
    for (int32_t side : aiSides_)
        setup.aiSides.insert(static_cast<uint32_t>(side));
    // Comes before the start, because the army session holds these rosters for the next game.
    handOnCampaignForces(path);
    size_t index = 0;
    const staticmodel::Campaign* campaign = mod_.getCampaignList().findCampaignOfScenario(path, index);
    // A scenario outside every campaign starts with an empty campaign id. The outcome arrives
    // through the callback, so a return from this method does not yet mean that the game runs.
    starter_->startGame(path, campaign ? campaign->getUid() : std::string(), setup, [fail](bool success) {
        if (!success)
            fail("the game did not start (the log says why)");
    });
}

void LauncherHandler::handOnCampaignForces(const std::string& path)
{
    if (!armySession_ || !fixedArmies_)
        return;
    size_t index = 0;
    const staticmodel::Campaign* campaign = mod_.getCampaignList().findCampaignOfScenario(path, index);
    if (!campaign || !campaign->hasOptionalForces())
        return;
    // The campaign is searched with the path below "data/": "data/a/state.json" is looked up as
    // "a/state.json". A path without the prefix is used as it is.
    const staticmodel::CampaignScenario* entry
        = campaign->findScenarioByPath(path.starts_with("data/") ? path.substr(5) : path);
    if (!entry)
        return;
    // An army that is not found leaves its roster empty; the other still comes.
    auto core = std::make_unique<armies::UnitRoster>();
    if (const armies::FixedArmy* army = fixedArmies_->get(campaign->getCoreForceName()))
        armies::appendFixedArmyRoster(*core, *army);
    // Stays empty when the scenario lists no optional forces; only the first one listed is used.
    auto support = std::make_unique<armies::UnitRoster>();
    if (!entry->optionalForces.empty())
        if (const armies::FixedArmy* army
            = fixedArmies_->get(t2d::utils::internedCString(entry->optionalForces.front())))
            armies::appendFixedArmyRoster(*support, *army);
    // Ownership of both rosters passes to the army session, even when they are empty.
    armySession_->setNextFixedArmies(std::move(core), std::move(support), std::string());
}

std::string LauncherHandler::formatCloseTime(const std::tm& localTime)
{
    // Digits only, whatever the locale.
    char text[64];
    // std::tm counts years from 1900 and months from 0, so tm_year 124 and tm_mon 2 give
    // "2024-03".
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", localTime.tm_year + 1900,
        localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min, localTime.tm_sec);
    return text;
}

bool LauncherHandler::recordChallengeCloseTime()
{
    const std::string& id = options_.challenge();
    if (id.empty())
        return false;
    // The id names the file: only an id a server could have given.
    if (id.size() > Challenge::kMaxIdLength || !core::LaunchOptionsParser::isValidChallengeId(id)) {
        logger_log(3, "LauncherHandler: refused challenge id for the close time");
        return false;
    }
    const std::string library = t2d::utils::getLibraryDirectory();
    const std::string folder = library + "challenge-close-times/";
    // The Library comes first because the second folder lies inside it. A folder that already
    // exists is left alone.
    for (const std::string& directory : { library, folder })
        if (!t2d::utils::isDirectory(directory) && t2d::utils::makeDirectory(directory) != 0) {
            // The folder is logged without the Library's own path in front.
            logger_log(3, "LauncherHandler: can't create '%s': %s",
                t2d::utils::stripLibraryDirectory(directory).c_str(), std::strerror(errno));
            return false;
        }
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    if (!localtime_r(&now, &local)) {
        logger_log(3, "LauncherHandler: no local time for the challenge's close time");
        return false;
    }
    // Each run of the same challenge replaces the time of the one before, and a failed write is
    // reported as false.
    return t2d::utils::writeFileAtomically(folder + id + ".txt", formatCloseTime(local));
}

bool LauncherHandler::exitIfLaunchedExternally()
{
    // The content update is added here because isExternalLaunch leaves it out.
    if (!isExternalLaunch() && !options_.infoUpdate())
        return false;
    commands_.run("exit();");
    return true;
}

bool LauncherHandler::isExternalLaunch() const
{
    return !options_.challenge().empty() || !options_.startLocal().empty() || options_.forceBuilder();
}

bool LauncherHandler::isChallengeLaunch() const
{
    return !options_.challenge().empty() && options_.startLocal().empty();
}

void LauncherHandler::showWindow(const std::string& name)
{
    // An empty callback is allowed: the request for a window is then dropped without a message.
    if (showWindow_)
        showWindow_(name);
}

} // namespace net
