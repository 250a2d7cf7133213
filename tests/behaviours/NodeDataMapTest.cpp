// The units' node-record map: ordered walks, look-ups, records made once, and
// no storage while empty; checked against std::map on random operations.
#include "simtypes/NodeDataMap.h"
#include "simtypes/BehaviourNode.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

using behaviours::NodeData;
using behaviours::NodeDataMap;

namespace
{

// An empty map is one null pointer: a unit without node state pays no more.
static_assert(sizeof(NodeDataMap) == sizeof(void*));

// Counts the records alive, so a lost or twice-freed record shows.
class TaggedData : public NodeData
{
public:
    // The record keeps a reference to the caller's counter, so the tests declare the counter
    // before the map: locals are destroyed in reverse order, and the map's last records still
    // count down into a living int.
    TaggedData(int tag, int& live)
        : tag(tag)
        , live_(live)
    {
        ++live_;
    }
    // The map owns its records as NodeData pointers, so this count relies on the base class having
    // a virtual destructor.
    ~TaggedData() override { --live_; }
    // A copy made by the default constructor would not count itself up but would still count down
    // when destroyed, and the total would drift.
    TaggedData(const TaggedData&) = delete;
    TaggedData& operator=(const TaggedData&) = delete;

    const int tag;

private:
    int& live_;
};

// Needs no constructor arguments and starts at 0, so a newly made record can be told from one that
// a test has written to.
struct CounterData : NodeData {
    int value = 0;
};

// The cast is unchecked, so this is for maps that hold TaggedData alone. An entry without a record
// gives -1, the same mark the random test's model uses.
int tagOf(const std::unique_ptr<NodeData>& data)
{
    return data ? static_cast<const TaggedData&>(*data).tag : -1;
}

// Keeps the order of the walk and does not sort, so comparing the result with a list checks the
// order as well as the keys.
std::vector<uint32_t> keysOf(const NodeDataMap& map)
{
    std::vector<uint32_t> keys;
    for (const auto& [key, data] : map)
        keys.push_back(key);
    return keys;
}

} // namespace

TEST(NodeDataMapTest, WalksInAscendingKeyOrderWhateverTheInsertionOrder)
{
    // The large keys test unsigned ordering: as a signed number 0xFFFFFFFF is -1 and would sort
    // before 0 instead of last.
    const std::vector<uint32_t> sorted = { 0, 1, 7, 40, 0x7FFFFFFFu, 0xFFFFFFFFu };
    // Ascending order appends each time, descending order inserts at the front each time, and the
    // mixed order also inserts in the middle.
    const std::vector<std::vector<uint32_t>> orders = {
        sorted,
        { 0xFFFFFFFFu, 0x7FFFFFFFu, 40, 7, 1, 0 },
        { 40, 0, 0xFFFFFFFFu, 7, 0x7FFFFFFFu, 1 },
    };
    for (const auto& order : orders) {
        int live = 0;
        NodeDataMap map;
        for (uint32_t key : order)
            EXPECT_TRUE(
                map.insert_or_assign(key, std::make_unique<TaggedData>(static_cast<int>(key), live)).second);
        EXPECT_EQ(keysOf(map), sorted);
        EXPECT_EQ(map.size(), sorted.size());
        for (const auto& [key, data] : map)
            EXPECT_EQ(static_cast<uint32_t>(tagOf(data)), key) << "each record stays under its key";
    }
}

TEST(NodeDataMapTest, FindsPresentKeysAndMissesAbsentOnes)
{
    // The tags equal the keys here, so a look-up that lands on a neighbouring entry shows in the
    // tag too.
    int live = 0;
    NodeDataMap map;
    EXPECT_EQ(map.find(3), map.end()) << "an empty map";
    EXPECT_EQ(map.count(3), 0u);
    for (uint32_t key : { 10u, 30u, 20u })
        map.insert_or_assign(key, std::make_unique<TaggedData>(static_cast<int>(key), live));

    struct Case {
        uint32_t key;
        bool present;
    };
    // Misses below, between and above the keys.
    for (const Case& c : { Case { 10, true }, Case { 20, true }, Case { 30, true }, Case { 0, false },
             Case { 15, false }, Case { 25, false }, Case { 31, false }, Case { 0xFFFFFFFFu, false } }) {
        const auto found = map.find(c.key);
        // The const and the non-const find are separate calls and must agree on hit and miss.
        const NodeDataMap& constMap = map;
        EXPECT_EQ(found != map.end(), c.present) << c.key;
        EXPECT_EQ(constMap.find(c.key) != constMap.end(), c.present) << c.key;
        EXPECT_EQ(map.count(c.key), c.present ? 1u : 0u) << c.key;
        if (c.present) {
            EXPECT_EQ(found->first, c.key);
            EXPECT_EQ(tagOf(found->second), static_cast<int>(c.key));
        }
    }
}

TEST(NodeDataMapTest, FindOrAddKeepsTheRecordItMadeThroughLaterInsertions)
{
    NodeDataMap map;
    // This reference is held across all the insertions below. It stays good because the entries
    // own their records by pointer: moving an entry moves the pointer, not the record.
    auto& first = behaviours::findOrAddNodeData<CounterData>(map, 5);
    // 42 is neither the starting 0 nor one of the values 100 to 139 that the loop writes, so a
    // mix-up of records would show.
    first.value = 42;
    // Enough keys on both sides to move and regrow the entries.
    for (uint32_t key = 0; key < 40; ++key)
        if (key != 5)
            behaviours::findOrAddNodeData<CounterData>(map, key).value = static_cast<int>(key) + 100;

    auto& again = behaviours::findOrAddNodeData<CounterData>(map, 5);
    EXPECT_EQ(&again, &first) << "the record made first, not a new one";
    EXPECT_EQ(again.value, 42);
    // The loop adds 39 keys, 0 to 39 without 5, and key 5 was there before; asking for it again
    // must not add an entry.
    EXPECT_EQ(map.size(), 40u);

    // An empty entry counts as no record: one is made in its place.
    map[50] = nullptr;
    auto& made = behaviours::findOrAddNodeData<CounterData>(map, 50);
    EXPECT_EQ(made.value, 0);
    // The new record must sit in the entry that was empty, where a later look-up finds it.
    EXPECT_EQ(map.find(50)->second.get(), &made);
}

TEST(NodeDataMapTest, ErasingTheLastEntryAndClearingFreeTheRecordsAndTheStorage)
{
    int live = 0;
    NodeDataMap map;
    EXPECT_TRUE(map.empty());
    // The iterators are plain pointers, so a null begin() shows that nothing is allocated.
    EXPECT_EQ(map.begin(), nullptr) << "an empty map holds no storage";

    map.insert_or_assign(2, std::make_unique<TaggedData>(2, live));
    map.insert_or_assign(9, std::make_unique<TaggedData>(9, live));
    EXPECT_EQ(live, 2);
    EXPECT_NE(map.begin(), nullptr);
    EXPECT_EQ(map.erase(4), 0u) << "no such key";
    // Erasing returns the number of entries removed. One of two goes here, so its record is freed
    // at once while the other stays.
    EXPECT_EQ(map.erase(2), 1u);
    EXPECT_EQ(live, 1);
    EXPECT_EQ(keysOf(map), std::vector<uint32_t> { 9 });
    EXPECT_EQ(map.erase(9), 1u);
    EXPECT_EQ(live, 0);
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.begin(), nullptr) << "the last erase frees the storage";

    // Filling the map again after its storage was freed shows that it can still be used from that
    // state.
    for (uint32_t key : { 3u, 1u, 8u })
        map.insert_or_assign(key, std::make_unique<TaggedData>(static_cast<int>(key), live));
    map.clear();
    EXPECT_EQ(live, 0);
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.size(), 0u);
    EXPECT_EQ(map.begin(), nullptr) << "clear frees the storage";
    EXPECT_EQ(map.find(3), map.end());
}

TEST(NodeDataMapTest, MovingHandsOverTheRecords)
{
    int live = 0;
    NodeDataMap from;
    from.insert_or_assign(6, std::make_unique<TaggedData>(6, live));
    // After the move only the new map is looked at; nothing is assumed about what the old one
    // holds.
    NodeDataMap to(std::move(from));
    EXPECT_EQ(keysOf(to), std::vector<uint32_t> { 6 });
    NodeDataMap other;
    other.insert_or_assign(1, std::make_unique<TaggedData>(1, live));
    // The target already owns the record with tag 1. Were it not freed, the count would be 2 here,
    // for tags 1 and 6.
    other = std::move(to);
    EXPECT_EQ(live, 1) << "the record the assignment replaced is freed";
    EXPECT_EQ(keysOf(other), std::vector<uint32_t> { 6 });
}

TEST(NodeDataMapTest, AgreesWithStdMapOnRandomOperations)
{
    int live = 0;
    {
        // The inner block destroys the map before the last check of the counter, which therefore
        // covers the map's destructor as well.
        NodeDataMap map;
        std::map<uint32_t, int> model; // key -> tag, -1 for an empty entry
        // A fixed seed gives the same sequence of operations on every run, so a step number in a
        // failure message can be reached again.
        std::mt19937 random(20261215u);
        // Few keys, so that the operations meet the same keys often; the extremes too.
        const uint32_t keys[] = { 0, 1, 2, 3, 5, 8, 13, 21, 34, 0x7FFFFFFFu, 0xFFFFFFFEu, 0xFFFFFFFFu };
        // Each inserted record gets a tag of its own, so a replaced record that was wrongly kept
        // would be noticed under the same key.
        int nextTag = 0;
        for (int step = 0; step < 4000; ++step) {
            const uint32_t key = keys[random() % std::size(keys)];
            // Of ten outcomes three insert or replace, one uses operator[], two erase, one may
            // clear and three look up.
            switch (random() % 10) {
            case 0:
            case 1:
            case 2: {
                const int tag = nextTag++;
                const bool added = map.insert_or_assign(key, std::make_unique<TaggedData>(tag, live)).second;
                // The model must be asked before it is updated on the next line, or the key would
                // count as already present.
                EXPECT_EQ(added, !model.count(key)) << step;
                model[key] = tag;
                break;
            }
            case 3: {
                // On an absent key operator[] adds an entry without a record; try_emplace does the
                // same in the model with -1 and leaves an existing tag alone.
                auto& entry = map[key];
                auto& expected = model.try_emplace(key, -1).first->second;
                EXPECT_EQ(tagOf(entry), expected) << step;
                if (random() % 2) {
                    // The key stays in the map and only its record goes: the size is unchanged
                    // while the count of living records drops.
                    entry.reset();
                    expected = -1;
                }
                break;
            }
            case 4:
            case 5:
                EXPECT_EQ(map.erase(key), model.erase(key)) << step;
                break;
            case 6:
                // One step in 200 clears on average, about 20 times in 4000 steps, which leaves
                // the map time to fill in between.
                if (random() % 20 == 0) {
                    map.clear();
                    model.clear();
                }
                break;
            default: {
                const auto found = map.find(key);
                const auto expected = model.find(key);
                // This must stop the test on a disagreement, because the lines below dereference
                // both iterators after checking only one.
                ASSERT_EQ(found == map.end(), expected == model.end()) << step;
                if (found != map.end()) {
                    EXPECT_EQ(tagOf(found->second), expected->second) << step;
                }
            }
            }
            // Equal sizes are required before the walk, so that the model's iterator cannot run
            // past its end in the loop.
            ASSERT_EQ(map.size(), model.size()) << step;
            ASSERT_EQ(map.empty(), model.empty()) << step;
            auto expected = model.begin();
            for (const auto& [mapKey, data] : map) {
                ASSERT_EQ(mapKey, expected->first) << step;
                ASSERT_EQ(tagOf(data), expected->second) << step;
                ++expected;
            }
            // Entries marked -1 own no record. With the tags 7 and -1 in the model the size is 2
            // but one record is alive.
            int records = 0;
            for (const auto& entry : model)
                records += entry.second >= 0 ? 1 : 0;
            ASSERT_EQ(live, records) << "every record alive exactly while the map holds it, step " << step;
        }
    }
    EXPECT_EQ(live, 0) << "the map frees its records";
}
