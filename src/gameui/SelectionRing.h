// A spinning ring under a unit or on a hex: blue under a unit of the viewing side, red
// under another side's, white on a hex. The in-game UI keeps two: one for the selected
// unit and a singled-out hex, one that the plan view shows on a planned turn's hex. The
// ring follows its unit every frame, into the marker layer while the unit is off the map.
#pragma once

#include "engine/Ref.h"
#include "engine/Sprite.h"

#include <cstdint>
#include <set>
#include <string>

namespace art
{
class Frames;
}
namespace engine
{
class Node;
}
namespace orders
{
class PossibleOrders;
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
class OffMapEntitySystem;
}

namespace gameui
{

class PulseValue;

class SelectionRing
{
public:
    static constexpr int32_t kNoHex = -1;
    static constexpr int32_t kNoEntity = -1;
    static constexpr const char* kRingFrame = "core-ingame-la8/unit-selection-ring.png";
    static constexpr const char* kLargeRingFrame = "core-ingame-la8/unit-selection-ring-large.png";

    SelectionRing(const staticmodel::Mod& mod, state::EntityManager& entities, engine::Node& overlayLayer,
        engine::Node& markerLayer, PulseValue& pulse, art::Frames& mapFrames,
        systems::OffMapEntitySystem& offMapEntities);
    SelectionRing(const SelectionRing&) = delete;
    SelectionRing& operator=(const SelectionRing&) = delete;

    static void collectSpriteSheets(std::set<std::string>& sheets) { sheets.insert("core-ingame-la8.plist"); }

    // At every scenario load; unload forgets both.
    void setGame(orders::PossibleOrders* viewingPlayer, const staticmodel::World* world);
    void unload();

    // Under the entity; the large ring for an entity that covers neighbouring hexes.
    void showForEntity(int32_t entity);
    // On the hex, white.
    void showForHex(int32_t hex);
    // Hides the ring and forgets the entity (the hex stays).
    void hide();
    // Every frame: follows the entity, takes its side's colour and spins with the pulse.
    void update(float dt);

    bool isShown() const { return shown_; }
    int32_t getEntity() const { return entity_; }
    int32_t getHex() const { return hex_; }
    bool isLarge() const { return large_; }
    // The sprite in use; null until first shown or when the art lacks the ring.
    engine::Sprite* getSprite() const;
    engine::Node* getHolder() const { return holder_; }

private:
    // Makes the sprites on first use; false without the ring's picture.
    bool makeSprites();
    void showSprite(bool large);
    void place(float x, float y, float z);

    int32_t entity_ = kNoEntity;
    int32_t hex_ = kNoHex;
    const staticmodel::Mod& mod_;
    state::EntityManager& entities_;
    engine::Node& overlayLayer_;
    engine::Node& markerLayer_;
    engine::RefPtr<engine::Sprite> ring_;
    engine::RefPtr<engine::Sprite> largeRing_;
    orders::PossibleOrders* viewingPlayer_ = nullptr;
    PulseValue& pulse_;
    art::Frames& mapFrames_;
    systems::OffMapEntitySystem& offMapEntities_;
    bool large_ = false;
    const staticmodel::World* world_ = nullptr;
    engine::Node* holder_ = nullptr;
    bool shown_ = false;
    bool missingLogged_ = false;
};

} // namespace gameui
