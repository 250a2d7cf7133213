// A movement ability whose terrain answers the test sets hex by hex, with single
// directed steps blocked on top: the long-distance searches and the region
// partitions are checked against it on generated maps.
#pragma once

#include "gamerules/MovementAbility.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace testai
{

class ScriptedMovementAbility : public gamerules::MovementAbility
{
public:
    explicit ScriptedMovementAbility(int32_t hexCount,
        gamerules::MovePermission fill = gamerules::MovePermission::Allowed,
        components::MovementAbilityType kind = components::MovementAbilityType::Land)
        : permissions(static_cast<size_t>(hexCount), fill)
        , kind_(kind)
    {
    }

    // Only the arrivals the test names are answered; every other move is blocked.
    gamerules::MovePermission evaluateMove(const gamerules::MoverRecord&, int32_t, int32_t to,
        const staticmodel::World&, int, gamerules::MoveKind&) const override
    {
        const auto arrival = arrivals.find(to);
        return arrival == arrivals.end() ? gamerules::MovePermission::Blocked : arrival->second;
    }
    gamerules::MovePermission evaluateTerrainStep(const staticmodel::InterpenetrationType*, int32_t from,
        int32_t to, const staticmodel::World&, bool, const components::ChildLinksComponent*) const override
    {
        if (to < 0 || static_cast<size_t>(to) >= permissions.size() || blockedSteps.count({ from, to }))
            return gamerules::MovePermission::Blocked;
        return permissions[static_cast<size_t>(to)];
    }
    components::MovementAbilityType getKind() const override { return kind_; }

    void set(int32_t hex, gamerules::MovePermission permission)
    {
        permissions[static_cast<size_t>(hex)] = permission;
    }

    // A random map: about blockedPercent of the hexes blocked, a few that end the
    // move or may only be passed, and some one-way steps.
    void randomise(const staticmodel::World& world, std::mt19937& random, int blockedPercent)
    {
        std::uniform_int_distribution<int> percent(0, 99);
        for (auto& permission : permissions) {
            const int roll = percent(random);
            permission = roll < blockedPercent ? gamerules::MovePermission::Blocked
                : roll < blockedPercent + 8    ? gamerules::MovePermission::AllowedEndsMove
                : roll < blockedPercent + 14   ? gamerules::MovePermission::PassThroughOnly
                                               : gamerules::MovePermission::Allowed;
        }
        blockedSteps.clear();
        for (int32_t hex = 0; hex < world.getHexCount(); ++hex)
            for (int direction = 0; direction < 6; ++direction)
                if (const staticmodel::Hex* next = world.getHex(hex)->getNeighbour(direction);
                    next && percent(random) < 4)
                    blockedSteps.insert({ hex, next->getIndex() });
    }

    std::vector<gamerules::MovePermission> permissions;
    std::set<std::pair<int32_t, int32_t>> blockedSteps;
    std::map<int32_t, gamerules::MovePermission> arrivals;

private:
    components::MovementAbilityType kind_;
};

} // namespace testai
