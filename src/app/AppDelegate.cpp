/*
 * Turns launch options and the start file into a running game, then relays window events to the
 * director. applicationDidFinishLaunching drives it all: loadStartFile parses, readStartFile
 * checks, createView opens the window, and the viewport and memory then decide the art before
 * buildGame receives everything by way of a StartupContext. The steps depend on each other, since
 * the design ratio needs the window's frame size and buildGame reads the content scale already set
 * on the director. Signals take a separate path: the handler leaves a number in stopSignal, and a
 * scheduled callback polls it on each frame.
 */
#include "app/AppDelegate.h"

#include "app/CompositionRoot.h"
#include "app/DesignRatio.h"
#include "app/HeadlessChallengeRun.h"
#include "app/SimulationObjects.h"
#include "app/StartupChoices.h"
#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "core/SavedGamePaths.h"
#include "core/SettingsKeys.h"
#include "drawing/ResourceManager.h"
#include "engine/Scene.h"
#include "engine/View.h"
#include "platform/Device.h"
#include "t2d/engineutils/LogFiles.h"
#include "t2d/engineutils/SearchPathFiles.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/Translations.h"
#include "t2d/utils/logger.h"

#include <csignal>
#include <fmt/format.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

namespace app
{

namespace
{

// Set by SIGINT or SIGTERM; the frame loop ends the run at its next frame.
volatile std::sig_atomic_t stopSignal = 0;

// Only stores the number, because a handler may interrupt the program at any instruction, where
// logging or ending the director could deadlock or corrupt state.
extern "C" void onStopSignal(int signal)
{
    stopSignal = signal;
}

// Whether the window covers the desktop: the setting "full-screen", unless the command
// line asks for a window ("--windowed", or a size with "--screen-res" and no
// "--fullscreen").
bool wantsFullScreen(core::Config& settings, const core::LaunchOptions& options)
{
    // Only the value 1 lets full screen survive a given size; with any other value the size wins
    // and the setting is not consulted.
    if (!options.screenRes().empty() && options.fullScreen() != 1)
        return false;
    return settings.getBool(core::SETTING_FULL_SCREEN);
}

} // namespace

AppDelegate::AppDelegate(const core::LaunchOptions& options)
    : AppDelegate(options, t2d::utils::getExecutableDirectory())
{
}

// Keeps only a reference to the options and sets up the file lookup; settings_ and game_ stay null
// until applicationDidFinishLaunching runs.
AppDelegate::AppDelegate(const core::LaunchOptions& options, const std::string& resourceRoot)
    : options_(options)
    , files_(resourceRoot)
{
}

AppDelegate::~AppDelegate()
{
    // Goes through teardownGame rather than leaving game_ to its own destructor, so the launcher
    // handler can record a challenge's close time first. It accepts a null game, as after a failed
    // start.
    teardownGame(game_);
}

std::string AppDelegate::getLaunchFailure() const
{
    // A challenge run's own failure takes precedence over the launcher's. With no game at all the
    // result is empty, so a start that failed earlier is reported by the log and by the false
    // return instead.
    if (game_ && game_->challengeRun && !game_->challengeRun->getFailure().empty())
        return game_->challengeRun->getFailure();
    return game_ && game_->simulation ? game_->simulation->launcherHandler.getStartFailure() : std::string();
}

void AppDelegate::stopOnSignals()
{
    // The empty braces zero every field, including sa_flags; without them the flags would be
    // indeterminate.
    struct sigaction action {
    };
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool AppDelegate::loadStartFile(rapidjson::Document& document) const
{
    const std::string path = files_.fullPathForFilename(START_FILE);
    if (path.empty()) {
        logger_log(3, "AppDelegate: cannot find '%s'; the defaults apply", START_FILE);
        return false;
    }
    const std::string text = t2d::utils::readTextFile(path);
    // The iterative parser keeps its state on the heap, so deeply nested input cannot exhaust the
    // call stack. The length is passed explicitly, so parsing does not rely on a terminator.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (!document.HasParseError())
        return true;
    // The parser reports a plain offset into the text; it is converted so that the message points
    // to a place the player can find in an editor.
    int line = 0, column = 0;
    t2d::utils::getLineAndColumn(text.data(), text.size(), document.GetErrorOffset(), line, column);
    logger_log(4, "AppDelegate: '%s' is not valid JSON at line %d, column %d: %s", START_FILE, line, column,
        rapidjson::GetParseError_En(document.GetParseError()));
    return false;
}

// Writes modName and language only after every check has passed, so a failure leaves the caller's
// values as they were.
bool AppDelegate::readStartFile(
    const rapidjson::Document& document, std::string& modName, std::string& language) const
{
    const auto fail = [](const char* what) {
        logger_log(4, "AppDelegate: '%s' %s", START_FILE, what);
        return false;
    };
    if (!document.IsObject())
        return fail("must hold one object");
    auto name = document.FindMember("modname");
    if (name == document.MemberEnd() || !name->value.IsString() || name->value.GetStringLength() == 0)
        return fail("needs the mod's name as the text 'modname'");
    // This member is optional: absent is accepted and gives an empty language, while present with
    // another type is an error.
    auto fixed = document.FindMember("fixedLanguage");
    if (fixed != document.MemberEnd() && !fixed->value.IsString())
        return fail("holds a 'fixedLanguage' that is not a text");
    auto ratios = document.FindMember("designratios");
    if (ratios == document.MemberEnd())
        return fail("needs the array 'designratios'");
    // The parsed ratios are dropped here; the call only validates them, so a malformed list stops
    // the start before a window opens. loadDesignRatio later picks from the same document.
    std::vector<DesignRatio> read;
    std::string error;
    if (!readDesignRatios(ratios->value, read, error)) {
        logger_log(4, "AppDelegate: '%s': %s", START_FILE, error.c_str());
        return false;
    }
    modName = name->value.GetString();
    language = fixed != document.MemberEnd() ? fixed->value.GetString() : "";
    return true;
}

bool AppDelegate::createView(engine::Application& application, const std::string& title)
{
    const WindowSize size = parseWindowSize(settings_->getString(core::SETTING_SCREEN_RES));
    engine::ViewOptions view { title, size.width, size.height, wantsFullScreen(*settings_, options_) };
    if (!application.createView(view)) {
        logger_log(4, "Could not create OpenGL view.");
        return false;
    }
    return true;
}

bool AppDelegate::applicationDidFinishLaunching(engine::Application& application)
{
    // Logging comes first because the steps below report their failures through it.
    t2d::utils::setupLogging(files_, options_);
    // What a run killed while it rewrote a file of the Library left behind.
    core::removeStaleLibraryTemporaries();
    settings_ = std::make_unique<core::Config>(options_);
    startupMessages_.clear();

    rapidjson::Document startFile;
    const bool startLoaded = loadStartFile(startFile);
    // A file that is there but broken stops the start: the player meant its values.
    if (!startLoaded && startFile.HasParseError())
        return false;
    std::string modName = DEFAULT_MOD_NAME;
    std::string language;
    if (startLoaded && !readStartFile(startFile, modName, language))
        return false;
    t2d::utils::loadLanguage(language, platform::getPreferredLanguage);

    if (!createView(application, modName))
        return false;
    engine::Director& director = application.getDirector();
    engine::View& view = *application.getView();
    const engine::Size frame = view.getFrameSize();
    // A null document stands for a missing start file. The frame's aspect, for example 1920 / 1080
    // = 1.78, is what the ratio is chosen by.
    const DesignRatio ratio = loadDesignRatio(startLoaded ? &startFile : nullptr, frame.width / frame.height);
    view.setDesignResolutionSize(ratio.pw, ratio.ph, engine::ResolutionPolicy::ShowAll);

    director.setDisplayStats(false);
    director.setAnimationInterval(1.0f / 60.0f);
    const engine::Rect& viewport = view.getViewportRect();
    // Both sides must reach their limit: a 2560 by 1079 viewport does not count as large.
    const bool largeWindow = viewport.size.width >= 1920 && viewport.size.height >= 1080;

    const std::string& resources = files_.getResourceRoot();
    // Both folders must exist, as one alone does not count. The paths are joined by plain
    // concatenation, which is why the resource root needs its closing slash.
    const bool artSubfolders
        = t2d::utils::isDirectory(resources + "art/sd") && t2d::utils::isDirectory(resources + "art/hd");
    const std::string textureRes = settings_->getString(core::SETTING_TEXTURE_RES);
    // The setting is corrected before it is read again for hdWanted, while textureRes keeps the
    // text as first read, so the start-up message shows what the player had entered.
    if (!isValidTextureRes(textureRes))
        settings_->setString(core::SETTING_TEXTURE_RES, "auto");
    const bool hdWanted = wantsHDArt(settings_->getString(core::SETTING_TEXTURE_RES), largeWindow);
    const uint64_t memory = platform::getPhysicalMemory();
    // Shifting by 20 divides by 1048576, so 8589934592 is recorded as mem=8192.
    startupMessages_.push_back(fmt::format("mem={}", memory >> 20));

    const ArtResolution art = chooseArtResolution(memory, hdWanted, largeWindow, artSubfolders);
    // The scale and the search paths must be in place before buildGame, which passes the scale to
    // its frames and widget resources and loads the mod through files_.
    director.setContentScaleFactor(art.contentScaleFactor);
    files_.setSearchPaths(buildSearchPaths(art, ratio.name, artSubfolders));
    const float generalScale = largeWindow ? 2.0f : 1.0f;
    startupMessages_.push_back(
        fmt::format("largeWindow={} resSetting={} lowMemoryDefinitionOverride={} hdMode={} generalScale={}",
            largeWindow, textureRes, art.lowMemoryDefinitionOverride, art.hdMode, generalScale));

    // A first run leaves the settings file with every setting in it, for the player to find.
    if (!t2d::utils::fileExists(files_, settings_->getPath()))
        settings_->save();

    engine::RefPtr<engine::Scene> windowScene = engine::Scene::create();
    director.runWithScene(windowScene);
    // The director outlives the delegate, so the check captures only it.
    director.getScheduler().scheduleUpdate(this, 0, [&director](float) {
        // stopSignal is not cleared after use, so the isEnded check keeps later frames from
        // logging and ending again.
        if (stopSignal != 0 && !director.isEnded()) {
            logger_log(2, "Stopping: signal %d received", static_cast<int>(stopSignal));
            director.end();
        }
    });

    // The game works on files_ and settings_ by reference. Both are declared before game_ in the
    // class, so they are destroyed after it; keep that order.
    game_ = buildGame(StartupContext { application, files_, *windowScene, *settings_, modName,
        art.lowMemoryDefinitionOverride, startupMessages_, art.hdMode, generalScale,
        options_.silentAudioFailure() || options_.silentAudioFailure2(), options_.commandLine(), &options_,
        reportOutput_ });
    return game_ != nullptr;
}

void AppDelegate::applicationDidEnterBackground(engine::Application& application)
{
    application.getDirector().stopAnimation();
}

void AppDelegate::applicationWillEnterForeground(engine::Application& application)
{
    application.getDirector().startAnimation();
}

void AppDelegate::applicationDidReceiveMemoryWarning(engine::Application& application)
{
    (void)application;
    // Before the composition root has built the resource manager a warning changes nothing.
    if (game_ && game_->resourceManager)
        game_->resourceManager->freeResources(core::ResourceManager::MemoryWarning);
}

} // namespace app
