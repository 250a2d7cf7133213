/*
 * Looks up the panel's controls once, at construction, and sets usable_ only when every required
 * one is found; the public methods test that flag before they touch a control. Each setEntity call
 * then fills the picture, armour, movement, flag and terrain afresh from the entity's components,
 * so a value that changes later shows only after another call. Separately, onNameResized derives
 * the panel's height from the name's, which in turn moves what getBottom reports.
 */
#include "gameui/SelectedUnitPanel.h"

#include "art/Frames.h"
#include "components/AllegianceComponent.h"
#include "components/MobilityComponent.h"
#include "components/SideComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetResources.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpec.h"
#include "staticview/WorldRepresentation.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/InternedString.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/HelpUnitImages.h"

#include <fmt/format.h>
#include <string>

namespace gameui
{

namespace
{

// Movement values at or below this count as zero, so a rounding remnant is not shown as an
// allowance.
constexpr float kUnitPanelEpsilon = 1.1920929e-07f;

} // namespace

SelectedUnitPanel::SelectedUnitPanel(engine::Node& root, art::Frames& hudFrames,
    state::EntityManager& entities, const staticmodel::Mod& mod, logic::PositionInfo& positionInfo,
    staticview::WorldRepresentation* representation, wincontrollers::HelpUnitImages& helpImages)
    : mod_(mod)
    , hudFrames_(hudFrames)
    , entities_(entities)
    , positionInfo_(positionInfo)
    , representation_(representation)
    , helpImages_(helpImages)
{
    using t2d::utils::findOptionalControl;
    panel_ = findOptionalControl<engine::ui::ImageView>(&root, "panelUnitModern");
    name_ = findOptionalControl<engine::ui::Text>(&root, "selectedEntityName");
    tipBackground_ = findOptionalControl<engine::ui::ImageView>(&root, "tipPanelBackground");
    // The other controls are searched below the panel and its height follows the name, so without
    // either the object stays inert.
    if (!panel_ || !name_)
        return;
    // Hidden before the remaining lookups, so that a layout lacking one of them does not leave an
    // unfilled panel on the screen.
    panel_->setVisible(false);
    picture_ = findOptionalControl<engine::Sprite>(panel_, "selectedUnitImage");
    pictureBack_ = findOptionalControl<engine::ui::ImageView>(panel_, "selectedUnitImageBack");
    terrain_ = findOptionalControl<engine::Sprite>(panel_, "terrainSprite");
    const char* armourNames[3] = { "armourFront", "armourFlank", "armourRear" };
    const char* iconNames[3] = { "iconArmourFront", "iconArmourFlank", "iconArmourRear" };
    // Gathers the required controls found so far; tipBackground_ is left out of the test because
    // the panel works without it.
    bool complete = picture_ && pictureBack_ && terrain_;
    for (int i = 0; i < 3; ++i) {
        armour_[i] = findOptionalControl<engine::ui::Text>(panel_, armourNames[i]);
        armourIcons_[i] = findOptionalControl<engine::ui::ImageView>(panel_, iconNames[i]);
        complete = complete && armour_[i] && armourIcons_[i];
    }
    moveText_ = findOptionalControl<engine::ui::Text>(panel_, "textMoveAllowance");
    moveIcon_ = findOptionalControl<engine::ui::ImageView>(panel_, "iconMoveAllowance");
    sideIcon_ = findOptionalControl<engine::ui::ImageView>(panel_, "iconSide");
    if (!complete || !moveText_ || !moveIcon_ || !sideIcon_)
        return;
    usable_ = true;
    // The layout's own scale must be read before the first setEntity changes it; it is the base
    // for both the picture and the terrain.
    pictureScaleX_ = picture_->getScaleX();
    pictureScaleY_ = picture_->getScaleY();
    // Has to follow usable_ = true, since onNameResized returns at once while the flag is false.
    onNameResized(name_, name_->getContentSize().height);
}

void SelectedUnitPanel::setEntity(int32_t entity)
{
    if (!usable_)
        return;
    if (entity == -1) {
        panel_->setVisible(false);
        return;
    }
    panel_->setVisible(true);
    const auto id = static_cast<uint32_t>(entity);
    if (engine::SpriteFrame* frame = helpImages_.getImageForEntity(id)) {
        picture_->setVisible(true);
        picture_->setSpriteFrame(frame);
        // Going back to the layout's scale gives multiplyScale the same starting point at each
        // selection, so no factor builds up from one unit to the next.
        picture_->setScale(pictureScaleX_, pictureScaleY_);
        hudFrames_.multiplyScale(*picture_);
    } else {
        picture_->setVisible(false);
    }
    showArmour(id);
    showMovement(id);
    showSideFlag(id);
    showTerrain(id);
}

void SelectedUnitPanel::showArmour(uint32_t entity)
{
    const auto* defence = entities_.peek<components::SpaceDefenceComponent>(entity);
    // A unit without armour values shows none, rather than those of the unit shown before.
    const bool armoured = defence && defence->armoured;
    // The zeros only avoid reading through a null component; they are not displayed, because
    // armoured is false in that case.
    const float values[3] = { defence ? defence->frontArmour : 0.0f, defence ? defence->flankArmour : 0.0f,
        defence ? defence->rearArmour : 0.0f };
    for (int i = 0; i < 3; ++i) {
        // The format gives up to six significant digits without trailing zeros: 4.0 reads "4" and
        // 2.5 reads "2.5".
        armour_[i]->setString(armoured ? fmt::format("{:.6g}", values[i]) : std::string());
        armourIcons_[i]->setVisible(armoured);
    }
}

void SelectedUnitPanel::showMovement(uint32_t entity)
{
    const auto* mobility = entities_.peek<components::MobilityComponent>(entity);
    // Both values must be negligible before the movement line disappears: a unit with allowance 0
    // and sa 2 still shows "0 + 2".
    if (!mobility || (mobility->allowance <= kUnitPanelEpsilon && mobility->sa <= kUnitPanelEpsilon)) {
        moveIcon_->setVisible(false);
        moveText_->setVisible(false);
        return;
    }
    // The second term appears only when it counts: allowance 6 with sa 0 gives "6", with sa 1.5 it
    // gives "6 + 1.5".
    moveText_->setString(mobility->sa <= kUnitPanelEpsilon
            ? fmt::format("{:.6g}", mobility->allowance)
            : fmt::format("{:.6g} + {:.6g}", mobility->allowance, mobility->sa));
    moveText_->setVisible(true);
    moveIcon_->setVisible(true);
}

void SelectedUnitPanel::showSideFlag(uint32_t entity)
{
    std::string code;
    std::string fallback;
    if (const auto* allegiance = entities_.peek<components::AllegianceComponent>(entity)) {
        const staticmodel::SideSpec* spec = allegiance->nation;
        // The nation held by the unit's allegiance comes first; the side's own entity is asked
        // only when there is none.
        if (!spec)
            if (const auto* side = entities_.peek<components::SideComponent>(allegiance->side))
                spec = side->sideSpec;
        if (spec) {
            code = spec->getCode();
            fallback = spec->getFallbackCode();
        }
    }
    engine::SpriteFrameCache& frames = panel_->getResources().getSpriteFrames();
    const std::string sheet = mod_.getSideFlagsTexture();
    // With the sheet "flags" and the code "xx" the frame sought is "flags/flag-xx.png".
    std::string name = sheet + "/flag-" + code + ".png";
    engine::SpriteFrame* frame = frames.getSpriteFrameByName(name);
    if (!frame && !fallback.empty()) {
        name = sheet + "/flag-" + fallback + ".png";
        frame = frames.getSpriteFrameByName(name);
    }
    if (!frame) {
        // The name logged is the last one tried, so it is the fallback's when the spec has one.
        logger_log(3, "Missing frame '%s'", name.c_str());
        return;
    }
    // PLIST makes the name that of a sprite frame rather than of an image file, matching the
    // lookup above.
    sideIcon_->loadTexture(name, engine::ui::TextureResType::PLIST);
}

void SelectedUnitPanel::showTerrain(uint32_t entity)
{
    // Stays empty without a representation, which skips the frame lookup and ends in a hidden
    // terrain sprite.
    t2d::utils::InternedString tile;
    if (representation_) {
        // A negative index means that the unit stands on no hex; the default ground then takes the
        // place of the hex's own.
        const int32_t hex = positionInfo_.getHexIndex(entity);
        tile = hex >= 0 ? representation_->getGroundTile(hex) : representation_->getDefaultGroundTile();
    }
    engine::SpriteFrame* frame = nullptr;
    if (tile && mod_.showModernUnitTerrain())
        frame = panel_->getResources().getSpriteFrames().getSpriteFrameByName(
            t2d::utils::internedCString(tile));
    if (!frame) {
        terrain_->setVisible(false);
        return;
    }
    terrain_->setVisible(true);
    terrain_->setSpriteFrame(frame);
    // Uses the picture's layout scale, not the terrain's own, so that the unit and the ground
    // beneath it stay in proportion.
    terrain_->setScale(pictureScaleX_, pictureScaleY_);
    hudFrames_.multiplyScale(*terrain_);
}

void SelectedUnitPanel::onNameResized(engine::ui::Widget* widget, float height)
{
    if (!usable_ || widget != name_)
        return;
    const engine::Node* parent = name_->getParent();
    const float parentHeight = parent ? parent->getContentSize().height : 0.0f;
    // The gap between the parent's top and the name's top edge is repeated below the name. With a
    // parent 600 high, the name's top at 590 and a height of 30, the margin is 10 and the band 50;
    // a picture back whose top is at 200 then gives a panel 250 high.
    const float margin = parentHeight - name_->getTopBoundary();
    const float band = 2.0f * margin + height;
    panel_->setContentSize(
        engine::Size(panel_->getContentSize().width, pictureBack_->getTopBoundary() + band));
    // The tip's background covers just the name's band, without the picture area.
    if (tipBackground_)
        tipBackground_->setContentSize(engine::Size(tipBackground_->getContentSize().width, band));
}

float SelectedUnitPanel::getBottom() const
{
    return usable_ ? panel_->getBottomBoundary() : 0.0f;
}

} // namespace gameui
