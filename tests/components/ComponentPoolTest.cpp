// Components of a state come from the store's pool and go back to wherever
// they came from, whoever frees them and whatever pool is current then.
#include "components/ComponentPool.h"
#include "support/TestComponents.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

using components::Component;
using components::ComponentPool;
using testsupport::FacingNumber;

// A component of a chosen size, filled with a byte pattern that shows overlaps.
template <size_t N> class Padded : public Component
{
public:
    explicit Padded(unsigned char fill)
    {
        for (unsigned char& byte : bytes)
            byte = fill;
    }
    components::ComponentType type() const override { return components::ComponentType::Facing; }
    std::unique_ptr<Component> clone() const override { return std::make_unique<Padded>(*this); }
    bool equals(const Component& other) const override
    {
        return bytes[0] == static_cast<const Padded&>(other).bytes[0];
    }
    bool filledWith(unsigned char fill) const
    {
        for (unsigned char byte : bytes)
            if (byte != fill)
                return false;
        return true;
    }
    unsigned char bytes[N];
};

bool aligned(const void* p)
{
    return reinterpret_cast<uintptr_t>(p) % __STDCPP_DEFAULT_NEW_ALIGNMENT__ == 0;
}

// Makes a pool current for a scope.
struct Current {
    explicit Current(ComponentPool* pool)
        : before(ComponentPool::makeCurrent(pool))
    {
    }
    ~Current() { ComponentPool::makeCurrent(before); }
    ComponentPool* before;
};

struct OwnedPool {
    ~OwnedPool() { pool->drop(); }
    ComponentPool* pool = new ComponentPool;
};

TEST(ComponentPool, ComponentsComeFromTheCurrentPoolAndGoBackWhereTheyCameFrom)
{
    OwnedPool owned;
    ComponentPool& pool = *owned.pool;
    auto fromHeap = std::make_unique<FacingNumber>(1.0);
    EXPECT_EQ(ComponentPool::poolOf(fromHeap.get()), nullptr);

    std::vector<std::unique_ptr<Component>> made;
    std::unique_ptr<Component> large;
    {
        Current current(&pool);
        // Enough of every size to fill several blocks; the largest go to the heap.
        for (int i = 0; i < 3000; ++i) {
            const auto fill = static_cast<unsigned char>(i);
            made.push_back(std::make_unique<Padded<1>>(fill));
            made.push_back(std::make_unique<Padded<9>>(fill));
            made.push_back(std::make_unique<Padded<24>>(fill));
            made.push_back(std::make_unique<Padded<200>>(fill));
        }
        large = std::make_unique<Padded<5000>>(7);
        // A heap component freed while a pool is current still goes back to the heap.
        fromHeap.reset();
    }
    EXPECT_EQ(ComponentPool::poolOf(large.get()), nullptr);
    EXPECT_TRUE(static_cast<Padded<5000>&>(*large).filledWith(7));
    ASSERT_EQ(pool.live(), made.size());
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(ComponentPool::poolOf(made[i].get()), &pool) << i;
        EXPECT_TRUE(aligned(made[i].get())) << i;
        const auto fill = static_cast<unsigned char>(i / 4);
        const bool intact = i % 4 == 0 ? static_cast<Padded<1>&>(*made[i]).filledWith(fill)
            : i % 4 == 1               ? static_cast<Padded<9>&>(*made[i]).filledWith(fill)
            : i % 4 == 2               ? static_cast<Padded<24>&>(*made[i]).filledWith(fill)
                                       : static_cast<Padded<200>&>(*made[i]).filledWith(fill);
        ASSERT_TRUE(intact) << "component " << i << " was overwritten";
    }

    // Nothing is given back to the heap one by one, and the blocks are only
    // refilled once every component in them is gone.
    const Component* first = made.front().get();
    made.erase(made.begin(), made.begin() + 10);
    EXPECT_EQ(pool.live(), made.size());
    EXPECT_FALSE(pool.recycle());
    made.clear();
    EXPECT_EQ(pool.live(), 0u);
    EXPECT_TRUE(pool.recycle());
    Current current(&pool);
    auto again = std::make_unique<Padded<1>>(3);
    EXPECT_EQ(again.get(), first);
}

TEST(ComponentPool, ADroppedPoolLastsUntilItsLastComponentIsFreed)
{
    auto* pool = new ComponentPool;
    std::unique_ptr<Component> survivor;
    {
        Current current(pool);
        survivor = std::make_unique<FacingNumber>(2.5);
        auto gone = std::make_unique<FacingNumber>(1.0);
        // Dropped while current: no component may come from it any more.
        pool->drop();
        EXPECT_EQ(ComponentPool::current(), nullptr);
        auto after = std::make_unique<FacingNumber>(3.0);
        EXPECT_EQ(ComponentPool::poolOf(after.get()), nullptr);
    }
    // The sanitizers see a use after free here if the pool went too early,
    // and a leak if it never goes.
    auto& number = static_cast<FacingNumber&>(*survivor);
    number.value += 1;
    EXPECT_EQ(number.value, 3.5);
    survivor.reset();
}

} // namespace
