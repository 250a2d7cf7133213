// The kinds of unit of one side and of the others, for paging in the unit window: byte
// order of the names, one unit per kind, wrap-around, and units that are in no list.
#include "wincontrollers/SideBlueprintList.h"

#include "components/Blueprint.h"
#include "components/SelectableComponent.h"
#include "support/UnitPanelsBed.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

class SideBlueprintListTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(bed.started); }
    const components::Blueprint* blueprint(const char* name, const components::Blueprint* base = nullptr)
    {
        made.push_back(std::make_unique<components::Blueprint>(
            name, base == nullptr, base, components::DraftEntity {}, std::map<int, std::string> {}));
        return made.back().get();
    }
    // A selectable unit of the side.
    uint32_t unit(uint32_t side, const components::Blueprint* kind, bool selectable = true)
    {
        const uint32_t id = bed.makeUnit(side, {}, nullptr, kind);
        if (selectable)
            bed.h.sim.entityManager.addComponent(std::make_unique<components::SelectableComponent>(), id);
        return id;
    }

    std::vector<std::unique_ptr<components::Blueprint>> made;
    testsupport::UnitPanelsBed bed;
};

constexpr uint32_t kSide = 7;

} // namespace

TEST_F(SideBlueprintListTest, KindsSortByBytesAndPageRoundWithOneUnitEach)
{
    const components::Blueprint* tank = blueprint("Tank");
    const components::Blueprint* infantry = blueprint("infantry");
    const components::Blueprint* inf = blueprint("inf");
    const uint32_t firstInfantry = unit(kSide, infantry);
    const uint32_t secondInfantry = unit(kSide, infantry);
    const uint32_t tankUnit = unit(kSide, tank);
    const uint32_t infUnit = unit(kSide, inf);
    const wincontrollers::SideBlueprintList list(kSide, bed.h.sim.entityManager);
    // Upper case first, a prefix before its longer names; the first unit stands for its kind.
    EXPECT_EQ(list.getOwnIds(), (std::vector<uint32_t> { tankUnit, infUnit, firstInfantry }));
    EXPECT_EQ(list.getFirstOwn(), static_cast<int64_t>(tankUnit));
    EXPECT_EQ(list.getNext(tankUnit), infUnit);
    EXPECT_EQ(list.getNext(firstInfantry), tankUnit) << "wraps round";
    EXPECT_EQ(list.getNext(secondInfantry), tankUnit) << "pages from its kind's unit";
    EXPECT_EQ(list.getPrevious(secondInfantry), infUnit);
    EXPECT_EQ(list.getPrevious(tankUnit), firstInfantry);
    // The crossroads units are all the other sides'.
    EXPECT_NE(list.getFirstOther(), -1);
    const auto other = static_cast<uint32_t>(list.getFirstOther());
    EXPECT_NE(list.getNext(other), other);
}

TEST_F(SideBlueprintListTest, ALoneKindAndUnlistedUnitsPageToThemselves)
{
    const components::Blueprint* only = blueprint("only-kind");
    const uint32_t alone = unit(kSide, only);
    const uint32_t hidden = unit(kSide, blueprint("not-selectable"), false);
    const uint32_t derived = unit(kSide, blueprint("derived", only));
    const wincontrollers::SideBlueprintList list(kSide, bed.h.sim.entityManager);
    EXPECT_EQ(list.getOwnIds(), (std::vector<uint32_t> { alone })) << "the derived unit is of the named kind";
    EXPECT_EQ(list.getNext(alone), alone);
    EXPECT_EQ(list.getPrevious(alone), alone);
    EXPECT_EQ(list.getNext(derived), alone);
    EXPECT_EQ(list.getNext(hidden), hidden);
    EXPECT_EQ(list.getNext(999999u), 999999u) << "no such entity";
    const wincontrollers::SideBlueprintList empty(kSide + 1, bed.h.sim.entityManager);
    EXPECT_EQ(empty.getFirstOwn(), -1);
}
