/*
 * Draws one counter per unit from pooled sprites and labels, reading the game's components every
 * frame. An update first lays out the stacks of the hexes that changed, then refreshes each
 * symbol: its pictures only when something about it changed, its visibility and labels each time.
 * Zoom changes reach the symbols in use at once and mark them for a redraw. Symbols are taken on
 * first need, go back to the pool when their unit is hidden or removed, and keep their nodes for
 * the next unit.
 */
#include "drawing/SymbolDrawSystem.h"

#include "art/Frames.h"
#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/DeploymentComponent.h"
#include "components/FacingComponent.h"
#include "components/MoveComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/RemnantComponent.h"
#include "components/SideComponent.h"
#include "components/SymbolDrawComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "core/PlayerManager.h"
#include "core/SettingsKeys.h"
#include "drawing/DrawSystem.h"
#include "drawing/StackManager.h"
#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "events/EventManager.h"
#include "logic/CombatInfo.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/BlueprintHelp.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGrid.h"
#include "staticmodel/Mod.h"
#include "staticmodel/StatsLayout.h"
#include "staticmodel/World.h"
#include "systems/RemnantSystem.h"

#include <algorithm>
#include <cmath>

namespace drawing
{

using components::ComponentType;
using engine::Vec2;

namespace
{

// The parent id that stands for no parent: a unit whose link holds it is still laid out in its
// hex's stack.
constexpr uint32_t kNoSymbolEntity = 0xFFFFFFFFu;
// One hex tile's width in hex-grid units: the labels are that wide.
constexpr float kTileWidth = 1.1547005f;

// Callers treat a null result as a missing picture and keep whatever the sprite showed before.
engine::SpriteFrame* findFrame(const art::Frames& frames, const std::string& name)
{
    return frames.getSpriteFrameCache().getSpriteFrameByName(name);
}

// Odd-sized pictures sit half a pixel over, so that their texels meet the screen's.
Vec2 halfPixel(Vec2 screen, const engine::SpriteFrame* frame)
{
    if (!frame)
        return screen;
    // The sizes are floats, so they are rounded before the parity test. A 33 by 40 picture moves
    // half a pixel in x and none in y.
    const engine::Size size = frame->getOriginalSizeInPixels();
    if (static_cast<long>(std::nearbyint(size.width)) % 2 != 0)
        screen.x += 0.5f;
    if (static_cast<long>(std::nearbyint(size.height)) % 2 != 0)
        screen.y += 0.5f;
    return screen;
}

// The side a symbol is drawn for: its unit's allegiance, or for a destroyed unit's
// remnant the side it recorded (a remnant holds no allegiance, which the rules would count).
int64_t symbolSide(const state::EntityManager& entities, uint32_t id)
{
    // A live allegiance wins over a remnant's record. The -1 at the end means no side, and update
    // skips such an entity.
    if (const auto* allegiance = entities.peek<components::AllegianceComponent>(id))
        return allegiance->side;
    if (const auto* remnant = entities.peek<components::RemnantComponent>(id); remnant && remnant->side >= 0)
        return remnant->side;
    return -1;
}

} // namespace

// ---------------------------------------------------------------- UnitSymbol

UnitSymbol::UnitSymbol(engine::Node& layer, const art::Frames& frames, engine::FontCache& fonts)
    : layer_(&layer)
    , frames_(frames)
    , fonts_(fonts)
{
}

// Numbers all parts in one run, sprites first: index SPRITE_SLOTS is the first label. Gives null
// for a part not made yet, so loops over kParts must check.
engine::Node* UnitSymbol::part(int index) const
{
    return index < SPRITE_SLOTS ? static_cast<engine::Node*>(sprites_[static_cast<size_t>(index)].get())
                                : labels_[static_cast<size_t>(index - SPRITE_SLOTS)].get();
}

// Makes the sprite on first need, and otherwise puts a used one back to a plain state: opaque,
// white, unrotated and visible. The scale set here leaves out the symbol's own zoom scale, so the
// size pictures need the redraw in updateSymbol to get theirs.
engine::Sprite& UnitSymbol::ensureSprite(SpriteSlot slot, float factor)
{
    engine::RefPtr<engine::Sprite>& sprite = sprites_[slot];
    if (!sprite) {
        sprite = frames_.createEmptySprite();
        layer_->addChild(sprite.get());
    }
    sprite->setScale(frames_.getScale() * factor);
    sprite->setOpacity(255);
    sprite->setColor(engine::Color3B(255, 255, 255));
    sprite->setRotation(0);
    sprite->setVisible(true);
    return *sprite;
}

// Font and colour are set only when the label is made; a later call changes just the text and
// shows it.
engine::Label* UnitSymbol::ensureLabel(
    LabelSlot slot, const std::string& text, const staticmodel::StatsLayout& layout)
{
    engine::RefPtr<engine::Label>& label = labels_[slot];
    if (label) {
        label->setString(text);
        label->setVisible(true);
        return label.get();
    }
    label = engine::Label::createWithTTF(
        fonts_, text, layout.getDesignationFont(), static_cast<float>(layout.getDesignationFontSize()));
    // The slot stays empty when the label cannot be made, so the next call tries again and callers
    // must accept null.
    if (!label)
        return nullptr;
    layer_->addChild(label.get());
    const engine::Color3B colour = layout.getDesignationFontColour();
    label->setTextColor(engine::Color4B(colour.r, colour.g, colour.b, 255));
    return label.get();
}

// Places the two labels and the size marker around the symbol. The offsets are in map units like
// the position, so they are added before scaling by the spacing; height lifts the parts along y.
// Parts not made yet are skipped.
void UnitSymbol::positionLabels(
    engine::Vec3 at, const staticmodel::StatsLayout& layout, Vec2 spacing, float projection)
{
    const std::array<std::pair<engine::Node*, Vec2>, 3> parts = { {
        { labels_[Designation].get(), layout.getDesignationOffset() },
        { sprites_[SizeMarker].get(), layout.getSizeOffset() },
        { labels_[CoreEquipment].get(), layout.getCoreEquipmentOffset() },
    } };
    for (const auto& [node, offset] : parts) {
        if (!node)
            continue;
        // Rounding to whole pixels follows the scaling: with a y spacing of 64, a y of 2 and an
        // offset of 0.26 give 144.64, which becomes 145.
        const Vec2 screen(std::rint(spacing.x * (at.x + offset.x)),
            std::rint(spacing.y * (at.y + offset.y + at.z * projection)));
        node->setPosition(screen);
        node->setLocalZOrder(static_cast<int>(screen.y + 1.0f));
    }
}

// Reapplies the detail parts' visibility without asking the game state again: the shown flags hold
// what the last update decided, and zoom and stack place are combined with them here.
void UnitSymbol::applyPartVisibility()
{
    const bool detail = zoomedIn_ && top_;
    if (engine::Sprite* facing = sprites_[FacingIndicator].get())
        facing->setVisible(detail && facingShown);
    if (engine::Label* designation = labels_[Designation].get())
        designation->setVisible(detail && designationShown);
    if (engine::Sprite* marker = sprites_[SizeMarker].get())
        marker->setVisible(detail && sizeMarkerShown);
    if (engine::Label* core = labels_[CoreEquipment].get())
        core->setVisible(detail && coreEquipmentShown);
}

// All size pictures exist side by side, so a zoom change only rescales them and switches which one
// is visible. Picture i is enlarged by 2 to the power i: 1, 2 or 4 times the given scale.
void UnitSymbol::setZoom(int sizeClass, bool zoomedIn, float scale)
{
    sizeClass_ = sizeClass;
    zoomedIn_ = zoomedIn;
    scale_ = scale;
    for (int i = 0; i < kSizeClasses; ++i)
        if (engine::Sprite* size = sprites_[Size0 + i].get()) {
            size->setScale(static_cast<float>(1 << i) * scale);
            size->setVisible(i == sizeClass);
        }
    applyPartVisibility();
    // The next updateSymbol picks this up and redraws the symbol in full, even if its unit did not
    // change.
    rescaled_ = true;
}

void UnitSymbol::moveToLayer(engine::Node& layer)
{
    if (&layer == layer_)
        return;
    for (int i = 0; i < kParts; ++i)
        if (engine::Node* node = part(i)) {
            // The symbol's own reference keeps the node alive between the two layers.
            node->removeFromParent();
            layer.addChild(node);
        }
    // Parts made later by ensureSprite and ensureLabel join this layer, so it must change together
    // with the existing nodes' parent.
    layer_ = &layer;
}

// Readies the symbol for the pool: the nodes stay in their layer, hidden and opaque again, so that
// a faded remnant's opacity does not pass to the next unit.
void UnitSymbol::reset()
{
    for (int i = 0; i < kParts; ++i)
        if (engine::Node* node = part(i)) {
            node->setOpacity(255);
            node->setVisible(false);
        }
    // applyLabels takes an empty text as not yet filled in. Without this the next unit could keep
    // the last one's designation.
    for (auto& label : labels_)
        if (label)
            label->setString("");
}

// ---------------------------------------------------------------- SymbolDrawSystem

SymbolDrawSystem::SymbolDrawSystem(state::EntityManager& entities, const staticmodel::Mod& mod,
    engine::Node& onMapLayer, engine::Node& offMapLayer, core::PlayerManager& players,
    scripting::EventManager& events, core::Config& settings, art::Frames& frames, engine::FontCache& fonts,
    logic::CombatInfo& combat, logic::PositionInfo& positions, staticmodel::BlueprintHelp& help,
    StackManager& stacks, const engine::Camera& camera)
    : entities_(entities)
    , mod_(mod)
    , onMapLayer_(onMapLayer)
    , offMapLayer_(offMapLayer)
    , players_(players)
    , events_(events)
    , settings_(settings)
    , frames_(frames)
    , fonts_(fonts)
    , combat_(combat)
    , positions_(positions)
    , help_(help)
    , stacks_(stacks)
    , camera_(camera)
    , layout_(mod.getStatsLayout())
    , spacing_(mod.getHexSpacing())
    , projection_(mod.getHeightProjection())
{
    using scripting::EventId;
    events_.subscribe(EventId::MoveCompleted, this, [this](unsigned entity) { onMoveCompleted(entity); });
    // A hidden unit gives up its symbol just as a removed one does; if the unit is drawn again
    // later, takeSymbol fetches another.
    events_.subscribe(EventId::EntityHidden, this,
        [this](unsigned entity) { entityWillBeRemoved(entity, state::RemovalReason::RuleRemoved); });
    events_.subscribe(EventId::ActionCompleted, this, [this] { collectOwnOrTargetable(); });
    // The changed flag makes layoutStacks lay out the hex the unloaded unit now stands in.
    events_.subscribe(EventId::UnloadUnit, this, [this](unsigned unloaded, unsigned) {
        if (auto* draw = entities_.get<components::SymbolDrawComponent>(unloaded))
            draw->changed = true;
    });
}

SymbolDrawSystem::~SymbolDrawSystem()
{
    using scripting::EventId;
    // The handlers capture this object, so each event subscribed to in the constructor must be
    // listed here too.
    for (EventId id :
        { EventId::MoveCompleted, EventId::EntityHidden, EventId::ActionCompleted, EventId::UnloadUnit })
        events_.unsubscribe(id, this);
}

UnitSymbol* SymbolDrawSystem::getSymbol(uint32_t id) const
{
    const auto it = symbols_.find(id);
    return it == symbols_.end() ? nullptr : it->second.get();
}

// Zoomed-out symbols are drawn half as large again, on top of the scale of the picture set.
float SymbolDrawSystem::symbolScale() const
{
    return (zoomedIn_ ? 1.0f : 1.5f) * frames_.getScale();
}

// Gives the unit's symbol, reusing a pooled one before making a new one. The reference stays good
// while other symbols come and go, because the map holds pointers and the symbol itself does not
// move.
UnitSymbol& SymbolDrawSystem::takeSymbol(uint32_t id)
{
    if (UnitSymbol* symbol = getSymbol(id))
        return *symbol;
    std::unique_ptr<UnitSymbol> symbol;
    if (!pool_.empty()) {
        symbol = std::move(pool_.back());
        pool_.pop_back();
    } else {
        symbol = std::make_unique<UnitSymbol>(onMapLayer_, frames_, fonts_);
    }
    // A pooled symbol may still carry an old zoom, since updateZoom visits only those in use. This
    // call also marks it for a full redraw, which replaces the former unit's pictures.
    symbol->setZoom(sizeClass_, zoomedIn_, symbolScale());
    // Until its stack is laid out a symbol stands where its unit is, not at the map's origin.
    if (const auto* position = entities_.peek<components::PositionComponent>(id))
        symbol->setStackPosition(Vec2(position->x, position->y), true);
    UnitSymbol& made = *symbol;
    symbols_[id] = std::move(symbol);
    return made;
}

// Does nothing for a unit without a symbol, so being hidden first and removed later is harmless.
void SymbolDrawSystem::releaseSymbol(uint32_t id)
{
    const auto it = symbols_.find(id);
    if (it == symbols_.end())
        return;
    it->second->reset();
    pool_.push_back(std::move(it->second));
    symbols_.erase(it);
}

void SymbolDrawSystem::entitiesCleared()
{
    for (auto& [id, symbol] : symbols_) {
        symbol->reset();
        pool_.push_back(std::move(symbol));
    }
    // The loop has moved the symbols out and left null pointers behind, so the map must be emptied
    // before anyone looks up a symbol.
    symbols_.clear();
}

void SymbolDrawSystem::entityWillBeRemoved(uint32_t id, state::RemovalReason)
{
    releaseSymbol(id);
}

void SymbolDrawSystem::scenarioLoaded(const staticmodel::World& world)
{
    world_ = &world;
    stacks_.rebuild(world);
    // The set is collected in the next update that draws, not here.
    rebuildOwnOrTargetable_ = true;
    updateZoom();
}

// Names one sheet for each size suffix; the size pictures looked up in updateSymbol come from the
// matching folders.
void SymbolDrawSystem::collectSpriteSheets(std::set<std::string>& sheets)
{
    for (const char* suffix : kSuffixes)
        sheets.insert(std::string("symbol-units") + suffix + "/symbol-units" + suffix + ".plist");
}

void SymbolDrawSystem::updateZoom()
{
    const float zoom = camera_.getScaleY();
    // A scale of 6 or less selects the first size, up to 12 the second and above that the third; a
    // scale of 8 gives class 1.
    const int sizeClass = zoom <= 6.0f ? 0 : zoom <= 12.0f ? 1 : 2;
    const bool zoomedIn = zoom <= mod_.getDetailedViewThreshold();
    // Leaving early matters, because setZoom marks every symbol in use for a full redraw.
    if (sizeClass == sizeClass_ && zoomedIn == zoomedIn_)
        return;
    sizeClass_ = sizeClass;
    zoomedIn_ = zoomedIn;
    const float scale = symbolScale();
    for (auto& [id, symbol] : symbols_)
        symbol->setZoom(sizeClass_, zoomedIn_, scale);
}

bool SymbolDrawSystem::isMoving(uint32_t id) const
{
    const auto* move = entities_.peek<components::MoveComponent>(id);
    return move && move->velocity.length() > kStillSpeed;
}

// Fails for a unit without a symbol or one on the move, and then leaves the position as the caller
// set it. A moving unit is drawn at its true position, not at its stack place.
bool SymbolDrawSystem::getSymbolStackPosition(uint32_t entity, Vec2& position) const
{
    const UnitSymbol* symbol = getSymbol(entity);
    if (!symbol || isMoving(entity))
        return false;
    position = symbol->getStackPosition();
    return true;
}

void SymbolDrawSystem::onMoveCompleted(uint32_t entity)
{
    if (const staticmodel::Hex* hex = positions_.getHex(entity))
        stacks_.checkHex(hex);
}

// Rebuilds the set that isShown consults for off-map units standing still. It is refreshed after a
// scenario loads and after each completed action, so between those it may lag behind the game
// state.
void SymbolDrawSystem::collectOwnOrTargetable()
{
    ownOrTargetable_.clear();
    const uint32_t local = players_.getLocalPlayerId();
    for (const auto& [id, component] : entities_.getComponents(ComponentType::SymbolDraw)) {
        (void)component;
        // Compared as signed 64-bit values, so that the -1 of a unit without a side matches no
        // player id.
        if (symbolSide(entities_, id) == static_cast<int64_t>(local) || combat_.isTargetableWhileOffMap(id))
            ownOrTargetable_.insert(id);
    }
}

// ---------------------------------------------------------------- update

void SymbolDrawSystem::update(bool, float)
{
    // Returning here skips clearChanged, so this class does not drop stack changes noted while the
    // symbols are switched off.
    if (!mod_.supportsSymbolView() || !settings_.getBool(core::SETTING_SYMBOL_VIEW)
        || settings_.getBool(core::SETTING_AUTO_MAP_CAPTURE) || !world_)
        return;
    const auto& counters = entities_.getComponents(ComponentType::TurnCounter);
    if (counters.begin() == counters.end())
        return;
    const auto& turns = static_cast<const components::TurnCounterComponent&>(*counters.begin()->second);
    if (rebuildOwnOrTargetable_) {
        rebuildOwnOrTargetable_ = false;
        collectOwnOrTargetable();
    }
    changedHexes_ = stacks_.getChangedHexes();
    // Must come before the symbol loop: updateSymbol reads the stack places set here and clears
    // the changed flags this step depends on.
    layoutStacks(changedHexes_);

    localSide_ = players_.getLocalPlayerId();
    const auto* localSide = entities_.peek<components::SideComponent>(localSide_);
    // Null when the local player has no side component; isShown then treats every hex as seen.
    localVisibility_ = localSide ? &localSide->visibility : nullptr;
    noFog_ = settings_.getBool(core::SETTING_NO_FOG);
    for (const auto& [id, component] : entities_.getComponents(ComponentType::SymbolDraw)) {
        // updateSymbol reads the position, the facing and the side's component without checking
        // them, so entities lacking any of these are left out here.
        if (!entities_.peek<components::PositionComponent>(id)
            || !entities_.peek<components::FacingComponent>(id))
            continue;
        const int64_t side = symbolSide(entities_, id);
        if (side < 0 || !entities_.peek<components::SideComponent>(static_cast<uint32_t>(side)))
            continue;
        UnitSymbol& symbol = takeSymbol(id);
        updateSymbol(id, symbol, static_cast<components::SymbolDrawComponent&>(*component), turns);
        // Comes after updateSymbol so that parts made in this very frame move along with the rest.
        symbol.moveToLayer(positions_.getHex(id) ? onMapLayer_ : offMapLayer_);
    }
    stacks_.clearChanged();
}

// Lays out each hex that is listed as changed or holds a unit marked as changed. Hexes are
// gathered in a set first, so one with several changed units is handled once. Off-map units have
// no hex index and are passed over.
void SymbolDrawSystem::layoutStacks(const std::set<int32_t>& changed)
{
    std::set<int32_t> hexes;
    for (const auto& [id, component] : entities_.getComponents(ComponentType::SymbolDraw)) {
        const int32_t hex = positions_.getHexIndex(id);
        if (hex < 0)
            continue;
        if (static_cast<const components::SymbolDrawComponent&>(*component).changed || changed.count(hex))
            hexes.insert(hex);
    }
    std::vector<uint32_t> inHex;
    std::vector<uint32_t> stack;
    for (int32_t hex : hexes) {
        inHex.clear();
        stack.clear();
        positions_.getEntitiesInHexIndex(hex, components::componentMask(ComponentType::SymbolDraw), inHex);
        for (uint32_t id : inHex) {
            const auto* parent = entities_.peek<components::ParentLinkComponent>(id);
            // Units linked to a parent take no place in the stack, nor do units still moving,
            // which are drawn at their true position.
            if ((parent && parent->parent != kNoSymbolEntity) || isMoving(id))
                continue;
            stack.push_back(id);
        }
        if (stack.empty())
            continue;
        const staticmodel::Hex* place = world_->getHex(hex);
        const Vec2 centre = place->getPosition();
        const size_t n = stack.size();
        if (n == 1) {
            takeSymbol(stack[0]).setStackPosition(centre, true);
            continue;
        }
        // Each step of the rotation brings the last unit to the front.
        const size_t rotation = static_cast<size_t>(std::max(stacks_.getIndex(place), 0)) % n;
        std::rotate(stack.begin(), stack.begin() + static_cast<std::ptrdiff_t>(n - rotation), stack.end());
        for (size_t i = 0; i < n; ++i) {
            // Each unit stands 0.1 map units further along both axes than the one below it, so in
            // a stack of three the top one is 0.2 from the centre. Only the last counts as the top
            // and shows labels.
            const float step = 0.1f * static_cast<float>(i);
            takeSymbol(stack[i]).setStackPosition(centre + Vec2(step, step), i == n - 1);
        }
    }
}

// Brings one symbol up to date in order: create or revive its sprites, redraw pictures and places
// if changed, then set visibility and labels. It relies on update having checked the components
// and on the stacks being laid out.
void SymbolDrawSystem::updateSymbol(uint32_t id, UnitSymbol& symbol, components::SymbolDrawComponent& draw,
    const components::TurnCounterComponent& turns)
{
    if (!symbol.getLayer())
        return;
    if (symbol.takeRescaled())
        draw.changed = true;

    const auto* remnant = entities_.peek<components::RemnantComponent>(id);
    uint8_t opacity = 255;
    if (remnant) {
        // An opacity of 0.5 gives 127, as the fraction is cut off.
        opacity = static_cast<uint8_t>(
            std::floor(255.0f * systems::RemnantSystem::remnantOpacity(remnant, nullptr, 2)));
        // A remnant is redrawn every frame, so that its opacity keeps up.
        draw.changed = true;
    }

    const auto& position = *entities_.peek<components::PositionComponent>(id);
    const Vec2 truePosition(position.x, position.y);
    const staticmodel::Hex* hex = world_->getHexAt(truePosition);
    const bool moving = isMoving(id);
    if (hex) {
        if (changedHexes_.count(hex->getIndex()))
            draw.changed = true;
    } else {
        // layoutStacks skips units outside the map, so their stack place is kept at their true
        // position here.
        symbol.setStackPosition(truePosition, symbol.isTopOfStack());
    }
    const Vec2 at = moving ? truePosition : symbol.getStackPosition();

    const auto current = static_cast<UnitSymbol::SpriteSlot>(UnitSymbol::Size0 + symbol.getSizeClass());
    // Noted before the sprites are made. A symbol made in this frame therefore skips the redraw
    // below, its changed flag stays set, and it gets its pictures in the next update.
    const bool existed = symbol.sprite(current) != nullptr;
    const std::string& name = draw.symbol;
    if ((!existed || !symbol.sprite(current)->isVisible()) && !name.empty()) {
        symbol.ensureSprite(UnitSymbol::Background, 1.0f);
        // Only units for which facing matters in the rules get an indicator, so later code must
        // allow for its absence.
        if (combat_.isAffectedByRangedFlankAttacks(id) || combat_.canBeOrderedToFace(id))
            symbol.ensureSprite(UnitSymbol::FacingIndicator, 1.0f);
        for (int i = 0; i < UnitSymbol::kSizeClasses; ++i)
            symbol
                .ensureSprite(
                    static_cast<UnitSymbol::SpriteSlot>(UnitSymbol::Size0 + i), static_cast<float>(1 << i))
                .setVisible(UnitSymbol::Size0 + i == current);
        // ensureSprite has just reset scale, opacity and rotation, so a symbol that was hidden
        // needs the full redraw to restore them.
        draw.changed = true;
    }

    const std::string& alliance
        = entities_.peek<components::SideComponent>(static_cast<uint32_t>(symbolSide(entities_, id)))->alliance;
    if (draw.changed && existed && !name.empty()) {
        draw.changed = false;
        engine::Sprite* background = symbol.sprite(UnitSymbol::Background);
        engine::SpriteFrame* backgroundFrame
            = findFrame(frames_, "symbol-units/background-" + alliance + ".png");
        if (backgroundFrame) {
            background->setSpriteFrame(backgroundFrame);
            if (remnant)
                background->setOpacity(opacity);
        }
        engine::Sprite* facing = symbol.sprite(UnitSymbol::FacingIndicator);
        if (facing) {
            if (engine::SpriteFrame* frame
                = findFrame(frames_, "symbol-units/facing-indicator-" + alliance + ".png"))
                facing->setSpriteFrame(frame);
            // The indicator is drawn at half the remnant's strength: an opacity of 127 becomes 63.
            if (remnant)
                facing->setOpacity(static_cast<uint8_t>(opacity / 2));
        }
        const float height = position.z * projection_;
        const Vec2 screen = halfPixel(
            Vec2(std::rint(spacing_.x * at.x), std::rint(spacing_.y * (at.y + height))), backgroundFrame);
        background->setPosition(screen);
        // Order follows the screen's y, so a stack's upper units, which stand at a larger y, are
        // drawn over the lower ones.
        background->setLocalZOrder(static_cast<int>(screen.y));
        if (facing) {
            facing->setPosition(screen);
            facing->setLocalZOrder(static_cast<int>(screen.y + 0.1f));
            const auto* direction = entities_.peek<components::FacingComponent>(id);
            // Turns the direction's angle from radians counted from the x axis into degrees
            // clockwise from the y axis: (0, 1) gives 0 and (1, 0) gives 90.
            facing->setRotation(90.0f - 57.2958f * std::atan2(direction->y, direction->x));
        }
        for (int i = 0; i < UnitSymbol::kSizeClasses; ++i) {
            engine::Sprite* size = symbol.sprite(static_cast<UnitSymbol::SpriteSlot>(UnitSymbol::Size0 + i));
            engine::SpriteFrame* frame = findFrame(frames_,
                std::string("symbol-units") + kSuffixes[static_cast<size_t>(i)] + "/" + name + ".png");
            if (frame) {
                size->setSpriteFrame(frame);
                // Puts the zoom scale back in. Zoomed out, the third picture gets 4 times 1.5,
                // that is 6 times the picture set's scale.
                size->setScale(static_cast<float>(1 << i) * symbol.getScale());
                if (remnant)
                    size->setOpacity(opacity);
            }
            // Worked out for each picture on its own, because one size may have odd dimensions
            // where another has even ones.
            const Vec2 sizeScreen = halfPixel(
                Vec2(std::rint(spacing_.x * at.x), std::rint(spacing_.y * (at.y + height))), frame);
            size->setPosition(sizeScreen);
            // One step above the background at the same place, so that the unit's picture covers
            // it.
            size->setLocalZOrder(static_cast<int>(sizeScreen.y + 1.0f));
        }
    }

    // Asked every frame, even for an unchanged symbol, since fog, transport and deployment can
    // change without marking it.
    const bool shown = isShown(id, truePosition, hex != nullptr, moving, turns);
    if (existed) {
        if (engine::Sprite* size = symbol.sprite(current))
            size->setVisible(shown);
        if (engine::Sprite* background = symbol.sprite(UnitSymbol::Background))
            background->setVisible(shown);
    }
    if (engine::Sprite* facing = symbol.sprite(UnitSymbol::FacingIndicator))
        facing->setVisible(symbol.isZoomedIn() && shown);
    // Kept for applyPartVisibility, which needs the answer when the zoom changes between updates.
    symbol.facingShown = shown;
    if (engine::Sprite* marker = symbol.sprite(UnitSymbol::SizeMarker)) {
        marker->setVisible(symbol.isZoomedIn() && symbol.isTopOfStack() && shown);
        if (remnant)
            marker->setOpacity(opacity);
    }
    // Runs before positionLabels, so that labels and markers made here are placed in the same
    // frame.
    applyLabels(id, symbol, shown);
    symbol.positionLabels(engine::Vec3(at.x, at.y, position.z), layout_, spacing_, projection_);
}

// Decides in steps whether the player may see the symbol: the fog first, then the rules for
// off-map units, closed transports and deployment, each of which can only hide it further.
bool SymbolDrawSystem::isShown(
    uint32_t id, Vec2 position, bool onHex, bool moving, const components::TurnCounterComponent& turns) const
{
    // Fog applies only to units on a hex; without visibility data or with fog switched off
    // everything passes.
    bool seen = !localVisibility_ || noFog_ || !onHex;
    if (!seen) {
        const int32_t index = world_->getGrid().getHexIndexAt(position);
        // An index outside the visibility list counts as unseen, which also keeps the lookup
        // within bounds.
        seen = index >= 0 && static_cast<size_t>(index) < localVisibility_->size()
            && (*localVisibility_)[static_cast<size_t>(index)];
    }
    bool shown = seen;
    if (seen && !onHex && !moving)
        // Off-map units standing still: only the own or targetable artillery, and only on request.
        shown = mod_.showOffMapArtillery() && !positions_.isAirborne(id)
            && combat_.hasFullIndirectFireWeapon(id) && ownOrTargetable_.count(id) != 0;
    if (shown && DrawSystem::hiddenInClosedTransport(entities_, id))
        shown = false;
    // During deployment before the game, only the local side's units whose deployment turn has
    // come are shown: with game turn 1, a unit due on turn 2 stays hidden.
    if (shown && turns.deploying && turns.stage == components::TurnCounterStage::Pregame) {
        const auto* deployment = entities_.peek<components::DeploymentComponent>(id);
        const auto* allegiance = entities_.peek<components::AllegianceComponent>(id);
        shown = deployment && deployment->turn <= turns.gameTurn && allegiance
            && allegiance->side == localSide_;
    }
    return shown;
}

void SymbolDrawSystem::applyLabels(uint32_t id, UnitSymbol& symbol, bool shown)
{
    const components::Blueprint* blueprint = entities_.getBlueprint(id);
    if (!blueprint)
        return;
    // The help texts are looked up under the named blueprint when there is one, otherwise under
    // the unit's own.
    if (const components::Blueprint* named = blueprint->getNamedBlueprint())
        blueprint = named;
    const staticmodel::BlueprintHelpEntry* entry = help_.get(t2d::utils::internString(blueprint->getName()));
    if (!entry)
        return;
    const bool detail = symbol.isZoomedIn() && symbol.isTopOfStack() && shown;
    const float width = spacing_.x * kTileWidth;
    auto label = [&](UnitSymbol::LabelSlot slot, t2d::utils::InternedString text, bool& shownFlag,
                     engine::TextHAlignment alignment) {
        if (!text)
            return;
        engine::Label* existing = symbol.label(slot);
        // The text is set again only if the label was not shown last time or is missing or empty,
        // so a label that stays shown is not rebuilt every frame.
        if (!(shownFlag && existing && !existing->getString().empty())) {
            if (engine::Label* made = symbol.ensureLabel(slot, t2d::utils::internedCString(text), layout_)) {
                // The width is fixed to one hex tile and a height of 0 leaves it free, so that
                // left and right alignment work against the tile's edges.
                made->setDimensions(width, 0);
                made->setAlignment(alignment, engine::TextVAlignment::TOP);
            }
        }
        // Must follow ensureLabel, which makes the label visible regardless of zoom and stack
        // place.
        if (engine::Label* made = symbol.label(slot))
            made->setVisible(detail);
        // Stored last, because the test above needs the previous update's value. It leaves out
        // zoom and stack place, which applyPartVisibility adds itself.
        shownFlag = shown;
    };
    label(UnitSymbol::Designation, entry->designation, symbol.designationShown, engine::TextHAlignment::LEFT);
    if (entry->size) {
        if (!symbol.sprite(UnitSymbol::SizeMarker)) {
            engine::Sprite& marker = symbol.ensureSprite(UnitSymbol::SizeMarker, 1.0f);
            if (engine::SpriteFrame* frame = findFrame(frames_,
                    std::string("core-ingame-4444/size-") + t2d::utils::internedCString(entry->size)
                        + ".png"))
                marker.setSpriteFrame(frame);
        }
        symbol.sprite(UnitSymbol::SizeMarker)->setVisible(detail);
        symbol.sizeMarkerShown = shown;
    }
    label(UnitSymbol::CoreEquipment, entry->coreEquipment, symbol.coreEquipmentShown,
        engine::TextHAlignment::RIGHT);
}

} // namespace drawing
