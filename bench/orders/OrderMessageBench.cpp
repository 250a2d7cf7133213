// Writing and reading order messages, as every local order of a network game
// is sent and every step of the opponent is received: a ranged attack (a
// weapon name to look up) and a path move of six waypoints.
#include "engine/FileUtils.h"
#include "orders/OrderMessage.h"
#include "orders/PathMoveOrder.h"
#include "orders/RangedAttackOrder.h"
#include "staticmodel/WeaponSpecManager.h"
#include "t2d/utils/Files.h"

#include <benchmark/benchmark.h>
#include <stdexcept>
#include <vector>

namespace
{

// The sample mod's weapons beside the executable.
struct Weapons {
    engine::FileUtils files { t2d::utils::getExecutableDirectory() };
    staticmodel::WeaponSpecManager weapons { files };
};

Weapons& weapons()
{
    static Weapons instance;
    return instance;
}

orders::OrderMessage rangedAttack()
{
    const staticmodel::RangedWeaponSpec* gun = weapons().weapons.getRangedWeaponSpec("tank-gun");
    if (!gun)
        throw std::runtime_error("no tank-gun in the sample mod");
    return orders::OrderMessage(orders::RangedAttackOrder(5, 17, 9, 1, gun), 0x1234567890abcdefull);
}

orders::OrderMessage pathMove()
{
    std::vector<orders::PathMoveOrder::Waypoint> loop;
    for (int32_t hex : { 1201, 1202, 1303, 1403, 1402, 1301 })
        loop.push_back({ hex, 0 });
    return orders::OrderMessage(orders::PathMoveOrder(5, loop), 0x1234567890abcdefull);
}

void encode(benchmark::State& state, const orders::OrderMessage& message)
{
    for (auto _ : state) {
        std::vector<uint8_t> bytes = message.encode();
        benchmark::DoNotOptimize(bytes.data());
    }
}

void decode(benchmark::State& state, const orders::OrderMessage& message)
{
    const std::vector<uint8_t> bytes = message.encode();
    orders::OrderMessage read;
    // The first look-up lists the weapon files; the loop times the steady state.
    if (!orders::OrderMessage::decode(bytes.data(), bytes.size(), weapons().weapons, read))
        state.SkipWithError("the message does not decode");
    for (auto _ : state) {
        orders::OrderMessage::decode(bytes.data(), bytes.size(), weapons().weapons, read);
        benchmark::DoNotOptimize(read.getOrder().get());
    }
}

void BM_EncodeRangedAttack(benchmark::State& state)
{
    encode(state, rangedAttack());
}
void BM_DecodeRangedAttack(benchmark::State& state)
{
    decode(state, rangedAttack());
}
void BM_EncodePathMove(benchmark::State& state)
{
    encode(state, pathMove());
}
void BM_DecodePathMove(benchmark::State& state)
{
    decode(state, pathMove());
}

} // namespace

BENCHMARK(BM_EncodeRangedAttack);
BENCHMARK(BM_DecodeRangedAttack);
BENCHMARK(BM_EncodePathMove);
BENCHMARK(BM_DecodePathMove);
