// The sample graph over a flat map with sides and units built for the order
// machinery: units with a behaviour-tree component, an allegiance and a place,
// sides with what they see and their action points, and a camera stand-in.
#pragma once

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "engine/Math.h"
#include "logic/RulesFixture.h"
#include "orders/CameraControl.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace testorders
{

// Reports a set of positions as on screen and records the moves it is asked for.
class StandInCamera : public orders::CameraControl
{
public:
    bool isOnScreen(engine::Vec2 position) const override
    {
        for (const engine::Vec2& shown : onScreen)
            if (shown.x == position.x && shown.y == position.y)
                return true;
        return false;
    }
    engine::Vec2 centreToShow(const std::vector<engine::Vec2>& positions, float margin) const override
    {
        lastMargin = margin;
        return positions.empty() ? engine::Vec2 {} : positions.back();
    }
    void moveCamera(uint32_t side, engine::Vec2 position) override
    {
        moves.push_back({ side, position });
        moving = true;
    }
    bool hasTarget() const override { return moving; }

    struct Move {
        uint32_t side;
        engine::Vec2 position;
    };
    std::vector<engine::Vec2> onScreen;
    std::vector<Move> moves;
    bool moving = false;
    mutable float lastMargin = 0;
};

class OrderFixture : public testsupport::RulesFixture
{
public:
    static constexpr uint32_t kCounter = 1u;
    static constexpr uint32_t kSideA = 2u;
    static constexpr uint32_t kSideB = 3u;

    // extras: hex index -> members of that hex in the flat map.
    explicit OrderFixture(const std::map<int, std::string>& extras = {})
        : RulesFixture(12, 12, extras)
    {
        setUpSides();
    }

    // A new flat map with the extras; the counter and the sides are made anew.
    void reload(const std::map<int, std::string>& extras)
    {
        graph.loadWorld(
            graph.worldBuilder.build(testsupport::flatWorldJson(12, 12, extras).c_str(), "flat.json"));
        setUpSides();
    }

    void setUpSides()
    {
        unit(kCounter);
        add<components::TurnCounterComponent>(kCounter).phasingSide = kSideA;
        for (uint32_t side : { kSideA, kSideB }) {
            unit(side);
            add<components::SideComponent>(side).visibility.assign(
                static_cast<size_t>(world().getHexCount()), false);
            add<components::AllegianceComponent>(side).side = side;
        }
    }

    // A unit of the side (none: kNoSide) at the hex, with a behaviour-tree component.
    uint32_t soldier(uint32_t id, uint32_t side, int32_t hexIndex)
    {
        unit(id);
        add<components::BehaviourTreeComponent>(id);
        if (side != 0xFFFFFFFFu)
            add<components::AllegianceComponent>(id).side = side;
        place(id, hexIndex);
        return id;
    }

    components::ActionPointsComponent& actionPoints(uint32_t side, int32_t points)
    {
        auto& component = add<components::ActionPointsComponent>(side);
        component.points = points;
        return component;
    }

    void sees(uint32_t side, int32_t hexIndex)
    {
        entities.get<components::SideComponent>(side)->visibility[static_cast<size_t>(hexIndex)] = true;
    }

    components::BehaviourTreeComponent& tree(uint32_t id)
    {
        return *entities.get<components::BehaviourTreeComponent>(id);
    }
};

} // namespace testorders
