/*
 * Fills the controls of the saved-game slots from the saved files. showSlots drives the rest: it
 * hides the cloud controls, makes a panel for each slot, and then either reads the slot's file
 * with readSlot and passes the summary to fill and showDate, or calls clear when there is no file.
 * A panel looks its controls up once, in its constructor, and tests each pointer before use, so a
 * layout may leave controls out.
 */
#include "wincontrollers/SaveSlotPanel.h"

#include "core/SavedGamePaths.h"
#include "engine/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "staticmodel/ScenarioDetails.h"
#include "staticmodel/SideSpecList.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/Translations.h"
#include "t2d/utils/logger.h"

#include <ctime>
#include <fmt/format.h>

namespace wincontrollers
{

namespace
{

const char* slotModeName(SaveSlotPanel::Mode mode)
{
    return mode == SaveSlotPanel::Mode::Load ? "Load" : "Save";
}

void hideSlotControl(engine::Node* root, const std::string& name)
{
    if (engine::Node* node = t2d::utils::findNodeByName(root, name))
        node->setVisible(false);
}

} // namespace

SaveSlotPanel::SaveSlotPanel(engine::Node* root, Mode mode, unsigned slot, staticmodel::SideSpecList& sides)
    : mode_(mode)
    , sides_(sides)
{
    using t2d::utils::findOptionalControl;
    // Only the panel's name depends on the mode: slot 2 is "panelLoad2" or "panelSave2", while its
    // texts and button have the same names in both windows.
    panel_ = findOptionalControl<engine::ui::ImageView>(
        root, fmt::format("panel{}{}", slotModeName(mode), slot));
    title_ = findOptionalControl<engine::ui::Text>(root, fmt::format("textScenarioTitle{}", slot));
    campaign_ = findOptionalControl<engine::ui::Text>(root, fmt::format("textCampaign{}", slot));
    side_ = findOptionalControl<engine::ui::Text>(root, fmt::format("textSide{}", slot));
    turn_ = findOptionalControl<engine::ui::Text>(root, fmt::format("textTurn{}", slot));
    difficulty_ = findOptionalControl<engine::ui::Text>(root, fmt::format("textDifficulty{}", slot));
    date_ = findOptionalControl<engine::ui::Text>(root, fmt::format("textDate{}", slot));
    button_ = findOptionalControl<engine::ui::Button>(root, fmt::format("buttonLocal{}", slot));
}

bool SaveSlotPanel::isComplete() const
{
    // The date and the button don't count here. showSlots uses the answer to decide whether the
    // slot's label must carry the scenario's title as well.
    return panel_ && title_ && campaign_ && side_ && turn_ && difficulty_;
}

void SaveSlotPanel::fill(const staticmodel::ScenarioDetails& details)
{
    if (title_)
        title_->setString(details.getTitle());
    if (campaign_)
        campaign_->setString(details.getCampaign() ? t2d::utils::translate("Campaign") : "");
    if (turn_)
        turn_->setString(t2d::utils::formatPrintf(
            t2d::utils::translateFormat("Turn %i"), static_cast<int>(details.getGameTurn())));
    if (side_) {
        const std::string& code = details.getPhasingSideCode();
        // An empty code isn't looked up and shows as an empty text; a code the list doesn't know
        // is shown as it is.
        const staticmodel::SideSpec* spec = code.empty() ? nullptr : sides_.get(code);
        side_->setString(spec ? spec->getDisplayName() : code);
    }
    if (difficulty_)
        difficulty_->setString(difficultyName(details.getAIDifficulty()));
    if (button_)
        button_->setEnabled(true);
}

void SaveSlotPanel::showDate(int64_t savedAt)
{
    if (date_)
        date_->setString(savedAt > 0 ? savedTimeText(savedAt) : std::string());
}

std::string SaveSlotPanel::savedTimeText(int64_t seconds)
{
    // Digits only, so no locale's month names reach the window.
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local {};
    // A null result means the time can't be expressed as a calendar date, and the text stays
    // empty.
    if (!localtime_r(&time, &local))
        return {};
    char text[32];
    // strftime returns 0 when the text doesn't fit, and the buffer's content is then unspecified,
    // so it must not be read. A date with a four-digit year takes 16 characters and the
    // terminator, well within 32.
    return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local) ? std::string(text) : std::string();
}

void SaveSlotPanel::clear()
{
    if (panel_)
        panel_->setVisible(false);
    if (mode_ == Mode::Load && button_)
        button_->setEnabled(false);
}

std::string SaveSlotPanel::fileName(unsigned slot)
{
    return fmt::format("save_local_{}.json", slot);
}

const char* SaveSlotPanel::difficultyName(int32_t difficulty)
{
    switch (difficulty) {
    case 0:
        return "Casual";
    case 1:
        return "Standard";
    case 2:
        return "Hard";
    case 3:
        return "COUNT";
    default:
        return "[Unknown AIDifficulty]";
    }
}

bool SaveSlotPanel::isReadableOriginalState(const std::string& path)
{
    // The path is read from a file in the Library: it may name only a scenario of the mod.
    static const std::string kDataFolder = "data/";
    // The size test also refuses "data/" alone and an empty path, so back() below has a character
    // to read.
    if (path.size() <= kDataFolder.size() || path.compare(0, kDataFolder.size(), kDataFolder) != 0)
        return false;
    // Two dots are refused anywhere, so even "data/a..b.json" fails; this spares splitting the
    // path into its parts.
    return path.find("..") == std::string::npos && path.find('\\') == std::string::npos
        && path.find("//") == std::string::npos && path.back() != '/';
}

staticmodel::ScenarioDetails SaveSlotPanel::readSlot(const std::string& fileName,
    const engine::FileUtils& files, const staticmodel::CampaignList& campaigns, std::string& title)
{
    // Emptied before the early returns, so the caller doesn't take a title left from another slot
    // for this one's.
    title.clear();
    // The saved game is read through a look-up rooted at the saved-games folder: the mod's
    // own look-up refuses paths outside its search paths.
    const engine::FileUtils savedGames(core::getSavedGamesDirectory());
    staticmodel::ScenarioDetails details(savedGames, fileName, campaigns);
    const std::string original = details.getOriginalState();
    if (original.empty())
        return details;
    if (!isReadableOriginalState(original)) {
        logger_log(3,
            "SaveSlotPanel: '%s' names the original state '%s', which is not a plain path below "
            "data/: it is not read",
            fileName.c_str(), original.c_str());
        return details;
    }
    // The scenario comes from the mod's own files, unlike the save. Only its campaign and title
    // replace those of the save; turn, side and difficulty remain as saved.
    const staticmodel::ScenarioDetails scenario(files, original, campaigns);
    details.setCampaign(scenario.getCampaign());
    details.setTitle(scenario.getTitle());
    title = scenario.getTitle();
    return details;
}

std::vector<std::unique_ptr<SaveSlotPanel>> SaveSlotPanel::showSlots(engine::Node* root, Mode mode,
    staticmodel::SideSpecList& sides, const engine::FileUtils& files,
    const staticmodel::CampaignList& campaigns)
{
    for (unsigned n = 1; n <= kSlotCount; ++n) {
        hideSlotControl(root, fmt::format("buttonCloud{}", n));
        hideSlotControl(root, fmt::format("textCloud{}", n));
    }
    std::vector<std::unique_ptr<SaveSlotPanel>> panels;
    for (unsigned n = 1; n <= kSlotCount; ++n) {
        // A panel is added even for a slot skipped below, so slot n stays at index n - 1.
        panels.push_back(std::make_unique<SaveSlotPanel>(root, mode, n, sides));
        SaveSlotPanel& panel = *panels.back();
        auto* label = t2d::utils::findOptionalControl<engine::ui::Text>(root, fmt::format("textLocal{}", n));
        if (!label && mode == Mode::Save)
            continue;
        const std::string name = fileName(n);
        const std::string plainLabel = fmt::format("{} {}", t2d::utils::translate("Local"), n);
        if (core::savedGameExists(name)) {
            std::string title;
            const staticmodel::ScenarioDetails details = readSlot(name, files, campaigns, title);
            // With some of its texts missing, a panel may have no place for the title, so it goes
            // on a second line of the label: "Local 2", then the title.
            if (label)
                label->setString(panel.isComplete() ? plainLabel : plainLabel + "\n" + title);
            panel.fill(details);
            // The time shown is that of the file's last change, not a value read from the save, so
            // anything else that touches the file changes it too.
            panel.showDate(t2d::utils::getModificationTime(core::getSavedGamePath(name)));
        } else {
            if (label)
                label->setString(plainLabel + "\n" + t2d::utils::translate("empty"));
            panel.clear();
        }
    }
    return panels;
}

} // namespace wincontrollers
