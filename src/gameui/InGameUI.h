// The hub of the map screen: built once for the whole run with its collaborators, it keeps
// the view state of the game on screen (the world, the viewing player and what its
// selection offers), answers the game's events, runs the commands that HUD buttons, keys,
// timers and scenario scripts name, and records notifications in the game log. The
// session tells it of each game's stages. Widgets of the HUD join as they are built; until
// then the stages keep only the per-game state.
#pragma once

#include "engine/Math.h"
#include "engine/Types.h"
#include "scripting/InGameUIHooks.h"
#include "wincontrollers/HudHooks.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace art
{
class FrameAnimationManager;
class Frames;
} // namespace art
namespace components
{
class BlueprintManager;
}
namespace core
{
class Config;
class PlayerManager;
} // namespace core
namespace drawing
{
class PlanViewSystem;
class StackManager;
} // namespace drawing
namespace engine
{
class Node;
namespace ui
{
class Text;
class Widget;
} // namespace ui
} // namespace engine
namespace gamerules
{
class EraFactory;
class LimitedInformation;
} // namespace gamerules
namespace logic
{
class CombatInfo;
class EntityInfo;
class MoveInfo;
class PositionInfo;
} // namespace logic
namespace menuui
{
class WindowManager;
}
namespace net
{
class LauncherHandler;
}
namespace orders
{
class PossibleOrders;
struct PossibleOrder;
} // namespace orders
namespace replay
{
class GameLog;
}
namespace scripting
{
class CommandManager;
class EventManager;
class Timer;
} // namespace scripting
namespace sound
{
class SoundManager;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class BlueprintHelp;
class Hex;
class Mod;
class RangedWeaponSpec;
class World;
} // namespace staticmodel
namespace staticview
{
class WorldRepresentation;
}
namespace systems
{
class OffMapEntitySystem;
class ReplaySystem;
} // namespace systems
namespace t2d::utils
{
class OnMapDiagnostics;
class ShaderManager;
} // namespace t2d::utils
namespace wincontrollers
{
class HelpUnitImages;
class MapOverlayController;
} // namespace wincontrollers

namespace gameui
{

class ActionPointsView;
class AttackHexButton;
class CameraHandler;
class CargoButtons;
class CombatAnalysis;
class CombatAnalysisTextPanel;
class CombatAnalysisToggle;
class DeploymentView;
class EndTurnButton;
class EventLogView;
class FacingView;
class FormationButton;
class ForceMarchButton;
class FullWeaponsView;
class HexHighlightLayer;
class HexMarkers;
class HexOutlineLayer;
class HeightFogLayer;
class JoinButtons;
class LeaderButtons;
class LoadIntoTransportButton;
class CombatProbabilityOverlay;
class PathArrowLayer;
class PlanOverlayMarks;
class SelectionRing;
class LossesMeterCollection;
class NotificationView;
class ObjectivesButton;
class OffScreenUnitArrow;
class PhasingPlayerFlag;
class PulseValue;
class PulsingSprite;
class RallyButton;
class RadarDotLayer;
class ScenarioInfoPanel;
class SelectOffMapButton;
class SelectedUnitInfo;
class SelectedUnitPanel;
class SelectionRing;
class SidePanels;
class SpaceCloseAnalysis;
class SpaceRangedAnalysis;
class SpaceStatViews;
class StatusLine;
class TerrainView;
class WeaponButtons;
class UnitTab;
class UnitWeaponsPanel;

class InGameUI final : public scripting::InGameUIHooks, public wincontrollers::HudHooks
{
public:
    // The hub's collaborators, in the order the composition root makes them known; none is
    // owned. The plan view system is absent in a run that draws nothing.
    struct Collaborators {
        const staticmodel::Mod& mod;
        state::EntityManager& entityManager;
        engine::Node& overlayLayer;
        engine::Node& pathLayer;
        engine::Node& pathTopLayer;
        engine::Node& probabilityLayer;
        engine::Node& fogLayer;
        engine::Node& markerLayer;
        t2d::utils::ShaderManager& shaderManager;
        t2d::utils::OnMapDiagnostics& diagnostics;
        scripting::CommandManager& commandManager;
        scripting::EventManager& eventManager;
        core::PlayerManager& playerManager;
        menuui::WindowManager& windowManager;
        CameraHandler& cameraHandler;
        logic::CombatInfo& combatInfo;
        logic::EntityInfo& entityInfo;
        logic::PositionInfo& positionInfo;
        logic::MoveInfo& moveInfo;
        art::Frames& mapFrames;
        art::Frames& hudFrames;
        sound::SoundManager& soundManager;
        core::Config& config;
        NotificationView& notificationView;
        gamerules::EraFactory& eraFactory;
        scripting::Timer& timer;
        FacingView& facingView;
        systems::ReplaySystem& replaySystem;
        EventLogView& eventLogView;
        SpaceRangedAnalysis& spaceRangedAnalysis;
        SpaceCloseAnalysis& spaceCloseAnalysis;
        art::FrameAnimationManager& frameAnimationManager;
        ActionPointsView& actionPointsView;
        components::BlueprintManager& blueprintManager;
        staticmodel::BlueprintHelp& blueprintHelp;
        drawing::StackManager& stackManager;
        net::LauncherHandler& launcherHandler;
        DeploymentView& deploymentView;
        wincontrollers::HelpUnitImages& helpUnitImages;
        systems::OffMapEntitySystem& offMapEntitySystem;
        drawing::PlanViewSystem* planViewSystem;
        gamerules::LimitedInformation& limitedInformation;
        replay::GameLog& gameLog;
    };

    // Order tables keyed by hex index (or target id): a hex's entries stay in the order
    // they were added, so every build takes the same first entry.
    using OrderTable = std::multimap<int32_t, std::shared_ptr<orders::PossibleOrder>>;

    static constexpr int32_t kNone = -1;

    // Subscribes to the events and registers the commands; both stay for the hub's life.
    explicit InGameUI(const Collaborators& collaborators);
    // Takes the commands, the subscriptions and a pending timer back.
    ~InGameUI();
    InGameUI(const InGameUI&) = delete;
    InGameUI& operator=(const InGameUI&) = delete;

    // The stages of a game, as the session drives them.
    void collectSpriteSheets(std::set<std::string>& sheets);
    void scenarioLoaded(const staticmodel::World& world, staticview::WorldRepresentation* representation);
    void setupHud();
    // The view after a load that replaced only the state.
    void gameStarted();
    void turnSent(bool gameOver);
    void unload();
    // For a run nobody watches: the hub follows none of the games' events, so it never
    // holds a player or a selection of a game it was not handed.
    void ignoreGameEvents();
    void update(float dt);

    // The HUD window's hooks: the wheel (true when the event log scrolled), a text control
    // whose height changed, a control shown or hidden by a script.
    bool onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta) override;
    void onWidgetResized(engine::ui::Text* control, float newHeight) override;
    void onWidgetLayoutChanged(engine::Node* node) override;

    // The highlight sprites that blink with the pulse, in the (byte-wise sorted) order the
    // HUD set-up looks them up.
    static const std::set<std::string>& highlightNames();

    // A press held this long (seconds) counts as a long press.
    static constexpr float kLongPressSeconds = 0.5f;
    // The objectives open this many frames after the game is over.
    static constexpr int kObjectivesDelayFrames = 120;

    // Makes the entity (-1: none; one that does not exist changes nothing) the selected one:
    // files its possible orders by the hex a tap must hit, paints them and tells the HUD
    // and the game. keepWeapon keeps the chosen weapon; hideProbabilities leaves the
    // probability meters hidden (a volley going on).
    void selectEntity(int32_t entity, bool keepWeapon, bool hideProbabilities);
    // A released touch or a long press at the point (map coordinates, the map art's): issues
    // the selected unit's order for the hex, offers a choice of charges, selects a unit or
    // opens its facing choice; a drag does nothing.
    void handleTap(engine::Vec2 mapPoint, bool moved, bool rightButton, float secondsHeld);
    // Marks the order the combat analysis shows.
    void showAnalysedOrder();
    // Selects the off-map unit drawn at the point (hex units).
    void selectOffMapEntityAt(engine::Vec2 point);
    // The game's flow: a completed action, a turn's and the game's start, its end.
    void actionCompleted();
    void startTurn();
    void showOwnUnitsAtTurnStart();
    void startGame();
    void gameOver();
    // Issues the viewing side's plan shots due this turn; true when any was issued.
    bool carryOutPlannedFire(const std::set<uint32_t>& active);
    // Fires the selected unit's next weapon of its group at the last target; true when issued.
    bool continueVolley(int32_t entity);
    // Clears the selection's marks and offers; exceptEntity stays out of the highlight of
    // units that can still act (-1: none).
    void refreshPanels(int32_t exceptEntity);
    void highlightActiveUnits(int32_t exceptEntity);
    void updateStatusText();

    // The bodies of the commands of the same names.
    void notify(const std::string& text);
    void notifyTimed(const std::string& text, float seconds);
    void notifyMobile(const std::string& text);
    void notifyNoLog(const std::string& text) override;
    void notifySide(uint32_t side, const std::string& text);
    void selectOffMapEntity();
    void combatConfirm();
    void combatCancel();
    void cancel();
    void selectNextEntity();
    void selectNextEntitySequential(uint32_t direction);
    void selectWeapon(int32_t index);
    // The Space panels' weapon cards: the weapon of that owner and spec, the close weapon.
    void selectRangedWeapon(uint32_t owner, const staticmodel::RangedWeaponSpec* weapon);
    void selectCloseWeapon();
    void showForces(bool own);
    void rallyUnit();
    void forceMarch();
    void endDeployment();
    void showMainMenu();
    void confirmResign();
    void setFullWeaponsViewShown(bool shown);

    // The facing view's sectors while the player chooses a facing.
    void showFacingSectors(engine::Vec2 facing);
    void clearFacingSectors();
    // The end-turn button's request: the offers of the selection go.
    void clearOrders();
    void promptEndTurn() override;

    // The input handler's way to the camera handler: limits, the wheel's anchor, a moved view
    // (screen pixels) and the pointer over the map (map coordinates).
    float getMinimumZoom(const engine::Size& viewport) const;
    engine::Vec2 zoomAnchorCentre(engine::Vec2 pointer, const engine::Size& viewport) const;
    void clampCameraPosition(engine::Vec2& pixels, const engine::Size& viewport) const;
    void cameraMoved(engine::Vec2 pixels);
    void pointerMoved(engine::Vec2 mapPoint);

    // The per-game state.
    const staticmodel::World* getWorld() const { return world_; }
    staticview::WorldRepresentation* getWorldRepresentation() const { return worldRepresentation_; }
    orders::PossibleOrders* getViewingPlayer() const { return viewingPlayer_; }
    const OrderTable& getOrdersByHex() const { return ordersByHex_; }
    const OrderTable& getAlternateOrdersByHex() const { return alternateOrdersByHex_; }
    const OrderTable& getSecondaryOrdersByHex() const { return secondaryOrdersByHex_; }
    const OrderTable& getPendingCombatByHex() const { return pendingCombatByHex_; }
    int32_t getLastMoveEntity() const { return lastMoveEntity_; }
    int32_t getLastMoveHex() const { return lastMoveHex_; }
    int32_t getObjectivesTimer() const { return objectivesTimer_; }
    // The map overlays; null until the first scenario load.
    SelectionRing* getRingsA() const { return ringsA_.get(); }
    SelectionRing* getRingsB() const { return ringsB_.get(); }
    HexHighlightLayer* getHighlightLayer() const { return highlightLayer_.get(); }
    HexMarkers* getHexMarkers() const { return hexMarkers_.get(); }
    HexOutlineLayer* getHexOutline() const { return hexOutline_.get(); }
    // Null until the first scenario load.
    HeightFogLayer* getFogView() const { return fogView_.get(); }
    CombatProbabilityOverlay* getProbabilityOverlay() const { return probabilityOverlay_.get(); }
    PathArrowLayer* getPathArrows() const { return pathArrows_.get(); }
    const std::set<int32_t>& getOutlineHexes() const { return outlineHexes_; }
    bool isFogRefreshPending() const { return fogRefreshPending_; }
    StatusLine& getStatusLine() const { return *statusLine_; }
    PulseValue& getPulse() const { return *pulse_; }
    engine::Node* getOverlayNode() const { return overlayNode_; }
    PhasingPlayerFlag& getPhasingFlag() const { return *phasingFlag_; }
    OffScreenUnitArrow* getOffScreenArrows() const { return offScreenArrows_.get(); }
    RadarDotLayer& getRadarDots() const { return *radarDots_; }
    SelectOffMapButton& getOffMapButton() const { return *offMapButton_; }
    // The HUD's widgets; null while the HUD lacks their controls or is unloaded.
    LossesMeterCollection* getLossesMeters() const { return lossesMeters_.get(); }
    CombatAnalysis* getCombatAnalysis() const { return combatAnalysis_.get(); }
    CombatAnalysisTextPanel* getTextAnalysis() const { return textAnalysis_.get(); }
    CombatAnalysisToggle* getCombatAnalysisToggle() const { return combatAnalysisToggle_.get(); }
    EndTurnButton* getEndTurnButton() const { return endTurnButton_.get(); }
    AttackHexButton* getAttackHexButton() const { return attackHexButton_.get(); }
    ObjectivesButton* getObjectivesButton() const { return objectivesButton_.get(); }
    FormationButton& getFormationButton() const { return *formationButton_; }
    WeaponButtons* getWeaponButtons() const { return weaponButtons_.get(); }
    RallyButton* getRallyButton() const { return rallyButton_.get(); }
    ForceMarchButton* getForceMarchButton() const { return forceMarchButton_.get(); }
    SidePanels* getSidePanels() const { return sidePanels_.get(); }
    UnitWeaponsPanel* getUnitWeaponsPanel() const { return unitWeapons_.get(); }
    FullWeaponsView* getFullWeaponsView() const { return fullWeapons_.get(); }
    SelectedUnitPanel* getSelectedUnitPanel() const { return selectedUnitPanel_.get(); }
    SpaceStatViews* getSpaceStatViews() const { return spaceStatViews_.get(); }
    SelectedUnitInfo& getSelectedUnitInfo() const { return *selectedUnitInfo_; }
    UnitTab* getUnitTab() const { return unitTab_.get(); }
    ScenarioInfoPanel* getScenarioInfo() const { return scenarioInfo_.get(); }
    TerrainView& getTerrainView() const { return *terrainView_; }
    LeaderButtons* getLeaderButtons() const { return leaderButtons_.get(); }
    JoinButtons* getJoinButtons() const { return joinButtons_.get(); }
    CargoButtons* getCargoButtons() const { return cargoButtons_.get(); }
    LoadIntoTransportButton* getLoadButton() const { return loadButton_.get(); }
    // Places the event log below the deployment panel while it shows (when asked), else below
    // the scenario information, and the terrain panel below the log.
    void stackHudColumn(bool belowDeployment);
    const std::vector<std::unique_ptr<PulsingSprite>>& getPulsingSprites() const { return pulsingSprites_; }
    // Who added sprite sheets at the last collection, in order.
    const std::vector<std::string>& getSheetContributors() const { return sheetContributors_; }
    // The steps the last HUD set-up ran, in order.
    const std::vector<std::string>& getSetupSteps() const { return setupSteps_; }

    // Every stage call, oldest first, as "InGameUI::setupHud", "InGameUI::turnSent 1", ...
    const std::vector<std::string>& getCalls() const { return calls_; }
    void setCallLog(std::vector<std::string>* log) { log_ = log; }

private:
    // A reinforcement that waits off the map for its arrival point.
    bool waitsForArrival(uint32_t entity) const;
    void subscribeEvents();
    void registerCommands();
    void entitySpawned();
    // Brings the view to the unit just chosen by a next-unit command.
    void followWithCamera(uint32_t entity);
    // The viewing side's units that can still act, in ascending id order.
    std::set<uint32_t> collectActive() const;
    bool selectedIsPhasing() const;
    void record(std::string call);
    // The set-up's look-ups and widgets, step by step.
    void buildHudWidgets(engine::ui::Widget& root, wincontrollers::MapOverlayController& controller);
    void buildCombatAnalysis(engine::ui::Widget& root);
    void buildUnitPanels(engine::ui::Widget& root);
    // The selected unit's panels, weapon lists and info button for a selection (-1: none).
    void showUnitPanels(int32_t entity);
    // The Space panel follows a selection (-1: none).
    void showSpaceStats(int32_t entity);
    void openObjectivesAtStart();
    // The HUD's action and weapon buttons follow the selected entity (-1: none).
    void refreshHudButtons(int32_t entity);
    // One frame after an action the end of turn waiting for aircraft is tried again.
    void resumeEndTurnNextFrame();
    void buildHudButtons(engine::ui::Widget& root, wincontrollers::MapOverlayController& controller);
    void buildStackButtons(engine::ui::Widget& root, wincontrollers::MapOverlayController& controller);
    // The stack buttons take the viewing player's offers.
    void setStackButtonsPlayer();
    // Whether a move of the kind is offered in the modes the HUD's buttons chose.
    bool moveKindOffered(uint32_t kind) const;
    // The commands of the stack buttons: a change of mode or of selected unit, shown anew.
    void mergeLeader();
    void selectLeader();
    void loadIntoTransport();
    void joinUnit(uint32_t kind);
    void cancelObjectivesTimer();
    // The map overlays at a scenario load: made when absent, given the game.
    void setUpMapOverlays(const staticmodel::World& world);
    // The viewing side's sight into the fog layer; false while that side has no Side component.
    bool showViewingSideFog();
    // Tap handling's pieces: the order the analysis shows, the one the possible orders hold
    // now in place of a filed one (null when gone), the choice among several different
    // orders of a hex (true when a choice of charges was offered), the reset after a tap
    // and a tap beside the map.
    std::shared_ptr<orders::PossibleOrder> shownOrder() const;
    std::shared_ptr<orders::PossibleOrder> heldOrder(
        const std::shared_ptr<orders::PossibleOrder>& chosen) const;
    bool chooseAmongCandidates(const std::vector<std::shared_ptr<orders::PossibleOrder>>& candidates,
        const staticmodel::Hex& hex, std::shared_ptr<orders::PossibleOrder>& chosen);
    void resetAfterTap(
        const staticmodel::Hex* hex, bool issued, int32_t finished, bool rightButton, float secondsHeld);
    void offMapTap(engine::Vec2 point);
    // Whether the unit just done may still do something, so stays selected.
    bool mayStillAct(int32_t entity, const std::set<uint32_t>& active) const;
    void clearMapOverlays();

    Collaborators c_;
    std::unique_ptr<PulseValue> pulse_;
    std::unique_ptr<StatusLine> statusLine_;
    std::unique_ptr<FormationButton> formationButton_;
    std::unique_ptr<SelectOffMapButton> offMapButton_;
    std::unique_ptr<PhasingPlayerFlag> phasingFlag_;
    std::unique_ptr<SelectedUnitInfo> selectedUnitInfo_;
    engine::Node* overlayNode_ = nullptr;
    std::unique_ptr<RadarDotLayer> radarDots_;
    std::unique_ptr<TerrainView> terrainView_;
    // Made at the first scenario load, kept for the whole run.
    std::unique_ptr<SelectionRing> ringsA_;
    std::unique_ptr<SelectionRing> ringsB_;
    std::unique_ptr<HexHighlightLayer> highlightLayer_;
    // The plan view's marks on the layer and the second ring.
    std::unique_ptr<PlanOverlayMarks> planMarks_;
    std::unique_ptr<HexMarkers> hexMarkers_;
    std::unique_ptr<HexOutlineLayer> hexOutline_;
    std::unique_ptr<HeightFogLayer> fogView_;
    std::unique_ptr<OffScreenUnitArrow> offScreenArrows_;
    std::unique_ptr<CombatProbabilityOverlay> probabilityOverlay_;
    std::unique_ptr<PathArrowLayer> pathArrows_;
    // Built at each HUD set-up, destroyed when the HUD is unloaded.
    std::unique_ptr<LossesMeterCollection> lossesMeters_;
    std::unique_ptr<CombatAnalysis> combatAnalysis_;
    std::unique_ptr<CombatAnalysisTextPanel> textAnalysis_;
    std::unique_ptr<CombatAnalysisToggle> combatAnalysisToggle_;
    std::unique_ptr<EndTurnButton> endTurnButton_;
    std::unique_ptr<AttackHexButton> attackHexButton_;
    std::unique_ptr<ObjectivesButton> objectivesButton_;
    std::unique_ptr<WeaponButtons> weaponButtons_;
    std::unique_ptr<RallyButton> rallyButton_;
    std::unique_ptr<ForceMarchButton> forceMarchButton_;
    std::unique_ptr<LeaderButtons> leaderButtons_;
    std::unique_ptr<CargoButtons> cargoButtons_;
    std::unique_ptr<LoadIntoTransportButton> loadButton_;
    std::unique_ptr<JoinButtons> joinButtons_;
    std::unique_ptr<SidePanels> sidePanels_;
    std::unique_ptr<UnitWeaponsPanel> unitWeapons_;
    std::unique_ptr<FullWeaponsView> fullWeapons_;
    std::unique_ptr<SelectedUnitPanel> selectedUnitPanel_;
    std::unique_ptr<SpaceStatViews> spaceStatViews_;
    std::unique_ptr<UnitTab> unitTab_;
    std::unique_ptr<ScenarioInfoPanel> scenarioInfo_;
    std::vector<std::unique_ptr<PulsingSprite>> pulsingSprites_;
    std::vector<std::string> sheetContributors_;
    std::vector<std::string> setupSteps_;

    const staticmodel::World* world_ = nullptr;
    staticview::WorldRepresentation* worldRepresentation_ = nullptr;
    orders::PossibleOrders* viewingPlayer_ = nullptr;
    OrderTable ordersByHex_;
    OrderTable alternateOrdersByHex_;
    OrderTable pendingCombatByHex_;
    OrderTable secondaryOrdersByHex_;
    std::set<int32_t> outlineHexes_;
    int32_t lastMoveEntity_ = kNone;
    int32_t lastMoveHex_ = kNone;
    int32_t objectivesTimer_ = kNone;
    int32_t statusTimer_ = kNone;
    int32_t endTurnTimer_ = kNone;
    bool fogRefreshPending_ = false;

    std::vector<std::string> calls_;
    std::vector<std::string>* log_ = nullptr;
};

} // namespace gameui
