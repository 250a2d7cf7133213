/*
 * Walks the straight line between two hex centres and lets a rule decide where the walk ends; it
 * also keeps used rules for the next caller. hasLineOfSight goes through ask, which checks the
 * ends, runs the pre-passes the rule wants and picks walkTwoHex for lines along hexsides or
 * walkGeneral for the rest. The target counts as seen when the rule stops the walk after it was
 * reached and does not call it obscured. A stop before that means the view is blocked, so a rule
 * has to stop on the target too.
 */
#include "gamerules/LineOfSight.h"

#include "components/AllegianceComponent.h"
#include "components/PositionComponent.h"
#include "components/VisionComponent.h"
#include "gamerules/LineOfSightGeometry.h"
#include "gamerules/LineOfSightRule3D.h"
#include "gamerules/StandardLineOfSightRule.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexGeometry.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "t2d/utils/DeterministicMath.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace gamerules
{

// Keeps just the world; the entities and both switches are there for overriding rules. An override
// has to set world_ as well, because ask answers false for a rule without a world.
void LineOfSightRule::reset(const staticmodel::World& world, state::EntityManager&, bool, bool)
{
    world_ = &world;
}

void LineOfSightRule::bind(const staticmodel::Mod&, logic::PositionInfo&) { }

namespace
{

using RuleStack = std::vector<std::unique_ptr<LineOfSightRule>>;

// One stack per kind; rules live here between uses until the pool is emptied.
std::array<RuleStack, 2>& pool()
{
    static std::array<RuleStack, 2> stacks;
    return stacks;
}

// Null for kinds that are not pooled, which callers have to check unless they know the kind is
// Standard or ThreeD.
RuleStack* stackOf(LineOfSightRule::Kind kind)
{
    switch (kind) {
    case LineOfSightRule::Kind::Standard:
        return &pool()[0];
    case LineOfSightRule::Kind::ThreeD:
        return &pool()[1];
    default:
        return nullptr;
    }
}

// The walk gives up after this many steps: no line on a map crosses more hexes.
constexpr int kMaxSteps = 512;
constexpr float kDegreesPerRadian = 57.29578f;

int32_t neighbourIndex(const staticmodel::World& world, int32_t hex, int direction)
{
    const staticmodel::Hex* here = world.getHex(hex);
    const staticmodel::Hex* there = here ? here->getNeighbour(direction) : nullptr;
    return there ? there->getIndex() : -1;
}

// Along an exact hexside direction: a pair of hexes, then the hex beyond both, and so on.
bool walkTwoHex(const staticmodel::World& world, int32_t from, int32_t to, int c, LineOfSightRule& rule)
{
    // The line runs along the side shared by neighbours c and left. With c = 2, left is (2 + 5) %
    // 6 = 1.
    const int left = (c + 5) % staticmodel::DIRECTION_COUNT;
    int32_t current = from;
    bool degenerate = false;
    bool reached = false;
    bool obscured = false;
    // Even steps show the rule the two hexes on either side of the line, odd steps the single hex
    // beyond them, where the line passes through a centre again.
    for (int i = 0;; ++i) {
        bool stop = false;
        if (i % 2 == 0) {
            const int32_t a = neighbourIndex(world, current, c);
            const int32_t b = neighbourIndex(world, current, left);
            // At the map's edge one hex of the pair can be missing. If a is there, the rule gets
            // the pair, with b perhaps negative; if a is missing, b is visited alone and the walk
            // goes on from it.
            if (a >= 0) {
                reached |= a == to || b == to;
                stop = rule.visitHexPair(a, b);
                current = a;
                degenerate = false;
            } else {
                reached |= b == to;
                stop = rule.visitHex(b);
                if (reached && stop)
                    obscured |= rule.isTargetObscured();
                // Both hexes of the pair are off the map, so there is nowhere to go on from.
                if (b < 0)
                    return false;
                current = b;
                degenerate = true;
            }
        } else {
            // The hex beyond the pair lies one step c and one step left from the pair's start.
            // From a the step left is still to do; from b, the degenerate case, it is the step c.
            const int32_t x = neighbourIndex(world, current, degenerate ? c : left);
            reached |= x == to;
            stop = rule.visitHex(x);
            if (reached && stop)
                obscured |= rule.isTargetObscured();
            if (x < 0)
                return false;
            current = x;
        }
        // Tested before stop, so a walk that gets as far as this step answers false even if the
        // rule stops there.
        if (i == kMaxSteps) {
            logger_log(1, "Warning: Infinite loop in two-hex line-of-sight %d->%d.", from, to);
            return false;
        }
        if (stop)
            return reached && !obscured;
    }
}

// The side of the current hex through which the line leaves it, among the three
// that face the direction of travel: the first whose two corners lie on
// different sides of the line. Neighbouring candidates share a corner, so four
// corner tests serve the three sides. -1 when none qualifies (the line grazes
// a corner).
int exitSide(const t2d::utils::Vec2& centre, const t2d::utils::Vec2& lineFrom, const t2d::utils::Vec2& lineTo,
    int base)
{
    // Entry i is the corner where candidate side i begins and entry i + 1 where it ends. With base
    // 1 the corners are 0, 1, 2, 3 and the sides 0, 1, 2. A corner on the line gives 2, which
    // differs from both 0 and 1: for the values 1, 1, 2, 0 the second candidate wins, which is
    // side base.
    std::array<int, 4> side {};
    for (int i = 0; i < 4; ++i)
        side[static_cast<size_t>(i)] = sideOfLine(
            lineFrom, lineTo, centre + staticmodel::kCornerOffsets[static_cast<size_t>((base + 5 + i) % 6)]);
    for (int i = 0; i < 3; ++i)
        if (side[static_cast<size_t>(i)] != side[static_cast<size_t>(i + 1)])
            return (base + 5 + i) % 6;
    return -1;
}

// The same test with every candidate side widened by 1% beyond both corners.
int exitSideWidened(const t2d::utils::Vec2& centre, const t2d::utils::Vec2& lineFrom,
    const t2d::utils::Vec2& lineTo, int base)
{
    for (int k : { (base + 5) % 6, base, (base + 1) % 6 }) {
        t2d::utils::Vec2 m = centre + staticmodel::kCornerOffsets[static_cast<size_t>(k)];
        t2d::utils::Vec2 o = centre + staticmodel::kCornerOffsets[static_cast<size_t>((k + 1) % 6)];
        // The order matters: o is pushed away from the m already moved, so it shifts by 1.01% of
        // the side and m by 1%. Swapping the two lines could change the side chosen for a line
        // that grazes a corner.
        m = m + (m - o) * 0.01f;
        o = o + (o - m) * 0.01f;
        if (sideOfLine(lineFrom, lineTo, m) != sideOfLine(lineFrom, lineTo, o))
            return k;
    }
    return -1;
}

bool walkGeneral(const staticmodel::World& world, const LineOfSightCentres& centres, int32_t from, int32_t to,
    int base, LineOfSightRule& rule)
{
    const t2d::utils::Vec2 lineFrom = centres(from);
    const t2d::utils::Vec2 lineTo = centres(to);
    const staticmodel::Hex* current = world.getHex(from);
    bool reached = false;
    bool obscured = false;
    for (int step = 0;; ++step) {
        const t2d::utils::Vec2 centre = centres(current->getIndex());
        int side = exitSide(centre, lineFrom, lineTo, base);
        if (side < 0)
            side = exitSideWidened(centre, lineFrom, lineTo, base);
        const staticmodel::Hex* nextHex = side < 0 ? nullptr : current->getNeighbour(side);
        // The rule is shown a negative index in both failures, -1 for a hex off the map and -2
        // when no exit side was found. The walk then ends with false whatever the rule answers.
        const int32_t next = side < 0 ? -2 : nextHex ? nextHex->getIndex() : -1;
        const bool stop = rule.visitHex(next);
        if (next < 0)
            return false;
        // Stays set once the target has been passed, so a rule that stops later still gets its
        // answer from reached.
        reached |= next == to;
        if (stop && reached)
            obscured |= rule.isTargetObscured();
        if (step == kMaxSteps) {
            logger_log(3, "Infinite loop in general line-of-sight %d->%d.", from, to);
            return false;
        }
        if (stop)
            return reached && !obscured;
        current = nextHex;
    }
}

// The line's angle in whole degrees, offset so that a multiple of 60 is an exact hexside direction.
int lineAngle(const LineOfSightCentres& centres, int32_t from, int32_t to)
{
    const t2d::utils::Vec2 f = centres(from);
    const t2d::utils::Vec2 t = centres(to);
    const float theta = t2d::utils::detAtan2(f.y - t.y, t.x - f.x) * kDegreesPerRadian;
    // 450 is 360 + 90: the full turn keeps the sum positive, so that the cast rounds down for
    // every angle. Theta 30 gives 480, a multiple of 60, and direction 480 / 60 % 6 = 2. Theta 0
    // gives 450, which is walked the general way with base 7 % 6 = 1.
    return static_cast<int>(theta + 450.0f);
}

// knownAngle: the angle of the line from from to to when the caller has it, else -1.
bool ask(
    int32_t from, uint32_t fromLevel, int32_t to, uint32_t toLevel, LineOfSightRule& rule, int knownAngle)
{
    const staticmodel::World* world = rule.getWorld();
    if (!world)
        return false;
    // On equal levels a question from 10 to 25 is walked from 25 to 10, the same as the question
    // from 25 to 10. The known angle belonged to the old direction, so it is dropped and measured
    // again.
    if (rule.kind() == LineOfSightRule::Kind::Standard
        && (toLevel > fromLevel || (toLevel == fromLevel && to > from))) {
        const int32_t swap = from;
        from = to;
        to = swap;
        knownAngle = -1;
    }
    // Answered before begin is called, so the rule keeps the state of its previous line, and a
    // rule may count on two different hexes in begin.
    if (from == to)
        return true;
    if (from < 0 || to < 0 || !world->getHex(from) || !world->getHex(to))
        return false;
    const LineOfSightCentres centres(world->getGrid(), world->getHexCount());
    // The first pre-pass walks the same line as the rule itself.
    const int k = knownAngle >= 0 ? knownAngle : lineAngle(centres, from, to);
    // The answers of both pre-passes are dropped; they can affect the result only through what the
    // rules gathered on the way. finishPrePass comes after both and before the main walk, so the
    // rule can use those findings there.
    if (LineOfSightRule* pre = rule.begin(from, fromLevel, to, toLevel)) {
        // The angle is handed on only when the other rule works on the same world, since hex
        // indices mean other places on another map.
        ask(from, 0, to, 0, *pre, pre->getWorld() == world ? k : -1);
        if (LineOfSightRule* followUp = pre->getFollowUpRule())
            ask(to, 0, from, 0, *followUp, -1);
        rule.finishPrePass();
    }
    if (k % 60 == 0)
        return walkTwoHex(*world, from, to, (k / 60) % 6, rule);
    return walkGeneral(*world, centres, from, to, (k / 60) % 6, rule);
}

} // namespace

LineOfSightRule* acquireLineOfSightRule(const staticmodel::Mod& mod, const staticmodel::World& world,
    state::EntityManager& entities, logic::PositionInfo& positions, bool includeAllBlockers,
    bool includeRemnants)
{
    const LineOfSightRule::Kind kind
        = mod.use3DLineOfSight() ? LineOfSightRule::Kind::ThreeD : LineOfSightRule::Kind::Standard;
    RuleStack& stack = *stackOf(kind);
    // Held by a unique_ptr until bind and reset are done, so that an exception there frees the
    // rule. After release the caller owns it and has to hand it to releaseLineOfSightRule.
    std::unique_ptr<LineOfSightRule> rule;
    if (!stack.empty()) {
        rule = std::move(stack.back());
        stack.pop_back();
    } else if (kind == LineOfSightRule::Kind::ThreeD) {
        rule = std::make_unique<LineOfSightRule3D>();
    } else {
        rule = std::make_unique<StandardLineOfSightRule>();
    }
    // bind has to come first: the three-dimensional rule's reset looks up its blockers through the
    // positions that bind stores.
    rule->bind(mod, positions);
    rule->reset(world, entities, includeAllBlockers, includeRemnants);
    return rule.release();
}

void releaseLineOfSightRule(LineOfSightRule* rule)
{
    if (!rule)
        return;
    RuleStack* stack = stackOf(rule->kind());
    // A rule of kind Other is not taken over or deleted here; it stays with the caller.
    if (!stack) {
        logger_log(3, "LineOfSight: a rule that is not pooled was given back");
        return;
    }
    stack->emplace_back(rule);
}

void emptyLineOfSightRulePool()
{
    for (RuleStack& stack : pool())
        stack.clear();
}

size_t getPooledLineOfSightRuleCount(LineOfSightRule::Kind kind)
{
    const RuleStack* stack = stackOf(kind);
    return stack ? stack->size() : 0;
}

bool hasLineOfSight(int32_t from, uint32_t fromLevel, int32_t to, uint32_t toLevel, LineOfSightRule& rule)
{
    return ask(from, fromLevel, to, toLevel, rule, -1);
}

bool isHexObserved(uint32_t side, int32_t hexIndex, const staticmodel::Mod& mod,
    const staticmodel::World* world, state::EntityManager& entities, logic::PositionInfo& positions)
{
    if (!world)
        return false;
    const staticmodel::Hex* target = world->getHex(hexIndex);
    if (!target)
        return false;
    // One rule serves all observers, so the blockers are gathered once per call and not once per
    // unit.
    ScopedLineOfSightRule rule(mod, *world, entities, positions, false, false);
    bool seen = false;
    for (const auto& [id, component] : entities.getComponents(components::ComponentType::Vision)) {
        if (!static_cast<const components::VisionComponent&>(*component).observer)
            continue;
        const auto* allegiance = entities.get<components::AllegianceComponent>(id);
        const auto* position = entities.get<components::PositionComponent>(id);
        if (!allegiance || !position || allegiance->side != side)
            continue;
        const staticmodel::Hex* from = positions.getHex(id);
        if (!from)
            continue;
        const int32_t level = mod.heightToLevel(position->z);
        // Levels below zero are raised to 0 before the cast, because -1 as an unsigned level would
        // become 4294967295 and look like an enormous height.
        if (hasLineOfSight(from->getIndex(), static_cast<uint32_t>(std::max(level, 0)), target->getIndex(),
                static_cast<uint32_t>(std::max(target->getElevation(), 0)), *rule))
            seen = true;
    }
    return seen;
}

} // namespace gamerules
