/*
 * Opens the player's ways out of the start window and keeps two things from being shown twice. The
 * constructor registers the commands and sends one news request, whose reply comes back through
 * onNewsfeedResponse while request_ marks it as pending. The news mark and the change log work
 * alike: a value stored in the config is compared with a newer one and then replaced by it, so the
 * next opening finds them equal and stays quiet. Resuming looks for a saved game first and falls
 * back to a campaign's army saved under the same name.
 */
#include "wincontrollers/StartMenuController.h"

#include "BuildInfo.h"
#include "armies/ArmyHistory.h"
#include "core/Config.h"
#include "core/SavedGamePaths.h"
#include "core/SettingsKeys.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menuui/WindowManager.h"
#include "platform/AddressOpener.h"
#include "platform/WHttpClient.h"
#include "scripting/CommandManager.h"
#include "sound/MusicPlayer.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/Mod.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/VersionNumber.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/CampaignMenuController.h"
#include "wincontrollers/ChangeLogController.h"

#include <rapidjson/document.h>

namespace wincontrollers
{

std::string StartMenuController::builtNewsFeedAddress()
{
    return TESSEL_NEWS_FEED_URL;
}

std::string StartMenuController::builtStoreAddress()
{
    return TESSEL_STORE_URL;
}

std::string StartMenuController::builtWebsiteAddress()
{
    return TESSEL_WEBSITE_URL;
}

StartMenuController::StartMenuController(engine::ui::Widget* root, Collaborators collaborators)
    : root_(root)
    , with_(std::move(collaborators))
{
    // The resume button is required: without it the constructor ends here, with no commands,
    // music, news request or change log.
    auto* resume = t2d::utils::findControl<engine::ui::Button>(root_, "resumeGameButton", kOwner);
    if (!resume)
        return;
    resume->setEnabled(core::savedGameExists(core::getAutosaveFileName()));

    with_.commands.addCommand(
        "startMenuResume", [this] { startMenuResume(); }, {}, this);
    with_.commands.addCommand(
        "startMenuMoreGames", [this] { startMenuMoreGames(); }, {}, this);
    with_.commands.addCommand(
        "startMenuMoreGamesURL", [this](const std::string& address) { startMenuMoreGamesURL(address); }, {},
        this);
    with_.commands.addCommand(
        "startMenuNewsfeed", [this] { startMenuNewsfeed(); }, {}, this);

    // Music that is already playing goes on, so coming back to the menu does not restart it.
    if (with_.music && !with_.music->isPlaying())
        with_.music->playPlaylist("ingame");

    if (with_.http && !with_.newsFeedAddress.empty()) {
        request_ = std::make_shared<wrappers::WHttpRequest>();
        request_->setType(wrappers::WHttpRequest::Type::Get);
        request_->setUrl(with_.newsFeedAddress);
        // onNewsfeedResponse compares this tag and drops a reply whose request carries another
        // one.
        request_->setTag(kNewsTag);
        request_->setCallback([this](wrappers::WHttpClient* client, wrappers::WHttpResponse* response) {
            onNewsfeedResponse(client, response);
        });
        with_.http->send(request_);
    } else if (with_.http) {
        // Once per run: the menu opens many times.
        static bool told = false;
        if (!told)
            logger_log(2, "%s: no news-feed address set for this build; no news is asked for", kOwner);
        told = true;
    }

    if (auto* plain = t2d::utils::findOptionalControl<engine::ui::Widget>(root_, "newsfeedButton"))
        plain->setVisible(true);
    if (auto* notify = t2d::utils::findOptionalControl<engine::ui::Widget>(root_, "newsfeedButtonNotify"))
        notify->setVisible(false);

    // Kept by the base class, which removes it if the window closes before it ran.
    addFrameCallback(with_.timer, 1, [this] { showChangeLogIfUpdated(); });

    // An empty version gives an empty label instead of a lone "v"; "1.2" would show as "v1.2".
    if (auto* label = t2d::utils::findOptionalControl<engine::ui::Text>(root_, "versionLabel")) {
        const std::string version = t2d::utils::VersionNumber::appVersionString();
        label->setString(version.empty() ? std::string() : "v" + version);
    }
}

StartMenuController::~StartMenuController()
{
    // The client reads the callback when it delivers, on this thread: an empty one calls nothing.
    if (request_) {
        request_->setCallback({});
        request_.reset();
    }
}

void StartMenuController::startMenuResume()
{
    const std::string& name = core::getAutosaveFileName();
    if (core::savedGameExists(name)) {
        if (!with_.loadSavedGame)
            return;
        // The callback captures the window manager and not this, so it does not need this
        // controller to be alive when loading ends.
        menuui::WindowManager& windows = with_.windows;
        with_.loadSavedGame(
            name, [&windows](bool success) { windows.showWindowIfFailed("start-menu", success); });
        return;
    }
    if (!core::campaignSaveExists(name))
        return;
    // A campaign's army save does not open by itself: the first scenario in its history tells
    // which campaign, and so which window, it belongs to.
    const armies::ArmyHistory history(core::getCampaignSavePath(name), with_.blueprints);
    const std::string first = history.getFirstScenario();
    if (first.empty())
        return;
    size_t index = 0;
    const staticmodel::Campaign* campaign = with_.mod.getCampaignList().findCampaignOfScenario(first, index);
    if (!campaign)
        return;
    with_.windows.showWindow(campaign->getWindow());
    // The name goes to the controller of the window just opened; if that gives no
    // CampaignMenuController, the window stays open without it.
    if (auto* menu = with_.windows.getWindowController<CampaignMenuController>(campaign->getWindow()))
        menu->setArmySaveName(name);
}

// The link commands meet here, so a run without an opener is handled in one place.
void StartMenuController::openAddress(const std::string& address)
{
    if (with_.addresses)
        with_.addresses->open(address);
}

void StartMenuController::startMenuMoreGames()
{
    openAddress(with_.storeAddress);
}

void StartMenuController::startMenuMoreGamesURL(const std::string& address)
{
    openAddress(address);
}

void StartMenuController::startMenuNewsfeed()
{
    // The website is opened, not the feed address: the feed is JSON meant for readNewsReply.
    openAddress(with_.websiteAddress);
}

// Has three outcomes: a parser error code, a parsed body with valid left false, or valid with both
// numbers set.
StartMenuController::NewsReply StartMenuController::readNewsReply(const std::vector<char>& body)
{
    NewsReply reply;
    rapidjson::Document document;
    // The length is passed because the body is a plain byte vector with no closing zero.
    document.Parse(body.data(), body.size());
    if (document.HasParseError()) {
        reply.parseError = static_cast<int>(document.GetParseError());
        return reply;
    }
    // FindMember may only be called on an object, so an array or a bare number ends here.
    if (!document.IsObject())
        return reply;
    const auto latest = document.FindMember("latest_id");
    const auto popup = document.FindMember("popup_id");
    // IsInt accepts whole numbers that fit a 32-bit int: 7 passes, while "7", 7.5 and 3000000000
    // leave the reply invalid.
    if (latest == document.MemberEnd() || popup == document.MemberEnd() || !latest->value.IsInt()
        || !popup->value.IsInt())
        return reply;
    reply.valid = true;
    reply.latestId = latest->value.GetInt();
    reply.popupId = popup->value.GetInt();
    return reply;
}

void StartMenuController::onNewsfeedResponse(wrappers::WHttpClient*, wrappers::WHttpResponse* response)
{
    // Cleared before the checks, so hasPendingRequest turns false even for a null or unreadable
    // response.
    request_.reset();
    if (!response)
        return;
    const NewsReply reply = readNewsReply(response->getData());
    if (reply.parseError != 0) {
        logger_log(3, "StartMenuController: Error parsing http response: %d", reply.parseError);
        return;
    }
    if (!response->getRequest() || response->getRequest()->getTag() != kNewsTag || !reply.valid)
        return;
    const int replyLatest = reply.latestId;
    const int replyPopup = reply.popupId;
    // With 4 stored and 6 in the reply, the marked button replaces the plain one and 6 is stored.
    // The next reply with 6 changes nothing, whether or not the button was pressed.
    if (with_.config.getInt(core::SETTING_LATEST_ID) < replyLatest) {
        if (auto* plain = t2d::utils::findOptionalControl<engine::ui::Widget>(root_, "newsfeedButton"))
            plain->setVisible(false);
        if (auto* notify = t2d::utils::findOptionalControl<engine::ui::Widget>(root_, "newsfeedButtonNotify"))
            notify->setVisible(true);
        with_.config.setInt(core::SETTING_LATEST_ID, replyLatest);
    }
    if (with_.config.getInt(core::SETTING_POPUP_ID) < replyPopup)
        with_.config.setInt(core::SETTING_POPUP_ID, replyPopup);
}

void StartMenuController::showChangeLogIfUpdated()
{
    // Returning here also leaves the last-run version as it was.
    if (!with_.windows.windowExists("changelog"))
        return;
    const t2d::utils::VersionNumber running = t2d::utils::VersionNumber::appVersion();
    const t2d::utils::VersionNumber lastRun(with_.config.getString(core::SETTING_LAST_RUN_VERSION));
    // Running the same or an older version than the stored one shows nothing and does not lower
    // the stored version.
    if (!(lastRun < running))
        return;
    // A negative major number skips the log, but the running version is still stored below, so a
    // later update has something to compare with.
    if (lastRun.getMajor() >= 0) {
        const t2d::utils::VersionNumber covered = latestChangeLogVersion(loadChangeLog(with_.files));
        // The log opens only if its newest entry reaches the running version: with 1.5 running, a
        // log that ends at 1.4 stays closed.
        if (!(covered < running)) {
            with_.windows.showWindow("changelog");
            if (auto* log = with_.windows.getWindowController<ChangeLogController>("changelog"))
                log->setUpdatedVersion("v" + running.toString());
        }
    }
    // Stored even when no log was shown, so this version is not checked again at the next opening.
    with_.config.setString(core::SETTING_LAST_RUN_VERSION, running.toString());
}

} // namespace wincontrollers
