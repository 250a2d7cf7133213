/*
 * Builds blueprints directly from drafts, without files or a manager, and checks that the held
 * list, the component mask and the single look-ups agree. A shared helper works out the expected
 * list by asking for every type in turn, then compares it with what the blueprint reports. The
 * first test varies which slots are filled and in what order; the second puts a blueprint around a
 * base and checks that the base's other components do not show through.
 */
#include "components/Blueprint.h"

#include "support/TestComponents.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using components::Blueprint;
using components::ComponentType;
using components::DraftEntity;

namespace
{

// The two ends of the type range, where a loop that starts late or stops early would lose a
// component.
constexpr auto kFirst = static_cast<ComponentType>(0);
constexpr auto kLast = static_cast<ComponentType>(components::kComponentTypeCount - 1);
// The cases below count on four different types.
static_assert(ComponentType::Facing != kFirst && ComponentType::Move != kFirst
    && ComponentType::Facing != kLast && ComponentType::Move != kLast
    && ComponentType::Facing != ComponentType::Move);

// The type is a template argument so that the slot and the component's own type() cannot disagree.
// Filling a slot twice replaces the earlier component.
template <ComponentType T> void put(DraftEntity& draft, double value)
{
    draft[T] = std::make_unique<testsupport::NumberComponent<T>>(value);
}

// The held list must name every component getComponent gives, in type order,
// and no other; entities made from the blueprint take exactly these.
void expectHeldMatchesLookUps(const Blueprint& blueprint, const std::string& label)
{
    std::vector<size_t> expected;
    uint64_t mask = 0;
    for (size_t t = 0; t < components::kComponentTypeCount; ++t)
        if (blueprint.getComponent(static_cast<ComponentType>(t))) {
            expected.push_back(t);
            mask |= components::componentMask(static_cast<ComponentType>(t));
        }
    const auto& held = blueprint.getHeldComponents();
    // The sizes must match before the loop, which indexes both lists with the same counter.
    ASSERT_EQ(held.size(), expected.size()) << label;
    for (size_t i = 0; i < held.size(); ++i) {
        EXPECT_EQ(held[i].typeIndex, expected[i]) << label;
        // Compares addresses, so the held list must point at the component the look-up returns and
        // not at an equal copy.
        EXPECT_EQ(held[i].component, blueprint.getComponent(static_cast<ComponentType>(expected[i])))
            << label;
        EXPECT_EQ(held[i].component->type(), static_cast<ComponentType>(expected[i])) << label;
    }
    EXPECT_EQ(blueprint.getComponentMask(), mask) << label;
}

} // namespace

TEST(BlueprintTest, HeldComponentsAreExactlyTheBlueprintsInTypeOrder)
{
    struct Case {
        std::string label;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*fill)(DraftEntity&);
        size_t count;
    };
    const std::vector<Case> cases {
        { "none", [](DraftEntity&) {}, 0 },
        { "first type only", [](DraftEntity& d) { put<kFirst>(d, 1); }, 1 },
        { "last type only", [](DraftEntity& d) { put<kLast>(d, 2); }, 1 },
        { "first and last",
            [](DraftEntity& d) {
                // The last type goes in before the first, so a list kept in order of filling would
                // come out reversed and fail.
                put<kLast>(d, 3);
                put<kFirst>(d, 4);
            },
            2 },
        { "filled out of type order",
            [](DraftEntity& d) {
                put<ComponentType::Move>(d, 5);
                put<kLast>(d, 6);
                put<ComponentType::Facing>(d, 7);
                put<kFirst>(d, 8);
            },
            4 },
    };
    for (const Case& c : cases) {
        DraftEntity draft;
        c.fill(draft);
        const Blueprint blueprint(c.label, true, nullptr, std::move(draft), {});
        // The count is checked against the table as well, since the helper alone would pass if a
        // component were lost from both the list and the look-ups.
        EXPECT_EQ(blueprint.getHeldComponents().size(), c.count) << c.label;
        expectHeldMatchesLookUps(blueprint, c.label);
    }
}

TEST(BlueprintTest, ABlueprintAroundABaseHoldsWhatItWasGivenNotItsBasesOthers)
{
    DraftEntity baseParts;
    put<ComponentType::Position>(baseParts, 1);
    put<ComponentType::Facing>(baseParts, 2);
    const Blueprint base("base", true, nullptr, std::move(baseParts), {});
    // A template takes the base's components as copies into its draft; only
    // those it was handed are its own.
    DraftEntity derivedParts;
    // The draft owns its components, so it gets a clone; the base goes on owning the original.
    derivedParts[ComponentType::Facing] = base.getComponent(ComponentType::Facing)->clone();
    // The mask names the types that are the blueprint's own, here Facing alone. The base also
    // holds Position, but the held list must still have size 1 and the look-up must not fall back
    // to the base for it.
    const Blueprint derived("derived", false, &base, std::move(derivedParts), {},
        components::componentMask(ComponentType::Facing));
    expectHeldMatchesLookUps(derived, "derived");
    ASSERT_EQ(derived.getHeldComponents().size(), 1u);
    EXPECT_NE(derived.getHeldComponents()[0].component, base.getComponent(ComponentType::Facing));
    EXPECT_EQ(derived.getComponentMask(), components::componentMask(ComponentType::Facing));
}
