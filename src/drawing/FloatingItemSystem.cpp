/*
 * Shows short texts and icons that rise and fade over the map: damage, misses, victory points and
 * order costs. Events and showOrderCost() take an item from a free list or build one, place it and
 * add it to active_, where update() ages it and recycles it once its age reaches 1. items_ owns
 * what is built; the active and free lists hold plain pointers to it. Victory points for a
 * destroyed unit wait in delayed_ first, which stores their data and takes no item until the delay
 * is over.
 */
#include "drawing/FloatingItemSystem.h"

#include "art/Frames.h"
#include "art/MapPoint.h"
#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "components/ControlPointComponent.h"
#include "components/HitPointsComponent.h"
#include "components/PositionComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/SpriteFrameCache.h"
#include "events/EventManager.h"
#include "simtypes/Order.h"
#include "simtypes/OrderType.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "t2d/utils/Translations.h"

#include <cmath>
#include <fmt/format.h>

namespace drawing
{

namespace
{

using components::ComponentType;
using scripting::EventId;

// Victory point values at or below this count as none and show no text.
constexpr float kEpsilon = 1.1920929e-07f;
constexpr const char* kFlankSymbol = "core-ingame-4444/flank-attack-symbol-ranged.png";
constexpr const char* kRearSymbol = "core-ingame-4444/rear-attack-symbol-ranged.png";

} // namespace

// Undoes the fading and the hiding done by recycle(), so a reused item starts opaque and at age
// zero. Position and content are left to the caller.
void FloatingItem::reset()
{
    age_ = 0.0f;
    getNode().setVisible(true);
    getNode().setOpacity(255);
}

FloatingItemSystem::FloatingItemSystem(const staticmodel::Mod& mod, state::EntityManager& entities,
    scripting::EventManager& events, engine::Node& layer, const art::Frames& frames, engine::FontCache& fonts)
    : mod_(mod)
    , entities_(entities)
    , events_(events)
    , layer_(layer)
    , frames_(frames)
    , fonts_(fonts)
{
    events_.subscribe(EventId::Hit, this,
        [this](unsigned, unsigned hit, const std::string&, int, unsigned flank, unsigned, float x, float y,
            float z, unsigned primary, int delta) {
            onHit(hit, flank, { x, y, z }, primary, delta);
        });
    events_.subscribe(EventId::Miss, this,
        [this](unsigned, unsigned target, unsigned, const std::string&) { onMiss(target); });
    events_.subscribe(EventId::ControlPointCapture, this,
        [this](unsigned controlPoint, unsigned unit) { onControlPointCapture(controlPoint, unit); });
}

// The handlers capture this, so they go before the members do. The nodes are children of the layer
// and are taken off it, idle ones included.
FloatingItemSystem::~FloatingItemSystem()
{
    events_.unsubscribe(EventId::Hit, this);
    events_.unsubscribe(EventId::Miss, this);
    events_.unsubscribe(EventId::ControlPointCapture, this);
    for (const auto& item : items_)
        item->getNode().removeFromParent();
}

// The item returned is in neither active_ nor freeTexts_, so the caller must place it and add it
// to active_, or it is never reused. Null means that no label could be created. Colour is set on
// reused labels too, as their last text may have had another one.
FloatingText* FloatingItemSystem::takeText(const std::string& text, engine::Color3B colour)
{
    FloatingText* item = nullptr;
    if (!freeTexts_.empty()) {
        item = freeTexts_.back();
        freeTexts_.pop_back();
        item->reset();
    } else {
        engine::RefPtr<engine::Label> label = engine::Label::createWithTTF(
            fonts_, "", mod_.getHitPointsFont(), static_cast<float>(mod_.getHitPointsFontSize()));
        if (!label)
            return nullptr;
        // Centred on its point, as the icons are.
        label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        layer_.addChild(label.get());
        items_.push_back(std::make_unique<FloatingText>(std::move(label)));
        item = static_cast<FloatingText*>(items_.back().get());
    }
    engine::Label& label = item->getLabel();
    label.setString(text);
    label.setTextColor(engine::Color4B(colour, 255));
    label.enableOutline(engine::Color4B(0, 0, 0, 255), 1);
    return item;
}

// A new icon has an empty sprite and a reused one may still have its last frame, so the caller
// sets frame and scale each time.
FloatingIcon* FloatingItemSystem::takeIcon()
{
    if (!freeIcons_.empty()) {
        FloatingIcon* item = freeIcons_.back();
        freeIcons_.pop_back();
        item->reset();
        return item;
    }
    engine::RefPtr<engine::Sprite> sprite = frames_.createEmptySprite();
    layer_.addChild(sprite.get());
    items_.push_back(std::make_unique<FloatingIcon>(std::move(sprite)));
    return static_cast<FloatingIcon*>(items_.back().get());
}

// Hides the node but leaves it on the layer. active_ is not touched: the caller must drop the
// entry, or the item would be running and free at once.
void FloatingItemSystem::recycle(FloatingItem* item)
{
    item->getNode().setVisible(false);
    if (auto* text = dynamic_cast<FloatingText*>(item))
        freeTexts_.push_back(text);
    else
        freeIcons_.push_back(static_cast<FloatingIcon*>(item));
}

// The rise per call is fixed and tick() gets no dt, which counts down the delays alone. With a hex
// spacing of 100, an item rises 0.8 per call; at age 0.25 its opacity is 0.75 * 255 = 191.25,
// rounded to 191.
void FloatingItemSystem::update(bool, float dt)
{
    const float rise = mod_.getHexSpacing().y * 0.008f;
    for (size_t i = active_.size(); i-- > 0;) {
        FloatingItem* item = active_[i];
        const float age = item->tick();
        if (age < 1.0f) {
            engine::Node& node = item->getNode();
            node.setPositionY(node.getPositionY() + rise);
            node.setOpacity(static_cast<uint8_t>(std::nearbyint((1.0f - age) * 255.0f)));
            continue;
        }
        recycle(item);
        active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Comes after the ageing loop, so a text that appears here gets its first tick in the next
    // update.
    for (size_t i = delayed_.size(); i-- > 0;) {
        DelayedText& waiting = delayed_[i];
        waiting.delay -= static_cast<double>(dt);
        if (waiting.delay > 0.0)
            continue;
        FloatingText* text = takeText(waiting.text, waiting.colour);
        // With no label to be had, this entry and those not yet visited stay queued for the next
        // update.
        if (!text)
            break;
        text->getNode().setPosition(art::mapPosition(mod_, waiting.point));
        active_.push_back(text);
        delayed_.erase(delayed_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// The items return to the free lists for later use. Waiting texts hold no item, so they are just
// dropped.
void FloatingItemSystem::unloaded()
{
    for (FloatingItem* item : active_)
        recycle(item);
    active_.clear();
    delayed_.clear();
}

// Singular for exactly 1; a value of 0.5 gives "0.5 VPs".
std::string FloatingItemSystem::victoryPointsText(float value)
{
    return value == 1.0f ? fmt::format("{} VP", value) : fmt::format("{} VPs", value);
}

// The change in strength picks the text: 0 reads as a miss or no damage, depending on the era, -1
// with no hit points left reads "destroyed", and anything else is shown with its sign, so 2
// becomes "+2". Events whose primary flag is not 1 show nothing.
void FloatingItemSystem::onHit(uint32_t hitEntity, uint32_t flankAttack, const engine::Vec3& hitPoint,
    uint32_t primaryHitEvent, int deltaStrength)
{
    if (primaryHitEvent != 1)
        return;
    FloatingText* text = takeText("", kHitColour);
    if (!text)
        return;
    std::string shown;
    const auto* hitPoints = entities_.peek<components::HitPointsComponent>(hitEntity);
    if (deltaStrength == 0) {
        const staticmodel::Era era = mod_.getEra();
        shown = t2d::utils::translate(
            era == staticmodel::Era::Space || era == staticmodel::Era::Modern ? "no damage" : "miss");
    } else if (deltaStrength == -1 && hitPoints && hitPoints->current == 0) {
        shown = "destroyed";
        const auto* points = entities_.peek<components::VictoryPointsComponent>(hitEntity);
        // Text and point are worked out now, so the entity need not exist when the delay ends.
        if (mod_.floatingVPs() && points && points->value > kEpsilon)
            delayed_.push_back(DelayedText {
                victoryPointsText(points->value), kVictoryPointColour, hitPoint, kVictoryPointDelay });
    } else {
        shown = fmt::format("{:+}", deltaStrength);
    }
    text->getLabel().setString(shown);
    engine::Node& node = text->getNode();
    node.setPosition(art::mapPosition(mod_, hitPoint));
    active_.push_back(text);

    if (flankAttack == 0)
        return;
    // 1 selects the flank symbol, any other non-zero value the rear one. If the frame is missing,
    // the text stays centred without an icon.
    engine::SpriteFrame* frame
        = frames_.getSpriteFrameCache().getSpriteFrameByName(flankAttack == 1 ? kFlankSymbol : kRearSymbol);
    if (!frame)
        return;
    FloatingIcon* icon = takeIcon();
    icon->getSprite().setSpriteFrame(frame);
    frames_.applyScale(icon->getSprite());
    const engine::Vec2 at = node.getPosition();
    // Places the pair on either side of the hit point: with a spacing of 100, the icon goes 25 to
    // the right and the text 25 to the left.
    const float quarter = 0.25f * mod_.getHexSpacing().x;
    icon->getNode().setPosition(engine::Vec2(at.x + quarter, at.y));
    node.setPosition(engine::Vec2(at.x - quarter, at.y));
    active_.push_back(icon);
}

void FloatingItemSystem::onMiss(uint32_t target)
{
    const auto* position = entities_.peek<components::PositionComponent>(target);
    if (!position)
        return;
    FloatingText* text = takeText("miss", kHitColour);
    if (!text)
        return;
    text->getNode().setPosition(art::mapPosition(mod_, engine::Vec3(position->x, position->y, position->z)));
    active_.push_back(text);
}

// Shows the points when the capturing unit belongs to the phasing side named by the first
// TurnCounter. Without a counter nothing is shown.
void FloatingItemSystem::onControlPointCapture(uint32_t controlPoint, uint32_t unit)
{
    const auto& counters = entities_.getComponents(ComponentType::TurnCounter);
    if (counters.begin() == counters.end() || !mod_.floatingVPs())
        return;
    const auto& counter = static_cast<const components::TurnCounterComponent&>(*counters.begin()->second);
    constexpr uint64_t kCapturable = components::componentMask(ComponentType::Position,
        ComponentType::Allegiance, ComponentType::VictoryPoints, ComponentType::ControlPoint);
    if (!entities_.hasComponents(controlPoint, kCapturable))
        return;
    const auto* allegiance = entities_.peek<components::AllegianceComponent>(unit);
    if (!allegiance || allegiance->side != counter.phasingSide)
        return;
    // The mask tested above includes VictoryPoints, so this pointer is not null.
    const float value = entities_.peek<components::VictoryPointsComponent>(controlPoint)->value;
    if (value > kEpsilon)
        showText(victoryPointsText(value), controlPoint, kVictoryPointColour);
}

// A move that costs less than 1 shows nothing, while the other listed orders show even a zero
// cost, as "-0AP".
void FloatingItemSystem::showOrderCost(const orders::Order& order)
{
    if (!mod_.usesActionPoints())
        return;
    const int cost = order.actionPointCost();
    switch (order.type()) {
    case orders::OrderType::Move:
        if (cost < 1)
            return;
        break;
    case orders::OrderType::RangedAttack:
    case orders::OrderType::Melee:
    case orders::OrderType::Rally:
    case orders::OrderType::ForceMarchRoll:
        break;
    default:
        return;
    }
    showText(fmt::format("-{}AP", cost), order.entity(), kCostColour);
}

// The position is read once, so the text rises from where the entity stood and does not follow it.
void FloatingItemSystem::showText(const std::string& text, uint32_t entity, engine::Color3B colour)
{
    const auto* position = entities_.peek<components::PositionComponent>(entity);
    if (!position)
        return;
    FloatingText* item = takeText(text, colour);
    if (!item)
        return;
    item->getNode().setPosition(art::mapPosition(mod_, engine::Vec3(position->x, position->y, position->z)));
    active_.push_back(item);
}

} // namespace drawing
