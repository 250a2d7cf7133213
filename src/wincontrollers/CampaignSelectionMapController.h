// The controller of "campaign-selection-map": a large map in a scroll view with one
// region per campaign id, hit-tested against mask files. A tap on a region opens a popup
// above its icon with the campaign's title, a "play as" button per side and the player's
// progress and score in each; one frame after opening every region gets its icon and an
// overlay coloured by which of its campaigns are completed.
#pragma once

#include "engine/Ref.h"
#include "menuui/StandardWindowController.h"
#include "wincontrollers/CampaignRegionMask.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace art
{
class Frames;
}
namespace engine
{
class ProgramState;
class Program;
class Sprite;
} // namespace engine
namespace engine::ui
{
class Button;
class ImageView;
class ScrollView;
class Text;
} // namespace engine::ui
namespace menuui
{
class WindowManager;
}
namespace scores
{
class LocalPlayer;
class LocalPlayerCollection;
} // namespace scores
namespace scripting
{
class CommandManager;
class Timer;
} // namespace scripting
namespace staticmodel
{
class Campaign;
class CampaignList;
} // namespace staticmodel
namespace t2d::utils
{
class ShaderManager;
}

namespace wincontrollers
{

class CampaignSelectionMapController : public menuui::StandardWindowController
{
public:
    struct Colour {
        uint8_t r, g, b;
        bool operator==(const Colour&) const = default;
    };

    // The overlay's colour by whether the region's campaign and its other campaign are completed.
    static Colour overlayColour(bool completed, bool otherCompleted);
    // getExecutableDirectory() + "art/hd/campaign-selection-alpha/": the masks are read
    // from the hd art whatever the resolution shown.
    static std::string defaultMaskFolder();

    // maskFolder: where the "map-<id>.dat" files lie (ending with "/").
    CampaignSelectionMapController(engine::ui::Widget* root, const staticmodel::CampaignList& campaigns,
        scripting::CommandManager& commands, menuui::WindowManager& windows,
        scores::LocalPlayerCollection& localPlayers, const art::Frames& frames,
        t2d::utils::ShaderManager& shaders, scripting::Timer& timer,
        const std::string& maskFolder = defaultMaskFolder());
    ~CampaignSelectionMapController() override;

    void onClose() override;
    // Scrolls the map on both axes, clamped; false when the window is incomplete or the
    // map fits its view.
    bool onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta) override;

    // Touch listener of "mapImage".
    void onMapTouched(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    // Selects the region at the map-image pixel (y from the top), as a tap there does.
    void selectRegionAt(float px, float py);
    // index: into the selected region's campaigns.
    void chooseSide(unsigned index);
    void campaignInfo();
    // Icons and overlays; runs one frame after opening.
    void setUpRegionIcons();

    bool isComplete() const { return complete_; }
    const std::string& getSelectedRegion() const { return selectedRegion_; }
    const std::vector<const staticmodel::Campaign*>& getRegionCampaigns() const { return regionCampaigns_; }
    // The campaign id of the region at the map-image pixel; empty for none.
    std::string findRegionAt(float px, float py) const;
    size_t getRegionCount() const { return regions_.size(); }
    // The overlay sprite of the campaign id; null before the set-up or without a frame.
    engine::Sprite* getOverlay(const std::string& campaignId) const;
    bool hasSetUpIcons() const { return iconsSetUp_; }

private:
    void loadRegionMasks(const std::string& folder);
    void updatePopup();
    bool isCompleted(const staticmodel::Campaign& campaign) const;
    // Campaigns of the mod in mod order.
    std::vector<const staticmodel::Campaign*> allCampaigns() const;

    const staticmodel::CampaignList& campaigns_;
    scripting::CommandManager& commands_;
    menuui::WindowManager& windows_;
    const art::Frames& frames_;
    t2d::utils::ShaderManager& shaders_;
    scripting::Timer& timer_;
    uint32_t iconTimer_ = 0;
    const scores::LocalPlayer* localPlayer_ = nullptr;

    // Tried in key order, so overlapping regions always give the same answer.
    std::map<std::string, std::unique_ptr<CampaignRegionMask>> regions_;
    std::map<std::string, engine::ui::ImageView*> icons_;
    std::map<std::string, engine::RefPtr<engine::Sprite>> overlays_;
    bool complete_ = false;
    bool iconsSetUp_ = false;
    std::string selectedRegion_;
    std::vector<const staticmodel::Campaign*> regionCampaigns_;

    engine::ui::Text* campaignNameText_ = nullptr;
    engine::ui::ImageView* mapImage_ = nullptr;
    engine::ui::ImageView* popupImage_ = nullptr;
    engine::ui::ScrollView* scrollView_ = nullptr;
    std::array<engine::ui::Text*, 2> progressTexts_ {};
    std::array<engine::ui::Text*, 2> scoreTexts_ {};
    std::array<engine::ui::Button*, 2> sideButtons_ {};
    engine::RefPtr<engine::ProgramState> programState_;
};

} // namespace wincontrollers
