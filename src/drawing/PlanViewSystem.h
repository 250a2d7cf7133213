// Shows the plan of one unit, normally the selected one, as numbered markers on the
// map's plan layer, and lets the player edit it: a tap on a marker selects its turn,
// a tap on another hex moves that turn's attack there (a plan order), a tap on a stack
// of markers cycles through it. Its step update does nothing: the in-game interface
// asks for the work, and a Plan event redraws the markers.
#pragma once

#include "engine/Label.h"
#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "systems/System.h"

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace art
{
class Frames;
}
namespace components
{
class PlanComponent;
class TurnCounterComponent;
} // namespace components
namespace engine
{
class FontCache;
}
namespace orders
{
class PossibleOrders;
}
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
class World;
} // namespace staticmodel

namespace drawing
{

class PlanOverlays;

// One planned attack on the map: the marker and its turn's number.
class PlanMarker
{
public:
    PlanMarker(const art::Frames& frames, engine::Node& layer, engine::FontCache& fonts);
    PlanMarker(const PlanMarker&) = delete;
    PlanMarker& operator=(const PlanMarker&) = delete;

    // Only the top marker of a stack shows its number.
    void place(engine::Vec2 position, int turn, const staticmodel::Mod& mod, bool isTop, float z);
    void setShown(bool shown);

    engine::Sprite* getSprite() const { return sprite_.get(); }
    engine::Label* getLabel() const { return label_.get(); }
    bool isShown() const { return shown_; }
    bool showsLabel() const { return showLabel_; }
    int getTurn() const { return turn_; }
    engine::Vec2 getPosition() const { return position_; }

private:
    engine::Node& layer_;
    engine::FontCache& fonts_;
    engine::RefPtr<engine::Sprite> sprite_;
    engine::RefPtr<engine::Label> label_;
    engine::Vec2 position_;
    int turn_ = 0;
    bool showLabel_ = false;
    bool shown_ = false;
};

class PlanViewSystem : public systems::System
{
public:
    static constexpr int kNoTurn = INT_MAX;
    static constexpr uint32_t kNoEntity = 0xFFFFFFFFu;

    PlanViewSystem(state::EntityManager& entities, const art::Frames& frames, engine::Node& planLayer,
        const staticmodel::Mod& mod, scripting::EventManager& events, engine::FontCache& fonts);
    PlanViewSystem(const PlanViewSystem&) = delete;
    PlanViewSystem& operator=(const PlanViewSystem&) = delete;
    ~PlanViewSystem() override;

    void entitiesCleared() override { clear(); }
    void entityRemoved(uint32_t id) override;
    void scenarioLoaded(const staticmodel::World& world) override;
    void stateOnlyLoaded() override;
    void unloaded() override;

    // The interface's overlays; null while it is torn down.
    void setOverlays(PlanOverlays* overlays) { overlays_ = overlays; }
    // Who edits the plan; nothing is drawn while there is none.
    void setViewingPlayer(orders::PossibleOrders* player) { viewingPlayer_ = player; }
    void showPlan(bool enabled, uint32_t entity);
    // A tap on the map (hex-grid units) while a plan is shown; false when it was not for the plan view.
    bool handleTap(engine::Vec2 point);
    void onPlan(uint32_t entity);

    // Read access for tests and tools.
    int getSelectedTurn() const { return selectedTurn_; }
    // The marker entered for the turn; null when none.
    const PlanMarker* getMarker(int turn) const;
    // Every marker on the map that is shown, in no particular order.
    std::vector<const PlanMarker*> getShownMarkers() const;
    bool isShown() const { return shown_; }
    uint32_t getShownEntity() const { return shownEntity_; }

private:
    void clear();
    void hide();
    void build();
    PlanMarker& takeMarker();
    void placeMarker(PlanMarker& marker, const components::PlanComponent& plan, engine::Vec2 centre, size_t k,
        size_t count, int turn);
    int turnAtHex(const components::PlanComponent& plan, int32_t hex);
    void selectTurn(int turn);
    void cycleStack(int32_t hex);
    void deselect();
    const components::TurnCounterComponent* turnCounter() const;

    state::EntityManager& entities_;
    const art::Frames& frames_;
    engine::Node& layer_;
    const staticmodel::Mod& mod_;
    scripting::EventManager& events_;
    engine::FontCache& fonts_;

    const staticmodel::World* world_ = nullptr;
    PlanOverlays* overlays_ = nullptr;
    std::vector<std::unique_ptr<PlanMarker>> allMarkers_;
    std::map<int, PlanMarker*> markers_;
    // A second marker for a turn already entered: drawn, and hidden again by clear.
    std::vector<PlanMarker*> extraMarkers_;
    std::vector<PlanMarker*> freeMarkers_;
    bool shown_ = false;
    uint32_t shownEntity_ = kNoEntity;
    int selectedTurn_ = kNoTurn;
    std::map<int32_t, int> rotation_;
    orders::PossibleOrders* viewingPlayer_ = nullptr;
};

} // namespace drawing
