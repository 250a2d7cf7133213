// One local saved-game slot of the "load-game" and "save-game" windows: the slot's panel
// with the scenario's title, campaign, side, turn, difficulty and the time it was saved,
// and its button; an empty slot says so beside its name. Also
// what both windows share when they open: the slot file names and the reading of a
// slot's summary.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine
{
class FileUtils;
class Node;
namespace ui
{
class Button;
class ImageView;
class Text;
} // namespace ui
} // namespace engine
namespace staticmodel
{
class CampaignList;
class ScenarioDetails;
class SideSpecList;
} // namespace staticmodel

namespace wincontrollers
{

class SaveSlotPanel
{
public:
    enum class Mode { Save = 0, Load = 1 };
    static constexpr unsigned kSlotCount = 4;

    // Looks the slot's controls up anywhere under the root; a missing control, or one of
    // another class, is simply absent.
    SaveSlotPanel(engine::Node* root, Mode mode, unsigned slot, staticmodel::SideSpecList& sides);

    // Shows a saved game; each part only where its control exists.
    void fill(const staticmodel::ScenarioDetails& details);
    // The local date and time the slot was saved at (seconds since 1970) in "textDate" + n;
    // nothing for an unknown time.
    void showDate(int64_t savedAt);
    // "2026-12-17 14:35" in local time; empty when the time cannot be told.
    static std::string savedTimeText(int64_t seconds);
    // Hides the panel; in the load window the slot button is disabled, in the save window
    // it keeps the state the layout gives it (an empty slot can be saved into).
    void clear();
    // The panel and its five texts exist.
    bool isComplete() const;

    // "save_local_" + n + ".json".
    static std::string fileName(unsigned slot);
    // "Casual", "Standard", "Hard", "COUNT" for 0 to 3, else "[Unknown AIDifficulty]".
    static const char* difficultyName(int32_t difficulty);
    // Whether a saved game's "originalstate" may be read: a plain path below "data/".
    static bool isReadableOriginalState(const std::string& path);
    // The summary of a slot's saved game with the campaign and title of the scenario it
    // was started from; title: that scenario's title (empty when none is read). An unsafe
    // "originalstate" is reported and the save's own summary stays.
    static staticmodel::ScenarioDetails readSlot(const std::string& fileName, const engine::FileUtils& files,
        const staticmodel::CampaignList& campaigns, std::string& title);
    // What both windows do when they open: hides the cloud controls and makes and shows the
    // four slots. In the save window a slot without its "textLocal" label is left as the
    // layout has it.
    static std::vector<std::unique_ptr<SaveSlotPanel>> showSlots(engine::Node* root, Mode mode,
        staticmodel::SideSpecList& sides, const engine::FileUtils& files,
        const staticmodel::CampaignList& campaigns);

private:
    Mode mode_;
    engine::ui::ImageView* panel_ = nullptr;
    engine::ui::Text* title_ = nullptr;
    engine::ui::Text* campaign_ = nullptr;
    engine::ui::Text* side_ = nullptr;
    engine::ui::Text* turn_ = nullptr;
    engine::ui::Text* difficulty_ = nullptr;
    engine::ui::Text* date_ = nullptr;
    engine::ui::Button* button_ = nullptr;
    staticmodel::SideSpecList& sides_;
};

} // namespace wincontrollers
