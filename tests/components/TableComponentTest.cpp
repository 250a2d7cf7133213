// The bases that give a component type its copy and equality from its field
// table: a copy keeps every saved field and the type, and a type written in
// every saved state equals nothing, not even itself or its own copy, while its
// table still tells its fields apart.
#include "components/ControlPointComponent.h"
#include "components/ObjectiveComponent.h"
#include "components/ProjectileComponent.h"
#include "components/ScriptComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"

#include <gtest/gtest.h>

namespace
{

// changed differs from a fresh T in a saved field.
template <class T> void expectAlwaysWritten(const T& changed)
{
    SCOPED_TRACE(components::componentTypeName(T::kType));
    const T fresh;
    const std::unique_ptr<components::Component> copy = changed.clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->type(), T::kType);
    EXPECT_TRUE(T::kFields.equal(changed, static_cast<const T&>(*copy))) << "the copy keeps every field";
    EXPECT_FALSE(T::kFields.equal(changed, fresh)) << "the table still tells the values apart";
    EXPECT_FALSE(changed.equals(*copy));
    EXPECT_FALSE(changed.equals(changed));
    EXPECT_FALSE(fresh.equals(fresh));
}

TEST(AlwaysWrittenComponentTest, CopiesEveryFieldAndEqualsNothing)
{
    components::ControlPointComponent point;
    point.cannotBeTaken = true;
    expectAlwaysWritten(point);

    components::ObjectiveComponent objective;
    objective.text = "Hold the bridge";
    expectAlwaysWritten(objective);

    components::ProjectileComponent projectile;
    projectile.attacker = 3;
    projectile.target = 9;
    expectAlwaysWritten(projectile);

    components::ScriptComponent script;
    script.variables["mission"]["wave"] = "2";
    script.controls["briefing"]["title"][components::ScriptUIProperty::Text] = "Dawn";
    expectAlwaysWritten(script);

    components::SideComponent side;
    side.alliance = "north";
    side.visibility = { true, false, true };
    expectAlwaysWritten(side);

    components::TurnCounterComponent counter;
    counter.gameTurn = 7;
    counter.phasingSide = 2;
    expectAlwaysWritten(counter);
}

} // namespace
