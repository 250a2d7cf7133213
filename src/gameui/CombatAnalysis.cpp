/*
 * Explains a chosen ranged attack, charge or melee by placing one panel beside the attacker and
 * one beside the target. show builds the combat from the order, lets the pair of views for that
 * kind fill themselves, and then stores the order and the side of each panel. reposition works
 * from that stored state, so it can follow the camera without building the combat again. order_
 * marks whether an analysis is open: hide, reposition and handleTap do nothing without it. While
 * one is open, the confirm and cancel buttons stand in for the end-turn and main-menu buttons.
 */
#include "gameui/CombatAnalysis.h"

#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "gamerules/CloseCombat.h"
#include "gamerules/RangedCombat.h"
#include "gameui/CameraHandler.h"
#include "gameui/CloseCombatModifierView.h"
#include "gameui/EndTurnButton.h"
#include "gameui/ModifierView.h"
#include "gameui/ShootingModifierView.h"
#include "logic/PositionInfo.h"
#include "orders/ChargeOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/PossibleOrder.h"
#include "orders/RangedAttackOrder.h"
#include "staticmodel/Era.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "systems/ReplaySystem.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>

namespace gameui
{

// The two shooting views are used without a null test and must be given. The close-combat views
// are asked for through hasCloseCombatViews, and the off-map button may be null.
CombatAnalysis::CombatAnalysis(std::unique_ptr<ShootingModifierView> attackerView,
    std::unique_ptr<ShootingModifierView> defenderView, std::unique_ptr<CloseCombatModifierView> attackerCloseView,
    std::unique_ptr<CloseCombatModifierView> defenderCloseView, core::Config& config, logic::PositionInfo& positionInfo,
    logic::CombatInfo& combatInfo, logic::EntityInfo& entityInfo, const staticmodel::Mod& mod,
    state::EntityManager& entityManager, CameraHandler& camera, engine::Sprite& leftArrow,
    engine::Sprite& rightArrow, float screenMargin, engine::ui::Button* offMapButton,
    engine::ui::Button& confirmButton, engine::ui::Button& cancelButton, EndTurnButton& endTurnButton,
    engine::ui::Button& mainMenuButton, const staticmodel::World& world, systems::ReplaySystem& replaySystem)
    : attackerView_(std::move(attackerView))
    , defenderView_(std::move(defenderView))
    , attackerCloseView_(std::move(attackerCloseView))
    , defenderCloseView_(std::move(defenderCloseView))
    , config_(config)
    , positionInfo_(positionInfo)
    , combatInfo_(combatInfo)
    , entityInfo_(entityInfo)
    , mod_(mod)
    , entityManager_(entityManager)
    , camera_(camera)
    , leftArrow_(&leftArrow)
    , rightArrow_(&rightArrow)
    , world_(world)
    , endTurnButton_(endTurnButton)
    , replaySystem_(replaySystem)
    , screenMargin_(screenMargin)
    , offMapButton_(offMapButton)
    , confirmButton_(&confirmButton)
    , cancelButton_(&cancelButton)
    , mainMenuButton_(&mainMenuButton)
{
    setControlsVisible(false);
    // The callback captures this object, so it is registered under the same pointer that the
    // destructor uses to remove it.
    config_.addListener(core::SETTING_COMBAT_ANALYSIS_SHOW_TEXT, { this, [this](std::string_view) { onShowTextChanged(); } });
}

CombatAnalysis::~CombatAnalysis()
{
    config_.removeListener(core::SETTING_COMBAT_ANALYSIS_SHOW_TEXT, this);
}

// False means that no new analysis was opened, which covers an order already on display. Except
// when a view fails to fill, a false result leaves an analysis that is already open untouched.
bool CombatAnalysis::show(const std::shared_ptr<orders::PossibleOrder>& possible)
{
    if (!config_.getBool(core::SETTING_COMBAT_ANALYSIS_ENABLED) || !possible || !possible->order)
        return false;
    const orders::OrderType type = possible->order->type();
    if (type != orders::OrderType::RangedAttack && type != orders::OrderType::Charge
        && type != orders::OrderType::Melee)
        return false;
    const staticmodel::Era era = mod_.getEra();
    // In these two eras ranged attacks are not analysed, while charges and melees still are.
    if (type == orders::OrderType::RangedAttack
        && (era == staticmodel::Era::Ancient || era == staticmodel::Era::Renaissance))
        return false;
    // The orders are compared by content, so a new object for the same order does not rebuild the
    // panels.
    if (order_ && orders::ordersEqual(order_->order, possible->order))
        return false;
    const bool ranged = type == orders::OrderType::RangedAttack;
    if (!ranged && !hasCloseCombatViews())
        return false;

    // Exactly one of the two is filled, depending on the order's type, and both are gone when this
    // call ends.
    std::unique_ptr<gamerules::RangedCombat> rangedCombat;
    std::unique_ptr<gamerules::CloseCombat> closeCombat;
    if (ranged) {
        // This cast and those below rely on the order's type, which was tested above.
        rangedCombat = static_cast<const orders::RangedAttackOrder&>(*possible->order)
                           .makeCombat(world_, entityManager_, mod_, combatInfo_, positionInfo_, entityInfo_,
                               replaySystem_);
        if (!rangedCombat) {
            logger_log(3, "CombatAnalysis: Did not create a ranged combat.");
            return false;
        }
    } else {
        if (type == orders::OrderType::Charge)
            closeCombat = static_cast<const orders::ChargeOrder&>(*possible->order)
                              .makeCombat(world_, entityManager_, mod_, combatInfo_, positionInfo_, entityInfo_);
        else
            closeCombat = static_cast<const orders::MeleeOrder&>(*possible->order)
                              .makeCombat(world_, entityManager_, mod_, combatInfo_, positionInfo_, entityInfo_);
        if (!closeCombat)
            return false;
    }
    const t2d::utils::Vec3 attacker = positionInfo_.getPosition(possible->order->entity());
    const t2d::utils::Vec3 target = positionInfo_.getPosition(targetOf(*possible->order));
    // Each panel goes on the side facing away from the other unit. An attacker at x 5 and a target
    // at x 3 give the attacker the right side and the target the left; with equal x the attacker
    // takes the left.
    bool attackerLeft = attacker.x <= target.x;
    bool defenderLeft = target.x < attacker.x;
    // An attacker standing on no hex puts both panels on one side, chosen by the off-map button:
    // at x 300 both go left, at x 40 both go right.
    if (offMapButton_ && !world_.getHexAt({ attacker.x, attacker.y })) {
        attackerLeft = offMapButton_->getPositionX() > 200.0f;
        defenderLeft = attackerLeft;
    }
    const bool showText = config_.getBool(core::SETTING_COMBAT_ANALYSIS_SHOW_TEXT);
    // A combat the panels cannot read (another family's, or a HUD short of controls) is
    // not analysed.
    bool shown = false;
    // The defender's view is not tried when the attacker's has failed, so a failure may leave one
    // panel visible for the branch below to hide.
    if (ranged)
        shown = attackerView_->show(possible->order, *rangedCombat, world_, attackerLeft)
            && defenderView_->show(possible->order, *rangedCombat, world_, defenderLeft);
    else
        shown = attackerCloseView_->show(possible->order, *closeCombat, world_, attackerLeft)
            && defenderCloseView_->show(possible->order, *closeCombat, world_, defenderLeft);
    // hide returns at once when no order is stored, so the order is set first to make it take down
    // a half-shown pair and restore the buttons.
    if (!shown) {
        order_ = possible;
        hide();
        return false;
    }
    // The panels of the other kind give way.
    if (ranged) {
        // The text setting is applied after the views are filled, because filling can make the
        // details visible again.
        attackerView_->setShowText(showText);
        defenderView_->setShowText(showText);
        if (hasCloseCombatViews()) {
            attackerCloseView_->hide();
            defenderCloseView_->hide();
        }
    } else {
        attackerCloseView_->setShowText(showText);
        defenderCloseView_->setShowText(showText);
        attackerView_->hide();
        defenderView_->hide();
    }
    // The sides and the order must be stored before reposition, which reads all three.
    attackerPanelLeft_ = attackerLeft;
    defenderPanelLeft_ = defenderLeft;
    order_ = possible;
    reposition();
    setControlsVisible(true);
    return true;
}

// An order of another type has no target here and yields its own entity.
uint32_t CombatAnalysis::targetOf(const orders::Order& order)
{
    switch (order.type()) {
    case orders::OrderType::RangedAttack:
        return static_cast<const orders::RangedAttackOrder&>(order).getTarget();
    case orders::OrderType::Charge:
        return static_cast<const orders::ChargeOrder&>(order).getTarget();
    case orders::OrderType::Melee:
        return static_cast<const orders::MeleeOrder&>(order).getTarget();
    default:
        return order.entity();
    }
}

void CombatAnalysis::hideViews()
{
    attackerView_->hide();
    defenderView_->hide();
    if (hasCloseCombatViews()) {
        attackerCloseView_->hide();
        defenderCloseView_->hide();
    }
}

// Without an open analysis the buttons are left alone, so calling this again does not bring the
// end-turn button back against someone else's wish.
void CombatAnalysis::hide()
{
    if (!order_)
        return;
    order_.reset();
    hideViews();
    leftExtent_ = 0;
    rightExtent_ = 0;
    setControlsVisible(false);
}

// The sides chosen by show are kept, so a panel does not jump across its unit when the camera
// moves.
void CombatAnalysis::reposition()
{
    if (!order_ || !order_->order)
        return;
    const orders::Order& order = *order_->order;
    if (order.type() == orders::OrderType::RangedAttack) {
        place(*attackerView_, order.entity(), attackerPanelLeft_);
        place(*defenderView_, targetOf(order), defenderPanelLeft_);
    } else if (hasCloseCombatViews()) {
        place(*attackerCloseView_, order.entity(), attackerPanelLeft_);
        place(*defenderCloseView_, targetOf(order), defenderPanelLeft_);
    }
}

// Works in screen coordinates: first beside the unit, then inside the vertical margins, then
// sideways away from the HUD's panels, and last back onto the screen. The outer edge of the result
// is stored as a map extent.
void CombatAnalysis::place(ModifierView& view, uint32_t entity, bool left)
{
    engine::ui::Layout* panel = view.getPanel();
    if (!panel)
        return;
    const t2d::utils::Vec3 p = positionInfo_.getPosition(entity);
    const t2d::utils::Vec2 g = mod_.getHexSpacing();
    engine::Vec2 c(p.x * g.x, p.y * g.y);
    camera_.mapToScreen(c);
    engine::Vec2 tile = mod_.getTileSize();
    camera_.mapLengthToScreen(tile);
    // The left arrow's width serves both sides.
    const float d = tile.x * 0.5f + leftArrow_->getContentSize().width;
    const engine::Size size = panel->getContentSize();
    engine::Vec2 position;
    engine::Sprite* arrow = nullptr;
    engine::Vec2 arrowAt;
    if (left) {
        position.x = c.x - std::rint(size.width + d);
        arrow = rightArrow_.get();
        arrowAt = engine::Vec2(c.x - d, c.y);
    } else {
        position.x = c.x + std::rint(d);
        arrow = leftArrow_.get();
        arrowAt = engine::Vec2(c.x + d, c.y);
    }
    position.y = c.y;
    // The attacker's panel stands beside the off-map button when the unit is on no hex; the arrow
    // keeps the place worked out from the unit.
    if (!world_.getHexAt({ p.x, p.y }) && view.isAttacker() && offMapButton_)
        position = engine::Vec2(offMapButton_->getPositionX() + offMapButton_->getContentSize().width,
            offMapButton_->getPositionY());
    arrow->setPosition(arrowAt);
    const float ha = std::ceil(arrow->getContentSize().height * 0.5f);
    position.y -= std::rint(size.height * 0.5f);
    const engine::Node* parent = panel->getParent();
    const float visibleHeight = parent ? parent->getContentSize().height : 0.0f;
    const float m = screenMargin_;
    // Inside the margins, but never apart from its arrow.
    if (position.y < m)
        position.y = std::min(arrowAt.y - ha, m);
    else if (position.y + size.height > visibleHeight - m)
        position.y = std::max(visibleHeight - m - size.height, arrowAt.y + ha - size.height);
    const float textWidth = view.getTextWidth();
    // The odds must be readable: the panel and its text move sideways out from under the HUD's
    // panels, towards the middle of the screen first, else the other way; a move that would
    // leave the screen or put them over one of the two units (where a click on the unit would
    // land on the panel) is not made.
    const float outer = textWidth + kTextGap;
    const float visibleWidth = parent ? parent->getContentSize().width : 0.0f;
    // The box covers the panel and the text beside it. For x 240, a width of 200 and an outer part
    // of 150 it runs from 90 to 440 on the left side, and from 240 to 590 on the right.
    const auto boxAt = [&](float x) {
        return engine::Rect(x - (left ? outer : 0.0f), position.y, size.width + outer, size.height);
    };
    const auto acceptable = [&](float x) {
        const engine::Rect box = boxAt(x);
        if (box.getMinX() < 0 || box.getMaxX() > visibleWidth)
            return false;
        if (order_ && order_->order)
            for (uint32_t unit : { order_->order->entity(), targetOf(*order_->order) }) {
                const t2d::utils::Vec3 at = positionInfo_.getPosition(unit);
                engine::Vec2 point(at.x * g.x, at.y * g.y);
                camera_.mapToScreen(point);
                if (box.containsPoint(point))
                    return false;
            }
        return true;
    };
    // A unit in the left half of the screen tries a move to the right first, and one in the right
    // half a move to the left.
    const bool rightFirst = c.x < visibleWidth * 0.5f;
    for (bool right : { rightFirst, !rightFirst }) {
        // The exact comparison works because clearOfCovering hands x back unchanged when nothing
        // overlaps. If neither direction is acceptable the panel stays where it is, partly
        // covered.
        const float cleared = clearOfCovering(*panel, boxAt(position.x), position.x, right);
        if (cleared == position.x)
            break;
        if (acceptable(cleared)) {
            position.x = cleared;
            break;
        }
    }
    // Pulled back onto the screen where that covers neither unit, so that no word of the odds is cut.
    if (visibleWidth > 0) {
        // A box starting at -30 moves right by 30. A box that sticks out on both sides is lined up
        // with the left edge, but the move is then refused because the right side still sticks
        // out.
        const engine::Rect box = boxAt(position.x);
        float onScreen = position.x;
        if (box.getMinX() < 0)
            onScreen -= box.getMinX();
        else if (box.getMaxX() > visibleWidth)
            onScreen -= box.getMaxX() - visibleWidth;
        if (onScreen != position.x && acceptable(onScreen))
            position.x = onScreen;
    }
    panel->setPosition(position);

    // The extents are divided by the horizontal spacing, so with a spacing of zero they keep their
    // earlier values.
    if (g.x == 0)
        return;
    // The outer edge of the text goes back to map coordinates and then to hex columns: a map x of
    // 300 with a spacing of 60 gives 5. Only x is read, so the y of 0 is a filler.
    if (left) {
        engine::Vec2 edge(position.x - textWidth, 0);
        camera_.screenToMap(edge);
        leftExtent_ = edge.x / g.x;
    } else {
        engine::Vec2 edge(position.x + size.width + textWidth, 0);
        camera_.screenToMap(edge);
        rightExtent_ = edge.x / g.x;
    }
}

namespace
{

// A node's box in another node's coordinates.
engine::Rect boxIn(const engine::Node& node, const engine::Node* space)
{
    const engine::Rect own = node.getBoundingBox();
    const engine::Node* parent = node.getParent();
    if (!parent || parent == space || !space)
        return own;
    // Two opposite corners are converted and put in order again, so the size stays positive even
    // if an axis is flipped between the two nodes.
    const engine::Vec2 a = space->convertToNodeSpace(parent->convertToWorldSpace(own.origin));
    const engine::Vec2 b = space->convertToNodeSpace(
        parent->convertToWorldSpace(own.origin + engine::Vec2(own.size.width, own.size.height)));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

// Boxes that merely touch do not overlap: one ending at x 10 and another starting there are clear
// of each other.
bool overlaps(const engine::Rect& a, const engine::Rect& b)
{
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY()
        && b.getMinY() < a.getMaxY();
}

// Shown as far as the panels' common parent goes; above it both are shown or neither.
bool shownIn(const engine::Node& node, const engine::Node* space)
{
    for (const engine::Node* at = &node; at && at != space; at = at->getParent())
        if (!at->isVisible())
            return false;
    return true;
}

} // namespace

// Returns the x at which the box is clear, moving in one direction throughout; the caller decides
// whether that place is acceptable. The box is a copy that moves along with x, so each later node
// is tested against the new place.
float CombatAnalysis::clearOfCovering(const engine::Node& panel, engine::Rect box, float x, bool right) const
{
    const engine::Node* space = panel.getParent();
    // A few passes: a move past one panel may meet another of the same column.
    for (size_t pass = 0; pass <= covering_.size(); ++pass) {
        bool moved = false;
        for (const engine::RefPtr<engine::Node>& node : covering_) {
            if (!node || !shownIn(*node, space))
                continue;
            const engine::Rect cover = boxIn(*node, space);
            if (!overlaps(box, cover))
                continue;
            // Moving left, a box from 90 to 440 against a cover starting at 400 shifts by -48 with
            // a gap of 8, and ends at 392.
            const float shift = right ? cover.getMaxX() + kTextGap - box.getMinX()
                                      : cover.getMinX() - kTextGap - box.getMaxX();
            box.origin.x += shift;
            x += shift;
            moved = true;
        }
        // A pass without a move proves the box clear of every node, including those tested before
        // the last shift.
        if (!moved)
            break;
    }
    return x;
}

// The boxes are in the coordinates of each panel's parent and include the room for the text beside
// it. Both kinds of view share the two side flags, since hidden panels are skipped.
std::vector<engine::Rect> CombatAnalysis::getShownBoxes() const
{
    std::vector<engine::Rect> boxes;
    const auto add = [&boxes](const ModifierView* view, bool textLeft) {
        if (!view)
            return;
        const engine::ui::Layout* panel = view->getPanel();
        if (!panel || !panel->isVisible())
            return;
        const engine::Rect box = panel->getBoundingBox();
        const float outer = view->getTextWidth() + kTextGap;
        boxes.emplace_back(
            box.origin.x - (textLeft ? outer : 0.0f), box.origin.y, box.size.width + outer, box.size.height);
    };
    add(attackerView_.get(), attackerPanelLeft_);
    add(defenderView_.get(), defenderPanelLeft_);
    add(attackerCloseView_.get(), attackerPanelLeft_);
    add(defenderCloseView_.get(), defenderPanelLeft_);
    return boxes;
}

// A tap on either panel switches the texts on or off and counts as handled. The point is tested
// against the panel itself, not the text beside it. The views are not updated here: that is left
// to the listener registered in the constructor.
bool CombatAnalysis::handleTap(engine::Vec2 mapPoint)
{
    if (!order_)
        return false;
    engine::Vec2 c = mapPoint;
    camera_.mapToScreen(c);
    const auto inside = [&c](engine::ui::Layout* panel) {
        if (!panel || !panel->isVisible())
            return false;
        const engine::Vec2 at = panel->getPosition();
        const engine::Size size = panel->getContentSize();
        return c.x >= at.x && c.x <= at.x + size.width && c.y >= at.y && c.y <= at.y + size.height;
    };
    // The shooting panel is preferred while visible, otherwise the close-combat one is taken. The
    // result may still be null or hidden, which is why inside tests it again.
    const auto shownPanel = [](ShootingModifierView& shooting, CloseCombatModifierView* close) {
        engine::ui::Layout* panel = shooting.getPanel();
        if ((!panel || !panel->isVisible()) && close)
            panel = close->getPanel();
        return panel;
    };
    if (!inside(shownPanel(*attackerView_, attackerCloseView_.get()))
        && !inside(shownPanel(*defenderView_, defenderCloseView_.get())))
        return false;
    config_.setBool(core::SETTING_COMBAT_ANALYSIS_SHOW_TEXT, !config_.getBool(core::SETTING_COMBAT_ANALYSIS_SHOW_TEXT));
    return true;
}

// The two groups of controls are always switched to opposite states, so the end-turn and main-menu
// buttons return as soon as the analysis closes.
void CombatAnalysis::setControlsVisible(bool visible)
{
    leftArrow_->setVisible(visible);
    rightArrow_->setVisible(visible);
    confirmButton_->setVisible(visible);
    cancelButton_->setVisible(visible);
    endTurnButton_.setShown(!visible);
    mainMenuButton_->setVisible(!visible);
}

// Every view is told, shown or not; a close-combat view changes its texts and background without
// making a hidden panel visible.
void CombatAnalysis::onShowTextChanged()
{
    const bool show = config_.getBool(core::SETTING_COMBAT_ANALYSIS_SHOW_TEXT);
    attackerView_->setShowText(show);
    defenderView_->setShowText(show);
    if (hasCloseCombatViews()) {
        attackerCloseView_->setShowText(show);
        defenderCloseView_->setShowText(show);
    }
}

} // namespace gameui
