/*
 * Lists the maps of one scenario type, shows the chosen map's details and starts a local game on
 * it. setup keeps the army choices, binds the widgets and fills the list; a touched row stores its
 * index in selected_ and calls showSelection. confirmMapChoice turns the same index into a state
 * file path and passes it to startLocalGame, which builds the set-up from the stored choices. Rows
 * and maps_ share their indices, so both must keep the same order. Until setup has filled maps_,
 * showing and confirming do nothing.
 */
#include "wincontrollers/ChooseMapController.h"

#include "art/Frames.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "menuui/WindowManager.h"
#include "net/ArmySession.h"
#include "net/ScenarioStarter.h"
#include "scripting/CommandManager.h"
#include "state/NewGameSetup.h"
#include "staticmodel/DataPack.h"
#include "staticmodel/DataPackScenarioList.h"
#include "staticmodel/ScenarioDetails.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/ChooseArmyBuilderScenarioController.h"
#include "wincontrollers/PreviewPicture.h"

#include <fmt/format.h>

namespace wincontrollers
{

namespace
{
constexpr const char* kChooseMapOpenOwner = "ChooseMapController";
constexpr const char* kChooseMapOwner = "ChooseMap";
constexpr uint32_t kChooseMapHard = 2;
} // namespace

ChooseMapController::ChooseMapController(engine::ui::Widget* root, const Collaborators& with)
    : menuui::StandardWindowController(root)
    , with_(with)
{
    // Looked up here because setup tests it before it touches the list: when it is null, setup
    // only stores its arguments.
    selectedBackground_ = t2d::utils::findControl<engine::ui::ImageView>(root, "selectedBackground", kChooseMapOpenOwner);
}

void ChooseMapController::setup(
    const std::vector<armies::PlayerChoice>& choices, const std::string& scenarioType, bool singleArmy)
{
    choices_ = choices;
    scenarioType_ = scenarioType;
    singleArmy_ = singleArmy;
    if (!selectedBackground_)
        return;
    using t2d::utils::findControl;
    const std::string owner = kChooseMapOwner;
    // Cleared before the type is checked, so a refused type leaves no maps of an earlier setup
    // behind to be confirmed.
    maps_.clear();
    // The type comes from a data file: it must name one folder inside each pack.
    if (t2d::utils::isPlainFileName(scenarioType_))
        with_.scenarios.findScenarios(maps_, scenarioType_);
    else
        logger_log(3, "ChooseMap: scenario type '%s' is not a plain folder name", scenarioType_.c_str());
    engine::ui::Widget* root = getRootNode();
    preview_ = findControl<engine::Sprite>(root, "mapPreview", owner);
    list_ = findControl<engine::ui::ListView>(root, "listMap", owner);
    descLabel_ = findControl<engine::ui::Text>(root, "lblDesc", owner);
    sizeLabel_ = findControl<engine::ui::Text>(root, "lblSize", owner);
    auto* entry = list_ ? findControl<engine::ui::Layout>(list_, "entry0", owner) : nullptr;
    // The callback's row index doubles as the index into maps_. The returned value becomes the
    // highlight's height, while its width is the list's.
    const float e = buildChooserList(list_, entry, maps_, [this](int i) {
        selected_ = i;
        showSelection();
    });
    if (list_)
        selectedBackground_->setContentSize(engine::Size(list_->getContentSize().width, e));
    // Shows the row selected_ names, 0 in a new controller, so the texts and the preview are
    // filled before the first touch.
    showSelection();
    with_.commands.addCommand(
        "confirmMapChoice", [this] { confirmMapChoice(); }, {}, this);
}

void ChooseMapController::showSelection()
{
    // The index must fit both the rows and maps_, since both are read with it below.
    if (!list_ || !selectedBackground_ || maps_.empty() || selected_ < 0
        || static_cast<size_t>(selected_) >= list_->getItems().size()
        || static_cast<size_t>(selected_) >= maps_.size())
        return;
    const std::string& map = maps_[static_cast<size_t>(selected_)];
    moveSelectionInto(selectedBackground_, list_->getItems()[static_cast<size_t>(selected_)]);

    const std::string directory = with_.scenarios.getScenarioDirectory(map, scenarioType_);
    if (directory.empty())
        return;
    const staticmodel::ScenarioDetails details(with_.files, directory + "state.json", with_.campaigns);
    if (descLabel_)
        descLabel_->setString(details.getTitle());
    if (sizeLabel_)
        sizeLabel_->setString(std::to_string(details.getHexCount()));

    // The title and size are already set here; a map without a pack, or a layout without the
    // preview, loses only the picture.
    const core::DataPack* pack = with_.scenarios.findPack(map);
    if (!pack || !preview_)
        return;
    const std::string worldFolder = details.getMapName();
    // A preview listed by the pack wins. Otherwise the name is built: pack "base" and folder
    // "hills" give "map-preview-random-map-base/hills.png".
    const auto found = pack->previews.find(scenarioType_ + "/" + worldFolder);
    const std::string name = found != pack->previews.end()
        ? found->second
        : "map-preview-random-map-" + pack->name + "/" + worldFolder + ".png";
    // Only a listed preview can be empty, as the built name has fixed text in it; the picture then
    // stays as it was.
    if (name.empty())
        return;
    showPreviewPicture(with_.frames, *preview_, name, getRootNode(), "ChooseMap");
}

void ChooseMapController::confirmMapChoice()
{
    if (maps_.empty() || selected_ < 0 || static_cast<size_t>(selected_) >= maps_.size())
        return;
    const std::string directory = with_.scenarios.getScenarioDirectory(maps_[static_cast<size_t>(selected_)], scenarioType_);
    if (directory.empty())
        return;
    // "data/maps/a/state.json" becomes "maps/a/state.json", because startLocalGame puts "data/" in
    // front again.
    std::string path = t2d::utils::stripExecutableDirectory(directory + "state.json");
    if (path.rfind("data/", 0) == 0)
        path.erase(0, 5);
    startLocalGame(path);
}

void ChooseMapController::fillSetup(const std::vector<armies::PlayerChoice>& choices, state::NewGameSetup& setup)
{
    // The position in choices is the side's number: with an aiSpec at index 1 alone, aiSides
    // becomes {1} and difficulties[1] becomes 2.
    for (size_t side = 0; side < choices.size(); ++side) {
        if (choices[side].aiSpec.empty())
            continue;
        setup.difficulties[static_cast<uint32_t>(side)] = kChooseMapHard;
        setup.aiSides.insert(static_cast<uint32_t>(side));
    }
    setup.disableLossSmoothing = false;
    setup.challenge = nullptr;
}

void ChooseMapController::startLocalGame(const std::string& path)
{
    logger_log(2, "Play scenario %s", path.c_str());
    state::NewGameSetup setup;
    fillSetup(choices_, setup);
    // Closing the windows ends this controller: only what is copied out here is used after.
    menuui::WindowManager& windows = with_.windows;
    armies::ArmySession& armySession = with_.armySession;
    net::ScenarioStarter& session = with_.session;
    const std::vector<armies::PlayerChoice> choices = choices_;
    windows.closeAllWindows();
    // Handed over before startGame, so that the choices are in place when the scenario starts.
    armySession.setNextArmySpecChoice(choices);
    // The callback captures the window manager and not this, as it may run after the controller is
    // gone.
    session.startGame(
        "data/" + path, std::string(), setup, [&windows](bool success) { windows.showWindowIfFailed("start-menu", success); });
}

bool ChooseMapController::onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta)
{
    return t2d::utils::scrollListByWheel(list_, position, delta.y);
}

} // namespace wincontrollers
