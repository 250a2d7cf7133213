#include "gamerules/HexPathSearch.h"

#include "gamerules/HexPathQuery.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

#include <algorithm>
#include <array>
#include <optional>
#include <type_traits>

namespace gamerules
{

namespace
{

// The standard search keeps what it learns of each step (its cost and the
// mover's verdict), which depend on the two hexes and the query only.
template <class Node> constexpr bool kKeepsSteps = std::is_same_v<Node, StandardHexPath>;

// Whether node a should take the place of node b in a hex: cheaper, or able to
// go on where b has to stop.
template <class Node> bool beats(const Node& a, const Node* b)
{
    return !b || a.getCost() < b->getCost() || (b->endsMove() && !a.endsMove());
}

// Keeps the step's node when it improves its hex; the stored node, or null. The
// open list orders it by its cost plus the estimate of what its hex still needs.
// towardsGoal: the goal search, which ends at the first goal taken from the open
// list; there the cheapest node of a goal hex wins whether or not it could go on,
// and a node that goes on is kept (as the hex's passing node) when a cheaper one
// that must stop takes its place, since its estimate may bring it out first.
// The start node never stands in the way of a path that leaves the start and comes
// back to it as a goal.
template <class Node>
const Node* relax(
    HexPathContext<Node>& context, const Node& node, float estimate, bool towardsGoal, const Node* first)
{
    using Slot = typename HexPathContext<Node>::Slot;
    const int32_t hex = node.getHex();
    const Node* stop = context.get(hex, Slot::Stop);
    const Node* pass = context.get(hex, Slot::Pass);
    if (towardsGoal) {
        stop = stop == first ? nullptr : stop;
        pass = pass == first ? nullptr : pass;
    }
    bool goal = false;
    if constexpr (kKeepsSteps<Node>)
        goal = towardsGoal && node.isGoal();
    const auto better = [goal](const Node& a, const Node* b) {
        return goal ? !b || a.getCost() < b->getCost() : beats(a, b);
    };
    if (node.canEndHere()) {
        if (!better(node, stop))
            return nullptr;
        const Node* stored = context.store(node);
        context.set(hex, Slot::Stop, stored);
        // A node that may only pass is kept only while it is the better one.
        if (pass && !better(*pass, stored)) {
            pass = nullptr;
            context.set(hex, Slot::Pass, nullptr);
        }
        context.push(hex, Slot::Stop, stored->getCost() + estimate);
        if (towardsGoal && !goal && stop && !stop->endsMove() && stored->endsMove() && beats(*stop, pass)) {
            context.set(hex, Slot::Pass, stop);
            context.push(hex, Slot::Pass, stop->getCost() + estimate);
        }
        return stored;
    }
    if (!better(node, stop) || !better(node, pass))
        return nullptr;
    const Node* stored = context.store(node);
    context.set(hex, Slot::Pass, stored);
    context.push(hex, Slot::Pass, stored->getCost() + estimate);
    return stored;
}

// The search loop over a policy: estimate(hex) adds to a node's cost in the open
// list what is still needed from its hex (0 for a plain uniform-cost search);
// stopsWhenAccepted and stopsWhenTaken pick the node that ends the search, the
// first as a step makes it, the second as the open list hands it out.
template <class Node, class Policy>
const Node* search(
    HexPathContext<Node>& context, const Node& start, const staticmodel::World& world, Policy& policy)
{
    using Slot = typename HexPathContext<Node>::Slot;
    context.begin(world.getHexCount());
    const staticmodel::Hex* startHex = world.getHex(start.getHex());
    if (!startHex)
        return nullptr;
    const Node* first = context.store(start);
    const Slot startSlot = policy.startSlot(start);
    context.set(start.getHex(), startSlot, first);
    context.push(start.getHex(), startSlot, first->getCost() + policy.estimate(*startHex));
    int32_t hexIndex = 0;
    Slot slot = Slot::Stop;
    while (context.pop(hexIndex, slot)) {
        // Each time a hex is taken, its current node is expanded.
        const Node* node = context.get(hexIndex, slot);
        if (!node)
            continue;
        if (node != first && policy.stopsWhenTaken(*node))
            return policy.result(node);
        const staticmodel::Hex* hex = world.getHex(hexIndex);
        [[maybe_unused]] typename HexPathContext<Node>::Steps* steps = nullptr;
        if constexpr (kKeepsSteps<Node>)
            steps = &context.stepsFrom(hexIndex);
        for (int direction = 0; direction < 6; ++direction) {
            const staticmodel::Hex* next = hex->getNeighbour(direction);
            if (!next)
                continue;
            // A step cannot improve a hex whose stop node costs no more than the step's
            // node would and goes on, so its move check is skipped. Such a hex was
            // already found not to end the search, unless it is the start's.
            const Node* settled = context.get(next->getIndex(), Slot::Stop);
            if (settled && settled != first && !settled->endsMove() && settled->getCost() <= node->getCost())
                continue;
            float cost = 0.0f;
            if constexpr (kKeepsSteps<Node>) {
                const auto known = static_cast<uint8_t>(1u << direction);
                if (!(steps->costsKnown & known)) {
                    steps->costs[static_cast<size_t>(direction)]
                        = StandardHexPath::stepCost(node->getQuery(), *hex, *next);
                    steps->costsKnown |= known;
                }
                // The same sum as costWithStep.
                cost = node->getCost() + steps->costs[static_cast<size_t>(direction)];
            } else {
                cost = node->costWithStep(*hex, *next);
            }
            if (settled && settled != first && !settled->endsMove() && settled->getCost() <= cost)
                continue;
            const std::optional<Node> step = [&] {
                if constexpr (kKeepsSteps<Node>)
                    return node->extend(next->getIndex(), cost,
                        steps->verdicts[static_cast<size_t>(direction)], HexPathContext<Node>::kUnknownStep);
                else
                    return node->extend(next->getIndex(), cost);
            }();
            if (!step)
                continue;
            if (policy.stopsWhenAccepted(*step))
                return context.store(*step);
            if (const Node* stored
                = relax(context, *step, policy.estimate(*next), Policy::kTowardsGoal, first))
                policy.kept(*stored);
        }
    }
    return nullptr;
}

// The searches of every reached hex and of a rout: uniform cost, ended (if at all)
// by the first node accepted that passes the test.
template <class Node, class Accepts> struct UniformCost {
    using Slot = typename HexPathContext<Node>::Slot;
    static constexpr bool kTowardsGoal = false;
    Slot startSlot(const Node&) const { return Slot::Stop; }
    float estimate(const staticmodel::Hex&) const { return 0.0f; }
    bool stopsWhenTaken(const Node&) const { return false; }
    bool stopsWhenAccepted(const Node& node) const { return accepts(node); }
    void kept(const Node&) const { }
    const Node* result(const Node* taken) const { return taken; }
    Accepts accepts;
};
template <class Node, class Accepts> UniformCost<Node, Accepts> uniformCost(Accepts accepts)
{
    return UniformCost<Node, Accepts> { accepts };
}

// The goal search is A*: the open list orders nodes by their cost plus the hexes
// left to the nearest goal times the least a step can cost on the map. That never
// overestimates, so the first goal node taken from the open list is a cheapest path
// to a goal, and far fewer hexes are gone through than by cost alone. Paths of equal
// cost may differ from those of the uniform-cost order. Per-hex nodes and the
// first-step and strategic rules are those of the other searches, so a goal that
// only a dearer path which the stop-and-pass nodes of a hex do not keep could reach
// stays out of reach.
class GoalEstimate
{
public:
    using Slot = StandardHexPathContext::Slot;
    static constexpr bool kTowardsGoal = true;

    explicit GoalEstimate(const StandardHexPath& start)
        : step_(StandardHexPath::leastStepCost(start.getQuery()))
    {
        const HexPathQuery& query = start.getQuery();
        for (int32_t goal : query.getGoals())
            if (const staticmodel::Hex* hex = query.world.getHex(goal)) {
                if (count_ < near_.size())
                    near_[count_] = hex;
                ++count_;
                const Axes axes = axesOf(*hex);
                for (size_t axis = 0; axis < 3; ++axis) {
                    low_[axis] = count_ == 1 ? axes[axis] : std::min(low_[axis], axes[axis]);
                    high_[axis] = count_ == 1 ? axes[axis] : std::max(high_[axis], axes[axis]);
                }
            }
        if (step_ <= 0.0f)
            count_ = 0;
    }

    // The start hex keeps its node apart when it is a goal itself, so that a path
    // that leaves it and comes back is kept as a way to that goal.
    Slot startSlot(const StandardHexPath& start) const { return start.isGoal() ? Slot::Pass : Slot::Stop; }
    bool stopsWhenTaken(const StandardHexPath& node) const { return node.isGoal(); }
    bool stopsWhenAccepted(const StandardHexPath&) const { return false; }
    // Of the goal nodes as cheap as the one taken, the first the search kept is the
    // result, as it was when the search stopped at the first goal accepted.
    void kept(const StandardHexPath& node)
    {
        if (node.isGoal() && (!firstCheapest_ || node.getCost() < firstCheapest_->getCost()))
            firstCheapest_ = &node;
    }
    const StandardHexPath* result(const StandardHexPath* taken) const
    {
        return firstCheapest_ && !(taken->getCost() < firstCheapest_->getCost()) ? firstCheapest_ : taken;
    }

    float estimate(const staticmodel::Hex& hex) const
    {
        if (count_ == 0)
            return 0.0f;
        int32_t hexes = 0;
        if (count_ <= near_.size()) {
            hexes = near_[0]->distanceTo(&hex);
            for (size_t i = 1; i < count_; ++i)
                hexes = std::min(hexes, near_[i]->distanceTo(&hex));
        } else {
            // Many goals: the distance to the box around them on the three hex axes.
            const Axes axes = axesOf(hex);
            for (size_t axis = 0; axis < 3; ++axis)
                hexes = std::max(
                    hexes, std::max(low_[axis] - axes[axis], 0) + std::max(axes[axis] - high_[axis], 0));
        }
        return step_ * static_cast<float>(hexes);
    }

private:
    using Axes = std::array<int32_t, 3>;
    // The hex's place on the three axes of the grid, along which distanceTo is the largest difference.
    static Axes axesOf(const staticmodel::Hex& hex)
    {
        const int32_t row = hex.getRow();
        const int32_t floorHalf = (row - (row & 1)) / 2;
        const int32_t u = hex.getColumn() - (row - floorHalf);
        const int32_t v = hex.getColumn() + floorHalf;
        return { u, v, u - v };
    }

    float step_;
    const StandardHexPath* firstCheapest_ = nullptr;
    std::array<const staticmodel::Hex*, 8> near_ {};
    size_t count_ = 0;
    Axes low_ {};
    Axes high_ {};
};

} // namespace

const StandardHexPathContext& findAllHexPaths(
    StandardHexPathContext& context, const StandardHexPath& start, const staticmodel::World& world)
{
    auto policy = uniformCost<StandardHexPath>([](const StandardHexPath&) { return false; });
    search(context, start, world, policy);
    context.finish();
    return context;
}

const StandardHexPath* findHexPathToGoal(
    StandardHexPathContext& context, const StandardHexPath& start, const staticmodel::World& world)
{
    GoalEstimate policy(start);
    return search(context, start, world, policy);
}

const RoutEvadeHexPath* findRoutPath(
    RoutPathContext& context, const RoutEvadeHexPath& start, const staticmodel::World& world)
{
    auto policy = uniformCost<RoutEvadeHexPath>([](const RoutEvadeHexPath& node) { return node.isSafe(); });
    return search(context, start, world, policy);
}

} // namespace gamerules
