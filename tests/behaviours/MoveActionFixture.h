// The move fixture with the systems told of its map, so that the behaviour
// context has a world, and short ways to run one node on a unit and to hear
// the events it raises.
#pragma once

#include "behaviours/BehaviourContext.h"
#include "behaviours/PathMoveAction.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "orders/MoveFixture.h"
#include "systems/BehaviourTreeSystem.h"

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace testbehaviours
{

class MoveActionFixture : public testorders::MoveFixture
{
public:
    MoveActionFixture() { graph.systemManager.scenarioLoaded(world(), nullptr); }
    ~MoveActionFixture() { stopListening(); }

    void reloadMap(const std::map<int, std::string>& extras)
    {
        reload(extras);
        graph.systemManager.scenarioLoaded(world(), nullptr);
    }

    behaviours::BehaviourContext& context() { return graph.behaviourTreeSystem.getContext(); }
    behaviours::PathMoveActionData& data(uint32_t id) { return behaviours::pathMoveData(tree(id)); }

    // Records the events of these types, in order, by name.
    void listen(std::initializer_list<scripting::EventId> types)
    {
        std::vector<scripting::EventId> wanted(types);
        graph.eventManager.addListener(
            [this, wanted](const scripting::EventData& event) {
                for (scripting::EventId type : wanted)
                    if (event.type == type)
                        heard.push_back(scripting::getEventIdName(type));
            },
            this);
    }

    void stopListening() { graph.eventManager.removeListener(this); }

    // The hexes from the start, one step in each direction.
    std::vector<int32_t> walk(int32_t start, const std::vector<int>& directions)
    {
        std::vector<int32_t> hexes { start };
        for (int direction : directions) {
            const staticmodel::Hex* next = hexAt(hexes.back())->getNeighbour(direction % 6);
            hexes.push_back(next ? next->getIndex() : -1);
        }
        return hexes;
    }

    std::vector<std::string> heard;
};

} // namespace testbehaviours
