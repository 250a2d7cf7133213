/*
 * Lets the player pick a campaign by touching a region of a map, and shows its progress and scores
 * in a popup. The constructor centres the map, registers two commands and loads the masks; a frame
 * later setUpRegionIcons adds icons and coloured overlays. A touch is turned into map-image
 * pixels, findRegionAt into a region id, and selectRegionAt fills regionCampaigns_, from which
 * updatePopup, chooseSide and campaignInfo work. Without the required controls complete_ stays
 * false, and touches, popup updates and scrolling are ignored.
 */
#include "wincontrollers/CampaignSelectionMapController.h"

#include "art/Frames.h"
#include "engine/Program.h"
#include "engine/ProgramState.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "menuui/WindowManager.h"
#include "scores/CampaignProgress.h"
#include "scores/LocalPlayer.h"
#include "scores/LocalPlayerCollection.h"
#include "scripting/CommandManager.h"
#include "scripting/Timer.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/SideSpec.h"
#include "t2d/engineutils/ShaderManager.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace wincontrollers
{

namespace
{

const char* const kRegionSheet = "campaign-selection-alpha/campaign-selection-alpha.plist";
const char* const kRegionFramePrefix = "campaign-selection-alpha/";
const char* const kRegionIconFrame = "core-start-4444/map-icon-unlocked.png";
const std::string kMaskPrefix = "map-";
const std::string kMaskExtension = ".dat";
// Where the popup sits relative to the region's icon.
const engine::Vec2 kPopupOffset(0.0f, 260.0f);

// This id ties a region together: the mask's file name, the icon's control name, the overlay's
// frame name and the campaigns must all yield the same string. Campaigns with equal ids share one
// region.
std::string selectionMapCampaignId(const staticmodel::Campaign& campaign)
{
    return staticmodel::Campaign::normaliseId(campaign.getFolder());
}

} // namespace

// The flags are not interchangeable: (true, false) gives 0, 63, 204 and (false, true) gives 102,
// 127, 127. setUpRegionIcons passes the region's first campaign in list order as completed.
CampaignSelectionMapController::Colour CampaignSelectionMapController::overlayColour(
    bool completed, bool otherCompleted)
{
    if (completed)
        return otherCompleted ? Colour { 227, 199, 25 } : Colour { 0, 63, 204 };
    return otherCompleted ? Colour { 102, 127, 127 } : Colour { 217, 217, 217 };
}

// The closing slash is needed, because loadRegionMasks appends the file name directly to the
// folder.
std::string CampaignSelectionMapController::defaultMaskFolder()
{
    return t2d::utils::getExecutableDirectory() + "art/hd/campaign-selection-alpha/";
}

CampaignSelectionMapController::CampaignSelectionMapController(engine::ui::Widget* root,
    const staticmodel::CampaignList& campaigns, scripting::CommandManager& commands,
    menuui::WindowManager& windows, scores::LocalPlayerCollection& localPlayers, const art::Frames& frames,
    t2d::utils::ShaderManager& shaders, scripting::Timer& timer, const std::string& maskFolder)
    : menuui::StandardWindowController(root)
    , campaigns_(campaigns)
    , commands_(commands)
    , windows_(windows)
    , frames_(frames)
    , shaders_(shaders)
    , timer_(timer)
    , localPlayer_(localPlayers.getCurrent())
{
    using t2d::utils::findOptionalControl;
    campaignNameText_ = findOptionalControl<engine::ui::Text>(root, "campaignNameText");
    mapImage_ = findOptionalControl<engine::ui::ImageView>(root, "mapImage");
    popupImage_ = findOptionalControl<engine::ui::ImageView>(root, "popupImage");
    auto* mapPanel = findOptionalControl<engine::ui::Layout>(root, "mapPanel");
    scrollView_ = findOptionalControl<engine::ui::ScrollView>(root, "mainScrollView");
    complete_ = campaignNameText_ && mapImage_ && popupImage_ && mapPanel && scrollView_;
    for (size_t k = 0; k < 2; ++k) {
        progressTexts_[k] = findOptionalControl<engine::ui::Text>(root, fmt::format("textProgress{}", k));
        scoreTexts_[k] = findOptionalControl<engine::ui::Text>(root, fmt::format("textScore{}", k));
        complete_ = complete_ && progressTexts_[k] && scoreTexts_[k];
        // The side buttons are not part of complete_: the window works without them, so each use
        // has to test for null.
        sideButtons_[k] = findOptionalControl<engine::ui::Button>(root, fmt::format("buttonSide{}", k));
    }

    if (complete_) {
        // Container positions run from -(inner - view) to 0. A map 3000 wide in a view of 1000
        // starts at x -1000, halfway between -2000 and 0. A direction in which the map fits keeps
        // the position it has.
        const engine::Size view = scrollView_->getContentSize();
        const engine::Size inner = scrollView_->getInnerContainerSize();
        engine::Vec2 position = scrollView_->getInnerContainerPosition();
        if (inner.width > view.width)
            position.x = -(inner.width - view.width) / 2;
        if (inner.height > view.height)
            position.y = -(inner.height - view.height) / 2;
        scrollView_->setInnerContainerPosition(position);
        popupImage_->setVisible(false);
        commands_.addCommand(
            "chooseSide", [this](unsigned index) { chooseSide(index); }, {}, this);
        commands_.addCommand(
            "campaignInfo", [this] { campaignInfo(); }, {}, this);
        mapImage_->setTouchEnabled(true);
        mapImage_->addTouchEventListener(
            [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
                onMapTouched(sender, type);
            });
        loadRegionMasks(maskFolder);
    } else {
        logger_log(3, "CampaignSelectionMap: Do not have all the necessary UI elements.");
    }
    // The map's layout is placed first; the icons and overlays go onto it a frame later.
    iconTimer_ = addFrameCallback(timer, 1, [this] { setUpRegionIcons(); });
}

CampaignSelectionMapController::~CampaignSelectionMapController()
{
    // The map image may outlive the controller for a frame: its listener must not call back.
    if (complete_ && mapImage_)
        mapImage_->addTouchEventListener({});
}

void CampaignSelectionMapController::loadRegionMasks(const std::string& folder)
{
    for (const t2d::utils::DirectoryEntry& entry : t2d::utils::listDirectory(folder)) {
        const std::string& name = entry.name;
        // The length must exceed prefix and extension together, 8 characters, so "map-.dat" is
        // passed over and no region gets an empty key. Testing it first also keeps the subtraction
        // for the extension from wrapping on short names.
        if (entry.isDirectory || name.size() <= kMaskPrefix.size() + kMaskExtension.size()
            || name.compare(0, kMaskPrefix.size(), kMaskPrefix) != 0
            || name.compare(name.size() - kMaskExtension.size(), kMaskExtension.size(), kMaskExtension) != 0)
            continue;
        // For "map-north.dat", 13 characters long, this takes 13 - 4 - 4 = 5 characters from
        // position 4 and gives "north".
        const std::string key
            = name.substr(kMaskPrefix.size(), name.size() - kMaskPrefix.size() - kMaskExtension.size());
        // A file that fails to load still gets an entry; its mask contains no point, so the region
        // cannot be picked.
        regions_[key] = std::make_unique<CampaignRegionMask>(folder + name);
    }
}

void CampaignSelectionMapController::onClose()
{
    // A window closed in its first frame gets no icons: the controller goes soon after.
    timer_.remove(iconTimer_);
    // With no masks left, a touch that still arrives finds no region.
    regions_.clear();
}

std::vector<const staticmodel::Campaign*> CampaignSelectionMapController::allCampaigns() const
{
    std::vector<const staticmodel::Campaign*> all;
    campaigns_.appendAll(all);
    return all;
}

bool CampaignSelectionMapController::isCompleted(const staticmodel::Campaign& campaign) const
{
    if (!localPlayer_)
        return false;
    const scores::CampaignProgress progress(campaign, *localPlayer_);
    // A campaign without scenarios counts as completed once there is a player, since 0 >= 0 holds.
    return progress.getCompletedCount() >= static_cast<int>(campaign.getScenarioCount());
}

// The sprite stays owned by overlays_. The result is null before setUpRegionIcons has run and for
// a region without overlay art.
engine::Sprite* CampaignSelectionMapController::getOverlay(const std::string& campaignId) const
{
    const auto found = overlays_.find(campaignId);
    return found == overlays_.end() ? nullptr : found->second.get();
}

void CampaignSelectionMapController::setUpRegionIcons()
{
    iconsSetUp_ = true;
    // One program state serves all the overlays, so a uniform changed on it later changes every
    // region at once.
    programState_ = engine::ProgramState::create(shaders_.getProgram(t2d::utils::ShaderManager::COLOR));
    if (programState_) {
        const float opacity = 1.0f;
        programState_->setUniform(programState_->getUniformLocation("u_opacity"), &opacity, sizeof opacity);
    }
    engine::SpriteFrameCache& cache = frames_.getSpriteFrameCache();
    // The sheet has to be in the cache before the frames of the regions are looked up by name
    // below.
    cache.addSpriteFramesWithFile(kRegionSheet);

    const std::vector<const staticmodel::Campaign*> all = allCampaigns();
    // Ids already handled. Two campaigns of one region would otherwise lay two overlays over each
    // other; instead the first in list order makes the overlay and the second only influences its
    // colour.
    std::vector<std::string> done;
    for (const staticmodel::Campaign* campaign : all) {
        if (campaign->isTutorial())
            continue;
        const std::string id = selectionMapCampaignId(*campaign);
        if (std::find(done.begin(), done.end(), id) != done.end())
            continue;
        // Recorded before the frame is looked up, so a region without art is not tried again for
        // its second campaign.
        done.push_back(id);

        if (auto* icon
            = t2d::utils::findOptionalControl<engine::ui::ImageView>(getRootNode(), "campaignIcon" + id)) {
            // Kept for updatePopup, which places the popup by the icon of the picked region.
            icons_[id] = icon;
            t2d::utils::setImageViewImage(icon, kRegionIconFrame);
        }
        engine::SpriteFrame* frame = cache.getSpriteFrameByName(kRegionFramePrefix + id);
        if (!frame)
            continue;
        engine::RefPtr<engine::Sprite> overlay = frames_.createSpriteFromFrame(frame);
        if (!overlay)
            continue;
        // The other campaign of the region: the last one in mod order with this id and another uid.
        bool otherCompleted = false;
        for (const staticmodel::Campaign* other : all)
            if (other->getUid() != campaign->getUid() && selectionMapCampaignId(*other) == id)
                otherCompleted = isCompleted(*other);
        const Colour colour = overlayColour(isCompleted(*campaign), otherCompleted);
        overlay->setColor(engine::Color3B(colour.r, colour.g, colour.b));
        overlay->setPosition(engine::Vec2(0, 0));
        overlay->setAnchorPoint(engine::Vec2(0, 0));
        if (mapImage_) {
            // The overlay is drawn for the whole map: it covers the map image exactly,
            // whatever the art's resolution.
            const engine::Size own = overlay->getContentSize();
            const engine::Size map = mapImage_->getContentSize();
            // An overlay of 1024 x 512 on a map of 2048 x 1024 gets scale 2 in both directions.
            // The size test avoids a division by zero.
            if (own.width > 0 && own.height > 0)
                overlay->setScale(map.width / own.width, map.height / own.height);
            // As a child of the map image the overlay moves with it, and its position (0, 0) is
            // the image's lower-left corner.
            mapImage_->addChild(overlay.get());
        }
        overlay->setProgramState(programState_.get());
        overlays_[id] = overlay;
    }
}

// Where masks overlap, the first one met in regions_ wins. An empty string means that no region
// was hit, which cannot be mistaken for a key because loadRegionMasks stores no empty one.
std::string CampaignSelectionMapController::findRegionAt(float px, float py) const
{
    for (const auto& [key, mask] : regions_)
        if (mask->contains(px, py))
            return key;
    return std::string();
}

void CampaignSelectionMapController::onMapTouched(engine::Ref*, engine::ui::Widget::TouchEventType type)
{
    // Only the end of a touch picks a region; the other phases pass without effect.
    if (type != engine::ui::Widget::TouchEventType::ENDED || !complete_)
        return;
    const engine::Vec2 local = mapImage_->convertToNodeSpace(mapImage_->getTouchEndPosition());
    // Halves to even, the default rounding mode.
    const float px = std::nearbyint(local.x);
    // Node coordinates count y from the bottom and the masks from the top: on a map 1000 high, a
    // local y of 250 becomes 750.
    const float py = mapImage_->getContentSize().height - std::nearbyint(local.y);
    selectRegionAt(px, py);
}

void CampaignSelectionMapController::selectRegionAt(float px, float py)
{
    if (!complete_)
        return;
    const std::string id = findRegionAt(px, py);
    // A second touch in the same region changes nothing, and neither does a touch outside every
    // region while none is picked.
    if (id == selectedRegion_)
        return;
    // Set before updatePopup runs, since that looks up the icon under this id.
    selectedRegion_ = id;
    // The order of this list matters: entry k fills side button k, textProgress k and textScore k,
    // and chooseSide(k) opens its window. A touch outside all regions leaves the list empty, which
    // hides the popup.
    regionCampaigns_.clear();
    if (!id.empty())
        for (const staticmodel::Campaign* campaign : allCampaigns())
            if (selectionMapCampaignId(*campaign) == id)
                regionCampaigns_.push_back(campaign);
    updatePopup();
}

void CampaignSelectionMapController::updatePopup()
{
    if (!complete_)
        return;
    if (regionCampaigns_.empty()) {
        popupImage_->setVisible(false);
        return;
    }
    popupImage_->setVisible(true);
    // The list is not empty here, so back() is valid. In a region of two campaigns the second
    // gives the title.
    campaignNameText_->setString(regionCampaigns_.back()->getTitle());
    if (const auto icon = icons_.find(selectedRegion_); icon != icons_.end())
        popupImage_->setPosition(icon->second->getPosition() + kPopupOffset);
    else
        logger_log(3, "Did not find a region icon '%s'", selectedRegion_.c_str());

    if (sideButtons_[1])
        sideButtons_[1]->setVisible(regionCampaigns_.size() >= 2);
    for (size_t k = 0; k < 2; ++k) {
        // Past the end of the list there is no side, and the button keeps its picture; for the
        // second button this does no harm to the display, as it was hidden just above.
        const staticmodel::SideSpec* side
            = k < regionCampaigns_.size() ? regionCampaigns_[k]->getPrimaryHumanSide() : nullptr;
        if (!sideButtons_[k] || !side)
            continue;
        const std::string image = "core-start-4444/button-play-as-" + side->getCode() + ".png";
        // The frame is looked up before it is loaded, so a missing image leaves the button's
        // present picture in place and is logged by name.
        if (frames_.getSpriteFrameCache().getSpriteFrameByName(image))
            sideButtons_[k]->loadTextureNormal(image, engine::ui::TextureResType::PLIST);
        else
            logger_log(3, "Missing side button image: '%s'", image.c_str());
    }

    // Kept apart from the loop over the buttons, which skips a side without a button or picture;
    // progress and score must be written for it all the same.
    for (size_t k = 0; k < 2; ++k) {
        // A region of one campaign shows nothing of a previous region's second.
        if (k >= regionCampaigns_.size()) {
            progressTexts_[k]->setString("");
            scoreTexts_[k]->setString("");
            continue;
        }
        const staticmodel::Campaign& campaign = *regionCampaigns_[k];
        int reached = 0;
        float score = 0.0f;
        if (localPlayer_) {
            const scores::CampaignProgress progress(campaign, *localPlayer_);
            // The index counts from 0, so a last completed index of 2 in a campaign of 5 scenarios
            // shows as "3/5". Without a player both values stay 0.
            reached = progress.getLastCompletedIndex() + 1;
            score = progress.getTotalScore();
        }
        progressTexts_[k]->setString(fmt::format("{}/{}", reached, campaign.getScenarioCount()));
        scoreTexts_[k]->setString(fmt::format("{:.0f}", score));
    }
}

void CampaignSelectionMapController::chooseSide(unsigned index)
{
    if (!complete_)
        return;
    // This also covers a call with no region picked: every index is then refused. The size is cast
    // to int before 1 is taken off, so the log gives -1 as the maximum and not a huge unsigned
    // number.
    if (index >= regionCampaigns_.size()) {
        logger_log(3, "Tried to choose campaign index %d, but current max is %d", static_cast<int>(index),
            static_cast<int>(regionCampaigns_.size()) - 1);
        return;
    }
    // The name is copied first because showing the other window may close this one; nothing of the
    // controller is used after that call.
    const std::string window = regionCampaigns_[index]->getWindow();
    if (windows_.windowExists(window))
        windows_.showWindowClosingOthers(window);
    else
        logger_log(3, "Missing campaign window '%s'", window.c_str());
}

void CampaignSelectionMapController::campaignInfo()
{
    if (regionCampaigns_.empty())
        return;
    // All campaigns of a region share the id, so the first one serves for the whole region.
    windows_.showWindow("campaign-info-" + selectionMapCampaignId(*regionCampaigns_.front()));
}

bool CampaignSelectionMapController::onMouseScroll(const engine::Vec2&, const engine::Vec2& delta)
{
    if (!complete_)
        return false;
    const engine::Size view = scrollView_->getContentSize();
    const engine::Size inner = scrollView_->getInnerContainerSize();
    engine::Vec2 position = scrollView_->getInnerContainerPosition();
    bool scrolls = false;
    if (inner.height > view.height) {
        // With an inner height of 1500 in a view of 600 the range is -900 to 0, so a position of
        // -850 moved by -100 stops at -900. The test above guarantees that the lower bound is
        // below the upper one, as std::clamp requires.
        position.y = std::clamp(position.y + delta.y, -(inner.height - view.height), 0.0f);
        scrolls = true;
    }
    if (inner.width > view.width) {
        position.x = std::clamp(position.x + delta.x, -(inner.width - view.width), 0.0f);
        scrolls = true;
    }
    // The map fits the view both ways, so there is nothing to move and the result is false.
    if (!scrolls)
        return false;
    scrollView_->setInnerContainerPosition(position);
    return true;
}

} // namespace wincontrollers
