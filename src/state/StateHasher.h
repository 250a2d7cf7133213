// The state digest for whoever takes it often (the replay system takes one
// before every order): the same value as computeStateHash, but each unit's
// part of the text is kept and written again only when something it is
// written from differs from the last digest. What a unit's text is written
// from is compared value by value on every digest, so a change made any way
// at all (through the store, a walk of a table, a load) is seen.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct XXH64_state_s;

namespace gamerules
{
class Die;
}
namespace staticmodel
{
class HexGrid;
}

namespace state
{

class EntityManager;

class StateHasher
{
public:
    StateHasher();
    StateHasher(const StateHasher&) = delete;
    StateHasher& operator=(const StateHasher&) = delete;
    ~StateHasher();

    uint64_t hash(const EntityManager& entities, const staticmodel::HexGrid& grid, const gamerules::Die& die);
    // Forgets every kept text (memory only: the next digest is the same either way).
    void clear();

private:
    // A unit's text and what it was written from.
    struct KeptUnit {
        uint32_t id = 0;
        uint32_t side = 0;
        int32_t hitPoints[3] = {};
        std::string blueprintName;
        int32_t hex = 0;
        bool hasPoints = false;
        // The bits of value, merged value and army points, and the merged count.
        uint32_t points[4] = {};
        std::vector<std::pair<int32_t, int32_t>> buffs;
        bool hasInventory = false;
        std::map<std::string, int32_t> ammunition;
        // The unit's array, brackets included.
        std::string text;
    };

    struct FreeState {
        void operator()(XXH64_state_s* state) const;
    };

    std::unique_ptr<XXH64_state_s, FreeState> state_;
    // Sorted by id; the next digest builds the other and swaps them.
    std::vector<KeptUnit> units_;
    std::vector<KeptUnit> next_;
};

} // namespace state
