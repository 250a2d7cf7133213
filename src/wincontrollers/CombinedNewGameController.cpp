/*
 * Offers the scenarios of the first pack in one window, together with side, difficulty and pro
 * mode, and starts the game. The constructor binds the widgets, builds the rows and registers the
 * commands. selectScenario keeps the chosen entry in selectedScenario_ and refreshes the texts,
 * the highlight and the side boxes from its state file. The other choices live only in the check
 * boxes, which play reads back when it builds the set-up. A scenario's index in the pack is also
 * its row's tag and its place in rows_, so the three must stay in step.
 */
#include "wincontrollers/CombinedNewGameController.h"

#include "core/Config.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "menuui/WindowManager.h"
#include "net/ScenarioStarter.h"
#include "scripting/CommandManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ScenarioDetails.h"
#include "staticmodel/ScenarioPackList.h"
#include "staticmodel/SideSpecList.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <map>

namespace wincontrollers
{

namespace
{

constexpr const char* kCombinedNewGameOwner = "CombinedNewGameController";

// "scenarios/border/" + "002/state" + ".json": the scenario below "data/".
std::string combinedNewGameRelativePath(
    const staticmodel::ScenarioPack& pack, const staticmodel::ScenarioPackScenario& entry)
{
    // Joined as they stand: the folder must end in a slash and the state must come without its
    // extension.
    return pack.getDir() + entry.state + ".json";
}

} // namespace

CombinedNewGameController::CombinedNewGameController(
    engine::ui::Widget* root, const staticmodel::Mod& mod, const Collaborators& with)
    : menuui::StandardWindowController(root)
    , mod_(mod)
    , with_(with)
    , packs_(mod.getScenarioPackList())
{
    using t2d::utils::findControl;
    using t2d::utils::findOptionalControl;
    const std::string owner = kCombinedNewGameOwner;
    scenarioList_ = findControl<engine::ui::ListView>(root, "scenarioList", owner);
    missionDescription_ = findControl<engine::ui::Text>(root, "missionDescription", owner);
    missionTitle_ = findControl<engine::ui::Text>(root, "missionTitle", owner);
    selectedHighlight_ = findControl<engine::ui::ImageView>(root, "selectedHighlight", owner);
    // The order matters: changeDifficultyLevel takes these indices as its level, and play reads 0
    // as Casual, 1 as Standard and the rest as Hard.
    difficultyBoxes_[0] = findControl<engine::ui::CheckBox>(root, "check-casual-ai", owner);
    difficultyBoxes_[1] = findControl<engine::ui::CheckBox>(root, "check-standard-ai", owner);
    difficultyBoxes_[2] = findControl<engine::ui::CheckBox>(root, "check-hard-ai", owner);
    proModeBox_ = findControl<engine::ui::CheckBox>(root, "check-pro-mode", owner);
    sideBoxes_[0] = findControl<engine::ui::CheckBox>(root, "check-side-0", owner);
    sideBoxes_[1] = findControl<engine::ui::CheckBox>(root, "check-side-1", owner);
    scrollDescription_ = findControl<engine::ui::ScrollView>(root, "scrollDescription", owner);
    playsFirstLabels_[0] = findControl<engine::ui::Text>(root, "label-plays-first-0", owner);
    playsFirstLabels_[1] = findControl<engine::ui::Text>(root, "label-plays-first-1", owner);
    // A layout may leave these two out; selectScenario then changes only the pictures of the side
    // boxes.
    sideLabels_[0] = findOptionalControl<engine::ui::Text>(root, "label-side-0");
    sideLabels_[1] = findOptionalControl<engine::ui::Text>(root, "label-side-1");

    // Pro mode is offered as the player last chose it; only the difficulty window stores it.
    if (proModeBox_ && with_.config.getBool("disable-loss-smoothing"))
        proModeBox_->setSelected(true);

    // buildList also makes the first selection, so without a pack or a list no scenario is chosen
    // here. The commands are registered in either case.
    if (const staticmodel::ScenarioPack* pack = packs_.getPack(0); pack && scenarioList_)
        buildList(*pack);

    with_.commands.addCommand(
        "changeDifficultyLevel", [this](unsigned level) { changeDifficultyLevel(level); }, {}, this);
    with_.commands.addCommand(
        "selectScenario", [this](unsigned index) { selectScenario(index); }, {}, this);
    with_.commands.addCommand(
        "selectSide", [this](unsigned side) { selectSide(side); }, {}, this);
    with_.commands.addCommand(
        "play", [this] { play(); }, {}, this);
}

void CombinedNewGameController::buildList(const staticmodel::ScenarioPack& pack)
{
    const std::string& font = mod_.getGeneralUIFont();
    const int fontSize = mod_.getScenarioListFontSize();
    // A font size of 20 gives a row height of 36 and a pad of 8, so the text has 8 above and 8
    // below it: 8 + 20 + 8 = 36.
    rowHeight_ = static_cast<float>(t2d::utils::roundToInt(static_cast<double>(fontSize) * 1.8));
    const float pad
        = static_cast<float>(t2d::utils::roundToInt((rowHeight_ - static_cast<float>(fontSize)) * 0.5));
    const float listWidth = scenarioList_->getContentSize().width;
    const engine::Color4B colour(mod_.getGeneralUIFontColour(), 255);
    engine::ui::WidgetResources& resources = scenarioList_->getResources();

    for (size_t i = 0; i < pack.getScenarioCount(); ++i) {
        // A row needs only the title: a long pack opens without reading every state whole.
        const std::string path = checkedPath(pack, *pack.getScenario(i));
        // A refused path gives an empty title, but its row is still added: leaving it out would
        // shift the later rows against the pack's indices.
        const std::string title
            = path.empty() ? std::string() : staticmodel::ScenarioDetails::readTitle(with_.files, path);
        engine::RefPtr<engine::ui::Layout> row = engine::ui::Layout::create(resources);
        // onScenarioRowTouched reads the scenario's index back from this tag.
        row->setTag(static_cast<int>(i));
        row->setContentSize(engine::Size(listWidth, rowHeight_));
        // Wider than a row by one row height and a tenth taller: at a height of 36 it gets 36 more
        // in width and is 39.6 high. selectScenario moves it left by the same 36.
        if (selectedHighlight_)
            selectedHighlight_->setContentSize(engine::Size(listWidth + rowHeight_, rowHeight_ * 1.1f));

        // Titles are the scenario's own words: not translated.
        engine::RefPtr<engine::ui::Text> label
            = engine::ui::Text::create(resources, title, font, static_cast<float>(fontSize));
        label->setAnchorPoint(engine::Vec2(0, 0));
        label->setPosition(engine::Vec2(1.5f * pad, pad));
        label->setContentSize(engine::Size(listWidth, static_cast<float>(fontSize)));
        label->setName("label");
        label->setLocalZOrder(10);
        label->setTextHorizontalAlignment(engine::TextHAlignment::CENTER);
        label->setTextVerticalAlignment(engine::TextVAlignment::CENTER);
        label->setTextColor(colour);
        row->addChild(label.get());

        scenarioList_->pushBackCustomItem(row.get());
        row->addTouchEventListener([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
            onScenarioRowTouched(sender, type);
        });
        row->setTouchEnabled(true);
        // Bare pointers, good only while the list keeps the rows: code that removes items must
        // clear rows_ too.
        rows_.push_back(row.get());
    }
    // Laid out before the first selection, because selectScenario copies the row's position to the
    // highlight and scrolls the list to that row.
    scenarioList_->refreshView();
    selectScenario(0);
    // Level 1 is Standard, whatever the layout had ticked.
    changeDifficultyLevel(1);
}

std::string CombinedNewGameController::checkedPath(
    const staticmodel::ScenarioPack& pack, const staticmodel::ScenarioPackScenario& entry) const
{
    // The folder and the entry come from mod.json: a path that could leave "data/" is not read.
    const std::string path = combinedNewGameRelativePath(pack, entry);
    // The check sees the path before "data/" goes in front. Afterwards even "../x" would begin
    // with "data/". An empty result tells the callers not to read.
    if (engine::FileUtils::isPlainRelativePath(path))
        return "data/" + path;
    logger_log(3,
        "CombinedNewGame: data/mod.json: pack '%s' names the scenario '%s', not a plain relative path",
        pack.getUid().c_str(), path.c_str());
    return {};
}

staticmodel::ScenarioDetails CombinedNewGameController::readDetails(
    const staticmodel::ScenarioPack& pack, const staticmodel::ScenarioPackScenario& entry) const
{
    // A refused entry gives default details instead of an error, so selectScenario and play can
    // use the result without a case of their own.
    const std::string path = checkedPath(pack, entry);
    return path.empty() ? staticmodel::ScenarioDetails()
                        : staticmodel::ScenarioDetails(with_.files, path, mod_.getCampaignList());
}

void CombinedNewGameController::changeDifficultyLevel(unsigned level)
{
    if (!difficultyBoxes_[0] || !difficultyBoxes_[1] || !difficultyBoxes_[2])
        return;
    // Levels above 2 count as Hard: 7 ticks the third box. The loop clears the other two, so the
    // boxes act as one radio group.
    const size_t chosen = std::min<size_t>(level, 2);
    for (size_t i = 0; i < difficultyBoxes_.size(); ++i)
        difficultyBoxes_[i]->setSelected(i == chosen);
}

void CombinedNewGameController::selectSide(unsigned side)
{
    if (!sideBoxes_[0] || !sideBoxes_[1])
        return;
    // side is the box's position, not the scenario's side number, which play looks up. A value
    // other than 1 picks the first box.
    const bool second = side == 1;
    sideBoxes_[0]->setSelected(!second);
    sideBoxes_[1]->setSelected(second);
}

void CombinedNewGameController::selectScenario(unsigned index)
{
    const staticmodel::ScenarioPack* pack = packs_.getPack(0);
    // An index past the end keeps the earlier selection, both on screen and for play.
    if (!pack || !missionDescription_ || index >= pack->getScenarioCount())
        return;
    // Points into the pack's own list. play starts this entry, so it must be set even when the
    // details turn out empty.
    selectedScenario_ = pack->getScenario(index);
    const staticmodel::ScenarioDetails details = readDetails(*pack, *selectedScenario_);

    showDescription(details.getDescription());
    if (missionTitle_)
        missionTitle_->setString(details.getTitle());

    if (selectedHighlight_ && index < rows_.size()) {
        const engine::ui::Widget* row = rows_[index];
        // Shifted left by one row height, to match the extra width buildList gave it.
        selectedHighlight_->setPosition(engine::Vec2(row->getPositionX() - rowHeight_, row->getPositionY()));
    }

    if (sideBoxes_[0] && sideBoxes_[1]) {
        const std::vector<uint32_t>& sides = details.getSides();
        const std::map<uint32_t, std::string>& codes = details.getSideCodes();
        if (sides.size() >= 2) {
            // Box k stands for sides[k]: with sides 2 and 5 the second box means side 5. Further
            // sides get no box.
            for (size_t k = 0; k < 2; ++k) {
                const auto code = codes.find(sides[k]);
                // A side without a code leaves its box and label as they were.
                if (code == codes.end())
                    continue;
                setSideCheckBoxTextures(sideBoxes_[k], code->second);
                if (!sideLabels_[k])
                    continue;
                if (const staticmodel::SideSpec* spec = with_.sideSpecs.get(code->second))
                    sideLabels_[k]->setString(spec->getDisplayName());
            }
        }
        if (playsFirstLabels_[0] && playsFirstLabels_[1]) {
            const uint32_t first = details.getInitialPhasingSide();
            playsFirstLabels_[0]->setVisible(first == 0);
            playsFirstLabels_[1]->setVisible(first == 1);
        }
        // Each newly selected scenario goes back to the first side, while difficulty and pro mode
        // keep the player's choice.
        selectSide(0);
    }

    // The two 0.5 values bring the row's middle to the middle of the list's height.
    if (scenarioList_)
        scenarioList_->jumpToItem(static_cast<ssize_t>(index), engine::Vec2(0, 0.5f), engine::Vec2(0, 0.5f));
}

void CombinedNewGameController::showDescription(const std::string& text)
{
    // Descriptions are the scenario's own words: not translated.
    if (!scrollDescription_) {
        // Used without a null test, because selectScenario returns early when the description is
        // missing.
        missionDescription_->setString(text);
        return;
    }
    const engine::Size view = scrollDescription_->getContentSize();
    // Measured first: wrapped at the view's width, as tall as the text needs.
    missionDescription_->ignoreContentAdaptWithSize(true);
    missionDescription_->setTextAreaSize(engine::Size(view.width, 0));
    missionDescription_->setString(text);
    // At least as tall as the view: in a view of 300, a text of 120 gets 300 and a text of 500
    // gets 500 and scrolls.
    const float height = std::max(missionDescription_->getContentSize().height, view.height);
    missionDescription_->ignoreContentAdaptWithSize(false);
    // The text is fixed at the measured size, and the inner container gets the same one, so
    // scrolling ends where the text ends.
    missionDescription_->setTextAreaSize(engine::Size(view.width, height));
    scrollDescription_->setInnerContainerSize(engine::Size(view.width, height));
    // The description shown before may have been scrolled down; a new one starts at its first
    // line.
    scrollDescription_->jumpToTop();
    scrollDescription_->jumpToPercentHorizontal(0);
}

std::string CombinedNewGameController::findRadioFrame(const std::string& code, const std::string& suffix)
{
    const engine::SpriteFrameCache& frames = with_.spriteFrames;
    // The side's own code is tried first, then the fallback code of its spec, one step only. An
    // empty result means that neither frame is in the cache.
    std::string name = kRadioPrefix + code + suffix;
    if (frames.getSpriteFrameByName(name))
        return name;
    if (const staticmodel::SideSpec* spec = with_.sideSpecs.get(code)) {
        name = kRadioPrefix + spec->getFallbackCode() + suffix;
        if (frames.getSpriteFrameByName(name))
            return name;
    }
    return {};
}

void CombinedNewGameController::setSideCheckBoxTextures(engine::ui::CheckBox* box, const std::string& code)
{
    if (!box)
        return;
    using engine::ui::TextureResType;
    // The two pictures are looked up separately, so one may be the side's own and the other its
    // fallback's. When one is not found, the box keeps what it had and the warning names the
    // side's own frame.
    const std::string unselected = findRadioFrame(code, ".png");
    if (unselected.empty())
        logger_log(3, "Missing checkBox texture: %s", (kRadioPrefix + code + ".png").c_str());
    else
        box->loadTextureBackGround(unselected, TextureResType::PLIST);
    const std::string selected = findRadioFrame(code, "-selected.png");
    if (selected.empty()) {
        logger_log(
            3, "Missing checkBox selected texture: %s", (kRadioPrefix + code + "-selected.png").c_str());
    } else {
        // One frame serves as both the selected background and the cross, so both layers of a
        // ticked box show the same picture.
        box->loadTextureBackGroundSelected(selected, TextureResType::PLIST);
        box->loadTextureFrontCross(selected, TextureResType::PLIST);
    }
}

void CombinedNewGameController::play()
{
    const staticmodel::ScenarioPack* pack = packs_.getPack(0);
    if (!pack || !difficultyBoxes_[0] || !difficultyBoxes_[1] || !difficultyBoxes_[2] || !selectedScenario_)
        return;
    const std::string path = combinedNewGameRelativePath(*pack, *selectedScenario_);
    // Checked again here because selectScenario stores an entry even when checkedPath refuses it.
    if (!engine::FileUtils::isPlainRelativePath(path)) {
        logger_log(3, "CombinedNewGame: refused to start '%s': not a plain relative path", path.c_str());
        return;
    }
    // Hard is what remains when neither of the first two boxes is ticked.
    const uint32_t difficulty = difficultyBoxes_[0]->isSelected() ? staticmodel::ScenarioDetails::Casual
        : difficultyBoxes_[1]->isSelected()                       ? staticmodel::ScenarioDetails::Standard
                                                                  : staticmodel::ScenarioDetails::Hard;

    const staticmodel::ScenarioDetails details = readDetails(*pack, *selectedScenario_);
    const std::vector<uint32_t>& sides = details.getSides();
    // Stays 0 when the details list no sides. With two or more, the first box gives sides[0] and
    // otherwise sides[1] is taken: for sides 2 and 5, the second box makes the player side 5.
    uint32_t human = 0;
    if (sides.size() == 1)
        // A scenario's only side is the player's, whatever its index: else no one would play.
        human = sides[0];
    else if (sides.size() >= 2)
        human = sideBoxes_[0] && sideBoxes_[0]->isSelected() ? sides[0] : sides[1];

    state::NewGameSetup setup;
    // Every side with a code except the player's goes to the computer at the one chosen
    // difficulty, so three coded sides, one of them the player's, give two computer sides.
    for (const auto& [side, code] : details.getSideCodes())
        if (side != human) {
            setup.aiSides.insert(side);
            setup.difficulties[side] = difficulty;
        }
    setup.disableLossSmoothing = proModeBox_ && proModeBox_->isSelected();

    // Kept apart: closing the windows ends this controller's part.
    menuui::WindowManager& windows = with_.windows;
    net::ScenarioStarter& session = with_.session;
    windows.closeAllWindows();
    // path and setup are locals, so they outlast the closed window. The callback captures the
    // window manager alone, since it may run when this controller is gone.
    session.startGame("data/" + path, std::string(), setup,
        [&windows](bool success) { windows.showWindowIfFailed("start-menu", success); });
}

void CombinedNewGameController::onScenarioRowTouched(
    engine::Ref* sender, engine::ui::Widget::TouchEventType type)
{
    // Only a finished touch selects; a press or a cancelled touch changes nothing.
    if (type != engine::ui::Widget::TouchEventType::ENDED)
        return;
    // A negative tag is passed over, as the cast would turn it into a huge index.
    if (const auto* row = dynamic_cast<const engine::Node*>(sender); row && row->getTag() >= 0)
        selectScenario(static_cast<unsigned>(row->getTag()));
}

bool CombinedNewGameController::onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta)
{
    // The list is asked first, and the description gets the wheel only if the list did not use it.
    if (scenarioList_ && t2d::utils::scrollListByWheel(scenarioList_, position, delta.y))
        return true;
    return scrollDescription_ && t2d::utils::scrollListByWheel(scrollDescription_, position, delta.y);
}

} // namespace wincontrollers
