#include "gamerules/HexPathSearch.h"

#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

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

// Keeps the step's node when it improves its hex; the stored node, or null.
template <class Node> const Node* relax(HexPathContext<Node>& context, const Node& node)
{
    using Slot = typename HexPathContext<Node>::Slot;
    const int32_t hex = node.getHex();
    const Node* stop = context.get(hex, Slot::Stop);
    const Node* pass = context.get(hex, Slot::Pass);
    if (node.canEndHere()) {
        if (!beats(node, stop))
            return nullptr;
        const Node* stored = context.store(node);
        context.set(hex, Slot::Stop, stored);
        // A node that may only pass is kept only while it is the better one.
        if (pass && !beats(*pass, stored))
            context.set(hex, Slot::Pass, nullptr);
        context.push(hex, Slot::Stop, stored->getCost());
        return stored;
    }
    if (!beats(node, stop) || !beats(node, pass))
        return nullptr;
    const Node* stored = context.store(node);
    context.set(hex, Slot::Pass, stored);
    context.push(hex, Slot::Pass, stored->getCost());
    return stored;
}

// The search loop; stopAt picks the node that ends it (none for the full search).
template <class Node, class StopAt>
const Node* search(
    HexPathContext<Node>& context, const Node& start, const staticmodel::World& world, StopAt stopAt)
{
    using Slot = typename HexPathContext<Node>::Slot;
    context.begin(world.getHexCount());
    if (!world.getHex(start.getHex()))
        return nullptr;
    const Node* first = context.store(start);
    context.set(start.getHex(), Slot::Stop, first);
    context.push(start.getHex(), Slot::Stop, first->getCost());
    int32_t hexIndex = 0;
    Slot slot = Slot::Stop;
    while (context.pop(hexIndex, slot)) {
        // Each time a hex is taken, its current node is expanded.
        const Node* node = context.get(hexIndex, slot);
        if (!node)
            continue;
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
            if (stopAt(*step))
                return context.store(*step);
            relax(context, *step);
        }
    }
    return nullptr;
}

} // namespace

const StandardHexPathContext& findAllHexPaths(
    StandardHexPathContext& context, const StandardHexPath& start, const staticmodel::World& world)
{
    search(context, start, world, [](const StandardHexPath&) { return false; });
    context.finish();
    return context;
}

const StandardHexPath* findHexPathToGoal(
    StandardHexPathContext& context, const StandardHexPath& start, const staticmodel::World& world)
{
    return search(context, start, world, [](const StandardHexPath& node) { return node.isGoal(); });
}

const RoutEvadeHexPath* findRoutPath(
    RoutPathContext& context, const RoutEvadeHexPath& start, const staticmodel::World& world)
{
    return search(context, start, world, [](const RoutEvadeHexPath& node) { return node.isSafe(); });
}

} // namespace gamerules
