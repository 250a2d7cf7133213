/*
 * Describes one hex in a panel: pictures of its ground, overlay, trees and objects, texts for
 * type, line of sight, cover and movement, and a second section for terrain along its sides. init
 * looks up the widgets and sets the picture scale before showHex can draw, and reset forgets them,
 * after which showHex returns at once. showHex does the ground first, then the sides, then the
 * objects, and the later steps replace texts and pictures of the earlier ones. Widget lookups are
 * optional, so the drawing helpers accept null.
 */
#include "gameui/TerrainView.h"

#include "art/Frames.h"
#include "components/Blueprint.h"
#include "components/BridgeComponent.h"
#include "components/ComponentType.h"
#include "components/CoverComponent.h"
#include "components/ObstructionComponent.h"
#include "components/StaticDrawComponent.h"
#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/BlueprintHelp.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/HexGrid.h"
#include "staticmodel/HexSideTerrain.h"
#include "staticmodel/HexSideTerrainList.h"
#include "staticmodel/HexTerrain.h"
#include "staticmodel/InterpenetrationType.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/World.h"
#include "staticview/WorldRepresentation.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/InternedString.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <fmt/format.h>
#include <set>

namespace gameui
{

namespace
{

using staticmodel::HexSideTerrainDrawMode;
using staticmodel::HexSideTerrainEffectType;
using staticmodel::HexSideTerrainType;
using staticmodel::HexTerrainType;
using staticmodel::SecondaryHexTerrainType;
using staticmodel::TerrainCover;
using staticmodel::TerrainEndsMovement;

// The placement of side pieces: a hex of the grid is 1.1547005 wide and 1.3333334 high.
constexpr float kHexWidth = 1.1547005f;
// placeEdge divides by these two to turn an offset in grid units into a share of the side
// picture's size: an x offset of 0.57735 is half the picture's width.
constexpr float kHexHeight = 1.3333334f;

// A value outside the table, negative or too large, gives a text such as "[Unknown TerrainCover]"
// instead of a read past the array.
template <size_t N, class E> std::string nameOf(const std::array<const char*, N>& names, E value, const char* kind)
{
    const auto index = static_cast<size_t>(value);
    if (static_cast<int32_t>(value) < 0 || index >= N)
        return fmt::format("[Unknown {}]", kind);
    return names[index];
}

std::string words(const std::string& name)
{
    return t2d::utils::camelCaseToWords(name);
}

std::string coverName(TerrainCover cover)
{
    return nameOf(staticmodel::kTerrainCoverNames, cover, "TerrainCover");
}

// Changes only the letters A to Z and leaves every other byte as it is, so the result does not
// depend on the locale. Frame names are built from the result.
std::string lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

engine::Vec2 toVec(t2d::utils::Vec2 v)
{
    return engine::Vec2(v.x, v.y);
}

// showSideTerrain draws these three modes as separate pieces around the hex. Any other mode is one
// overlay picture in sideImage2_.
bool isEdgeMode(HexSideTerrainDrawMode mode)
{
    return mode == HexSideTerrainDrawMode::EdgeNonJoining || mode == HexSideTerrainDrawMode::EdgeJoiningNonDirected
        || mode == HexSideTerrainDrawMode::EdgeJoiningDirected;
}

} // namespace

TerrainView::TerrainView(bool capitalise, core::Config& config, bool showNormalValues,
    const staticmodel::Mod& mod, staticmodel::BlueprintHelp& blueprintHelp, art::Frames& frames)
    : mod_(mod)
    , blueprintHelp_(blueprintHelp)
    , frames_(frames)
    , capitalise_(capitalise)
    , config_(config)
    , showNormalValues_(showNormalValues)
{
    // The listener is registered under this, and the destructor removes it by the same key, so
    // config_ must outlive the view. The callback can also arrive after reset, which is why
    // updatePanelVisibility tests both panels for null.
    config_.addListener(core::SETTING_SHOW_TERRAIN_VIEW, { this, [this](std::string_view) { updatePanelVisibility(); } });
}

TerrainView::~TerrainView()
{
    // Without this the config would keep a callback that captures a destroyed view.
    config_.removeListener(core::SETTING_SHOW_TERRAIN_VIEW, this);
}

// Can be called again for another layout: each widget is looked up afresh, and the edge and tree
// lists are cleared before they are refilled. The world, representation, entities and position
// info are only pointed to, so they must stay alive until reset or the next init.
void TerrainView::init(const staticmodel::World* world, const staticview::WorldRepresentation* representation,
    engine::Node* root, state::EntityManager* entities, logic::PositionInfo* positionInfo,
    menuui::TooltipCollection* /*tooltips: this view has none*/)
{
    world_ = world;
    representation_ = representation;
    entities_ = entities;
    positionInfo_ = positionInfo;
    using engine::ui::ImageView;
    using engine::ui::Text;
    using t2d::utils::findOptionalControl;
    // The same name is looked up as two types, so a layout may supply the ground as a plain sprite
    // or as an image view. showGround serves each pointer on its own.
    terrainSprite_ = findOptionalControl<engine::Sprite>(root, "imageTerrain");
    terrainImage_ = findOptionalControl<ImageView>(root, "imageTerrain");
    layer2_ = findOptionalControl<ImageView>(root, "imageTerrainLayer2");
    staticItem_ = findOptionalControl<ImageView>(root, "imageTerrainStaticItem");
    entityImage_ = findOptionalControl<ImageView>(root, "imageTerrainNonSelectableEntity");
    entityImage2_ = findOptionalControl<ImageView>(root, "imageTerrainNonSelectableEntity2");
    sideImage_ = findOptionalControl<ImageView>(root, "imageSideTerrain");
    sideImage2_ = findOptionalControl<ImageView>(root, "imageSideTerrain2");
    overlayImage_ = findOptionalControl<ImageView>(root, "imageTerrainOverlay");
    typeText_ = findOptionalControl<Text>(root, "textTerrainType");
    losText_ = findOptionalControl<Text>(root, "textTerrainLOS");
    coverText_ = findOptionalControl<Text>(root, "textTerrainCover");
    movementText_ = findOptionalControl<Text>(root, "textTerrainMovement");
    sideTypeText_ = findOptionalControl<Text>(root, "textSideTerrainType");
    sideCoverTitle_ = findOptionalControl<Text>(root, "textSideTerrainCoverTitle");
    sideCoverText_ = findOptionalControl<Text>(root, "textSideTerrainCover");
    sideMovementTitle_ = findOptionalControl<Text>(root, "textSideTerrainMovementTitle");
    sideMovementText_ = findOptionalControl<Text>(root, "textSideTerrainMovement");
    panel_ = findOptionalControl<ImageView>(root, "panelTerrain");
    hiddenPanel_ = findOptionalControl<ImageView>(root, "panelTerrainHidden");
    sideScroll_ = findOptionalControl<engine::ui::ScrollView>(root, "sideTerrainScrollView");
    // The scale is panel size per unit of tile size. An image 60 wide for tiles 120 wide gives
    // 0.5. It is measured here, before showPicture resizes the image, and stays 1 without an image
    // or with a tile width of zero.
    scale_ = 1.0f;
    const float tileWidth = mod_.getTileSize().x;
    if (terrainImage_ && tileWidth > 0.0f)
        scale_ = terrainImage_->getContentSize().width / tileWidth;
    edgeImages_.clear();
    // The layout holds a single edge image, and the others are clones added to the same parent. If
    // cloning fails the list stays shorter than kEdgeImages, and the drawing code then places no
    // edge pieces at all.
    if (auto* edge = findOptionalControl<ImageView>(root, "imageEdgeTerrain")) {
        edgeImages_.push_back(edge);
        for (int i = 1; i < kEdgeImages; ++i) {
            engine::RefPtr<engine::ui::Widget> copy = edge->clone();
            auto* image = dynamic_cast<ImageView*>(copy.get());
            if (!image || !edge->getParent())
                break;
            edge->getParent()->addChild(image);
            edgeImages_.push_back(image);
        }
    }
    // Only the first tree comes from the layout. showGround clones more when a wood needs them and
    // keeps them for later hexes.
    treeImages_.clear();
    if (auto* tree = findOptionalControl<ImageView>(root, "imageTerrainTree"))
        treeImages_.push_back(tree);
    showHex(-1);
    updatePanelVisibility();
    showSideSection(false);
}

// Forgets the world and the widgets so that later calls do not touch a layout that is gone. The
// config listener stays registered until the destructor, and a change of the setting in between
// finds null panels and does nothing. init may follow to attach the view again.
void TerrainView::reset()
{
    world_ = nullptr;
    representation_ = nullptr;
    entities_ = nullptr;
    positionInfo_ = nullptr;
    terrainSprite_ = nullptr;
    terrainImage_ = layer2_ = staticItem_ = entityImage_ = entityImage2_ = nullptr;
    sideImage_ = sideImage2_ = overlayImage_ = nullptr;
    typeText_ = losText_ = coverText_ = movementText_ = nullptr;
    sideTypeText_ = sideCoverTitle_ = sideCoverText_ = sideMovementTitle_ = sideMovementText_ = nullptr;
    panel_ = hiddenPanel_ = nullptr;
    sideScroll_ = nullptr;
    edgeImages_.clear();
    treeImages_.clear();
}

// The two panels exclude each other: the full one shows while the setting is on, the other while
// it is off. It runs from init and again whenever the config reports a change of the setting.
void TerrainView::updatePanelVisibility()
{
    const bool shown = config_.getBool(core::SETTING_SHOW_TERRAIN_VIEW);
    if (panel_)
        panel_->setVisible(shown);
    if (hiddenPanel_)
        hiddenPanel_->setVisible(!shown);
}

// Both panels get the same position, so switching the setting swaps one for the other in place.
void TerrainView::setPanelY(float y)
{
    panelY_ = y;
    for (engine::ui::ImageView* panel : { panel_, hiddenPanel_ })
        if (panel)
            panel->setPositionY(y);
}

// Opens or closes the lower section and fits the panel around it. A layout without the scroll view
// has no such section, and then nothing changes, the side texts included.
void TerrainView::showSideSection(bool shown)
{
    if (!sideScroll_)
        return;
    sideScroll_->setVisible(shown);
    if (panel_) {
        const float h = sideScroll_->getContentSize().height;
        // With a scroll view 100 high the panel becomes 2 * 100 + 24 = 224 high when the section
        // is open and 100 + 16 = 116 when it is closed. The width is kept.
        panel_->setContentSize(
            engine::Size(panel_->getContentSize().width, shown ? 2.0f * h + 24.0f : h + 16.0f));
        t2d::utils::refreshLayouts(panel_);
    }
    for (engine::ui::Text* text :
        { sideTypeText_, sideCoverTitle_, sideCoverText_, sideMovementTitle_, sideMovementText_ })
        if (text)
            text->setVisible(shown);
}

// Also makes the widget visible, so it undoes an earlier hide, even for an empty value.
// Capitalising touches only a to z, so the bytes of accented UTF-8 letters pass through unchanged.
void TerrainView::setText(engine::ui::Text* text, const std::string& value)
{
    if (!text)
        return;
    std::string shown = value;
    if (capitalise_)
        for (char& c : shown)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
    text->setString(shown);
    text->setVisible(true);
}

void TerrainView::hide(engine::ui::Widget* widget)
{
    if (widget)
        widget->setVisible(false);
}

// Returns false and leaves size and visibility alone if the image is null, the name is empty, the
// frame is not in the cache or the texture fails to load. The old picture can then still be on
// screen, so a caller that wants it gone must hide the image itself.
bool TerrainView::showPicture(engine::ui::ImageView* image, const std::string& frameName)
{
    if (!image || frameName.empty())
        return false;
    engine::SpriteFrame* frame = frames_.getSpriteFrameCache().getSpriteFrameByName(frameName);
    if (!frame)
        return false;
    if (!image->loadTexture(frameName, engine::ui::TextureResType::PLIST))
        return false;
    // The original size is used so that a frame with trimmed borders still takes its full place. A
    // frame of 120 by 104 at scale 0.5 is shown 60 by 52.
    const engine::Size size = frame->getOriginalSize();
    image->setContentSize(engine::Size(size.width * scale_, size.height * scale_));
    image->setVisible(true);
    return true;
}

// With map tiles the name is that of a sample picture for the terrain, otherwise that of the tile
// the representation holds for this hex. A hex without a tile gives an empty name, which
// showPicture refuses. representation_ must be set, which showHex checks first.
std::string TerrainView::groundTileName(const staticmodel::Hex& hex) const
{
    if (representation_->hasMapTiles())
        return fmt::format("{}/hex-{}.png", kSampleFolder, hex.getTerrain().getTileName());
    const auto tile = representation_->getGroundTile(hex.getIndex());
    return tile ? std::string(t2d::utils::internedCString(tile)) : std::string();
}

// With map tiles the sources are tried in order: a side terrain acting on the whole hex, then, if
// that gave no name, a secondary terrain drawn as an overlay, and last a tree sample for woods,
// which replaces the side terrain's name. Dense woods with a variant other than 0 or 1 have no
// sample and keep the name found so far, which may be empty.
std::string TerrainView::overlayName(const staticmodel::Hex& hex) const
{
    if (!representation_->hasMapTiles()) {
        const auto tile = representation_->getOverlayTile(hex.getIndex());
        return tile ? std::string(t2d::utils::internedCString(tile)) : std::string();
    }
    const staticmodel::HexSideTerrainList& sides = mod_.getHexSideTerrainList();
    std::string name;
    for (int type = 0; type < staticmodel::Hex::SIDE_TERRAIN_TYPES; ++type) {
        const staticmodel::HexSideTerrain* side = sides.get(type);
        if (!side || side->getEffectType() != HexSideTerrainEffectType::HexTerrain || !hex.hasSideTerrainOnAnySide(type))
            continue;
        const std::string sideName = lower(side->getName());
        if (!sideName.empty())
            name = fmt::format("{}/hex-side-{}.png", kSampleFolder, sideName);
        // Stands outside the name test, so the first matching type ends the search even if its
        // name is empty.
        break;
    }
    const staticmodel::SecondaryHexTerrain& secondary = hex.getSecondaryTerrain();
    if (name.empty() && secondary.getTiles() == staticmodel::SecondaryTerrainTiles::Overlay) {
        std::string secondaryName = lower(secondary.getName());
        // Fields have two pictures: variant 1 gives "hex-secondary-fields-b.png", and any other
        // variant gives the one with "fields-a".
        if (secondaryName == "fields")
            secondaryName = hex.getSecondaryTerrainVariant() == 1 ? "fields-b" : "fields-a";
        return fmt::format("{}/hex-secondary-{}.png", kSampleFolder, secondaryName);
    }
    // Woods show a sample of their trees.
    const char* sample = nullptr;
    switch (secondary.getType()) {
    case SecondaryHexTerrainType::LightWoods:
        sample = "trees-b";
        break;
    case SecondaryHexTerrainType::MediumWoods:
        sample = "trees-d";
        break;
    case SecondaryHexTerrainType::DenseWoods:
        sample = hex.getSecondaryTerrainVariant() == 0 ? "trees-a"
            : hex.getSecondaryTerrainVariant() == 1    ? "trees-c"
                                                       : nullptr;
        break;
    default:
        break;
    }
    return sample ? fmt::format("{}/{}.png", kSampleFolder, sample) : name;
}

// None is handled before the table lookup because it stops nothing. It gives "No effect" when
// normal values are shown and otherwise an empty text, which showGround takes as a request to hide
// the line.
std::string TerrainView::movementText(int endsMovement) const
{
    const auto value = static_cast<TerrainEndsMovement>(endsMovement);
    if (value == TerrainEndsMovement::None)
        return showNormalValues_ ? "No effect" : "";
    return "Stops " + words(nameOf(staticmodel::kTerrainEndsMovementNames, value, "TerrainEndsMovement"));
}

void TerrainView::showHex(int32_t hexIndex)
{
    if (!world_ || !representation_)
        return;
    // The sample frames must be in the cache before the drawing below, since showPicture finds
    // frames by name and draws nothing for one it cannot find.
    if (representation_->hasMapTiles())
        frames_.getSpriteFrameCache().addSpriteFramesWithFile(fmt::format("{}/{}.plist", kSampleFolder, kSampleFolder));
    const staticmodel::Hex* hex = world_->getHex(hexIndex);
    if (hex) {
        // The ground must come before the sides: showSideTerrain hides the overlay in layer2_ when
        // it opens its section, and showGround would put it back.
        showGround(hexIndex, *hex);
        showSideTerrain(*hex);
    } else {
        for (engine::ui::Text* text : { typeText_, losText_, coverText_, movementText_ })
            hide(text);
    }
    // Runs even when the index names no hex, because the entity pictures of the hex shown before
    // still have to be hidden.
    showObjects(hexIndex);
}

void TerrainView::showGround(int32_t hexIndex, const staticmodel::Hex& hex)
{
    const HexTerrainType terrainType = hex.getTerrain().getIndex();
    const staticmodel::SecondaryHexTerrain& secondary = hex.getSecondaryTerrain();
    const auto terrainIndex = static_cast<size_t>(terrainType);
    const auto secondaryIndex = static_cast<size_t>(secondary.getType());
    // Both indexes are used further down to read the name tables directly, so this test has to
    // come before them. A negative value turns into a huge size_t and is caught as well.
    if (terrainIndex >= staticmodel::kHexTerrainTypeNames.size()
        || secondaryIndex >= staticmodel::kSecondaryHexTerrainTypeNames.size()) {
        // A mod with more terrains than this game knows: say so rather than guess a picture.
        logger_log(3, "TerrainView: hex %d has a terrain of no known type", hexIndex);
        for (engine::ui::ImageView* image : { terrainImage_, layer2_, staticItem_, overlayImage_ })
            hide(image);
        if (terrainSprite_)
            terrainSprite_->setVisible(false);
        for (engine::ui::ImageView* tree : treeImages_)
            hide(tree);
        setText(typeText_, "Unknown");
        for (engine::ui::Text* text : { losText_, coverText_, movementText_ })
            hide(text);
        return;
    }

    // 1-2. The ground.
    engine::Sprite* groundSprite = representation_->getGroundSprite(hexIndex);
    // The sprite takes over the frame the map itself uses for this hex, so no lookup by name is
    // needed.
    if (terrainSprite_) {
        if (groundSprite) {
            terrainSprite_->setSpriteFrame(groundSprite->getSpriteFrame());
            terrainSprite_->setVisible(true);
        } else {
            terrainSprite_->setVisible(false);
        }
    }
    // overlayImage_ ends up visible if there is a ground to lie on from either source. This line
    // settles it for the map's sprite, and the block below can only switch it on.
    if (overlayImage_)
        overlayImage_->setVisible(groundSprite != nullptr);
    if (terrainImage_) {
        if (showPicture(terrainImage_, groundTileName(hex))) {
            if (overlayImage_)
                overlayImage_->setVisible(true);
        } else if (!groundSprite) {
            terrainImage_->setVisible(false);
        }
    }
    // 3. The overlay.
    if (!showPicture(layer2_, overlayName(hex)))
        hide(layer2_);
    // 4. The static item.
    const auto item = representation_->getStaticItemTile(hexIndex);
    // The item is tested first, so an empty one is never turned into a name.
    if (!item || !showPicture(staticItem_, t2d::utils::internedCString(item)))
        hide(staticItem_);
    // 5. The trees.
    for (engine::ui::ImageView* tree : treeImages_)
        hide(tree);
    // The trees were all hidden above because this hex may need fewer than the last one. The
    // layout stays null for anything but woods, and then none is shown again.
    const staticview::TreeLayout* layout = nullptr;
    const int variant = hex.getSecondaryTerrainVariant();
    switch (secondary.getType()) {
    case SecondaryHexTerrainType::LightWoods:
        layout = representation_->getLightWoodsLayout(variant);
        break;
    case SecondaryHexTerrainType::MediumWoods:
        layout = representation_->getMediumWoodsLayout(variant);
        break;
    case SecondaryHexTerrainType::DenseWoods:
        layout = representation_->getDenseWoodsLayout(variant);
        break;
    default:
        break;
    }
    if (layout && !treeImages_.empty()) {
        const engine::Vec2 spacing = toVec(mod_.getHexSpacing());
        const engine::Vec2 origin = terrainImage_ ? terrainImage_->getPosition() : engine::Vec2(0, 0);
        // Names and offsets are parallel lists, and the shorter one sets the count so that neither
        // is read past its end.
        const size_t count = std::min(layout->frameNames.size(), layout->offsets.size());
        for (size_t i = 0; i < count; ++i) {
            // Each pass adds at most the one image it lacks, so i is never more than one past the
            // end, and treeImages_[i] exists after this block.
            if (i >= treeImages_.size()) {
                engine::RefPtr<engine::ui::Widget> copy = treeImages_.front()->clone();
                auto* image = dynamic_cast<engine::ui::ImageView*>(copy.get());
                if (!image || !treeImages_.front()->getParent())
                    break;
                treeImages_.front()->getParent()->addChild(image);
                treeImages_.push_back(image);
            }
            engine::ui::ImageView* tree = treeImages_[i];
            const std::string frameName(t2d::utils::internedCString(layout->frameNames[i]));
            if (!showPicture(tree, frameName))
                continue;
            // Cannot be null here, since showPicture has just found the same name in the cache.
            const engine::SpriteFrame* frame = frames_.getSpriteFrameCache().getSpriteFrameByName(frameName);
            // One hex unit across is the hex spacing at the panel's scale.
            const float w = spacing.x * scale_;
            // Offsets are in hex units. With a spacing of 100 by 80 and a scale of 0.5, w is 50,
            // and an offset of (0.2, 0.5) becomes (10, 80 / 100 * 50 * 0.5) = (10, 20). The test
            // for a positive spacing avoids a division by zero.
            const engine::Vec2 at(w * layout->offsets[i].x,
                spacing.x > 0.0f ? spacing.y / spacing.x * w * layout->offsets[i].y : 0.0f);
            // The frame's own offset is taken off at the same scale, so the tree's position does
            // not include it twice over or at map size.
            tree->setPosition(origin + at - frame->getOffset() * scale_);
        }
    }
    // 6. The type.
    const std::string terrainWords = words(staticmodel::kHexTerrainTypeNames[terrainIndex]);
    const std::string secondaryWords = words(staticmodel::kSecondaryHexTerrainTypeNames[secondaryIndex]);
    // Open ground is named only when nothing stands on it. Open ground with light woods shows just
    // the woods, while any other ground with a secondary terrain shows both, joined by a plus
    // sign.
    if (secondary.getType() == SecondaryHexTerrainType::None)
        setText(typeText_, terrainWords);
    else if (terrainType == HexTerrainType::Open)
        setText(typeText_, secondaryWords);
    else
        setText(typeText_, fmt::format("{} + {}", terrainWords, secondaryWords));
    // 7. Line of sight.
    if (hex.getTerrain().blocksLineOfSight() || secondary.blocksLineOfSight())
        setText(losText_, "Blocks LOS");
    else
        setText(losText_, showNormalValues_ ? "No effect" : "");
    // 8. Cover.
    if (secondary.getSoftCover() != TerrainCover::None || showNormalValues_)
        setText(coverText_, coverName(secondary.getSoftCover()));
    else
        hide(coverText_);
    // 9. Movement.
    const auto setMovement = [this](const std::string& text) {
        if (text.empty())
            hide(movementText_);
        else
            setText(movementText_, text);
    };
    // The ground decides first: on water, or on ground that is impassable or blocked, the effect
    // of the secondary terrain on movement is not shown.
    if (terrainType == HexTerrainType::Water)
        setMovement("Water");
    else if (terrainType == HexTerrainType::Impassable || terrainType == HexTerrainType::Blocked)
        setMovement("No Entry");
    else
        setMovement(movementText(static_cast<int>(secondary.getEndsMovement())));
    // 10. Open ground crossed by a side terrain that acts on the whole hex (a stream).
    if (terrainType != HexTerrainType::Open || secondary.getType() != SecondaryHexTerrainType::None)
        return;
    const staticmodel::HexSideTerrainList& sides = mod_.getHexSideTerrainList();
    // The first matching type wins, by the same test as in overlayName, so with map tiles the
    // picture and the texts speak of the same side terrain. Its name, movement effect and cover
    // replace what steps 6, 8 and 9 have just written.
    for (int type = 0; type < staticmodel::Hex::SIDE_TERRAIN_TYPES; ++type) {
        const staticmodel::HexSideTerrain* side = sides.get(type);
        if (!side || side->getEffectType() != HexSideTerrainEffectType::HexTerrain || !hex.hasSideTerrainOnAnySide(type))
            continue;
        setText(typeText_, words(staticmodel::kHexSideTerrainTypeNames[static_cast<size_t>(type)]));
        setMovement(movementText(static_cast<int>(side->getHexTerrainEffect())));
        if (side->getHexTerrainSoftCover() != TerrainCover::None || showNormalValues_)
            setText(coverText_, coverName(side->getHexTerrainSoftCover()));
        else
            hide(coverText_);
        break;
    }
}

// Tries the green folder first and the plain one second. An empty result means that neither has
// the piece, and callers take it as nothing to draw.
std::string TerrainView::findEdgeFrame(const std::string& file) const
{
    const engine::SpriteFrameCache& cache = frames_.getSpriteFrameCache();
    for (const char* folder : { "core-ingame-4444-green/", "core-ingame-4444/" }) {
        std::string name = folder + file;
        if (cache.getSpriteFrameByName(name))
            return name;
    }
    return {};
}

// hexPoint is measured from the centre of the shown hex in grid units, and the result is placed
// relative to sideImage_. That image must already have its final size, as the offset is scaled by
// it.
void TerrainView::placeEdge(engine::ui::ImageView* image, const std::string& frame, engine::Vec2 hexPoint)
{
    if (!showPicture(image, frame))
        return;
    const engine::Vec2 p = sideImage_ ? sideImage_->getPosition() : engine::Vec2(0, 0);
    const engine::Size size = sideImage_ ? sideImage_->getContentSize() : engine::Size(0, 0);
    image->setPosition(p + engine::Vec2(hexPoint.x * size.width / kHexWidth, hexPoint.y * size.height / kHexHeight));
    // Pieces lower on the panel are drawn in front. With p.y at 50, a piece 10 above the centre
    // gets 240 and one 10 below it gets 260.
    image->setLocalZOrder(static_cast<int>(p.y - hexPoint.y * size.height / kHexHeight + 200.0f));
}

// Shows the first side terrain on the hex that does not act on the whole hex, since those that do
// belong to showGround. If a hex has several, the lowest type number is shown and the rest are
// not. If it has none, the section closes and the edge pieces are hidden.
void TerrainView::showSideTerrain(const staticmodel::Hex& hex)
{
    const staticmodel::HexSideTerrainList& sides = mod_.getHexSideTerrainList();
    const staticmodel::HexSideTerrain* found = nullptr;
    int foundType = -1;
    for (int type = 0; type < staticmodel::Hex::SIDE_TERRAIN_TYPES && !found; ++type) {
        const staticmodel::HexSideTerrain* side = sides.get(type);
        if (side && side->getEffectType() != HexSideTerrainEffectType::HexTerrain && hex.hasSideTerrainOnAnySide(type)) {
            found = side;
            foundType = type;
        }
    }
    const auto hideEdges = [this] {
        if (edgeImages_.size() == kEdgeImages)
            for (engine::ui::ImageView* image : edgeImages_)
                hide(image);
    };
    if (!found) {
        showSideSection(false);
        hideEdges();
        return;
    }
    if (!sideScroll_)
        return;
    showSideSection(true);
    hide(layer2_);
    // This also sets the size of sideImage_, by which placeEdge scales its offsets, so it must
    // come before any edge is placed.
    if (!showPicture(sideImage_, groundTileName(hex)))
        hide(sideImage_);
    // Hidden up front, so it stays hidden for the edge modes and for an overlay whose frame is not
    // found.
    hide(sideImage2_);
    const HexSideTerrainDrawMode mode = found->getDrawMode();
    if (!isEdgeMode(mode)) {
        std::string overlay;
        if (representation_->hasMapTiles()) {
            overlay = fmt::format("{}/hex-side-{}.png", kSampleFolder, lower(found->getName()));
        } else if (const auto tile = representation_->getOverlayTile(hex.getIndex())) {
            overlay = t2d::utils::internedCString(tile);
        }
        showPicture(sideImage2_, overlay);
    }
    setText(sideTypeText_, found->getDisplayName());
    const auto type = static_cast<HexSideTerrainType>(foundType);
    const bool road = type == HexSideTerrainType::Road || type == HexSideTerrainType::PavedRoad
        || type == HexSideTerrainType::Trail || type == HexSideTerrainType::Motorway;
    setText(sideMovementText_, road ? "Road" : "Stops on Crossing");
    setText(sideCoverText_, coverName(found->getSoftCover()));

    const engine::Vec2 centre = toVec(hex.getPosition());
    const staticmodel::HexGrid& grid = world_->getGrid();
    if (mode == HexSideTerrainDrawMode::EdgeJoiningDirected) {
        for (engine::ui::ImageView* image : edgeImages_)
            hide(image);
        // Counts the edge images handed out and is shared by all the drawJunctions calls below, so
        // no image is placed twice. The images were all hidden first, because the number of joints
        // differs from hex to hex.
        size_t used = 0;
        drawJunctions(hex, used, *found, engine::Vec2(0, 0));
        // A call draws only corners 0 and 3 of the hex it is given, so these four neighbours
        // supply the joints at the other corners. The shown hex goes first and so gets its pieces
        // even if the images run out.
        for (int d : { 0, 2, 3, 5 })
            if (const staticmodel::Hex* next = hex.getNeighbour(d))
                drawJunctions(*next, used, *found, toVec(next->getPosition()) - centre);
        return;
    }
    if (mode != HexSideTerrainDrawMode::EdgeNonJoining && mode != HexSideTerrainDrawMode::EdgeJoiningNonDirected) {
        hideEdges();
        return;
    }
    if (edgeImages_.size() != kEdgeImages)
        return;
    const std::string name = lower(found->getName());
    for (int side = 0; side < kEdgeImages; ++side) {
        engine::ui::ImageView* image = edgeImages_[static_cast<size_t>(side)];
        // Clears what the last hex left on this side, as both tests below can skip the image.
        hide(image);
        if (!hex.hasSideTerrainEitherSide(foundType, side))
            continue;
        // Opposite sides are parallel and share a picture: 0 and 3 use a, 1 and 4 use b, 2 and 5
        // use c. A terrain named "hedge" on side 4 would ask for "hedge-b-0.png".
        const char letter = static_cast<char>('a' + side % 3);
        const std::string frame = findEdgeFrame(fmt::format("{}-{}-0.png", name, letter));
        if (frame.empty())
            continue;
        // Both points are in grid coordinates, and their difference is the offset from the hex
        // centre that placeEdge expects.
        const auto mid = grid.getEdgeMidpoint(side, hex.getIndex());
        placeEdge(image, frame, engine::Vec2(mid.x - centre.x, mid.y - centre.y));
    }
}

// The names come in the order of kJunctionMasks, so a position in one list is valid in the other.
// The mask is written with three digits, 9 as "009". A single missing frame gives an empty list.
std::vector<std::string> TerrainView::junctionFrames(const staticmodel::HexSideTerrain& terrain) const
{
    std::vector<std::string> names;
    const std::string name = lower(terrain.getName());
    for (int mask : kJunctionMasks) {
        std::string frame = findEdgeFrame(fmt::format("{}{:03d}.png", name, mask));
        if (frame.empty())
            return {};
        names.push_back(std::move(frame));
    }
    return names;
}

// Looks at the three edges that meet at corner 0 and the three at corner 3, and picks for each
// corner the joint picture that matches. The offset is the distance from the shown hex to this
// one, zero for the shown hex itself.
void TerrainView::drawJunctions(
    const staticmodel::Hex& hex, size_t& used, const staticmodel::HexSideTerrain& terrain, engine::Vec2 offset)
{
    if (edgeImages_.size() < kEdgeImages)
        return;
    const std::vector<std::string> names = junctionFrames(terrain);
    // One missing piece and the joints would show gaps: draw none.
    if (names.empty())
        return;
    const int t = static_cast<int>(terrain.getType());
    // A neighbour beyond the edge of the map is null and counts as having no side terrain.
    const auto has = [t](const staticmodel::Hex* h, int side) { return h && h->hasSideTerrain(side, t); };
    const staticmodel::Hex* n0 = hex.getNeighbour(0);
    const staticmodel::Hex* n2 = hex.getNeighbour(2);
    const staticmodel::Hex* n3 = hex.getNeighbour(3);
    const staticmodel::Hex* n5 = hex.getNeighbour(5);
    // Each of the three edges is asked from both of its hexes, which gives six bits, and 64 is
    // always added to tell the top masks from the bottom ones. If only sides 0 and 5 of this hex
    // carry the terrain, the mask is 64 + 8 + 16 = 88.
    const int top = 64 + (has(n5, 1) ? 1 : 0) + (has(n0, 4) ? 2 : 0) + (has(n0, 3) ? 4 : 0)
        + (has(&hex, 0) ? 8 : 0) + (has(&hex, 5) ? 16 : 0) + (has(n5, 2) ? 32 : 0);
    // The same for corner 3, without the 64: terrain only on sides 2 and 3 of this hex gives 1 +
    // 32 = 33.
    const int bottom = (has(&hex, 2) ? 1 : 0) + (has(n2, 5) ? 2 : 0) + (has(n2, 4) ? 4 : 0)
        + (has(n3, 1) ? 8 : 0) + (has(n3, 0) ? 16 : 0) + (has(&hex, 3) ? 32 : 0);
    const staticmodel::HexGrid& grid = world_->getGrid();
    const engine::Vec2 centre = toVec(hex.getPosition());
    const auto draw = [&](int mask, int corner) {
        // The position of the mask is also the position of its frame name. A mask that is not in
        // the table draws nothing and uses up no image.
        const int* at = std::find(std::begin(kJunctionMasks), std::end(kJunctionMasks), mask);
        if (at == std::end(kJunctionMasks) || used >= edgeImages_.size())
            return;
        const engine::Vec2 c = toVec(grid.getHexCorner(corner, hex.getIndex())) - centre;
        placeEdge(edgeImages_[used++], names[static_cast<size_t>(at - std::begin(kJunctionMasks))], c + offset);
    };
    // 64 alone means that no edge at the top corner has the terrain, as 0 does for the bottom
    // corner below.
    if (top != 64)
        draw(top, 0);
    if (bottom != 0)
        draw(bottom, 3);
}

// Lets objects that stand in the hex replace the terrain's texts, so it has to run after
// showGround. Both pictures are hidden before the early returns, so none is left over from another
// hex.
void TerrainView::showObjects(int32_t hexIndex)
{
    hide(entityImage_);
    hide(entityImage2_);
    if (!world_ || !entities_ || !positionInfo_)
        return;
    const staticmodel::Hex* hex = world_->getHex(hexIndex);
    if (!hex)
        return;
    using components::ComponentType;
    // A set, because an entity that has two of these components is collected twice. It also gives
    // ascending ids, so where several objects share a hex, the one with the highest id writes
    // last.
    std::set<uint32_t> found;
    for (ComponentType other :
        { ComponentType::Cover, ComponentType::Bridge, ComponentType::Obstruction, ComponentType::CloseWeapon })
        positionInfo_->collectEntitiesInHex(hex, components::componentMask(ComponentType::StaticDraw, other), found);
    for (uint32_t id : found) {
        // Selectable entities are left out, and only the others are described as part of the
        // terrain.
        if (entities_->hasComponents(id, components::componentMask(ComponentType::Selectable)))
            continue;
        const components::Blueprint* blueprint = entities_->getBlueprint(id);
        const components::Blueprint* named = blueprint ? blueprint->getNamedBlueprint() : nullptr;
        if (!named)
            continue;
        const staticmodel::BlueprintHelpEntry* help = blueprintHelp_.get(t2d::utils::internString(named->getName()));
        // Without a help name the blueprint's own name says what stands there.
        const std::string name = help && help->nonSelectableName
            ? std::string(t2d::utils::internedCString(help->nonSelectableName))
            : named->getName();
        setText(typeText_, name);
        if (entityImage_ && entityImage2_) {
            if (const auto* draw = entities_->peek<components::StaticDrawComponent>(id)) {
                if (draw->bottomImage && showPicture(entityImage_, t2d::utils::internedCString(draw->bottomImage)))
                    entityImage_->setVisible(true);
                // There are two image widgets for three possible layers, so the middle image is
                // preferred and the top one is used only without it.
                const auto upper = draw->middleImage ? draw->middleImage : draw->topImage;
                if (upper)
                    showPicture(entityImage2_, t2d::utils::internedCString(upper));
            }
        }
        if (const auto* cover = entities_->peek<components::CoverComponent>(id))
            setText(coverText_, coverName(cover->s));
        // The bridge is tested first, so an entity that is also an obstruction reads "Bridge".
        if (entities_->peek<components::BridgeComponent>(id)) {
            setText(movementText_, "Bridge");
        } else if (const auto* obstruction = entities_->peek<components::ObstructionComponent>(id)) {
            // An obstruction that stops movement says so. One that does not is described only when
            // normal values are shown, and otherwise the line is hidden, which also removes the
            // text the ground had set.
            if (obstruction->endsMovement != TerrainEndsMovement::None) {
                setText(movementText_, movementText(static_cast<int>(obstruction->endsMovement)));
            } else if (showNormalValues_) {
                std::string type;
                if (obstruction->interpenetrationType) {
                    const auto& list = mod_.getInterpenetrationTypeList();
                    // The name is found by looking up each one and comparing the result with the
                    // obstruction's type. If none matches, the text stays empty and "No effect" is
                    // shown.
                    for (const std::string& candidate : list.getNames())
                        if (list.get(candidate) == obstruction->interpenetrationType)
                            type = candidate;
                }
                setText(movementText_, type.empty() ? "No effect" : type);
            } else {
                hide(movementText_);
            }
        }
    }
}

} // namespace gameui
