/*
 * Turns the planned attacks of one unit into numbered markers and reads taps on them as a
 * selection, a turn of the stack or a changed plan. showPlan and the Plan event both lead to
 * build, which groups the entries by hex and takes its markers from a pool; clear hides them and
 * hands them back. Old markers have to be cleared before build runs, since it only adds. Nothing
 * is drawn until there is a world, a player who can plan and a turn counter. Taps enter through
 * handleTap, and rotation_ keeps the turn that turnAtHex picks in step with the order cycleStack
 * draws.
 */
#include "drawing/PlanViewSystem.h"

#include "art/Frames.h"
#include "components/PlanComponent.h"
#include "components/TurnCounterComponent.h"
#include "drawing/PlanOverlays.h"
#include "events/EventManager.h"
#include "orders/PlanOrder.h"
#include "orders/PossibleOrders.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexTerrain.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace drawing
{

using components::ComponentType;
using engine::Vec2;

namespace
{

bool isBlocked(const staticmodel::Hex& hex)
{
    return hex.getTerrain().getIndex() == staticmodel::HexTerrainType::Blocked;
}

// Where the k-th marker of a hex's stack lies: a tenth of a hex further on per marker.
Vec2 stackPlace(Vec2 spacing, Vec2 centre, size_t k)
{
    // Both coordinates shift by the same step and are rounded to whole units: with a spacing of
    // 100 and a centre at 3, markers 0, 1 and 2 lie at 300, 310 and 320.
    const float step = 0.1f * static_cast<float>(k);
    return { std::round(spacing.x * (centre.x + step)), std::round(spacing.y * (centre.y + step)) };
}

} // namespace

// ---------------------------------------------------------------- PlanMarker

PlanMarker::PlanMarker(const art::Frames& frames, engine::Node& layer, engine::FontCache& fonts)
    : layer_(layer)
    , fonts_(fonts)
    , sprite_(frames.createSprite("core-ingame-4444/planned-ranged-attack.png"))
{
    // The sprite can be null, here and in the methods below. The label waits for place, which is
    // given the mod with its font.
    if (sprite_)
        layer_.addChild(sprite_.get());
}

void PlanMarker::place(Vec2 position, int turn, const staticmodel::Mod& mod, bool isTop, float z)
{
    position_ = position;
    turn_ = turn;
    if (sprite_) {
        sprite_->setPosition(position);
        sprite_->setPositionZ(z);
    }
    // Made once and kept, so a marker reused from the pool only gets new text. If no label can be
    // made, the next place tries again.
    if (!label_) {
        label_ = engine::Label::createWithTTF(
            fonts_, "", mod.getHitPointsFont(), static_cast<float>(mod.getHitPointsFontSize()));
        if (label_) {
            const engine::Color3B colour = mod.getGeneralUIFontColour();
            label_->setTextColor(engine::Color4B(colour.r, colour.g, colour.b, 255));
            layer_.addChild(label_.get());
        }
    }
    if (label_) {
        label_->setString(std::to_string(turn));
        label_->setPosition(position);
        // One above its own sprite and, as build and cycleStack go up in twos, one below the
        // sprite of the next marker in the stack.
        label_->setPositionZ(z + 1.0f);
    }
    // Only noted here: the label is shown or hidden by setShown, which therefore has to follow
    // each place.
    showLabel_ = isTop;
}

void PlanMarker::setShown(bool shown)
{
    shown_ = shown;
    if (sprite_)
        sprite_->setVisible(shown);
    if (label_)
        label_->setVisible(shown && showLabel_);
}

// ---------------------------------------------------------------- PlanViewSystem

PlanViewSystem::PlanViewSystem(state::EntityManager& entities, const art::Frames& frames,
    engine::Node& planLayer, const staticmodel::Mod& mod, scripting::EventManager& events,
    engine::FontCache& fonts)
    : entities_(entities)
    , frames_(frames)
    , layer_(planLayer)
    , mod_(mod)
    , events_(events)
    , fonts_(fonts)
{
    // The handler holds this, so the destructor has to take the subscription back while the event
    // manager still exists.
    events_.subscribe(scripting::EventId::Plan, this, [this](unsigned entity) { onPlan(entity); });
}

PlanViewSystem::~PlanViewSystem()
{
    events_.unsubscribe(scripting::EventId::Plan, this);
}

// Finds the first marker entered for a turn; a second one for the same turn is kept in
// extraMarkers_ and can be seen only through getShownMarkers.
const PlanMarker* PlanViewSystem::getMarker(int turn) const
{
    const auto it = markers_.find(turn);
    return it == markers_.end() ? nullptr : it->second;
}

std::vector<const PlanMarker*> PlanViewSystem::getShownMarkers() const
{
    std::vector<const PlanMarker*> shown;
    for (const auto& marker : allMarkers_)
        if (marker->isShown())
            shown.push_back(marker.get());
    return shown;
}

// Takes the first counter among the entities and gives null if there is none, so callers have to
// check.
const components::TurnCounterComponent* PlanViewSystem::turnCounter() const
{
    const auto& counters = entities_.getComponents(ComponentType::TurnCounter);
    return counters.begin() == counters.end()
        ? nullptr
        : static_cast<const components::TurnCounterComponent*>(counters.begin()->second.get());
}

void PlanViewSystem::hide()
{
    shown_ = false;
    shownEntity_ = kNoEntity;
    clear();
}

void PlanViewSystem::entityRemoved(uint32_t id)
{
    if (id == shownEntity_)
        hide();
}

void PlanViewSystem::scenarioLoaded(const staticmodel::World& world)
{
    // The old markers were placed by the hexes of the previous world, so they go before the new
    // one is noted.
    if (shown_ || shownEntity_ != kNoEntity)
        hide();
    world_ = &world;
}

void PlanViewSystem::stateOnlyLoaded()
{
    if (shown_ || shownEntity_ != kNoEntity)
        hide();
}

void PlanViewSystem::unloaded()
{
    // Hides the plan first, then forgets world and player; build draws nothing until both are set
    // again.
    stateOnlyLoaded();
    world_ = nullptr;
    viewingPlayer_ = nullptr;
}

void PlanViewSystem::onPlan(uint32_t entity)
{
    if (entity != shownEntity_)
        return;
    // build adds to whatever is there. With the old markers left in place, each turn would be met
    // twice and its new marker would end up in extraMarkers_.
    clear();
    build();
}

void PlanViewSystem::showPlan(bool enabled, uint32_t entity)
{
    if (enabled == shown_ && entity == shownEntity_)
        return;
    shown_ = enabled;
    if (!enabled) {
        shownEntity_ = entity;
        clear();
        return;
    }
    // Going straight from one unit to another, the old markers must leave before build adds new
    // ones. The change to no unit is cleared further down.
    if (shownEntity_ != kNoEntity && shownEntity_ != entity && entity != kNoEntity)
        clear();
    shownEntity_ = entity;
    if (entity != kNoEntity)
        build();
    else
        clear();
}

// Markers go back to the pool hidden but stay on the layer, so reuse needs no new sprites.
// Emptying both collections keeps a marker from being pooled twice, and a second call finds
// nothing to do.
void PlanViewSystem::clear()
{
    for (auto& [turn, marker] : markers_) {
        marker->setShown(false);
        freeMarkers_.push_back(marker);
    }
    for (PlanMarker* marker : extraMarkers_) {
        marker->setShown(false);
        freeMarkers_.push_back(marker);
    }
    markers_.clear();
    extraMarkers_.clear();
    rotation_.clear();
}

// Gives the marker freed last, or a new one owned by allMarkers_. That vector holds pointers, so
// the reference stays valid when it grows. A reused marker keeps its old turn and position until
// place is called.
PlanMarker& PlanViewSystem::takeMarker()
{
    if (!freeMarkers_.empty()) {
        PlanMarker* marker = freeMarkers_.back();
        freeMarkers_.pop_back();
        return *marker;
    }
    allMarkers_.push_back(std::make_unique<PlanMarker>(frames_, layer_, fonts_));
    return *allMarkers_.back();
}

void PlanViewSystem::build()
{
    if (!world_ || !viewingPlayer_)
        return;
    const auto* plan = entities_.peek<components::PlanComponent>(shownEntity_);
    if (!plan) {
        clear();
        return;
    }
    const components::TurnCounterComponent* turns = turnCounter();
    if (!viewingPlayer_->canPlan() || !turns)
        return;
    std::map<int32_t, std::vector<int>> byHex;
    // Only turns after the current one are drawn: in game turn 5 an entry for turn 5 is left out
    // and one for turn 6 is kept.
    for (const components::PlanEntry& entry : plan->entries)
        if (entry.turn > turns->gameTurn)
            byHex[entry.hex].push_back(entry.turn);
    const Vec2 spacing = mod_.getHexSpacing();
    for (auto& [hexIndex, hexTurns] : byHex) {
        const staticmodel::Hex* hex = world_->getHex(hexIndex);
        if (!hex)
            continue;
        // Ascending, so the latest turn lies on top with the only number. Turns 4, 6 and 9 on a
        // layer at z 0 get sprites at 0, 2 and 4, and just the 9 is shown.
        std::sort(hexTurns.begin(), hexTurns.end());
        float z = layer_.getPositionZ();
        for (size_t k = 0; k < hexTurns.size(); ++k) {
            const int turn = hexTurns[k];
            PlanMarker& marker = takeMarker();
            marker.place(stackPlace(spacing, hex->getPosition(), k), turn, mod_, k + 1 == hexTurns.size(), z);
            marker.setShown(true);
            z += 2.0f;
            if (markers_.count(turn)) {
                logger_log(3, "Entity %u has more than one planned action on turn %i", shownEntity_, turn);
                // Kept apart so that clearing hides it too.
                extraMarkers_.push_back(&marker);
            } else {
                markers_[turn] = &marker;
            }
        }
        rotation_.emplace(hexIndex, 0);
    }
    // A rebuild forgets the selection, so the next tap is read as the choice of a turn and not as
    // a move.
    selectedTurn_ = kNoTurn;
}

// Gives the turn on top of the hex's stack, with the rotation counted back from the latest: for
// turns 4, 6 and 9, rotation 0 gives 9, 1 gives 6 and 2 gives 4. Past turns are in the list too,
// but sort below the later ones.
int PlanViewSystem::turnAtHex(const components::PlanComponent& plan, int32_t hex)
{
    std::vector<int> turns;
    for (const components::PlanEntry& entry : plan.entries)
        if (entry.hex == hex)
            turns.push_back(entry.turn);
    if (turns.empty())
        return kNoTurn;
    std::sort(turns.begin(), turns.end());
    const auto n = static_cast<int>(turns.size());
    int rotation = 0;
    if (const auto it = rotation_.find(hex); it != rotation_.end()) {
        // The stack may have shrunk since it was last turned; a rotation of n or more would make
        // the index below negative.
        if (it->second >= n)
            it->second = 0;
        rotation = it->second;
    }
    return turns[static_cast<size_t>(n - 1 - rotation)];
}

void PlanViewSystem::selectTurn(int turn)
{
    const auto* plan = entities_.peek<components::PlanComponent>(shownEntity_);
    const components::TurnCounterComponent* turns = turnCounter();
    // Without overlays no turn becomes selected. The turn already selected is skipped, which saves
    // another walk over the hexes.
    if (!world_ || shownEntity_ == kNoEntity || !overlays_ || !plan || !turns || turn == selectedTurn_)
        return;
    selectedTurn_ = turn;
    const int32_t ringHex = plan->getHexForTurn(turn);
    std::set<int32_t> free;
    // A turn nearer than the plan's lead can be looked at but not moved, so it gets the ring and
    // no free hexes. In game turn 5 with a lead of 2, turn 7 can be moved and turn 6 can't.
    if (turn >= turns->gameTurn + plan->lead)
        for (int32_t index = 0; index < world_->getHexCount(); ++index) {
            const staticmodel::Hex* hex = world_->getHex(index);
            if (hex && index != ringHex && !isBlocked(*hex))
                free.insert(index);
        }
    overlays_->markTurn(ringHex, free);
}

void PlanViewSystem::cycleStack(int32_t hexIndex)
{
    const auto* plan = entities_.peek<components::PlanComponent>(shownEntity_);
    const components::TurnCounterComponent* turns = turnCounter();
    const staticmodel::Hex* hex = world_ ? world_->getHex(hexIndex) : nullptr;
    if (!world_ || shownEntity_ == kNoEntity || !plan || !hex || !turns)
        return;
    std::vector<int> future;
    for (const components::PlanEntry& entry : plan->entries)
        if (entry.hex == hexIndex && entry.turn > turns->gameTurn)
            future.push_back(entry.turn);
    std::sort(future.begin(), future.end());
    const size_t n = future.size();
    if (n > 1) {
        if (const auto it = rotation_.find(hexIndex); it != rotation_.end()) {
            // Runs from 0 to n - 1 and back to 0. For turns 4, 6 and 9, rotation 1 gives the order
            // 9, 4, 6 and rotation 2 gives 6, 9, 4; the last one is on top and is the turn that
            // turnAtHex gives.
            it->second = it->second + 1 >= static_cast<int>(n) ? 0 : it->second + 1;
            // Each step moves the last turn to the front.
            std::rotate(future.begin(),
                future.begin() + static_cast<std::ptrdiff_t>(n - static_cast<size_t>(it->second)),
                future.end());
        }
        const Vec2 spacing = mod_.getHexSpacing();
        for (size_t i = 0; i < n; ++i) {
            const auto found = markers_.find(future[i]);
            if (found == markers_.end())
                continue;
            found->second->place(stackPlace(spacing, hex->getPosition(), i), future[i], mod_, i + 1 == n,
                layer_.getPositionZ() + 2.0f * static_cast<float>(i));
            found->second->setShown(true);
        }
    }
    selectTurn(turnAtHex(*plan, hexIndex));
}

void PlanViewSystem::deselect()
{
    selectedTurn_ = kNoTurn;
    if (overlays_)
        overlays_->clearTurn();
}

// With no turn selected, a tap has to hit a planned one, otherwise it is left to the caller. With
// a turn selected, a tap on a hex is used up even if it only deselects.
bool PlanViewSystem::handleTap(Vec2 point)
{
    const auto* plan = entities_.peek<components::PlanComponent>(shownEntity_);
    const components::TurnCounterComponent* turns = turnCounter();
    const staticmodel::Hex* hex = world_ ? world_->getHexAt(point) : nullptr;
    if (!world_ || shownEntity_ == kNoEntity || !plan || !hex || !turns)
        return false;
    const int32_t tapped = hex->getIndex();
    if (selectedTurn_ == kNoTurn) {
        const int turn = turnAtHex(*plan, tapped);
        if (turn == kNoTurn)
            return false;
        selectTurn(turn);
        return true;
    }
    if (viewingPlayer_ && viewingPlayer_->canPlan()) {
        // Tested before the move, which would otherwise order the turn to the hex it already has.
        if (tapped == plan->getHexForTurn(selectedTurn_)) {
            cycleStack(tapped);
            return true;
        }
        // A turn that can still be moved goes to the tapped hex even if other turns are planned
        // there. Those are selected only when this turn is too near or the hex is blocked.
        if (selectedTurn_ >= turns->gameTurn + plan->lead && !isBlocked(*hex)) {
            viewingPlayer_->issueOrder(
                std::make_shared<orders::PlanOrder>(shownEntity_, selectedTurn_, tapped), {});
            return true;
        }
        const int turn = turnAtHex(*plan, tapped);
        if (turn != kNoTurn) {
            if (turn != selectedTurn_)
                selectTurn(turn);
            return true;
        }
    }
    // Reached when there is no player who can plan, or when the turn can't move to the tapped hex
    // and no turn is planned there.
    deselect();
    return true;
}

} // namespace drawing
