// Texts and icons that rise and fade over the map: the damage of a hit, "miss", "no
// damage", "destroyed", victory points gained, a flank or rear attack symbol beside a
// hit, and the action-point cost of each order the dispatcher carries out. Hits, misses
// and captures arrive as events; the items move one fixed step per simulation step and
// are pooled for the whole run. Main thread only.
#pragma once

#include "engine/Label.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Types.h"
#include "orders/OrderCostDisplay.h"
#include "systems/System.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace art
{
class Frames;
}
namespace engine
{
class FontCache;
class Node;
} // namespace engine
namespace scripting
{
class EventManager;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
}

namespace drawing
{

// The items: each wraps its node and its age, which grows by a hundredth per update
// until the item is recycled.
class FloatingItem
{
public:
    virtual ~FloatingItem() = default;

    virtual engine::Node& getNode() const = 0;
    // Grows the age by 0.01 in single precision and gives the new age.
    virtual float tick()
    {
        age_ += 0.01f;
        return age_;
    }
    // Age 0, visible and opaque.
    void reset();
    float getAge() const { return age_; }

protected:
    FloatingItem() = default;
    FloatingItem(const FloatingItem&) = default;
    FloatingItem& operator=(const FloatingItem&) = default;

private:
    float age_ = 0.0f;
};

class FloatingText : public FloatingItem
{
public:
    explicit FloatingText(engine::RefPtr<engine::Label> label)
        : label_(std::move(label))
    {
    }
    engine::Node& getNode() const override { return *label_; }
    engine::Label& getLabel() const { return *label_; }

private:
    engine::RefPtr<engine::Label> label_;
};

class FloatingIcon : public FloatingItem
{
public:
    explicit FloatingIcon(engine::RefPtr<engine::Sprite> sprite)
        : sprite_(std::move(sprite))
    {
    }
    engine::Node& getNode() const override { return *sprite_; }
    engine::Sprite& getSprite() const { return *sprite_; }

private:
    engine::RefPtr<engine::Sprite> sprite_;
};

class FloatingItemSystem : public systems::System, public orders::OrderCostDisplay
{
public:
    static constexpr engine::Color3B kHitColour { 255, 63, 63 };
    static constexpr engine::Color3B kVictoryPointColour { 255, 255, 63 };
    static constexpr engine::Color3B kCostColour { 255, 248, 58 };
    // Step time before the victory points of a destroyed unit rise (48 steps of 1/6).
    static constexpr float kVictoryPointDelay = 8.0f;

    // Subscribes to Hit, Miss and ControlPointCapture, in that order.
    FloatingItemSystem(const staticmodel::Mod& mod, state::EntityManager& entities,
        scripting::EventManager& events, engine::Node& layer, const art::Frames& frames,
        engine::FontCache& fonts);
    ~FloatingItemSystem() override;
    FloatingItemSystem(const FloatingItemSystem&) = delete;
    FloatingItemSystem& operator=(const FloatingItemSystem&) = delete;

    // Every item rises and fades one step; delayed texts count down and appear.
    void update(bool moreStepsFollow, float dt) override;
    void entitiesCleared() override { }
    void entityRemoved(uint32_t) override { }
    // Every item disappears, and texts still waiting to rise are dropped: they belong to
    // the map that closed.
    void unloaded() override;

    // Only primary hits show: the damage, "no damage" or "miss", "destroyed" (with the
    // victory points later), and the flank or rear symbol.
    void onHit(uint32_t hitEntity, uint32_t flankAttack, const engine::Vec3& hitPoint,
        uint32_t primaryHitEvent, int deltaStrength);
    void onMiss(uint32_t target);
    void onControlPointCapture(uint32_t controlPoint, uint32_t unit);
    // "-<cost>AP" over the ordered unit, in a mod with action points.
    void showOrderCost(const orders::Order& order) override;
    // The text over the entity's position at once; nothing without a position.
    void showText(const std::string& text, uint32_t entity, engine::Color3B colour);

    // For the tests.
    const std::vector<FloatingItem*>& getActiveItems() const { return active_; }
    size_t getDelayedCount() const { return delayed_.size(); }

private:
    struct DelayedText {
        std::string text;
        engine::Color3B colour;
        engine::Vec3 point;
        // Counted down in double precision, so that 48 steps of 1/6 use up a delay of 8.
        double delay;
    };

    // A free text reset, or a new one; null when no label can be made.
    FloatingText* takeText(const std::string& text, engine::Color3B colour);
    FloatingIcon* takeIcon();
    void recycle(FloatingItem* item);
    static std::string victoryPointsText(float value);

    const staticmodel::Mod& mod_;
    state::EntityManager& entities_;
    scripting::EventManager& events_;
    engine::Node& layer_;
    const art::Frames& frames_;
    engine::FontCache& fonts_;

    std::vector<FloatingItem*> active_;
    std::vector<FloatingText*> freeTexts_;
    std::vector<FloatingIcon*> freeIcons_;
    std::vector<DelayedText> delayed_;
    // Every item made, kept for the whole run.
    std::vector<std::unique_ptr<FloatingItem>> items_;
};

} // namespace drawing
