/*
 * Plays a parsed script against the running game through an InputDriver. run() walks the steps by
 * index; step() sends the mouse and key events, lets frames pass and may redirect the index for
 * "if" and "else". Conditions are answered by holds(), which reads game state, and targets by
 * pickTarget(), which turns a unit, hex or control into a window pixel. Both use hexPixel() and
 * windowPixel(), so what a script clicks is a point that shows on the window. A failing step
 * leaves its reason in failure_ and ends the run; steps that succeed add a line to transcript_.
 */
#include "support/InputScriptRunner.h"

#include "app/GameObjects.h"
#include "app/SimulationObjects.h"
#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/ComponentType.h"
#include "components/ControlPointComponent.h"
#include "components/HitPointsComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "engine/Application.h"
#include "engine/Node.h"
#include "engine/View.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "gamerules/VisionInfo.h"
#include "gameui/InGameUI.h"
#include "gameui/InputHandler.h"
#include "gameui/StatusLine.h"
#include "logic/PositionInfo.h"
#include "menuui/WindowController.h"
#include "menuui/WindowManager.h"
#include "orders/PossibleOrder.h"
#include "orders/PossibleOrders.h"
#include "simtypes/Order.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <cmath>
#include <limits>

namespace testsupport
{

namespace
{

// How long "longpress" keeps the button down before the release.
constexpr int kLongPressFrames = 40;
// Moves between press and release of a drag, with a frame after each.
constexpr int kDragSteps = 4;
// A key pressed until something shows is pressed again after this many frames.
constexpr int kKeyRepeatFrames = 10;

// A unit riding in another (a squad in its truck) is picked through its carrier.
bool carried(state::EntityManager& entities, uint32_t id)
{
    // Having the link component is not enough: a parent of 0xFFFFFFFF counts as riding in nothing.
    const auto* link = entities.peek<components::ParentLinkComponent>(id);
    return link && link->parent != 0xFFFFFFFFu;
}

// Gives null both for a missing table entry and for an entry without an order. The pointer is
// borrowed from the entry, so it must not be kept beyond it.
const orders::Order* orderOf(const std::shared_ptr<orders::PossibleOrder>& possible)
{
    return possible && possible->order ? possible->order.get() : nullptr;
}

} // namespace

// Converts from design coordinates, where y grows upwards, to window pixels, where y grows
// downwards, hence the subtraction from the design height. With the viewport at 0,0, a scale of 2
// and a design height of 400, the point (100, 300) becomes (200, 200). Rounding down gives whole
// pixels.
engine::Vec2 InputScriptRunner::windowPixel(engine::Vec2 design)
{
    const engine::View& view = *driver_.application().getView();
    return engine::Vec2(std::floor(view.getViewportRect().origin.x + design.x * view.getScaleX()),
        std::floor(view.getViewportRect().origin.y
            + (view.getDesignResolutionSize().height - design.y) * view.getScaleY()));
}

// True when the hex centre can be pointed at: the hex exists, its pixel lies in the frame and no
// HUD widget covers it. When the hex exists, pixel is written even if the answer is false; the
// message about a unit off the window uses that.
bool InputScriptRunner::hexPixel(int32_t hex, engine::Vec2& pixel)
{
    app::SimulationObjects& sim = *driver_.game().simulation;
    const staticmodel::World* world = sim.getWorld();
    const staticmodel::Hex* at = world ? world->getHex(hex) : nullptr;
    if (!at)
        return false;
    // The hex centre in the map's art, then on the screen the way the game turns taps back.
    const engine::Vec2 spacing = sim.mod.getHexSpacing();
    engine::Vec2 point(at->getPosition().x * spacing.x, at->getPosition().y * spacing.y);
    // Changes point in place from map art to design coordinates; both the pixel conversion and the
    // HUD test below need the converted value.
    driver_.game().inputHandler->mapToScreen(point);
    pixel = windowPixel(point);
    const engine::Size frame = driver_.application().getView()->getFrameSize();
    // The upper bounds are exclusive: in a frame 1280 wide the last column is 1279. The frame is
    // compared in window pixels, the HUD in design coordinates.
    return pixel.x >= 0 && pixel.y >= 0 && pixel.x < frame.width && pixel.y < frame.height
        && !coveredByHud(point);
}

// Takes design coordinates, not window pixels. Without the HUD window nothing is covered.
bool InputScriptRunner::coveredByHud(engine::Vec2 design)
{
    auto* window = driver_.game().windowManager->getWindowController<menuui::WindowController>(
        gameui::StatusLine::kWindow);
    engine::Node* root = window ? window->getRootNode() : nullptr;
    if (!root)
        return false;
    // A shown widget that takes touches keeps the tap from the map below it.
    std::vector<engine::Node*> open;
    // The walk starts at the children, so the root itself is not tested as a cover. The order of
    // the visits does not matter, as one hit settles the answer.
    for (const auto& child : root->getChildren())
        open.push_back(child.get());
    while (!open.empty()) {
        engine::Node* node = open.back();
        open.pop_back();
        // A hidden node is dropped with its whole subtree, since its children are never pushed.
        if (!node->isVisible())
            continue;
        if (auto* widget = dynamic_cast<engine::ui::Widget*>(node);
            widget && widget->isTouchEnabled() && widget->isVisibleInTree() && widget->hitTest(design))
            return true;
        for (const auto& child : node->getChildren())
            open.push_back(child.get());
    }
    return false;
}

int InputScriptRunner::gameTurn()
{
    const auto& counters
        = driver_.game().simulation->entityManager.getComponents(components::ComponentType::TurnCounter);
    // Before a game has a turn counter the answer is -1. Otherwise the first counter found is the
    // one read.
    if (counters.begin() == counters.end())
        return -1;
    return static_cast<int>(
        static_cast<const components::TurnCounterComponent&>(*counters.begin()->second).gameTurn);
}

std::string InputScriptRunner::statusText()
{
    menuui::WindowManager& windows = *driver_.game().windowManager;
    auto* window = windows.getWindowController<menuui::WindowController>(gameui::StatusLine::kWindow);
    auto* text = t2d::utils::findOptionalControl<engine::ui::Text>(
        window ? window->getRootNode() : nullptr, gameui::StatusLine::kControl);
    // The placeholder keeps failure messages readable when the HUD is not there; a "status"
    // condition is compared with it as with any other text.
    return text ? text->getString() : std::string("<no status line>");
}

// Answers from the state as it is now and runs no frames, so waiting is up to the caller. The
// baseline turn matters to ComputerTurnOver alone. Without a turn counter or a viewing player, the
// conditions about turns and phases come out false before the negation.
bool InputScriptRunner::holds(const InputCondition& condition, int baselineTurn)
{
    using Kind = InputCondition::Kind;
    app::GameObjects& game = driver_.game();
    app::SimulationObjects& sim = *game.simulation;
    gameui::InGameUI& ui = *game.inGameUI;
    const orders::PossibleOrders* viewing = ui.getViewingPlayer();
    const auto& counters = sim.entityManager.getComponents(components::ComponentType::TurnCounter);
    const auto* counter = counters.begin() == counters.end()
        ? nullptr
        : &static_cast<const components::TurnCounterComponent&>(*counters.begin()->second);
    const bool playing = counter && counter->stage == components::TurnCounterStage::Playing;
    // Needs both no active entity and an empty order queue, so an order that is sent but not yet
    // begun still counts as busy.
    const bool idle
        = counter && counter->activeEntities.empty() && sim.orderDispatcher.getPendingCount() == 0;
    // The side whose phase it is must be the one this window plays; the viewing test guards the
    // call on a null pointer.
    const bool ownPhase = playing && viewing && counter->phasingSide == viewing->getPlayer();
    bool result = false;
    switch (condition.kind) {
    case Kind::OwnTurn:
        result = ownPhase && idle;
        break;
    case Kind::OwnUnitInView:
        for (const auto& [id, c] : sim.entityManager.getComponents(components::ComponentType::Position)) {
            (void)c;
            const auto* allegiance = sim.entityManager.peek<components::AllegianceComponent>(id);
            const int32_t hex = sim.positionInfo.getHexIndex(id);
            engine::Vec2 pixel;
            // Hit points separate units from other things with a position, such as flags. The hex
            // test comes before hexPixel() because a negative index means the entity is not on the
            // map.
            if (viewing && allegiance && allegiance->side == viewing->getPlayer() && hex >= 0
                && sim.entityManager.peek<components::HitPointsComponent>(id)
                && !carried(sim.entityManager, id) && hexPixel(hex, pixel)) {
                result = true;
                break;
            }
        }
        break;
    case Kind::ComputerTurn:
        // Does not ask for idle, so this holds while the other side's units are moving.
        result = playing && viewing && counter->phasingSide != viewing->getPlayer();
        break;
    case Kind::ComputerTurnOver:
        // If the wait began in turn 3, the player's idle phase in turn 3 does not count, as 3 > 3
        // is false; it ends in the player's phase of turn 4. This keeps a wait that begins before
        // the side has changed from ending at once.
        result = ownPhase && idle && gameTurn() > baselineTurn;
        break;
    case Kind::Idle:
        result = idle;
        break;
    case Kind::Turn:
        result = gameTurn() == condition.number;
        break;
    case Kind::WindowOpen:
    case Kind::WindowClosed:
        // One comparison serves both kinds: for WindowClosed the right side is false, so it holds
        // when the window is not open.
        result = game.windowManager->isWindowOpen(condition.argument) == (condition.kind == Kind::WindowOpen);
        break;
    case Kind::Top: {
        const std::vector<std::string> open = game.windowManager->getOpenWindows();
        result = !open.empty() && open.back() == condition.argument;
        break;
    }
    case Kind::Shown: {
        auto* window
            = game.windowManager->getWindowController<menuui::WindowController>(gameui::StatusLine::kWindow);
        engine::Node* node
            = t2d::utils::findNodeByName(window ? window->getRootNode() : nullptr, condition.argument);
        result = node != nullptr;
        // Climbs from the control to the top and stops at the first hidden node, because a visible
        // child of a hidden parent does not show.
        for (engine::Node* n = node; n && result; n = n->getParent())
            result = n->isVisible();
        break;
    }
    case Kind::OfferedTarget:
    case Kind::OfferedMove: {
        const orders::OrderType wanted = condition.kind == Kind::OfferedTarget
            ? orders::OrderType::RangedAttack
            : orders::OrderType::Move;
        for (const auto& [hex, possible] : ui.getOrdersByHex())
            if (const orders::Order* order = orderOf(possible); order && order->type() == wanted)
                result = true;
        break;
    }
    case Kind::Selected: {
        // With nobody viewing this is -1, the same as nothing selected, so "selected none" holds
        // then too.
        const int32_t selected = viewing ? viewing->getSelected() : -1;
        if (condition.argument == "none") {
            result = selected < 0;
        } else if (selected >= 0) {
            const auto* blueprint = sim.entityManager.getBlueprint(static_cast<uint32_t>(selected));
            result = blueprint && blueprint->getName() == condition.argument;
        }
        break;
    }
    case Kind::Status:
        result = statusText() == condition.argument;
        break;
    case Kind::Setting:
        result = game.settings.getBool(condition.argument);
        break;
    }
    // Turns the result round when negated is set: false becomes true and the reverse. "not turn 3"
    // therefore also holds while there is no turn counter.
    return result != condition.negated;
}

// On true, pixel is the point to press and picked a description for the transcript; on false,
// picked is the reason and pixel must not be used. Nothing is pressed here, and no frame runs.
bool InputScriptRunner::pickTarget(const InputTarget& target, engine::Vec2& pixel, std::string& picked)
{
    // A window point needs nothing of the game.
    if (target.kind == InputTarget::Kind::Pixel) {
        // The point is taken as written, with no test against the frame or the HUD.
        pixel = target.pixel;
        picked = "the window point";
        return true;
    }
    app::GameObjects& game = driver_.game();
    app::SimulationObjects& sim = *game.simulation;
    gameui::InGameUI& ui = *game.inGameUI;
    const orders::PossibleOrders* viewing = ui.getViewingPlayer();
    switch (target.kind) {
    case InputTarget::Kind::Pixel:
        return true;
    case InputTarget::Kind::Control:
    case InputTarget::Kind::WindowControl: {
        // Both kinds look a node up by name in one window and differ in which window that is: the
        // HUD's own or the one named in the script.
        auto* window = game.windowManager->getWindowController<menuui::WindowController>(
            target.kind == InputTarget::Kind::Control ? std::string(gameui::StatusLine::kWindow)
                                                      : target.window);
        engine::Node* node
            = t2d::utils::findNodeByName(window ? window->getRootNode() : nullptr, target.name);
        if (!node) {
            picked = "no control " + target.name;
            return false;
        }
        const engine::Size size = node->getContentSize();
        // Half the content size is the centre in the node's own coordinates, so a control of 200 x
        // 60 gives (100, 30) before the conversion to the window.
        pixel = windowPixel(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
        picked = "control " + target.name;
        return true;
    }
    case InputTarget::Kind::OwnUnit: {
        if (!viewing) {
            picked = "nobody plays at this window";
            return false;
        }
        std::string offWindow;
        int found = 0;
        // Units (what has hit points) on the map, by ascending id. Their allegiance may lie with
        // the blueprint; their positions are their own.
        for (const auto& [id, c] : sim.entityManager.getComponents(components::ComponentType::Position)) {
            (void)c;
            const auto* allegiance = sim.entityManager.peek<components::AllegianceComponent>(id);
            const auto* blueprint = sim.entityManager.getBlueprint(id);
            if (!allegiance || allegiance->side != viewing->getPlayer() || !blueprint
                || !sim.entityManager.peek<components::HitPointsComponent>(id)
                || blueprint->getName() != target.name || carried(sim.entityManager, id))
                continue;
            const int32_t hex = sim.positionInfo.getHexIndex(id);
            if (hex < 0)
                continue;
            // The count goes up only for units that can be pointed at. If units 5, 7 and 9 fit and
            // 5 is off the window, ordinal 2 picks unit 9.
            if (hexPixel(hex, pixel) && ++found == target.ordinal) {
                picked = "unit " + std::to_string(id) + " on hex " + std::to_string(hex);
                return true;
            }
            // Keeps the place of the first fitting unit that cannot be clicked, to explain a
            // failure. The second hexPixel() call tells such a unit from one that shows but has
            // another ordinal.
            if (offWindow.empty() && !hexPixel(hex, pixel))
                offWindow = " (unit " + std::to_string(id) + " shows at "
                    + std::to_string(static_cast<int>(pixel.x)) + ","
                    + std::to_string(static_cast<int>(pixel.y)) + ")";
        }
        picked = "no own " + target.name + " number " + std::to_string(target.ordinal) + " on the window"
            + offWindow;
        return false;
    }
    case InputTarget::Kind::FirstTarget:
        for (const auto& [hex, possible] : ui.getOrdersByHex()) {
            const orders::Order* order = orderOf(possible);
            if (order && order->type() == orders::OrderType::RangedAttack) {
                picked = "target hex " + std::to_string(hex);
                // The first target hex decides: if it cannot be pointed at, the step fails and
                // later target hexes are not tried.
                if (hexPixel(hex, pixel))
                    return true;
                picked += " is off the window";
                return false;
            }
        }
        picked = "no target offered";
        return false;
    case InputTarget::Kind::MoveNearestEnemy:
    case InputTarget::Kind::MoveNearestFlag: {
        // Checked up front because the loops below use both the viewing player and the world
        // without further tests.
        if (!viewing || !sim.getWorld()) {
            picked = "no game";
            return false;
        }
        // The enemy units the player sees, where they stand.
        std::vector<engine::Vec2> enemies;
        for (const auto& [id, c] : sim.entityManager.getComponents(components::ComponentType::Position)) {
            (void)c;
            const auto* allegiance = sim.entityManager.peek<components::AllegianceComponent>(id);
            const int32_t hex = sim.positionInfo.getHexIndex(id);
            // Vision is asked for the player's own side, so an enemy the player could not know of
            // does not steer the move.
            if (allegiance && allegiance->side != viewing->getPlayer() && hex >= 0
                && sim.entityManager.peek<components::HitPointsComponent>(id)
                && sim.visionInfo.canSeeEntity(viewing->getPlayer(), id))
                enemies.push_back(sim.getWorld()->getHex(hex)->getPosition());
        }
        // The flags the player does not hold.
        if (target.kind == InputTarget::Kind::MoveNearestFlag) {
            // Drops the units gathered above: for this target, flags alone count, even when
            // enemies are in sight.
            enemies.clear();
            for (const auto& [id, c] : sim.entityManager.getComponents(components::ComponentType::Position)) {
                (void)c;
                const auto* allegiance = sim.entityManager.peek<components::AllegianceComponent>(id);
                const int32_t hex = sim.positionInfo.getHexIndex(id);
                // A flag with no allegiance component is one the player does not hold, so it
                // counts here.
                if ((!allegiance || allegiance->side != viewing->getPlayer()) && hex >= 0
                    && sim.entityManager.peek<components::ControlPointComponent>(id))
                    enemies.push_back(sim.getWorld()->getHex(hex)->getPosition());
            }
        }
        // With no enemy unit in sight, the flags the enemy holds show where to go.
        if (enemies.empty() && target.kind == InputTarget::Kind::MoveNearestEnemy)
            for (const auto& [id, c] : sim.entityManager.getComponents(components::ComponentType::Position)) {
                (void)c;
                const auto* allegiance = sim.entityManager.peek<components::AllegianceComponent>(id);
                const int32_t hex = sim.positionInfo.getHexIndex(id);
                // Stricter than the flag search above: a flag without an allegiance, or with the
                // side 0xFFFFFFFF, is left out, as it is not held by an enemy.
                if (allegiance && allegiance->side != viewing->getPlayer() && allegiance->side != 0xFFFFFFFFu
                    && hex >= 0 && sim.entityManager.peek<components::ControlPointComponent>(id))
                    enemies.push_back(sim.getWorld()->getHex(hex)->getPosition());
            }
        int32_t best = -1;
        float bestDistance = std::numeric_limits<float>::max();
        engine::Vec2 bestPixel;
        for (const auto& [hex, possible] : ui.getOrdersByHex()) {
            const orders::Order* order = orderOf(possible);
            engine::Vec2 at;
            // Hexes that cannot be clicked are passed over, so the result is the nearest move hex
            // that shows, which need not be the nearest one offered.
            if (!order || order->type() != orders::OrderType::Move || !hexPixel(hex, at))
                continue;
            const engine::Vec2 centre = sim.getWorld()->getHex(hex)->getPosition();
            for (const engine::Vec2& enemy : enemies) {
                // Squared distances order the same way as real ones, so no root is needed. With an
                // enemy at (10, 4), a hex at (7, 4) scores 9 and one at (8, 6) scores 8, so the
                // second wins.
                const float dx = enemy.x - centre.x;
                const float dy = enemy.y - centre.y;
                // Ties go to the lowest hex: the table runs in ascending hex order.
                if (dx * dx + dy * dy < bestDistance) {
                    bestDistance = dx * dx + dy * dy;
                    best = hex;
                    bestPixel = at;
                }
            }
        }
        // With no goal the inner loop never runs and best stays -1, just as with no usable hex;
        // the list of goals tells the two cases apart for the message.
        if (best < 0) {
            picked = enemies.empty() ? "nothing to go towards in sight" : "no move hex on the window";
            return false;
        }
        pixel = bestPixel;
        picked = "move hex " + std::to_string(best);
        return true;
    }
    }
    return false;
}

// Game time passes in this runner through here alone; a count of zero or less runs no frame.
void InputScriptRunner::frames(int count)
{
    for (int i = 0; i < count; ++i)
        driver_.frame();
}

// Returns false so that a step can record its reason and leave in a single return statement.
bool InputScriptRunner::fail(const InputStep& step, const std::string& why)
{
    failure_ = "line " + std::to_string(step.line) + ": " + why;
    return false;
}

// The caller sets next to the following step, and only If and Else change it. On false the reason
// is in failure_ and no transcript line is written for the step.
bool InputScriptRunner::step(const InputStep& s, size_t& next)
{
    using Op = InputStep::Op;
    std::string did;
    switch (s.op) {
    case Op::Wait:
        frames(s.count);
        did = "waited " + std::to_string(s.count) + " frames";
        break;
    case Op::WaitUntil: {
        // Taken before the first frame of the wait, since a turn that passes during the wait must
        // count as later.
        const int baseline = gameTurn();
        int waited = 0;
        // The condition is tested before the first frame, so one that already holds costs no
        // frames. With a limit of 5 it is tested up to six times, the last time after the fifth
        // frame.
        while (!holds(s.condition, baseline)) {
            if (waited == s.count)
                return fail(s,
                    "the condition did not come within " + std::to_string(s.count) + " frames (turn "
                        + std::to_string(gameTurn()) + ", status \"" + statusText() + "\")");
            frames(1);
            ++waited;
        }
        did = "waited " + std::to_string(waited) + " frames";
        break;
    }
    case Op::Key:
        // Press and release are both handed over before the frame runs.
        driver_.keyDown(s.key);
        driver_.keyUp(s.key);
        frames(1);
        did = "pressed " + s.keyName;
        break;
    case Op::KeyUntil: {
        int presses = 0;
        // No key is pressed when the condition holds from the start. After the last allowed press
        // the frames still run and the condition gets a final test before the step fails.
        while (!holds(s.condition, gameTurn())) {
            if (presses == s.count)
                return fail(s, "the condition did not come within " + std::to_string(s.count) + " presses");
            driver_.keyDown(s.key);
            driver_.keyUp(s.key);
            frames(kKeyRepeatFrames);
            ++presses;
        }
        did = "pressed " + s.keyName + " " + std::to_string(presses) + " times";
        break;
    }
    case Op::Hold:
        driver_.keyDown(s.key);
        frames(s.count);
        driver_.keyUp(s.key);
        // Gives the game a frame with the key up before the next step begins.
        frames(1);
        did = "held " + s.keyName;
        break;
    case Op::Wheel:
        // The wheel call carries no position, so the pointer has to be moved first.
        driver_.mouseMove(s.from.pixel);
        driver_.wheel(s.count);
        frames(1);
        did = "turned the wheel";
        break;
    case Op::Drag: {
        driver_.mouseMove(s.from.pixel);
        driver_.mouseDown(s.from.pixel);
        frames(1);
        for (int i = 1; i <= kDragSteps; ++i) {
            // Runs through 0.25, 0.5, 0.75 and 1. A drag in x from 100 to 110 passes 103, 105, 108
            // and 110, as halves round away from zero; the last move lands on the point of the
            // release.
            const float t = static_cast<float>(i) / kDragSteps;
            driver_.mouseMove(engine::Vec2(std::round(s.from.pixel.x + (s.to.pixel.x - s.from.pixel.x) * t),
                std::round(s.from.pixel.y + (s.to.pixel.y - s.from.pixel.y) * t)));
            frames(1);
        }
        driver_.mouseUp(s.to.pixel);
        frames(1);
        did = "dragged";
        break;
    }
    case Op::Click:
    case Op::LongPress: {
        engine::Vec2 at;
        // The target is picked once, before the press, and the same pixel serves the release, even
        // if the unit or the map moves in between. On success did holds the description that is
        // built into the transcript line below.
        if (!pickTarget(s.to, at, did))
            return fail(s, "nothing to point at: " + did);
        driver_.mouseMove(at);
        driver_.mouseDown(at);
        frames(s.op == Op::Click ? 1 : kLongPressFrames);
        driver_.mouseUp(at);
        frames(1);
        did = (s.op == Op::Click ? "clicked " : "long-pressed ") + did + " at "
            + std::to_string(static_cast<int>(at.x)) + "," + std::to_string(static_cast<int>(at.y));
        break;
    }
    case Op::Check:
        if (!holds(s.condition, gameTurn()))
            return fail(s,
                "the check does not hold (turn " + std::to_string(gameTurn()) + ", status \"" + statusText()
                    + "\")");
        did = "checked";
        break;
    case Op::If:
        if (!holds(s.condition, gameTurn())) {
            // Goes to the step after the "else", or after the "end" when there is no "else".
            next = s.jump;
            did = "condition false";
        } else {
            did = "condition true";
        }
        break;
    case Op::Else:
        // Reached by running off the end of the true branch, because a false "if" jumps past this
        // step. It leads beyond the "end".
        next = s.jump;
        did = "skipped the else";
        break;
    case Op::End:
        break;
    }
    // End leaves did empty and so adds no line.
    if (!did.empty())
        transcript_.push_back(std::to_string(s.line) + ": " + did);
    return true;
}

// Runs the steps until one fails or the index passes the last one; an empty script succeeds. A
// script with a parse error is refused before any input is sent.
bool InputScriptRunner::run(const InputScript& script)
{
    failure_.clear();
    if (!script.error.empty()) {
        failure_ = "the script does not parse, line " + script.error;
        return false;
    }
    // Jumps made by parse() lead forwards, so no step is run twice and the loop ends.
    for (size_t pc = 0; pc < script.steps.size();) {
        const InputStep& s = script.steps[pc];
        size_t next = pc + 1;
        if (!step(s, next))
            return false;
        // The optional callback runs after each step that succeeded, including If, Else and End,
        // and before the index moves on.
        if (afterStep_)
            afterStep_(s);
        pc = next;
    }
    return true;
}

} // namespace testsupport
