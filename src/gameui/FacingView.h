// The facing of a unit turned without moving (a Face order), two ways: the facing choice, a
// blue arrow on the map from the unit's hex that snaps to the six hex facings as the pointer
// moves and issues the order on a tap; and the turn buttons, which turn the selected unit by
// one hex side through the command "faceSnapping" (two HUD buttons, or two buttons on the
// map beside the unit when the HUD has none). Built by the composition root, driven by the
// in-game UI, which paints the front, flank and rear hexes for it.
#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace orders
{
class PossibleOrders;
}
namespace staticmodel
{
class Mod;
class World;
} // namespace staticmodel
namespace art
{
class Frames;
}
namespace engine
{
class Node;
}
namespace logic
{
class CombatInfo;
}
namespace scripting
{
class CommandManager;
}
namespace state
{
class EntityManager;
}

namespace gameui
{

class InGameUI;
class MapSpriteButton;

class FacingView
{
public:
    static constexpr int32_t kNone = -1;
    static constexpr const char* kArrowFrame = "core-ingame-la8/facing-arrow.png";
    static constexpr const char* kSheet = "core-ingame-4444/core-ingame-4444.plist";
    static constexpr const char* kTurnLeftImage = "core-ingame-4444/button-facing-left.png";
    static constexpr const char* kTurnLeftPressedImage = "core-ingame-4444/button-facing-left-pressed.png";
    static constexpr const char* kTurnRightImage = "core-ingame-4444/button-facing-right.png";
    static constexpr const char* kTurnRightPressedImage = "core-ingame-4444/button-facing-right-pressed.png";
    static constexpr const char* kTurnLeftCommand = "faceSnapping(-60.0)";
    static constexpr const char* kTurnRightCommand = "faceSnapping(60.0)";

    // The arrow goes into arrowLayer, the map turn buttons into buttonLayer. Registers the
    // command "faceSnapping" (degrees; positive turns clockwise).
    FacingView(state::EntityManager& entities, art::Frames& frames, engine::Node& arrowLayer,
        engine::Node& buttonLayer, const staticmodel::Mod& mod, scripting::CommandManager& commands,
        logic::CombatInfo& combatInfo);
    ~FacingView();
    FacingView(const FacingView&) = delete;
    FacingView& operator=(const FacingView&) = delete;

    static void collectSpriteSheets(std::set<std::string>& sheets) { sheets.insert(kSheet); }

    void setInGameUI(InGameUI* ui) { inGameUI_ = ui; }
    InGameUI* getInGameUI() const { return inGameUI_; }
    // The local player's orders and the loaded world; without orders the choice closes.
    void setPossibleOrders(orders::PossibleOrders* possibleOrders, const staticmodel::World* world);
    // Finds "turnClockwiseButton" and "turnAnticlockwiseButton" under the HUD's root (either
    // may be missing) and hides them.
    void findHudButtons(engine::Node* hudRoot);
    // Forgets the game: its orders, world and HUD buttons, and closes the choice. The arrow and
    // the map buttons stay (hidden) in their layers for the next game.
    void unload();

    // Whether the player is choosing a facing now.
    bool isChoosing() const { return entity_ != kNone; }
    // Opens the facing choice for the unit (kNone closes it).
    void beginChoice(int32_t entity);
    // The pointer at a point in hex units: the open choice's arrow turns towards it, snapped
    // to a hex facing, and a map turn button under it shows pressed.
    void trackDrag(engine::Vec2 point);
    // A tap at a point in hex units; true when it was taken: by an open choice (which issues
    // the Face order unless the tap is on the unit itself) or by a map turn button.
    bool handleTap(engine::Vec2 point);
    // Shows the turn buttons when the selected unit may be turned now, else hides them.
    void refreshTurnButtons();
    // Hides the arrow and every turn button (while an action runs).
    void hideAll();

    // The body of "faceSnapping": turns the selected unit by the step (degrees, positive
    // clockwise) and snaps it to a multiple of the step.
    void faceSnapping(float degrees);

    // The unit whose facing is being chosen (kNone).
    int32_t getEntity() const { return entity_; }
    engine::Sprite* getArrow() const { return arrow_.get(); }
    MapSpriteButton* getMapTurnLeft() const { return mapTurnLeft_.get(); }
    MapSpriteButton* getMapTurnRight() const { return mapTurnRight_.get(); }
    engine::ui::Button* getHudTurnClockwise() const { return hudTurnClockwise_.get(); }
    engine::ui::Button* getHudTurnAnticlockwise() const { return hudTurnAnticlockwise_.get(); }

    // The hex facing nearest to a direction (hex units), as a unit vector.
    static engine::Vec2 snapDirection(engine::Vec2 direction);

private:
    // Where a point of a Position (hex units, height) is drawn on the map.
    engine::Vec2 artPosition(float x, float y, float z) const;
    // Places the arrow at the unit's Position, turned towards the facing vector, flat on the
    // tilted map, blue.
    void drawArrow(engine::Vec2 facing, float x, float y, float z);
    // Closes the open choice: no arrow, no sectors.
    void closeChoice();
    // Whether the selected unit may be turned by the buttons now.
    bool turnButtonsWanted() const;
    void makeMapTurnButtons();
    void hideTurnButtons();

    state::EntityManager& entities_;
    art::Frames& frames_;
    engine::Node& arrowLayer_;
    engine::Node& buttonLayer_;
    const staticmodel::Mod& mod_;
    scripting::CommandManager& commands_;
    logic::CombatInfo& combatInfo_;
    InGameUI* inGameUI_ = nullptr;
    orders::PossibleOrders* possibleOrders_ = nullptr;
    const staticmodel::World* world_ = nullptr;
    int32_t entity_ = kNone;
    engine::RefPtr<engine::Sprite> arrow_;
    std::unique_ptr<MapSpriteButton> mapTurnLeft_;
    std::unique_ptr<MapSpriteButton> mapTurnRight_;
    // Held, so that a HUD closed before unload leaves nothing dangling.
    engine::RefPtr<engine::ui::Button> hudTurnClockwise_;
    engine::RefPtr<engine::ui::Button> hudTurnAnticlockwise_;
};

} // namespace gameui
