// Over each unit the selection could attack, what an attack would do: meters of the
// expected losses (10 fills one), an icon when a shot cannot damage or a charged unit
// will give way, or, in mods that ask for it, the chance of a hit in per cent. Drawn in
// the in-game UI's probability layer from the selected unit's possible orders.
#pragma once

#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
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
class SpriteFrame;
} // namespace engine
namespace logic
{
class CombatInfo;
class EntityInfo;
class PositionInfo;
} // namespace logic
namespace orders
{
struct PossibleOrder;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
class World;
} // namespace staticmodel
namespace systems
{
class ReplaySystem;
}

namespace gameui
{

class CombatProbabilityOverlay
{
public:
    using OrdersByHex = std::multimap<int32_t, std::shared_ptr<orders::PossibleOrder>>;
    enum IconKind { CannotDamage = 0, WillEvade = 1, PercentageBackground = 2 };

    static constexpr const char* kMeterFrame = "core-ingame-4444/loss-expectation.png";
    static constexpr const char* kAttackerMeterFrame = "core-ingame-4444/loss-expectation-attacker.png";
    static constexpr const char* kCannotDamageFrame = "core-ingame-4444/icon-cannot-damage.png";
    static constexpr const char* kWillEvadeFrame = "core-ingame-4444/will-evade.png";
    static constexpr const char* kBackgroundFrame = "symbol-units/combat-probability-background.png";

    CombatProbabilityOverlay(const staticmodel::Mod& mod, state::EntityManager& entityManager,
        engine::Node& node, art::Frames& mapFrames, logic::CombatInfo& combatInfo,
        logic::PositionInfo& positionInfo, logic::EntityInfo& entityInfo,
        systems::ReplaySystem& replaySystem);
    ~CombatProbabilityOverlay();
    CombatProbabilityOverlay(const CombatProbabilityOverlay&) = delete;
    CombatProbabilityOverlay& operator=(const CombatProbabilityOverlay&) = delete;

    static void collectSpriteSheets(std::set<std::string>& sheets)
    {
        sheets.insert("core-ingame-4444/core-ingame-4444.plist");
    }

    // None between games: then show draws nothing.
    void setWorld(const staticmodel::World* world) { world_ = world; }
    // The fonts the percentage labels are made with; without them no label shows.
    void setFonts(engine::FontCache* fonts) { fonts_ = fonts; }
    // Replaces what is shown with the items of every entry of both tables, in order.
    void show(const OrdersByHex& ordersByHex, const OrdersByHex& secondaryOrdersByHex);
    void hideAll();
    // Between a show and the next hideAll, whatever the tables held.
    bool isShown() const { return shown_; }

    // The meter's length for expected losses: 0 to 10, and 0 for a value that is not a number.
    static float meterValue(float losses);
    // The text of a hit chance given the chance of no effect: "75%" for 0.25.
    static std::string percentText(float noEffectChance);

    // Made items, shown or not, by position (reused by later shows).
    const std::vector<engine::RefPtr<engine::Sprite>>& getMeters() const { return meters_; }
    const std::vector<engine::RefPtr<engine::Sprite>>& getIcons(IconKind kind) const { return icons_[kind]; }
    const std::vector<engine::RefPtr<engine::Label>>& getLabels() const { return shownLabels_; }
    // How many of each the last show used.
    size_t getShownMeters() const { return meterCount_; }
    size_t getShownIcons(IconKind kind) const { return iconCounts_[kind]; }

private:
    struct Anchor {
        float x = 0;
        float y = 0;
        float height = 0;
    };
    void option(const orders::PossibleOrder& possible);
    // The target's anchor; false without a Position.
    bool anchorOf(uint32_t target, Anchor& anchor) const;
    // The no-effect chance of a shot, worked out on the spot in the Modern era.
    float noEffectChance(const orders::PossibleOrder& possible, float recorded) const;
    void meter(const Anchor& anchor, engine::SpriteFrame* frame, bool stacked, float value, float adjustment);
    void icon(const Anchor& anchor, IconKind kind);
    void label(const Anchor& anchor, const std::string& text);

    const staticmodel::World* world_ = nullptr;
    state::EntityManager& entityManager_;
    logic::CombatInfo& combatInfo_;
    logic::PositionInfo& positionInfo_;
    logic::EntityInfo& entityInfo_;
    systems::ReplaySystem& replaySystem_;
    bool showPercentages_;
    const staticmodel::Mod& mod_;
    engine::Node& node_;
    std::vector<engine::RefPtr<engine::Sprite>> meters_;
    std::array<std::vector<engine::RefPtr<engine::Sprite>>, 3> icons_;
    engine::RefPtr<engine::SpriteFrame> meterFrame_;
    engine::RefPtr<engine::SpriteFrame> attackerMeterFrame_;
    std::array<engine::RefPtr<engine::SpriteFrame>, 3> iconFrames_;
    art::Frames& mapFrames_;
    engine::FontCache* fonts_ = nullptr;
    std::vector<engine::RefPtr<engine::Label>> shownLabels_;
    std::vector<engine::RefPtr<engine::Label>> pooledLabels_;
    size_t meterCount_ = 0;
    std::array<size_t, 3> iconCounts_ {};
    bool shown_ = false;
};

} // namespace gameui
