#include "net/LauncherHandler.h"

#include "engine/FileUtils.h"
#include "scripting/CommandManager.h"
#include "state/NewGameSetup.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ScenarioDetails.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/logger.h"

#include <cstdint>

namespace net
{

namespace
{

// The decimal number at the start of text (blanks, then an optional sign);
// false when there is none or it does not fit 32 bits.
bool leadingNumber(const std::string& text, int32_t& out)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const size_t digits = i;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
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

LauncherHandler::LauncherHandler(
    scripting::CommandManager& commands, const staticmodel::Mod& mod, engine::FileUtils& files)
    : commands_(commands)
    , mod_(mod)
    , files_(files)
{
}

std::set<int32_t> LauncherHandler::parseAISides(const std::string& text)
{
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
    aiSides_ = parseAISides(options_.aiSides());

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
        showWindow("multiplayer");
        return true;
    }
    if (!options_.forceBuilder()) {
        if (startLocal.empty())
            return false;
        startGame("data/" + startLocal + "/state.json");
        return true;
    }
    if (!startLocal.empty())
        logger_log(3, "Ignoring --startlocal command line parameter, as --forcebuilder was also specified.");
    showWindow(aiSides_.size() >= 2 ? "choose-ai-army" : "armies-list");
    return true;
}

void LauncherHandler::startGame(const std::string& path)
{
    const auto fail = [this, path](const std::string& reason) {
        startFailure_ = "cannot start '" + path + "': " + reason;
        logger_log(4, "LauncherHandler: %s", startFailure_.c_str());
        commands_.run("exit();");
    };
    if (!starter_) {
        fail("no game session");
        return;
    }
    if (files_.fullPathForFilename(path).empty()) {
        fail("there is no such scenario");
        return;
    }
    const staticmodel::ScenarioDetails details(files_, path, mod_.getCampaignList());
    state::NewGameSetup setup;
    for (const auto& entry : details.getSideCodes())
        setup.difficulties[entry.first] = staticmodel::ScenarioDetails::Hard;
    for (int32_t side : aiSides_)
        setup.aiSides.insert(static_cast<uint32_t>(side));
    size_t index = 0;
    const staticmodel::Campaign* campaign = mod_.getCampaignList().findCampaignOfScenario(path, index);
    starter_->startGame(path, campaign ? campaign->getUid() : std::string(), setup, [fail](bool success) {
        if (!success)
            fail("the game did not start (the log says why)");
    });
}

bool LauncherHandler::exitIfLaunchedExternally()
{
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
    if (showWindow_)
        showWindow_(name);
}

} // namespace net
