/*
 * Turns a unit in place by issuing a FaceOrder through possibleOrders_, either from a facing
 * picked on the map or by a fixed step. A pick runs from beginChoice through trackDrag, as the
 * pointer moves, to handleTap; entity_ holds the unit meanwhile, and kNone means that no pick is
 * open. The step route is faceSnapping, which acts on the selected unit, not on entity_, and
 * closes an open pick once it has issued its order. refreshTurnButtons decides whether the HUD's
 * or the map's buttons are shown. setPossibleOrders supplies the orders and the world, and unload
 * drops them; without orders nothing is issued.
 */
#include "gameui/FacingView.h"

#include "art/Frames.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/FacingComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "engine/Node.h"
#include "gameui/InGameUI.h"
#include "gameui/MapSpriteButton.h"
#include "logic/CombatInfo.h"
#include "orders/FaceOrder.h"
#include "orders/PossibleOrders.h"
#include "scripting/CommandManager.h"
#include "state/EntityManager.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/DeterministicMath.h"
#include "t2d/utils/logger.h"

#include <cmath>

namespace gameui
{

namespace
{

// A direction shorter than this points nowhere.
constexpr float kShortest = 1.1920929e-7f;
// Degrees to radians, negated: a positive step turns clockwise.
constexpr float kClockwiseRadiansPerDegree = -0.017453292f;
// Angles are measured from the x axis while the arrow picture points along y, so this is taken
// off: facing (0, 1) gives no turn, and (1, 0) gives a quarter turn clockwise.
constexpr float kFacingQuarterTurn = 1.5707963f;
constexpr int kArrowZOrder = 1;

} // namespace

FacingView::FacingView(state::EntityManager& entities, art::Frames& frames, engine::Node& arrowLayer,
    engine::Node& buttonLayer, const staticmodel::Mod& mod, scripting::CommandManager& commands,
    logic::CombatInfo& combatInfo)
    : entities_(entities)
    , frames_(frames)
    , arrowLayer_(arrowLayer)
    , buttonLayer_(buttonLayer)
    , mod_(mod)
    , commands_(commands)
    , combatInfo_(combatInfo)
{
    // The command captures this, so it is registered with this as its owner and the destructor can
    // remove it by that key.
    commands_.addCommand(
        "faceSnapping", [this](float degrees) { faceSnapping(degrees); }, {}, this);
}

FacingView::~FacingView()
{
    commands_.removeCommands(this);
}

void FacingView::setPossibleOrders(orders::PossibleOrders* possibleOrders, const staticmodel::World* world)
{
    possibleOrders_ = possibleOrders;
    world_ = world;
    // Only null orders end an open choice; passing new ones leaves entity_ and the arrow as they
    // are.
    if (!possibleOrders_) {
        entity_ = kNone;
        if (arrow_)
            arrow_->setVisible(false);
    }
}

// A button that is missing leaves its pointer null, which every later use checks. Those found stay
// hidden until refreshTurnButtons sees a unit that may be turned.
void FacingView::findHudButtons(engine::Node* hudRoot)
{
    hudTurnClockwise_ = engine::RefPtr<engine::ui::Button>(
        t2d::utils::findOptionalControl<engine::ui::Button>(hudRoot, "turnClockwiseButton"));
    hudTurnAnticlockwise_ = engine::RefPtr<engine::ui::Button>(
        t2d::utils::findOptionalControl<engine::ui::Button>(hudRoot, "turnAnticlockwiseButton"));
    for (engine::ui::Button* button : { hudTurnClockwise_.get(), hudTurnAnticlockwise_.get() })
        if (button)
            button->setVisible(false);
}

void FacingView::unload()
{
    // Entity ids come back in the next game: a choice left open would turn another unit, and
    // the arrow and buttons would stand where this game left them.
    entity_ = kNone;
    // Must come before the HUD pointers are cleared, because it hides those buttons through them.
    hideAll();
    possibleOrders_ = nullptr;
    hudTurnClockwise_ = nullptr;
    hudTurnAnticlockwise_ = nullptr;
    world_ = nullptr;
}

// Going to a facing and back drops the length of the direction and leaves one of the hex facings.
engine::Vec2 FacingView::snapDirection(engine::Vec2 direction)
{
    const t2d::utils::Vec2 snapped = staticmodel::vectorFromFacing(staticmodel::facingFromVector(direction));
    return engine::Vec2(snapped.x, snapped.y);
}

engine::Vec2 FacingView::artPosition(float x, float y, float z) const
{
    // nearbyint rounds halves to the even integer.
    const engine::Vec2 spacing = mod_.getHexSpacing();
    return engine::Vec2(
        std::nearbyint(spacing.x * x), std::nearbyint(spacing.y * (y + mod_.getHeightProjection() * z)));
}

// Needs arrow_ to exist; both callers make sure of it.
void FacingView::drawArrow(engine::Vec2 facing, float x, float y, float z)
{
    arrow_->setPosition(artPosition(x, y, z));
    // The picture points up; turned about its anchor, then squashed like the tilted map.
    const float turn = t2d::utils::detAtan2(facing.y, facing.x) - kFacingQuarterTurn;
    const engine::Vec2 anchor = arrow_->getAnchorPointInPoints();
    // The product applies from right to left: anchor to the origin, turn, squash in y, anchor
    // back. Squashing before the turn would shorten the arrow along its own length whatever way it
    // pointed, instead of along the map's y.
    arrow_->setAdditionalTransform(engine::Mat4::createTranslation(anchor.x, anchor.y, 0.0f)
        * engine::Mat4::createScale(1.0f, std::cos(mod_.getCameraTilt()), 1.0f)
        * engine::Mat4::createRotationZ(turn) * engine::Mat4::createTranslation(-anchor.x, -anchor.y, 0.0f));
    arrow_->setColor(engine::Color3B(0, 0, 255));
    arrow_->setVisible(true);
}

void FacingView::closeChoice()
{
    entity_ = kNone;
    if (arrow_)
        arrow_->setVisible(false);
    if (inGameUI_)
        inGameUI_->clearFacingSectors();
}

void FacingView::beginChoice(int32_t entity)
{
    // Set before the checks below, so isChoosing() is true even when one of them returns without
    // drawing an arrow.
    entity_ = entity;
    if (!possibleOrders_)
        return;
    if (entity == kNone) {
        if (arrow_)
            arrow_->setVisible(false);
        return;
    }
    // Made at the first choice and reused by later ones. If the frame gives no sprite, arrow_
    // stays null and the next choice tries again.
    if (!arrow_) {
        arrow_ = frames_.createSprite(kArrowFrame);
        if (!arrow_)
            return;
        // Above the hex marks that share its layer: the arrow points into the front ones.
        arrowLayer_.addChild(arrow_.get(), kArrowZOrder);
    }
    // Hidden until drawn, so that a unit without a place shows no arrow left from another.
    arrow_->setVisible(false);
    // kNone has been dealt with above; cast to unsigned it would be the id 4294967295.
    const auto id = static_cast<uint32_t>(entity);
    const auto* position = entities_.peek<components::PositionComponent>(id);
    const auto* facing = entities_.peek<components::FacingComponent>(id);
    if (!position || !facing)
        return;
    const engine::Vec2 direction(facing->x, facing->y);
    drawArrow(direction, position->x, position->y, position->z);
    if (inGameUI_)
        inGameUI_->showFacingSectors(direction);
}

void FacingView::trackDrag(engine::Vec2 point)
{
    if (isChoosing() && possibleOrders_ && arrow_) {
        const auto id = static_cast<uint32_t>(entity_);
        const auto* position = entities_.peek<components::PositionComponent>(id);
        if (position && entities_.peek<components::FacingComponent>(id)) {
            // Done even when the pointer is too close to give a direction: the arrow then keeps
            // its last turn but still follows the unit's position.
            arrow_->setPosition(artPosition(position->x, position->y, position->z));
            const engine::Vec2 v(point.x - position->x, point.y - position->y);
            if (v.length() > kShortest) {
                const engine::Vec2 snapped = snapDirection(v);
                drawArrow(snapped, position->x, position->y, position->z);
                if (inGameUI_)
                    inGameUI_->showFacingSectors(snapped);
            }
        }
    }
    // The map buttons are tracked whether or not a choice is open. They work in art units, so the
    // point is scaled by the hex spacing first.
    const engine::Vec2 spacing = mod_.getHexSpacing();
    const engine::Vec2 art(point.x * spacing.x, point.y * spacing.y);
    for (MapSpriteButton* button : { mapTurnLeft_.get(), mapTurnRight_.get() })
        if (button)
            button->trackTouch(art);
}

bool FacingView::handleTap(engine::Vec2 point)
{
    // A turn button takes the tap before the open arrow does: one click, one turn.
    const engine::Vec2 spacing = mod_.getHexSpacing();
    const engine::Vec2 art(point.x * spacing.x, point.y * spacing.y);
    if ((mapTurnLeft_ && mapTurnLeft_->handleTap(art)) || (mapTurnRight_ && mapTurnRight_->handleTap(art))) {
        // The button's command may have closed the choice already. faceSnapping closes it only
        // after issuing an order, so this covers its early returns.
        if (isChoosing())
            closeChoice();
        return true;
    }
    if (!isChoosing())
        return false;
    if (possibleOrders_) {
        const auto id = static_cast<uint32_t>(entity_);
        const auto* position = entities_.peek<components::PositionComponent>(id);
        const auto* allegiance = entities_.peek<components::AllegianceComponent>(id);
        // Only a unit on the player's own side gets the order. If this fails, the choice stays
        // open.
        if (position && allegiance && allegiance->side == possibleOrders_->getPlayer()) {
            const engine::Vec2 v(point.x - position->x, point.y - position->y);
            // A tap on the unit itself points nowhere: the choice stays open.
            if (v.length() > kShortest) {
                const engine::Vec2 snapped = snapDirection(v);
                const float angle = t2d::utils::detAtan2(snapped.y, snapped.x);
                possibleOrders_->issueOrder(std::make_shared<orders::FaceOrder>(id, angle), nullptr);
                closeChoice();
            }
        }
    }
    // An open choice takes the tap even when no order came of it.
    return true;
}

void FacingView::faceSnapping(float degrees)
{
    if (!possibleOrders_)
        return;
    const int32_t selected = possibleOrders_->getSelected();
    if (selected == kNone)
        return;
    const auto id = static_cast<uint32_t>(selected);
    const auto* facing = entities_.peek<components::FacingComponent>(id);
    if (!facing || !entities_.peek<components::PositionComponent>(id)
        || !entities_.peek<components::AllegianceComponent>(id) || !possibleOrders_->canFace())
        return;
    // A zero step would divide by zero and turn the unit to a NaN facing, which would reach
    // the saved game, the state hash and the other side's replay.
    const float step = degrees * kClockwiseRadiansPerDegree;
    if (!std::isfinite(step) || step == 0.0f) {
        logger_log(3, "FacingView: faceSnapping needs a finite step other than 0, not %g",
            static_cast<double>(degrees));
        return;
    }
    const float current = t2d::utils::detAtan2(facing->y, facing->x);
    // Steps once, then rounds to the nearest multiple of the step. From 100 degrees, a call with
    // 60 has a step of -60: (100 - 60) / -60 is about -0.67, rounds to -1 and gives 60. A call
    // with -60 gives 160 / 60, about 2.67, so 3 and 180. The result is not wrapped: from 180, a
    // call with -60 gives 240.
    const float turned = step * std::nearbyint((current + step) / step);
    // A step can pass the test above and still be too small: at 1e-38 degrees and a facing of 1
    // radian, the quotient is about 5.7e39, beyond a float, and the product is infinite.
    if (!std::isfinite(turned)) {
        logger_log(3, "FacingView: faceSnapping by %g gives no facing", static_cast<double>(degrees));
        return;
    }
    possibleOrders_->issueOrder(std::make_shared<orders::FaceOrder>(id, turned), nullptr);
    if (isChoosing())
        closeChoice();
}

// refreshTurnButtons relies on a true result: it then uses possibleOrders_, the selected id and
// its position without checking them again.
bool FacingView::turnButtonsWanted() const
{
    if (!possibleOrders_ || !world_)
        return false;
    const int32_t selected = possibleOrders_->getSelected();
    if (selected == kNone)
        return false;
    const auto id = static_cast<uint32_t>(selected);
    const auto* allegiance = entities_.peek<components::AllegianceComponent>(id);
    const auto* position = entities_.peek<components::PositionComponent>(id);
    if (!allegiance || !position || !entities_.peek<components::FacingComponent>(id)
        || !entities_.peek<components::BehaviourTreeComponent>(id))
        return false;
    // A unit whose position lies on no hex of the world gets no buttons, even if it could
    // otherwise be turned.
    return combatInfo_.canBeOrderedToFace(id) && possibleOrders_->canFace()
        && allegiance->side == possibleOrders_->getPlayer()
        && world_->getHexAt(t2d::utils::Vec2(position->x, position->y)) != nullptr;
}

// Each button is made once, when first needed, and then only moved, shown or hidden. A HUD with
// its own clockwise button never causes them to be made.
void FacingView::makeMapTurnButtons()
{
    if (!mapTurnLeft_)
        mapTurnLeft_ = std::make_unique<MapSpriteButton>(
            buttonLayer_, kTurnLeftCommand, kTurnLeftImage, kTurnLeftPressedImage, frames_, commands_);
    if (!mapTurnRight_)
        mapTurnRight_ = std::make_unique<MapSpriteButton>(
            buttonLayer_, kTurnRightCommand, kTurnRightImage, kTurnRightPressedImage, frames_, commands_);
}

void FacingView::refreshTurnButtons()
{
    if (!turnButtonsWanted()) {
        hideTurnButtons();
        return;
    }
    for (engine::ui::Button* button : { hudTurnClockwise_.get(), hudTurnAnticlockwise_.get() })
        if (button)
            button->setVisible(true);
    // The clockwise HUD button alone decides: when it exists, the map buttons are not placed or
    // shown.
    if (hudTurnClockwise_)
        return;
    makeMapTurnButtons();
    const auto id = static_cast<uint32_t>(possibleOrders_->getSelected());
    const auto* position = entities_.peek<components::PositionComponent>(id);
    const auto* obstruction = entities_.peek<components::ObstructionComponent>(id);
    // A unit that covers its neighbours is drawn larger: the buttons stand further out.
    const bool large = obstruction && obstruction->occupiedNeighbours != 0;
    const t2d::utils::Vec2 left
        = large ? mod_.getClockwiseButtonOffsetLarge() : mod_.getClockwiseButtonOffset();
    const t2d::utils::Vec2 right
        = large ? mod_.getAnticlockwiseButtonOffsetLarge() : mod_.getAnticlockwiseButtonOffset();
    // The offsets are in hex units and are added before the conversion, so the buttons get the
    // same height shift and rounding as the arrow.
    mapTurnLeft_->setPosition(artPosition(position->x + left.x, position->y + left.y, position->z));
    mapTurnRight_->setPosition(artPosition(position->x + right.x, position->y + right.y, position->z));
    mapTurnLeft_->setVisible(true);
    mapTurnRight_->setVisible(true);
}

// Leaves entity_ alone, so an open choice survives and the next trackDrag can show the arrow
// again.
void FacingView::hideAll()
{
    if (arrow_)
        arrow_->setVisible(false);
    hideTurnButtons();
}

void FacingView::hideTurnButtons()
{
    // Both kinds are hidden without asking which one is showing.
    for (MapSpriteButton* button : { mapTurnLeft_.get(), mapTurnRight_.get() })
        if (button)
            button->setVisible(false);
    for (engine::ui::Button* button : { hudTurnClockwise_.get(), hudTurnAnticlockwise_.get() })
        if (button)
            button->setVisible(false);
}

} // namespace gameui
