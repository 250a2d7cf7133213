/*
 * Builds a two-list window in code for starting a scenario straight from its file. The left list
 * walks the folders below the data folder, and tapping a state file loads it and fills the right
 * list with its sides and, for some campaigns, its forces. A list item carries nothing but its
 * text, so tapFile and tapDetail read that text back, and its format must stay in step with the
 * code that writes it. Taps on the right change sideLevels_ or optionalForce_ and redraw the list;
 * playCallback then turns both into a game setup. An empty chosenScenario_ means that nothing is
 * chosen.
 */
#include "wincontrollers/TestScenarioController.h"

#include "armies/FixedArmies.h"
#include "armies/UnitRoster.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "menuui/WindowManager.h"
#include "net/ArmySession.h"
#include "net/ScenarioStarter.h"
#include "state/NewGameSetup.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/Mod.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/InternedString.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

namespace wincontrollers
{

namespace
{

constexpr const char* kTestScenarioWindow = "test-scenario";
constexpr const char* kTestScenarioSidePrefix = "Side ";
constexpr const char* kTestScenarioCorePrefix = "  Core Force: ";
constexpr const char* kTestScenarioOptionalPrefix = "  Optional Force: ";
// Two taps on the same file closer than this start it.
constexpr int64_t kTestScenarioDoubleTapMs = 400;

// tapDetail keeps levels within 0 to 2, so the default case stands for 2.
const char* testScenarioLevelName(int level)
{
    switch (level) {
    case 0:
        return "Casual";
    case 1:
        return "Standard";
    default:
        return "Hard";
    }
}

bool testScenarioStartsWith(const std::string& text, const std::string& prefix)
{
    // A text shorter than the prefix is simply unequal: compare stops at the text's end, so "Si"
    // does not start with "Side ".
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

TestScenarioController::TestScenarioController(
    engine::ui::Widget* root, const staticmodel::Mod& mod, const Collaborators& with)
    : root_(root)
    , with_(with)
    , dataRoot_(with.dataRoot.empty() ? t2d::utils::getExecutableDirectory() + "data/" : with.dataRoot)
    , font_(mod.getGeneralUIFont())
{
    // The closing slash matters: paths are built by appending to this string, and isBelowDataRoot
    // and tapFile use its length.
    if (dataRoot_.back() != '/')
        dataRoot_ += '/';
    // Set before makeButton and refreshFileList run, as both use it. Sizes 18 and 20 give 18 * 1.2
    // = 21.6 before rounding.
    fontSize_ = t2d::utils::roundToInt(
        static_cast<double>(std::min(mod.getHitPointsFontSize(), mod.getGeneralUIFontSize())) * 1.2);
    const engine::Size size = root->getContentSize();
    engine::ui::WidgetResources& resources = root->getResources();

    engine::RefPtr<engine::ui::ListView> files = engine::ui::ListView::create(resources);
    files->setName("listFiles");
    files->setAnchorPoint(engine::Vec2(0, 0));
    files->setPosition(engine::Vec2(0, 0));
    files->setContentSize(engine::Size(size.width * 0.4f, size.height));
    files->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
    files->setBackGroundColor(engine::Color3B(55, 55, 55));
    root->addChild(files.get());
    // The root holds the list as its child, so a plain pointer is enough once the local reference
    // is gone.
    fileList_ = files.get();

    engine::RefPtr<engine::ui::ListView> details = engine::ui::ListView::create(resources);
    details->setName("listDetails");
    details->setAnchorPoint(engine::Vec2(0, 0));
    details->setPosition(engine::Vec2(size.width * 0.4f, 0));
    details->setContentSize(engine::Size(size.width * 0.6f, size.height));
    details->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
    details->setBackGroundColor(engine::Color3B(63, 63, 63));
    root->addChild(details.get());
    detailList_ = details.get();

    back_ = makeButton("    Back    ");
    back_->setPosition(engine::Vec2(0, 0));
    back_->addTouchEventListener(
        [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { onBackTouched(sender, type); });
    play_ = makeButton("    Play    ");
    play_->setPosition(engine::Vec2(size.width * 0.4f, 0));
    // Hidden until showDetails has a scenario to show; forgetChoice hides it again.
    play_->setVisible(false);
    play_->addTouchEventListener(
        [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { playCallback(sender, type); });

    // Starts one folder below the data folder, so the first listing already offers "..".
    currentFolder_ = dataRoot_ + "scenarios-test/";
    refreshFileList();
}

TestScenarioController::~TestScenarioController() = default;

engine::ui::Button* TestScenarioController::makeButton(const std::string& title)
{
    engine::RefPtr<engine::ui::Button> button = engine::ui::Button::create(root_->getResources());
    // Normal and disabled pictures are crossed over on purpose: the light picture marks
    // a button that cannot be pressed.
    button->loadTextures("Default/Button_Disable.png", "Default/Button_Press.png", "Default/Button_Normal.png");
    button->setTitleText(title);
    button->setTitleFontName(font_);
    button->setTitleFontSize(static_cast<float>(fontSize_));
    button->setTitleColor(engine::Color3B(0, 0, 0));
    // The default pictures are smaller than a padded title: stretched around it (edges
    // kept), so the whole title lies on the button and inside the window.
    if (const engine::Label* label = button->getTitleRenderer()) {
        // Takes the larger of picture and title in each direction: a 40 x 30 picture with a 100 x
        // 24 title gives a 100 x 30 button.
        const engine::Size picture = button->getVirtualRendererSize();
        const engine::Size text = label->getContentSize();
        button->setScale9Enabled(true);
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize(engine::Size(
            std::ceil(std::max(picture.width, text.width)), std::ceil(std::max(picture.height, text.height))));
    }
    button->setAnchorPoint(engine::Vec2(0, 0));
    // The buttons lie over the lower edge of the lists, so they are given a high drawing order.
    button->setGlobalZOrder(100000);
    button->setTouchEnabled(true);
    root_->addChild(button.get());
    return button.get();
}

engine::ui::Widget* TestScenarioController::getRootNode()
{
    return root_.get();
}

bool TestScenarioController::onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta)
{
    return t2d::utils::scrollListByWheel(fileList_, position, delta.y);
}

// True only strictly below the data folder. refreshFileList uses it to offer ".." and tapFile to
// obey it, so going up stops at the data folder itself.
bool TestScenarioController::isBelowDataRoot() const
{
    return testScenarioStartsWith(currentFolder_, dataRoot_) && currentFolder_.size() > dataRoot_.size();
}

// A link in the test folders must not lead the window to read or list files elsewhere.
bool TestScenarioController::staysInData(const std::string& path) const
{
    // weakly_canonical resolves links and ".." and accepts a path whose last parts do not exist.
    // An error counts as outside, so the path is refused.
    std::error_code error;
    const std::filesystem::path root = std::filesystem::weakly_canonical(dataRoot_, error);
    if (error)
        return false;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    if (error)
        return false;
    // The added slash makes the comparison end at a folder name: "/g/data/" is no prefix of
    // "/g/database/", while "/g/data" without it would be. The data folder itself still passes.
    const std::string rootText = root.string() + "/";
    const std::string resolvedText = resolved.string() + "/";
    return resolvedText.compare(0, rootText.size(), rootText) == 0;
}

void TestScenarioController::addLine(
    engine::ui::ListView* list, const std::string& text, const engine::Color3B& colour, float width, bool isFile)
{
    engine::RefPtr<engine::ui::Text> item
        = engine::ui::Text::create(list->getResources(), text, font_, static_cast<float>(fontSize_));
    item->setTextColor(engine::Color4B(colour, 255));
    // As wide as the list's share of the window and as high as its text, which wraps
    // when it is wider.
    item->setTextAreaSize(engine::Size(width, 0));
    // Read after the width is set, because wrapping decides the height, and before the size is
    // fixed below.
    const float height = item->getContentSize().height;
    item->ignoreContentAdaptWithSize(false);
    item->setContentSize(engine::Size(width, height));
    item->setTouchEnabled(true);
    if (isFile)
        item->addTouchEventListener(
            [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { onFileTouched(sender, type); });
    else
        item->addTouchEventListener(
            [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { onDetailTouched(sender, type); });
    list->pushBackCustomItem(item.get());
}

// Looks two levels down: a subfolder that holds state files is listed as those files, one without
// them as "name/" to be entered. Files lying directly in the current folder are not listed.
void TestScenarioController::refreshFileList()
{
    std::vector<std::string> entries;
    if (isBelowDataRoot())
        entries.push_back("..");
    for (const t2d::utils::DirectoryEntry& folder : t2d::utils::listDirectory(currentFolder_)) {
        // The leading dot rules out hidden folders as well as "." and "..", which gets its own
        // entry above.
        if (!folder.isDirectory || folder.name.empty() || folder.name[0] == '.')
            continue;
        bool any = false;
        for (const t2d::utils::DirectoryEntry& file : t2d::utils::listDirectory(currentFolder_ + folder.name)) {
            const std::string& name = file.name;
            // The shortest match is "state.json" with 10 characters, and the length test keeps
            // size() - 5 from wrapping round. "state-2.json" is taken, "state.json.bak" is not.
            if (file.isDirectory || !testScenarioStartsWith(name, "state") || name.size() < 5 + 5
                || name.compare(name.size() - 5, 5, ".json") != 0)
                continue;
            entries.push_back(folder.name + "/" + name);
            any = true;
        }
        if (!any)
            entries.push_back(folder.name + "/");
    }
    std::sort(entries.begin(), entries.end());
    // Added after sorting, since a blank would sort to the top. tapFile ignores this row.
    entries.push_back(" ");

    fileList_->removeAllItems();
    const float width = std::floor(root_->getContentSize().width * 0.4f);
    for (const std::string& entry : entries) {
        // Tells folders from files by the text alone: ".." and entries ending in a slash get the
        // bluish colour.
        const bool folderLike = entry == ".." || (!entry.empty() && entry.back() == '/');
        addLine(fileList_, entry, folderLike ? engine::Color3B(191, 191, 255) : engine::Color3B(255, 255, 255), width,
            true);
    }
}

// Reads the rows back from the list itself, so the result includes ".." and the closing blank row.
std::vector<std::string> TestScenarioController::getFileEntries() const
{
    std::vector<std::string> out;
    for (engine::ui::Widget* item : fileList_->getItems())
        if (auto* text = dynamic_cast<engine::ui::Text*>(item))
            out.push_back(text->getString());
    return out;
}

std::vector<std::string> TestScenarioController::getDetailLines() const
{
    std::vector<std::string> out;
    for (engine::ui::Widget* item : detailList_->getItems())
        if (auto* text = dynamic_cast<engine::ui::Text*>(item))
            out.push_back(text->getString());
    return out;
}

// The side levels and the optional force stay as they are; they are not used while the path is
// empty, and tapFile sets them anew for the next file. That file differs from the empty path, so
// its tap counts as a first one.
void TestScenarioController::forgetChoice()
{
    detailList_->removeAllItems();
    play_->setVisible(false);
    chosenScenario_.clear();
}

void TestScenarioController::onFileTouched(engine::Ref* sender, engine::ui::Widget::TouchEventType type)
{
    auto* text = dynamic_cast<engine::ui::Text*>(sender);
    // Only the end of a touch counts, so one press gives one tap.
    if (type == engine::ui::Widget::TouchEventType::ENDED && text)
        tapFile(text->getString());
}

void TestScenarioController::tapFile(const std::string& entry)
{
    if (entry == " ")
        return;
    if (entry == "..") {
        if (isBelowDataRoot()) {
            // Drops the closing slash, then everything after the slash before it: "/g/data/a/b/"
            // becomes "/g/data/a/".
            currentFolder_.pop_back();
            currentFolder_.erase(currentFolder_.rfind('/') + 1);
            refreshFileList();
        }
        forgetChoice();
        return;
    }
    const std::string path = currentFolder_ + entry;
    // Tested before the path is looked at in any other way, so a link leading outside is neither
    // listed nor loaded.
    if (!staysInData(path)) {
        logger_log(3, "TestScenario: '%s' leads outside the data folder; not opened", entry.c_str());
        return;
    }
    if (t2d::utils::isDirectory(path)) {
        // The current folder must end in a slash, because entry names are appended to it directly.
        currentFolder_ = path.back() == '/' ? path : path + "/";
        refreshFileList();
        forgetChoice();
        return;
    }
    // The current folder always begins with the data folder.
    const std::string relative = "data/" + path.substr(dataRoot_.size());
    const int64_t now = with_.clock.nowMilliseconds();
    // The first tap on a file loads it and resets the choices: its AI sides start at level 1,
    // "Standard", and the first optional force is picked.
    if (relative != chosenScenario_) {
        chosenScenario_ = relative;
        scenario_ = staticmodel::ScenarioDetails(with_.files, relative, with_.campaigns);
        sideLevels_.clear();
        for (uint32_t side : scenario_.getAISides())
            sideLevels_[side] = 1;
        optionalForce_ = 0;
        showDetails();
    } else if (tapped_ && now - lastTap_ < kTestScenarioDoubleTapMs) {
        // The times are stored before the call and nothing is touched after it, because
        // playCallback closes the windows and with them ends this controller. Taps at 1000 and
        // 1300 ms start the game; at 1000 and 1500 ms the second only becomes the new first tap.
        lastTap_ = now;
        playCallback(nullptr, engine::ui::Widget::TouchEventType::ENDED);
        return;
    }
    lastTap_ = now;
    tapped_ = true;
}

// Null without a choice and also for a scenario that no campaign lists, so callers must check. The
// index is filled by the lookup but not needed here.
const staticmodel::Campaign* TestScenarioController::chosenCampaign() const
{
    size_t index = 0;
    return chosenScenario_.empty() ? nullptr : with_.campaigns.findCampaignOfScenario(chosenScenario_, index);
}

// Rebuilds the whole list from the current state, so it is called again after each change to a
// level or force.
void TestScenarioController::showDetails()
{
    detailList_->removeAllItems();
    std::vector<std::string> lines;
    lines.push_back("Scenario: " + chosenScenario_);
    lines.push_back(scenario_.getTitle());
    lines.push_back("Genre: " + scenario_.getGenre());
    // A side run by the AI reads "Side 1 'red' Standard AI"; one without a level ends after its
    // code and is left to a player. tapDetail relies on the number standing between the first two
    // blanks.
    for (const auto& [side, code] : scenario_.getSideCodes()) {
        std::string line = kTestScenarioSidePrefix + std::to_string(side) + " '" + code + "' ";
        if (const auto level = sideLevels_.find(side); level != sideLevels_.end())
            line += std::string(testScenarioLevelName(level->second)) + " AI";
        lines.push_back(line);
    }
    const staticmodel::Campaign* campaign = chosenCampaign();
    if (campaign && campaign->hasOptionalForces()) {
        lines.push_back(kTestScenarioCorePrefix + campaign->getCoreForceName());
        // Cuts off the leading "data/", five characters, which tapFile puts before each chosen
        // path: "data/a/state.json" is looked up as "a/state.json".
        if (const staticmodel::CampaignScenario* entry = campaign->findScenarioByPath(chosenScenario_.substr(5)))
            for (size_t i = 0; i < entry->optionalForces.size(); ++i)
                lines.push_back(kTestScenarioOptionalPrefix
                    + std::string(t2d::utils::internedCString(entry->optionalForces[i]))
                    + (i == optionalForce_ ? " [*]" : ""));
    }
    const float width = std::floor(root_->getContentSize().width * 0.6f);
    for (const std::string& line : lines)
        addLine(detailList_, line, engine::Color3B(255, 255, 255), width, false);
    play_->setVisible(true);
}

void TestScenarioController::onDetailTouched(engine::Ref* sender, engine::ui::Widget::TouchEventType type)
{
    auto* text = dynamic_cast<engine::ui::Text*>(sender);
    if (type == engine::ui::Widget::TouchEventType::ENDED && text)
        tapDetail(text->getString());
}

void TestScenarioController::tapDetail(const std::string& line)
{
    if (testScenarioStartsWith(line, kTestScenarioSidePrefix)) {
        // "Side 1 'red' ...": the number after the first blank; a line that does not
        // read as one is left alone.
        const size_t begin = line.find(' ') + 1;
        // For "Side 12 'red' " begin is 5 and end is 7, which leaves "12".
        const size_t end = line.find(' ', begin);
        const std::string number = line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        uint32_t side = 0;
        const auto [rest, error] = std::from_chars(number.data(), number.data() + number.size(), side);
        if (number.empty() || error != std::errc() || rest != number.data() + number.size()) {
            logger_log(3, "TestScenario: no side number in '%s'", line.c_str());
            return;
        }
        // Without this test a number the scenario does not have would gain a level in sideLevels_.
        if (!scenario_.getSideCodes().count(side))
            return;
        // Each tap moves the side one step round: player, Casual (0), Standard (1), Hard (2), then
        // player again, which is stored as no entry at all.
        const auto level = sideLevels_.find(side);
        if (level == sideLevels_.end())
            sideLevels_[side] = 0;
        else if (level->second >= 2)
            sideLevels_.erase(level);
        else
            ++level->second;
        showDetails();
        return;
    }
    if (testScenarioStartsWith(line, kTestScenarioOptionalPrefix)) {
        const staticmodel::Campaign* campaign = chosenCampaign();
        if (!campaign || !campaign->hasOptionalForces())
            return;
        const staticmodel::CampaignScenario* entry = campaign->findScenarioByPath(chosenScenario_.substr(5));
        if (!entry)
            return;
        const std::string rest = line.substr(std::string(kTestScenarioOptionalPrefix).size());
        // Compared as a prefix because the line of the chosen force has " [*]" after its name. The
        // first match is taken, and the redraw moves the mark to it.
        for (size_t i = 0; i < entry->optionalForces.size(); ++i)
            if (testScenarioStartsWith(rest, t2d::utils::internedCString(entry->optionalForces[i]))) {
                optionalForce_ = i;
                break;
            }
        showDetails();
    }
}

// Reached from the Play button and from a double tap, which passes a null sender; the sender is
// therefore left unused.
void TestScenarioController::playCallback(engine::Ref*, engine::ui::Widget::TouchEventType type)
{
    if (type != engine::ui::Widget::TouchEventType::ENDED || chosenScenario_.empty())
        return;
    state::NewGameSetup setup;
    for (const auto& [side, code] : scenario_.getSideCodes()) {
        const auto level = sideLevels_.find(side);
        // A player's side and a Casual AI both get difficulty 0; only membership in aiSides tells
        // them apart.
        setup.difficulties[side] = level != sideLevels_.end() ? static_cast<uint32_t>(level->second) : 0u;
        if (level != sideLevels_.end())
            setup.aiSides.insert(side);
    }
    setup.disableLossSmoothing = false;
    setup.challenge = nullptr;

    const staticmodel::Campaign* campaign = chosenCampaign();
    if (campaign && campaign->hasOptionalForces()) {
        auto core = std::make_unique<armies::UnitRoster>();
        auto support = std::make_unique<armies::UnitRoster>();
        // A core army that is not found leaves the core roster empty, and the game still starts.
        if (const armies::FixedArmy* army = with_.fixedArmies.get(campaign->getCoreForceName()))
            armies::appendFixedArmyRoster(*core, *army);
        if (const staticmodel::CampaignScenario* entry = campaign->findScenarioByPath(chosenScenario_.substr(5))) {
            // The index is 0 even when the scenario lists no optional forces, so it is checked
            // before use; the support roster then stays empty.
            if (optionalForce_ < entry->optionalForces.size())
                if (const armies::FixedArmy* army
                    = with_.fixedArmies.get(t2d::utils::internedCString(entry->optionalForces[optionalForce_])))
                    armies::appendFixedArmyRoster(*support, *army);
            // Hands both rosters over to the session, and must come before startGame so that they
            // are in place for this game. A scenario the campaign does not list sets none.
            with_.armySession.setNextFixedArmies(std::move(core), std::move(support), std::string());
        }
    }
    const std::string path = chosenScenario_;
    // A scenario outside the campaigns is started with an empty uid.
    const std::string uid = campaign ? campaign->getUid() : std::string();
    // Closing the windows ends this controller: only what is copied out is used after.
    menuui::WindowManager& windows = with_.windows;
    net::ScenarioStarter& session = with_.session;
    windows.closeAllWindows();
    // The windows are already closed here, so a failed start has to bring this one back. The
    // callback captures only the window manager, which it needs for that.
    session.startGame(path, uid, setup,
        [&windows](bool success) { windows.showWindowIfFailed(kTestScenarioWindow, success); });
}

void TestScenarioController::onBackTouched(engine::Ref*, engine::ui::Widget::TouchEventType type)
{
    if (type == engine::ui::Widget::TouchEventType::ENDED)
        with_.windows.closeWindow(kTestScenarioWindow);
}

} // namespace wincontrollers
