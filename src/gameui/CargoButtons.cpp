/*
 * Shows the selected unit's transport and its cargo as a row of HUD buttons, and offers loading
 * and unloading. setEntity finds the transport, fills the buttons and records their entities in
 * transport_ and cargo_, which the commands "selectTransport" and "selectCargo" read later. The
 * "loadUnload" command and that button's visibility both depend on the player's current list of
 * possible orders. Controls that the HUD layout lacks are tolerated, but without the transport
 * button no cargo is shown at all.
 */
#include "gameui/CargoButtons.h"

#include "art/Frames.h"
#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/ParentLinkComponent.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/WidgetResources.h"
#include "gameui/InGameUI.h"
#include "orders/LoadOrder.h"
#include "orders/PossibleOrders.h"
#include "scripting/CommandManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/logger.h"
#include "wincontrollers/HelpUnitImages.h"

#include <algorithm>
#include <string>

namespace gameui
{

CargoButtons::CargoButtons(const staticmodel::Mod& mod, state::EntityManager& entities, engine::Node& hudRoot,
    art::Frames& hudFrames, scripting::CommandManager& commands, logic::PositionInfo& positions, InGameUI& ui,
    wincontrollers::HelpUnitImages& helpImages)
    : mod_(mod)
    , entities_(entities)
    , hudFrames_(hudFrames)
    , commands_(commands)
    , positions_(positions)
    , ui_(ui)
    , helpImages_(helpImages)
    , transportButton_(t2d::utils::findOptionalControl<engine::ui::Button>(&hudRoot, "selectTransportButton"))
    , loadUnloadButton_(t2d::utils::findOptionalControl<engine::ui::Button>(&hudRoot, "loadUnloadButton"))
{
    // The buttons are numbered from 0 and the search ends at the first gap: with 0, 1 and 3 in the
    // layout, only 0 and 1 are used.
    for (int n = 0;; ++n) {
        auto* button = t2d::utils::findOptionalControl<engine::ui::Button>(
            &hudRoot, "selectCargoButton" + std::to_string(n));
        if (!button)
            break;
        cargoButtons_.push_back(button);
    }
    if (transportButton_) {
        transportButton_->setVisible(false);
        transportPicture_ = addPicture(*transportButton_);
    }
    if (loadUnloadButton_)
        loadUnloadButton_->setVisible(false);
    for (engine::ui::Button* button : cargoButtons_) {
        button->setVisible(false);
        // Pictures are added in button order, so one index serves both cargoButtons_ and
        // cargoPictures_.
        cargoPictures_.push_back(addPicture(*button));
    }
    commands_.addCommand(
        "selectTransport", [this] { selectTransport(); }, {}, this);
    // Read as a number, so that a negative index is refused instead of clamped to the first.
    commands_.addCommand(
        "selectCargo",
        [this](float index) {
            // Converting a float outside the range of uint32_t is undefined, so the upper bound is
            // 2 to the power of 32. NaN fails the comparison as well, and a fraction is cut off:
            // 2.7 selects cargo 2.
            if (index >= 0.0f && index < 4294967296.0f)
                selectCargo(static_cast<uint32_t>(index));
        },
        {}, this);
    commands_.addCommand(
        "loadUnload", [this] { loadUnload(); }, {}, this);
}

// The command lambdas hold this, so they go first. The pictures are children of HUD buttons that
// this class does not own, so they are taken off instead of being left behind.
CargoButtons::~CargoButtons()
{
    commands_.removeCommands(this);
    if (transportPicture_)
        transportPicture_->removeFromParent();
    for (const auto& picture : cargoPictures_)
        picture->removeFromParent();
}

engine::RefPtr<engine::Sprite> CargoButtons::addPicture(engine::ui::Button& button)
{
    engine::RefPtr<engine::Sprite> picture = hudFrames_.createEmptySprite();
    picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    button.addChild(picture.get());
    return picture;
}

// Answers the entity itself when it is a transporter, else its direct parent when that is one,
// else kNoEntity. It looks no further up than one level, so cargo and its transport lead to the
// same row of buttons.
uint32_t CargoButtons::findTransport(uint32_t entity) const
{
    const auto isTransport = [this](uint32_t id) {
        const auto* links = entities_.peek<components::ChildLinksComponent>(id);
        return links && links->transporter;
    };
    if (isTransport(entity))
        return entity;
    const auto* parent = entities_.peek<components::ParentLinkComponent>(entity);
    if (parent && parent->parent != kNoEntity && isTransport(parent->parent))
        return parent->parent;
    return kNoEntity;
}

// Rebuilds the row from scratch. The old entities are cleared first, so a command that comes after
// an early return finds nothing to select.
void CargoButtons::setEntity(int32_t entity)
{
    cargo_.clear();
    transport_ = kNoEntity;
    if (!transportButton_)
        return;
    selected_ = static_cast<uint32_t>(entity);
    if (loadUnloadButton_)
        loadUnloadButton_->setVisible(false);
    const auto* allegiance
        = selected_ != kNoEntity ? entities_.peek<components::AllegianceComponent>(selected_) : nullptr;
    // Only the player's own units get a transport; for another side's unit, or without a player,
    // the row stays hidden.
    const uint32_t transport = player_ && allegiance && allegiance->side == player_->getPlayer()
        ? findTransport(selected_)
        : kNoEntity;
    const auto* links
        = transport != kNoEntity ? entities_.peek<components::ChildLinksComponent>(transport) : nullptr;
    if (links)
        transport_ = transport;
    // A transport that carries its load out of sight shows no buttons, yet can be selected.
    if (!links || links->lmou) {
        hideAll();
        refreshLoadUnload();
        return;
    }
    setUpButton(*transportButton_, *transportPicture_, transport, transport == selected_, true);
    size_t next = 0;
    // Permanent children are not cargo and take no button. Cargo beyond the number of buttons is
    // left out.
    for (const components::ChildLink& link : links->links) {
        if (link.permanent)
            continue;
        if (next == cargoButtons_.size())
            break;
        engine::ui::Button& button = *cargoButtons_[next];
        // A child that is gone has no button; the others keep theirs.
        if (link.entity == kNoEntity || !entities_.exists(link.entity))
            button.setVisible(false);
        else
            setUpButton(button, *cargoPictures_[next], link.entity, link.entity == selected_, false);
        // Hidden slots get an entry too, so that index n in cargo_ keeps matching button n.
        cargo_.push_back(link.entity);
        ++next;
    }
    for (; next < cargoButtons_.size(); ++next)
        cargoButtons_[next]->setVisible(false);
    refreshLoadUnload();
}

void CargoButtons::hideAll()
{
    transportButton_->setVisible(false);
    for (engine::ui::Button* button : cargoButtons_)
        button->setVisible(false);
}

void CargoButtons::refreshLoadUnload()
{
    // Leaving here keeps the button hidden, as setEntity hid it before the call.
    if (!loadUnloadButton_ || !world_ || !player_)
        return;
    const auto& list = player_->getList();
    loadUnloadButton_->setVisible(std::any_of(list.begin(), list.end(), [](const auto& possible) {
        return possible && possible->order
            && (possible->order->type() == orders::OrderType::Unload
                || possible->order->type() == orders::OrderType::Load);
    }));
}

// Picks the frame from the era, the role and the selection, then fits the unit's picture inside. A
// selected transport in the Space era uses "/button-container-selected.png", and its cargo
// "/button-stack.png".
void CargoButtons::setUpButton(
    engine::ui::Button& button, engine::Sprite& picture, uint32_t entity, bool selected, bool transportButton)
{
    const staticmodel::Era era = mod_.getEra();
    const bool boxed = era == staticmodel::Era::Space || era == staticmodel::Era::Modern;
    std::string stem = transportButton && boxed ? "/button-container" : "/button-stack";
    if (selected)
        stem += "-selected";
    button.setVisible(true);
    const std::string normal = mod_.getOverlayButtonsTexture() + stem + ".png";
    // When the frame is missing the button keeps the texture it had, and the unit's picture is
    // still set up below.
    if (button.getResources().getSpriteFrames().getSpriteFrameByName(normal)) {
        button.loadTextureNormal(normal, engine::ui::TextureResType::PLIST);
        if (boxed)
            button.loadTexturePressed(
                mod_.getOverlayButtonsTexture() + stem + "-pressed.png", engine::ui::TextureResType::PLIST);
        else
            button.getRendererClicked().clear();
    } else {
        logger_log(3, "Missing cargo button image: '%s'", normal.c_str());
    }
    engine::SpriteFrame* frame = helpImages_.getImageForEntity(entity);
    // Without a picture of its own the button would show the unit it showed before.
    picture.setVisible(frame != nullptr);
    if (!frame)
        return;
    picture.setSpriteFrame(frame);
    picture.setScale(1.0f);
    const float scale = hudFrames_.getScale();
    const engine::Size& size = button.getContentSize();
    const engine::Size& own = picture.getContentSize();
    const float rw = size.width > 0 ? own.width * scale / size.width : 0.0f;
    const float rh = size.height > 0 ? own.height * scale / size.height : 0.0f;
    // The larger ratio decides, so both sides fit and the proportions hold. A picture 300 wide at
    // scale 0.5 on a button 100 wide has ratio 1.5; dividing the scale by 1.5 / kPictureFill makes
    // it 100 * kPictureFill wide.
    const float larger = std::max(rw, rh);
    if (larger > kPictureFill)
        picture.setScale(scale / (larger / kPictureFill));
    else
        hudFrames_.applyScale(picture);
    picture.setPosition(size.width / 2, size.height / 2);
}

// Goes through the script command rather than calling the UI directly; entity 12 becomes
// "selectEntity(12);".
void CargoButtons::selectTransport()
{
    if (transport_ != kNoEntity)
        commands_.run("selectEntity(" + std::to_string(transport_) + ");");
}

void CargoButtons::selectCargo(uint32_t index)
{
    if (index < cargo_.size() && cargo_[index] != kNoEntity)
        commands_.run("selectEntity(" + std::to_string(cargo_[index]) + ");");
}

// Issues the first load or unload order on offer, the same test that makes the button visible, and
// then brings the panels up to date.
void CargoButtons::loadUnload()
{
    if (!player_)
        return;
    std::shared_ptr<orders::Order> order;
    for (const auto& possible : player_->getList())
        if (possible && possible->order
            && (possible->order->type() == orders::OrderType::Unload
                || possible->order->type() == orders::OrderType::Load)) {
            // Holding a shared pointer keeps the order alive for the reads below, even if issuing
            // it changes the player's list.
            order = possible->order;
            break;
        }
    if (!order)
        return;
    player_->issueOrder(order, {});
    if (order->type() == orders::OrderType::Load) {
        ui_.refreshPanels(static_cast<int32_t>(static_cast<const orders::LoadOrder&>(*order).getUnit()));
        return;
    }
    // The links are read after the order was issued, so they show what is still on board. The
    // first remaining cargo is selected, ready for the next unload; when none is left, the panels
    // are refreshed for the order's own entity.
    const auto* links = entities_.peek<components::ChildLinksComponent>(order->entity());
    if (links)
        for (const components::ChildLink& link : links->links)
            if (!link.permanent && link.entity != kNoEntity) {
                ui_.selectEntity(static_cast<int32_t>(link.entity), false, false);
                return;
            }
    ui_.refreshPanels(static_cast<int32_t>(order->entity()));
}

} // namespace gameui
