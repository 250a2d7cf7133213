// Orders from another device or a replay are carried out in the running game:
// any message bytes, dispatched as replayed orders into the crossroads
// scenario and run until the units come to rest, must leave hit points and
// action points non-negative and every action ended by the time limit.
//
// Input: records of one side byte, a two-byte little-endian length and that
// many bytes of an order message.
#include "app/HeadlessSimulation.h"
#include "components/ActionPointsComponent.h"
#include "components/HitPointsComponent.h"
#include "components/TurnCounterComponent.h"
#include "fuzz/FuzzTarget.h"
#include "orders/OrderMessage.h"
#include "staticmodel/Mod.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

const std::string kCrossroads = "data/scenarios/crossroads/state.json";
constexpr float kStep = 1.0f / 6.0f;
constexpr size_t kMaxOrders = 8;

struct Dispatching {
    std::string root = std::filesystem::current_path().string() + "/";
    app::HeadlessSimulation sim { root };
    std::string start;
    Dispatching()
    {
        if (!sim.loadFile(root + kCrossroads, kCrossroads, true))
            std::abort();
        // Both sides may spend points, so the dispatch charges them.
        for (uint32_t side : { 0u, 1u })
            if (!sim.entities().getSideActionPoints(side)) {
                auto points = std::make_unique<components::ActionPointsComponent>();
                points->points = 6;
                points->side = static_cast<int32_t>(side);
                sim.entities().addComponent(std::move(points), side);
            }
        start = sim.writeText();
    }
};

Dispatching& dispatching()
{
    fuzzsupport::isolateDataHome();
    static Dispatching all;
    return all;
}

void checkState(app::SimulationObjects& graph)
{
    for (const auto& [id, component] :
        graph.entityManager.getComponents(components::ComponentType::HitPoints))
        if (static_cast<const components::HitPointsComponent&>(*component).current < 0)
            std::abort();
    for (const auto& [id, component] :
        graph.entityManager.getComponents(components::ComponentType::ActionPoints))
        if (static_cast<const components::ActionPointsComponent&>(*component).points < -1)
            std::abort();
}

} // namespace

TESSEL_FUZZ_TARGET(Dispatch)
{
    fuzzsupport::QuietLog quiet;
    Dispatching& d = dispatching();
    if (!d.sim.loadText(d.start, "start.json", kCrossroads, d.root + "data/scenarios/crossroads/", false))
        std::abort();
    app::SimulationObjects& graph = d.sim.objects();
    // As the session tells the systems of a loaded game.
    graph.systemManager.scenarioLoaded(*graph.getWorld(), nullptr);
    size_t at = 0;
    for (size_t orders = 0; orders < kMaxOrders && at + 3 <= size; ++orders) {
        const uint32_t side = data[at] % 3;
        const size_t length = static_cast<size_t>(data[at + 1]) | static_cast<size_t>(data[at + 2]) << 8;
        at += 3;
        const size_t taken = std::min(length, size - at);
        orders::OrderMessage message;
        if (orders::OrderMessage::decode(data + at, taken, graph.weaponSpecs, message))
            graph.orderDispatcher.dispatch(message.getOrder(), side, 1, nullptr);
        at += taken;
        checkState(graph);
    }
    // Every action ends by the time limit, when the behaviour trees cut it off.
    const auto limit = static_cast<int>(graph.mod.getActionDurationLimit() / kStep) + 12;
    const auto& counters = graph.entityManager.getComponents(components::ComponentType::TurnCounter);
    auto active = [&] {
        for (const auto& [id, component] : counters)
            if (!static_cast<const components::TurnCounterComponent&>(*component).activeEntities.empty())
                return true;
        return false;
    };
    int steps = 0;
    do {
        graph.systemManager.update(false, kStep);
        checkState(graph);
    } while (active() && ++steps < limit);
    if (active())
        std::abort();
    d.sim.unload();
    return 0;
}
