// The kinds of unit on the map, for paging through them in the unit-information window:
// the distinct named blueprints of one side's selectable units and, apart, those of every
// other side, each sorted by name with one unit standing for each. Built on demand; it
// does not follow later changes of the units.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace state
{
class EntityManager;
}

namespace wincontrollers
{

class SideBlueprintList
{
public:
    SideBlueprintList(uint32_t side, state::EntityManager& entities);

    // The unit standing for the next (previous) kind of the entity's list, wrapping round;
    // the entity itself when its kind is in neither list.
    uint32_t getNext(uint32_t entity) const;
    uint32_t getPrevious(uint32_t entity) const;
    // -1 for an empty list.
    int64_t getFirstOwn() const;
    int64_t getFirstOther() const;

    const std::vector<uint32_t>& getOwnIds() const { return ownIds_; }
    const std::vector<uint32_t>& getOtherIds() const { return otherIds_; }

private:
    uint32_t step(uint32_t entity, bool forward) const;

    state::EntityManager& entities_;
    std::vector<uint32_t> ownIds_;
    std::vector<uint32_t> otherIds_;
    std::map<std::string, uint32_t> ownMap_;
    std::map<std::string, uint32_t> otherMap_;
};

} // namespace wincontrollers
