/*
 * Keeps linked entities, such as the figures of a formation or the load of a transporter, in their
 * places around the parent they belong to. Events and other callers mark a parent with a
 * countdown. Each update runs the countdowns down, queues the marked parents that have no parent
 * themselves, and hands them to align(), which works out one target per link and moves the
 * children there. Children with links of their own can join the same queue, so a tree is settled
 * from the top down within one update. The per-link buffers are shared by all the helpers and hold
 * the data of the parent being aligned. Countdowns and remembered turn directions can be written
 * to text and read back, so that a loaded game goes on forming up.
 */
#include "systems/EntityLinkSystem.h"

#include "behaviours/PathMoveAction.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/FormationSlots.h"
#include "components/MobilityComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/MoveComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/SpeedController.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "state/EntityManager.h"
#include "staticmodel/FigureRules.h"
#include "staticmodel/HeightHelper.h"
#include "staticmodel/TransporterSpec.h"
#include "staticmodel/World.h"
#include "systems/MoveSystem.h"
#include "t2d/utils/DeterministicMath.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

namespace systems
{

namespace
{

using components::ComponentType;
using scripting::EventId;

// Stands for "no entity" both in a parent link and in a child link.
constexpr uint32_t kNoLinkedEntity = 0xFFFFFFFFu;
// Subtracted from headings throughout, because offsets are laid out for a parent looking along +y.
// A facing of (0, 1) has the heading pi/2, which leaves a rotation of zero.
constexpr float kLinkHalfPi = 1.5707963267948966f;
// A loading line no longer than this is treated as a single point and ignored.
constexpr float kLinkEpsilon = 1.1920929e-7f;
// Sixty degrees a second: how fast a figure with its own facing turns.
constexpr float kFigureTurnRate = 3.0f * 0.3490658503988659f;
// Replaces the parent's own speed while the game runs accelerated, so that figures cover more
// ground in each update.
constexpr float kAcceleratedSpeed = 20.0f;
// Used for a parent without a MoveComponent. With dt 0.1 the step in applyTargets() is then 0.1 *
// 1.5 * 0.1667, about 0.025.
constexpr float kSpeedWithoutMove = 0.16663334f;
// In radians, a little over half a degree: closer than this, a turn counts as finished.
constexpr float kTurnDone = 0.01f;
constexpr float kStill = 0.001f;

// Angle in radians counterclockwise from +x. The deterministic function is used because the
// results end up in entity positions and facings, which belong to the game state.
float heading(float x, float y)
{
    return t2d::utils::detAtan2(y, x);
}

// (x, y) turned by the angle.
void rotate(float& x, float& y, float angle)
{
    const float c = t2d::utils::detCos(angle);
    const float s = t2d::utils::detSin(angle);
    const float rx = x * c - y * s;
    y = x * s + y * c;
    x = rx;
}

// Unsigned angle from 0 to pi. A vector of length zero has no direction and gives 0, which callers
// take as "already aligned". The clamp matters because rounding can push the quotient just past 1,
// where an arc cosine has no value.
float angleBetween(float ax, float ay, float bx, float by)
{
    const float la = std::sqrt(ax * ax + ay * ay);
    const float lb = std::sqrt(bx * bx + by * by);
    if (la <= 0.0f || lb <= 0.0f)
        return 0.0f;
    return t2d::utils::detAcos(std::clamp((ax * bx + ay * by) / (la * lb), -1.0f, 1.0f));
}

// Where riders sit and whether a figure keeps to its place come from the rules'
// figure, never from the drawing, since the places enter the state.
const staticmodel::FigureRules* modelOf(const state::EntityManager& entities, uint32_t entity)
{
    const staticmodel::FigureRules* figure = entities.getFigure(entity);
    return figure && figure->isWhole() ? figure : nullptr;
}

void setRedraw(state::EntityManager& entities, uint32_t entity)
{
    if (auto* draw = entities.get<components::ModelDrawComponent>(entity))
        draw->modelChanged = true;
}

// A link component that holds the sentinel counts as having no parent, so its entity is still
// treated as the top of its tree.
bool hasParent(const state::EntityManager& entities, uint32_t entity)
{
    const auto* parent = entities.get<components::ParentLinkComponent>(entity);
    return parent && parent->parent != kNoLinkedEntity;
}

// The pointer leads into the turn counter component and is meant for use within one call. It is
// null without a counter, which isActive() reads as "nobody is active".
const std::set<uint32_t>* activeEntities(const state::EntityManager& entities)
{
    const auto& counters = entities.getComponents(ComponentType::TurnCounter);
    if (counters.empty())
        return nullptr;
    return &static_cast<const components::TurnCounterComponent&>(*counters.begin()->second).activeEntities;
}

bool isActive(const std::set<uint32_t>* active, uint32_t entity)
{
    return active && active->count(entity) != 0;
}

} // namespace

EntityLinkSystem::EntityLinkSystem(state::EntityManager& entities, const staticmodel::Mod& mod,
    MoveSystem& moves, scripting::EventManager& events, core::SpeedController& speed)
    : entities_(entities)
    , mod_(mod)
    , moves_(moves)
    , events_(events)
    , speed_(speed)
{
    (void)mod_;
    // Entities collected here jump to their place in the next alignment instead of walking there.
    // The set lasts until the end of an update.
    events_.subscribe(EventId::SpawnedOnMorph, this, [this](unsigned entity) { snap_.insert(entity); });
    events_.subscribe(EventId::Morph, this, [this](unsigned entity) { entityMoved(entity); });
    events_.subscribe(EventId::UnloadUnit, this, [this](unsigned entity, unsigned) { entityMoved(entity); });
}

EntityLinkSystem::~EntityLinkSystem()
{
    events_.unsubscribe(EventId::SpawnedOnMorph, this);
    events_.unsubscribe(EventId::Morph, this);
    events_.unsubscribe(EventId::UnloadUnit, this);
}

// Starts the countdown afresh, also for an entity that is already marked. Marking alone moves
// nothing; the work is done by the next update.
void EntityLinkSystem::entityMoved(uint32_t entity)
{
    countdowns_[entity] = kMarkLength;
}

// Zero means not marked. It cannot be confused with a stored value, because update() removes an
// entry rather than letting it reach zero.
int32_t EntityLinkSystem::getCountdown(uint32_t entity) const
{
    const auto found = countdowns_.find(entity);
    return found == countdowns_.end() ? 0 : found->second;
}

// One mark of 5 on entity 7 and no turns gives "marks 1 7 5 turns 0". Each section begins with its
// count, which readState() needs to know where the section ends.
std::string EntityLinkSystem::writeState() const
{
    if (countdowns_.empty() && formationTargets_.empty())
        return {};
    std::string text = "marks " + std::to_string(countdowns_.size());
    for (const auto& [entity, countdown] : countdowns_)
        text += " " + std::to_string(entity) + " " + std::to_string(countdown);
    text += " turns " + std::to_string(formationTargets_.size());
    // The floats are written as their bit patterns, so they come back exactly. Decimal text could
    // round them and make a loaded game drift from one that was never saved.
    for (const auto& [entity, target] : formationTargets_)
        text += " " + std::to_string(entity) + " " + std::to_string(std::bit_cast<uint32_t>(target[0])) + " "
            + std::to_string(std::bit_cast<uint32_t>(target[1]));
    return text;
}

namespace
{

// Reads the words of a link state line one by one.
class LinkStateWords
{
public:
    explicit LinkStateWords(const std::string& text)
        : text_(text)
    {
    }
    bool word(const char* expected)
    {
        const std::string_view next = take();
        return next == expected;
    }
    // The whole word has to be a number: "12x" fails because parsing stops before its end. Values
    // too large for the type fail as well.
    template <typename T> bool number(T& value)
    {
        const std::string_view next = take();
        if (next.empty())
            return false;
        const auto [end, error] = std::from_chars(next.data(), next.data() + next.size(), value);
        return error == std::errc() && end == next.data() + next.size();
    }
    bool atEnd() { return take().empty(); }

private:
    // Skips any run of spaces and returns the next word, or an empty view at the end of the text.
    // The view points into the text and copies nothing.
    std::string_view take()
    {
        while (at_ < text_.size() && text_[at_] == ' ')
            ++at_;
        const size_t from = at_;
        while (at_ < text_.size() && text_[at_] != ' ')
            ++at_;
        return std::string_view(text_).substr(from, at_ - from);
    }
    // Held by reference, so the string must outlive the reader.
    const std::string& text_;
    size_t at_ = 0;
};

} // namespace

// Parses into local maps and moves them into place only after the last word has been checked. A
// text that fails halfway therefore leaves both maps empty rather than partly filled. An empty
// text is valid and means that nothing was in progress, which matches what writeState() returns in
// that case.
bool EntityLinkSystem::readState(const std::string& text)
{
    countdowns_.clear();
    formationTargets_.clear();
    if (text.empty())
        return true;
    LinkStateWords words(text);
    std::map<uint32_t, int32_t> countdowns;
    std::map<uint32_t, std::array<float, 2>> targets;
    size_t count = 0;
    // Each entry takes up several characters, so a count larger than the text cannot be genuine
    // and is refused before the loop starts.
    bool ok = words.word("marks") && words.number(count) && count <= text.size();
    for (size_t i = 0; ok && i < count; ++i) {
        uint32_t entity = 0;
        int32_t countdown = 0;
        // Accepts just the range that update() can leave behind, from 1 to kMarkLength.
        ok = words.number(entity) && words.number(countdown) && countdown > 0 && countdown <= kMarkLength;
        countdowns[entity] = countdown;
    }
    ok = ok && words.word("turns") && words.number(count) && count <= text.size();
    for (size_t i = 0; ok && i < count; ++i) {
        uint32_t entity = 0;
        uint32_t x = 0;
        uint32_t y = 0;
        ok = words.number(entity) && words.number(x) && words.number(y);
        targets[entity] = { std::bit_cast<float>(x), std::bit_cast<float>(y) };
    }
    // Anything left over after the last entry also counts as a failure.
    if (!ok || !words.atEnd()) {
        logger_log(3, "EntityLinkSystem: the saved formation state does not read; formations stand as saved");
        return false;
    }
    countdowns_ = std::move(countdowns);
    formationTargets_ = std::move(targets);
    return true;
}

void EntityLinkSystem::entitiesCleared()
{
    countdowns_.clear();
}

void EntityLinkSystem::entityRemoved(uint32_t id)
{
    countdowns_.erase(id);
}

// Keeps a pointer to the world's height helper, which has to stay valid until unloaded() drops it.
// Every parent at the top of a tree is marked, so that all formations are aligned once play
// begins.
void EntityLinkSystem::scenarioLoaded(const staticmodel::World& world)
{
    heights_ = &world.getHeightHelper();
    for (const auto& [id, component] : entities_.getComponents(ComponentType::ChildLinks))
        if (!hasParent(entities_, id))
            entityMoved(id);
}

void EntityLinkSystem::unloaded()
{
    heights_ = nullptr;
    countdowns_.clear();
    formationTargets_.clear();
    snap_.clear();
    queue_.clear();
}

// Without a loaded scenario the ground is taken to lie at height 0.
float EntityLinkSystem::groundHeight(float x, float y) const
{
    return heights_ ? staticmodel::getTerrainHeight(*heights_, true, x, y) : 0.0f;
}

void EntityLinkSystem::update(bool, float dt)
{
    const auto& counters = entities_.getComponents(ComponentType::TurnCounter);
    if (counters.empty())
        return;
    // The marks run down only while an action is under way (or its end is still to be
    // told): between actions the game idles for as long as a player thinks, which differs
    // from device to device and run to run, and the marks written with a game at rest must
    // not carry it. The formations marked go on falling in meanwhile.
    const auto& counter = static_cast<const components::TurnCounterComponent&>(*counters.begin()->second);
    const bool idle = counter.activeEntities.empty() && counter.completionCountdown == 0;
    for (auto it = countdowns_.begin(); it != countdowns_.end() && !idle;) {
        // The countdown runs before the queue is filled, so a parent marked with 3 is aligned at 2
        // and at 1 and is gone in the third update, provided an action is under way throughout.
        if (it->second <= 1) {
            it = countdowns_.erase(it);
        } else {
            --it->second;
            ++it;
        }
    }
    // A marked entity that has a parent is not queued here. It gets its turn when the alignment of
    // that parent reaches it, since its own place must be known first.
    for (const auto& [id, component] : entities_.getComponents(ComponentType::ChildLinks))
        if (countdowns_.count(id) && !hasParent(entities_, id))
            queue_.push_back(id);
    // align() may add children to the end of the queue while it is being drained. The links must
    // therefore form a tree, because a cycle would keep the queue from ever running empty.
    while (!queue_.empty()) {
        const uint32_t parent = queue_.front();
        queue_.pop_front();
        align(parent, dt);
    }
    // Turn requests and snaps count for a single update. What outlasts it is the turn direction
    // that align() has stored in formationTargets_.
    moves_.getFormationTurnQueue().clear();
    snap_.clear();
}

// Chooses how the children are placed. Up to one formation figure means a rigid placement at the
// parent. Otherwise targets are computed along the path or around the parent, then adjusted for
// the loading line, exchanged between figures if a turn starts, and finally applied. These steps
// build on each other through targets_, models_ and hosts_, so their order must stay.
void EntityLinkSystem::align(uint32_t parent, float dt)
{
    const auto* links = entities_.get<components::ChildLinksComponent>(parent);
    if (!links)
        return;
    const auto* mobility = entities_.get<components::MobilityComponent>(parent);
    const bool air = mobility && mobility->getMovementAbilityType() == components::MovementAbilityType::Air;
    if (components::formationFigureCount(*links) <= 1) {
        placeRigidly(parent, *links);
        return;
    }
    const auto* facing = entities_.get<components::FacingComponent>(parent);
    if (!facing) {
        logger_log(3, "Entity %u lacks facing com", parent);
        return;
    }

    bool turnStarts = false;
    // Direction the formation is laid out for while its parent is still turning. Null means that
    // the parent's present facing is used.
    const float* basis = nullptr;
    for (const FormationTurn& turn : moves_.getFormationTurnQueue().entries())
        if (turn.entity == parent) {
            formationTargets_[parent] = { turn.x, turn.y };
            turnStarts = true;
            break;
        }
    const auto remembered = formationTargets_.find(parent);
    // Points into the map entry, so it must not be used after the erase further down.
    if (remembered != formationTargets_.end())
        basis = remembered->second.data();

    const size_t count = links->links.size();
    // The buffers are reset for each parent and indexed like links->links. Reusing them is
    // possible because children are queued rather than aligned from inside this call.
    targets_.assign(count, Target {});
    models_.assign(count, nullptr);
    hosts_.assign(count, kNoHost);
    for (size_t i = 0; i < count; ++i)
        models_[i] = modelOf(entities_, links->links[i].entity);
    // A figure without attachment points rides on a sibling of the same slot that has them.
    for (size_t i = 0; i < count; ++i) {
        const staticmodel::FigureRules* model = models_[i];
        if (!model || model->getAttachmentPointCount() != 0 || model->isLockedToParent()
            || !links->links[i].permanent)
            continue;
        for (size_t j = 0; j < count; ++j)
            if (j != i && links->links[j].a == links->links[i].a && models_[j]
                && models_[j]->getAttachmentPointCount() > 0) {
                hosts_[i] = j;
                break;
            }
    }

    const auto* tree = entities_.get<components::BehaviourTreeComponent>(parent);
    // Figures follow the path while the parent has one, so a column bends around corners instead
    // of swinging as a block.
    if (behaviours::PathMoveAction::getPath(tree))
        pathTargets(parent, *links, air);
    else
        formationTargets(parent, *links, air, basis, dt);
    if (links->transporterSpec)
        loadingLine(parent, *links);
    // Done only in the update in which the turn starts. All targets must be final by then, since
    // the exchange compares distances to them.
    if (turnStarts)
        reassignFigures(*links);
    if (basis) {
        const auto* move = entities_.get<components::MoveComponent>(parent);
        // The remembered direction is dropped once the parent faces it or starts to move. The
        // targets of this update were already computed from it, so the change shows from the next
        // one.
        if (angleBetween(basis[0], basis[1], facing->x, facing->y) < kTurnDone
            || (move && move->velocity.length() > kStill))
            formationTargets_.erase(parent);
    }
    applyTargets(parent, *links, air, dt);
}

// Moves children straight to their places, without walking. A child sits on one of the parent's
// attachment points, turned with the parent's facing. If the parent has no whole figure, or no
// such point, the offset stays zero and the child shares the parent's position.
void EntityLinkSystem::placeRigidly(uint32_t parent, const components::ChildLinksComponent& links)
{
    const auto* position = entities_.get<components::PositionComponent>(parent);
    const auto* facing = entities_.get<components::FacingComponent>(parent);
    const staticmodel::FigureRules* model = modelOf(entities_, parent);
    const std::set<uint32_t>* active = activeEntities(entities_);
    const float px = position ? position->x : 0.0f;
    const float py = position ? position->y : 0.0f;
    const float pz = position ? position->z : 0.0f;
    for (const components::ChildLink& link : links.links) {
        auto* child = entities_.get<components::PositionComponent>(link.entity);
        if (!child)
            continue;
        float ox = 0;
        float oy = 0;
        float oz = 0;
        if (model && link.a >= 0 && static_cast<size_t>(link.a) < model->getAttachmentPointCount()) {
            const t2d::utils::Vec3& point = model->getAttachmentPoint(static_cast<size_t>(link.a));
            ox = point.x;
            oy = point.y;
            oz = point.z;
            if (facing)
                rotate(ox, oy, heading(facing->x, facing->y) - kLinkHalfPi);
        }
        child->x = px + ox;
        child->y = py + oy;
        child->z = pz + oz;
        // Nothing is queued from this method, so the load of a transporter's children has to be
        // carried along here or it would stay behind.
        if (links.transporter)
            if (const auto* inner = entities_.get<components::ChildLinksComponent>(link.entity))
                for (const components::ChildLink& innerLink : inner->links)
                    if (auto* grandchild = entities_.get<components::PositionComponent>(innerLink.entity)) {
                        grandchild->x = child->x;
                        grandchild->y = child->y;
                        grandchild->z = child->z;
                    }
        auto* childFacing = entities_.get<components::FacingComponent>(link.entity);
        if (childFacing && facing && !isActive(active, link.entity)) {
            // Adds the link's direction to the parent's heading. A stored (0, 1) gives pi/2 - pi/2
            // and so leaves the child facing exactly as its parent. An active child is left out,
            // as it keeps its own facing.
            const float angle = heading(link.f.x, link.f.y) - kLinkHalfPi + heading(facing->x, facing->y);
            childFacing->x = t2d::utils::detCos(angle);
            childFacing->y = t2d::utils::detSin(angle);
        }
        setRedraw(entities_, link.entity);
    }
}

// Lays the formation along the path. The y of a figure's place is measured along the path from the
// point closest to the parent, and its x is measured sideways there. A figure at (2, -3) goes 3
// units back along the path and then 2 to the right of the path's direction.
void EntityLinkSystem::pathTargets(uint32_t parent, const components::ChildLinksComponent& links, bool air)
{
    const behaviours::Path* path
        = behaviours::PathMoveAction::getPath(entities_.get<components::BehaviourTreeComponent>(parent));
    const auto* position = entities_.get<components::PositionComponent>(parent);
    const auto* facing = entities_.get<components::FacingComponent>(parent);
    if (!path || !position || !facing)
        return;
    const float parentHeading = heading(facing->x, facing->y);
    const behaviours::PathItem* item = nullptr;
    float along = 0;
    const t2d::utils::Vec2 closest = path->closestPoint(t2d::utils::Vec2(position->x, position->y), item, along);
    for (size_t i = 0; i < links.links.size(); ++i) {
        const components::ChildLink& link = links.links[i];
        const components::FormationFigureView figure = components::formationFigure(links, link.a);
        t2d::utils::Vec2 direction(0.0f, 1.0f);
        const t2d::utils::Vec2 point = figure.pos.y >= 0.0f
            ? path->pointAhead(item, closest, direction, figure.pos.y)
            : path->pointBehind(item, closest, direction, -figure.pos.y);
        float lx = figure.pos.x;
        float ly = 0;
        // The sideways offset turns with the direction of the path at that point, while the
        // figure's facing below follows the parent's heading.
        rotate(lx, ly, heading(direction.x, direction.y) - kLinkHalfPi);
        Target& target = targets_[i];
        target.x = point.x + lx;
        target.y = point.y + ly;
        // Flying figures keep their height relative to the parent; others stand on the terrain
        // below their own target.
        target.z = air ? figure.pos.z + position->z : groundHeight(target.x, target.y);
        const float angle = heading(link.f.x, link.f.y) - kLinkHalfPi + parentHeading;
        target.fx = t2d::utils::detCos(angle);
        target.fy = t2d::utils::detSin(angle);
    }
}

// Lays the formation around the parent's position. Places are turned by the remembered direction
// if there is one, so figures head straight for where they will stand after the turn, while
// facings follow the parent's present heading. The parent needs a FacingComponent, which align()
// has checked.
void EntityLinkSystem::formationTargets(
    uint32_t parent, const components::ChildLinksComponent& links, bool air, const float* basis, float dt)
{
    const auto* position = entities_.get<components::PositionComponent>(parent);
    const auto* facing = entities_.get<components::FacingComponent>(parent);
    const float px = position ? position->x : 0.0f;
    const float py = position ? position->y : 0.0f;
    const float pz = position ? position->z : 0.0f;
    const float basisHeading = basis ? heading(basis[0], basis[1]) : heading(facing->x, facing->y);
    const float parentHeading = heading(facing->x, facing->y);
    const bool ownFacings = components::formationUsesFigureFacings(links);
    // The furthest a figure may turn in this update. With dt 0.1 that is about 0.105 radians, or 6
    // degrees.
    const float maxTurn = dt * kFigureTurnRate;
    for (size_t i = 0; i < links.links.size(); ++i) {
        Target& target = targets_[i];
        // A riding figure gets its place from its host, which is known only after applyTargets()
        // has moved the host.
        if (hosts_[i] != kNoHost) {
            target = Target {};
            continue;
        }
        const components::ChildLink& link = links.links[i];
        const components::FormationFigureView figure = components::formationFigure(links, link.a);
        float ox = figure.pos.x;
        float oy = figure.pos.y;
        rotate(ox, oy, basisHeading - kLinkHalfPi);
        target.x = px + ox;
        target.y = py + oy;
        target.z = air ? figure.pos.z + pz : groundHeight(target.x, target.y);
        const float angle
            = (ownFacings ? figure.facing : heading(link.f.x, link.f.y)) - kLinkHalfPi + parentHeading;
        target.fx = t2d::utils::detCos(angle);
        target.fy = t2d::utils::detSin(angle);
        if (!ownFacings)
            continue;
        const auto* childFacing = entities_.get<components::FacingComponent>(link.entity);
        // Within one update's turn of the goal, the figure takes the wanted facing at once, which
        // keeps it from swinging back and forth across it.
        if (!childFacing || angleBetween(target.fx, target.fy, childFacing->x, childFacing->y) <= maxTurn)
            continue;
        const float cross = facing->x * target.fy - facing->y * target.fx;
        const float turned = heading(childFacing->x, childFacing->y) + (cross > 0.0f ? maxTurn : -maxTurn);
        target.fx = t2d::utils::detCos(turned);
        target.fy = t2d::utils::detSin(turned);
    }
}

// Spreads the load evenly between the aft and the forward loading point. The offsets are added to
// targets that are already set, so this has to run after them. Only links that are not permanent
// count as load.
void EntityLinkSystem::loadingLine(uint32_t parent, const components::ChildLinksComponent& links)
{
    const staticmodel::TransporterSpec& spec = *links.transporterSpec;
    std::vector<size_t> carried;
    for (size_t i = 0; i < links.links.size(); ++i)
        if (!links.links[i].permanent && links.links[i].entity != kNoLinkedEntity)
            carried.push_back(i);
    // A negative capacity is raised to zero before the cast, which would otherwise turn it into a
    // huge number. Load beyond the capacity keeps its ordinary target.
    const size_t n = std::min(static_cast<size_t>(std::max(spec.getCapacity(), 0)), carried.size());
    const t2d::utils::Vec3 forward = spec.getForwardLoadingPoint();
    const t2d::utils::Vec3 aft = spec.getAftLoadingPoint();
    if (n == 0 || (forward - aft).length() <= kLinkEpsilon)
        return;
    const auto* facing = entities_.get<components::FacingComponent>(parent);
    const float turn = (facing ? heading(facing->x, facing->y) : kLinkHalfPi) - kLinkHalfPi;
    for (size_t k = 0; k < n; ++k) {
        // The middle of the k-th of n equal parts. Two passengers stand at 0.25 and 0.75 of the
        // line, the first one nearer the aft point.
        const float h = (static_cast<float>(k) + 0.5f) / static_cast<float>(n);
        float x = h * forward.x + (1.0f - h) * aft.x;
        float y = h * forward.y + (1.0f - h) * aft.y;
        const float z = h * forward.z + (1.0f - h) * aft.z;
        rotate(x, y, turn);
        Target& target = targets_[carried[k]];
        target.x += x;
        target.y += y;
        target.z += z;
    }
}

// Lets the nearest figure fill each place when a formation turns. The links stay as they are; two
// figures trade position and facing instead, which shortens the walk. With targets at x 0 and 10
// and figures at 9 and 1, the first figure is 9 away and the other only 1, so they trade and each
// has 1 left to go.
void EntityLinkSystem::reassignFigures(const components::ChildLinksComponent& links)
{
    const size_t count = links.links.size();
    taken_.assign(count, false);
    auto distanceTo = [](const Target& target, const components::PositionComponent& at) {
        const float dx = target.x - at.x;
        const float dy = target.y - at.y;
        const float dz = target.z - at.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    };
    for (size_t i = 0; i < count; ++i) {
        const uint32_t own = links.links[i].entity;
        auto* ownPosition = entities_.get<components::PositionComponent>(own);
        if (!ownPosition)
            continue;
        const components::Blueprint* blueprint = entities_.getBlueprint(own);
        float best = distanceTo(targets_[i], *ownPosition);
        size_t chosen = count;
        for (size_t j = 0; j < count; ++j) {
            const uint32_t other = links.links[j].entity;
            const auto* otherPosition = entities_.get<components::PositionComponent>(other);
            // Only figures of the same blueprint may trade. A figure chosen once is not chosen
            // again, so a later place cannot undo an earlier exchange.
            if (j == i || taken_[j] || !otherPosition || entities_.getBlueprint(other) != blueprint)
                continue;
            const float distance = distanceTo(targets_[i], *otherPosition);
            // Strictly nearer, so on a tie the figure keeps its own position.
            if (distance < best) {
                best = distance;
                chosen = j;
            }
        }
        if (chosen == count)
            continue;
        taken_[chosen] = true;
        const uint32_t other = links.links[chosen].entity;
        auto* otherPosition = entities_.get<components::PositionComponent>(other);
        std::swap(ownPosition->x, otherPosition->x);
        std::swap(ownPosition->y, otherPosition->y);
        std::swap(ownPosition->z, otherPosition->z);
        auto* ownFacing = entities_.get<components::FacingComponent>(own);
        auto* otherFacing = entities_.get<components::FacingComponent>(other);
        if (ownFacing && otherFacing) {
            std::swap(ownFacing->x, otherFacing->x);
            std::swap(ownFacing->y, otherFacing->y);
        }
    }
}

// Moves the children towards their targets in two passes: first the figures that stand by
// themselves, then those that ride on a sibling. The second pass reads positions and facings
// written by the first.
void EntityLinkSystem::applyTargets(
    uint32_t parent, const components::ChildLinksComponent& links, bool air, float dt)
{
    const auto* position = entities_.get<components::PositionComponent>(parent);
    const float px = position ? position->x : 0.0f;
    const float py = position ? position->y : 0.0f;
    const float pz = position ? position->z : 0.0f;
    const auto* parentLink = entities_.get<components::ParentLinkComponent>(parent);
    const bool linked = parentLink && parentLink->parent != kNoLinkedEntity;
    // Index of the single figure to show, or -1 to show them all. It is set when the parent is
    // itself a non-permanent link of a carrier that is not a transporter; the first figure marked
    // for ranged combat is then chosen.
    int32_t shown = -1;
    if (linked && links.formationLayout) {
        const auto* carrier = entities_.get<components::ChildLinksComponent>(parentLink->parent);
        bool carried = false;
        if (carrier && !carrier->transporter)
            for (const components::ChildLink& link : carrier->links)
                carried = carried || (link.entity == parent && !link.permanent);
        const size_t figures = components::formationFigureCount(links);
        for (size_t i = 0; carried && shown < 0 && i < figures && i < links.links.size(); ++i)
            if (components::formationFigure(links, static_cast<int32_t>(i)).rangedcombat)
                shown = static_cast<int32_t>(i);
    }
    const auto* move = entities_.get<components::MoveComponent>(parent);
    const float speed = speed_.isAccelerated() ? kAcceleratedSpeed
        : move                                 ? move->maxSpeed
                                               : kSpeedWithoutMove;
    // The furthest a figure may walk in this update. The factor 1.5 lets figures go faster than
    // their parent's maximum speed, so that stragglers can catch up.
    const float step = dt * 1.5f * speed;
    const std::set<uint32_t>* active = activeEntities(entities_);

    for (size_t i = 0; i < links.links.size(); ++i) {
        if (hosts_[i] != kNoHost)
            continue;
        const components::ChildLink& link = links.links[i];
        const uint32_t child = link.entity;
        auto* draw = entities_.get<components::ModelDrawComponent>(child);
        // A hidden figure stays where it is; the rules' figure decides, not its drawing.
        if (models_[i] && shown >= 0 && static_cast<int32_t>(i) != shown) {
            if (draw) {
                draw->drawState.flag = true;
                draw->modelChanged = true;
            }
            continue;
        }
        // Undoes the hiding above once the figure is to be seen again, for instance after its
        // parent has left the carrier.
        if (draw && draw->drawState.flag) {
            draw->drawState.flag = false;
            draw->modelChanged = true;
        }
        const Target& wanted = targets_[i];
        float tx = wanted.x;
        float ty = wanted.y;
        float tz = wanted.z;
        const staticmodel::FigureRules* model = models_[i];
        // Such a figure stands exactly on its parent in the game state, and its offset goes into
        // the draw state alone.
        if (model && model->offsetOnlyAffectsZOrder()) {
            tx = px;
            ty = py;
            tz = pz;
            if (draw)
                draw->drawState.position = t2d::utils::Vec3(wanted.x, wanted.y, wanted.z);
        } else if (shown >= 0) {
            tx = px;
            ty = py;
            tz = pz;
        }
        float moved = 0;
        if (auto* at = entities_.get<components::PositionComponent>(child)) {
            const float dx = tx - at->x;
            const float dy = ty - at->y;
            const float dz = tz - at->z;
            const float gap = std::sqrt(dx * dx + dy * dy + dz * dz);
            // Covers every case of direct placement: near enough, freshly spawned, carried by
            // another entity, locked to the parent or flying. A gap of zero ends up here too as
            // long as dt is not negative, so the division below never has a zero divisor.
            if (gap <= step || snap_.count(child) || linked || (model && model->isLockedToParent()) || air) {
                at->x = tx;
                at->y = ty;
                at->z = air ? tz : groundHeight(tx, ty);
                moved = gap;
            } else {
                // One step along the straight line. With a gap of 5, dx 3, dy 4 and a step of 1,
                // the figure moves by 0.6 and 0.8. The height is taken from the terrain at the new
                // spot.
                at->x += dx / gap * step;
                at->y += dy / gap * step;
                at->z = groundHeight(at->x, at->y);
                moved = step;
            }
        }
        if (auto* childFacing = entities_.get<components::FacingComponent>(child))
            if (link.permanent || !isActive(active, child)) {
                childFacing->x = wanted.fx;
                childFacing->y = wanted.fy;
            }
        if (draw) {
            draw->modelChanged = true;
            draw->drawState.setDistanceMoved(draw->drawState.distanceMoved() + moved);
        }
        // The child is queued after its position and facing have been written, so its own
        // alignment later in this update starts from the new values.
        if (entities_.get<components::ChildLinksComponent>(child) && (links.cv || !links.transporter))
            queue_.push_back(child);
    }

    // A separate pass is needed because a host may come later in the list than its rider, which
    // would otherwise be set on the host's old position.
    for (size_t i = 0; i < links.links.size(); ++i) {
        if (hosts_[i] == kNoHost)
            continue;
        const components::ChildLink& link = links.links[i];
        const uint32_t host = links.links[hosts_[i]].entity;
        const staticmodel::FigureRules* hostModel = models_[hosts_[i]];
        auto* at = entities_.get<components::PositionComponent>(link.entity);
        const auto* hostAt = entities_.get<components::PositionComponent>(host);
        const auto* hostFacing = entities_.get<components::FacingComponent>(host);
        if (hostModel && hostModel->getAttachmentPointCount() > 0 && at && hostAt) {
            // Riders use the host's first attachment point, turned by the host's own facing rather
            // than the parent's, since the host may still be turning.
            const t2d::utils::Vec3& point = hostModel->getAttachmentPoint(0);
            float ox = point.x;
            float oy = point.y;
            if (hostFacing)
                rotate(ox, oy, heading(hostFacing->x, hostFacing->y) - kLinkHalfPi);
            at->x = hostAt->x + ox;
            at->y = hostAt->y + oy;
            at->z = hostAt->z + point.z;
        }
        auto* childFacing = entities_.get<components::FacingComponent>(link.entity);
        if (childFacing && hostFacing) {
            const float angle = heading(link.f.x, link.f.y) - kLinkHalfPi + heading(hostFacing->x, hostFacing->y);
            childFacing->x = t2d::utils::detCos(angle);
            childFacing->y = t2d::utils::detSin(angle);
        }
        setRedraw(entities_, link.entity);
    }
}

} // namespace systems
