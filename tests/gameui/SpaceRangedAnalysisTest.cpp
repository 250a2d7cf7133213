// The space eras' analysis texts: the lines of a shot (the weapons of a group, the side
// struck, cover and the probable damage) and of a close assault (who fights back, and
// whose outcome is told), and the percentage of damage as the lines print it.
#include "gameui/SpaceRangedAnalysis.h"

#include "components/BehaviourTreeComponent.h"
#include "components/SelectableComponent.h"
#include "gamerules/SpaceCloseCombat.h"
#include "gamerules/SpaceCombat.h"
#include "gameui/SpaceCloseAnalysis.h"
#include "staticmodel/CloseWeaponSpec.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "support/SpaceMod.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

using testsupport::SpaceUnit;

constexpr uint32_t kBlueAnalysis = 1;
constexpr uint32_t kRedAnalysis = 2;

class SpaceAnalysisText : public testing::Test
{
protected:
    // Terrain 4 at hex 3 gives partial cover.
    SpaceAnalysisText()
        : r(8, 4, { { 3, 4 } })
    {
        r.side(kBlueAnalysis);
        r.side(kRedAnalysis);
    }
    uint32_t unit(uint32_t id, int32_t hex, uint32_t side, const char* ranged, const char* close = "")
    {
        SpaceUnit spec;
        spec.side = side;
        spec.hex = hex;
        spec.models = 10;
        spec.ranged = ranged;
        spec.close = close;
        spec.closeAttacks = 2;
        spec.weaponSkill = 4;
        r.unit(id, spec);
        r.add<components::SelectableComponent>(id).name = side == kBlueAnalysis ? "Troopers" : "Raiders";
        return id;
    }
    std::string name(uint32_t id) { return r.graph.entityInfo.getDescriptiveName(id); }
    std::string describeShot(uint32_t attacker, uint32_t target)
    {
        const gamerules::SpaceCombat combat(attacker, attacker, target, 0, r.world(), r.entities,
            r.graph.combatInfo, r.graph.positionInfo, r.graph.mod);
        gameui::SpaceRangedAnalysis analysis(
            r.entities, r.graph.entityInfo, r.graph.combatInfo, r.graph.positionInfo, r.graph.mod);
        return analysis.describe(combat, r.world());
    }

    testsupport::SpaceRules r;
};

} // namespace

TEST_F(SpaceAnalysisText, DamageIsToldInWholePerCentOfTheLargerHitPoints)
{
    struct Case {
        float damage;
        int32_t hitPoints;
        int32_t maximum;
        const char* line;
    };
    for (const Case& c : {
             Case { 3.5f, 10, 10, "Target 35% Damaged" },
             Case { 10.0f, 10, 10, "Target Destroyed" },
             Case { 12.0f, 10, 10, "Target Destroyed" },
             // The larger of the two counts: a worn unit is told against its full strength.
             Case { 5.0f, 10, 20, "Target 25% Damaged" },
             Case { 5.0f, 20, 10, "Target 25% Damaged" },
             // Ties go to even: 12.5 gives 12.
             Case { 1.25f, 10, 10, "Target 12% Damaged" },
             Case { 0.0f, 10, 10, "Target 0% Damaged" },
             // Nothing to damage: no number that is not one.
             Case { -1.0f, 0, 0, "Target 0% Damaged" },
         }) {
        SCOPED_TRACE(c.damage);
        EXPECT_EQ(gameui::SpaceCloseAnalysis::outcomeLine("Target", c.damage, c.hitPoints, c.maximum), c.line);
    }
}

TEST_F(SpaceAnalysisText, AShotNamesBothWeaponsOfItsGroupTheSideAndTheCover)
{
    const uint32_t attacker = unit(10, 0, kBlueAnalysis, "rifle");
    // A second weapon of the same group that can still fire joins the shot.
    auto& weapons = *r.entities.get<components::RangedWeaponComponent>(attacker);
    components::RangedWeaponLink pistol;
    pistol.weaponSpec = r.graph.weaponSpecs.getRangedWeaponSpec("pistol");
    ASSERT_NE(pistol.weaponSpec, nullptr);
    weapons.links.push_back(pistol);
    const uint32_t target = unit(11, 3, kRedAnalysis, "");
    // Facing the shooter: a front hit.
    r.entities.get<components::FacingComponent>(target)->x = -1.0f;

    const gamerules::SpaceCombat first(attacker, attacker, target, 0, r.world(), r.entities,
        r.graph.combatInfo, r.graph.positionInfo, r.graph.mod);
    const gamerules::SpaceCombat second(attacker, attacker, target, 1, r.world(), r.entities,
        r.graph.combatInfo, r.graph.positionInfo, r.graph.mod);
    const float expected = first.getResult() + second.getResult();
    const std::string outcome = expected >= 10.0f
        ? std::string("Target Destroyed")
        : gameui::SpaceCloseAnalysis::outcomeLine("Target", expected, 10, 10);
    const std::string text = describeShot(attacker, target);
    EXPECT_EQ(text,
        name(attacker) + "\nShooting with " + weapons.links[0].weaponSpec->getDisplayName() + ", "
            + pistol.weaponSpec->getDisplayName() + "\nvs.\n" + name(target)
            + " (FA, Cover)\nProbable Outcome:\n" + outcome);
    EXPECT_GT(second.getResult(), 0.0f);
}

TEST_F(SpaceAnalysisText, TheSideStruckAndATargetWithoutHitPoints)
{
    const uint32_t attacker = unit(10, r.hex(0, 1), kBlueAnalysis, "lascannon");
    // A vehicle on open ground facing away from the shooter: a rear hit and no cover.
    SpaceUnit tank;
    tank.side = kRedAnalysis;
    tank.hex = r.hex(3, 1);
    tank.models = 3;
    tank.armoured = true;
    tank.front = 12;
    tank.flank = 11;
    tank.rear = 10;
    tank.singleModel = true;
    const uint32_t target = r.unit(11, tank);
    r.add<components::SelectableComponent>(target).name = "Walker";
    std::string text = describeShot(attacker, target);
    EXPECT_NE(text.find("\nvs.\n" + name(target) + " (RA)\nProbable Outcome:\nTarget "), std::string::npos)
        << text;
    // A target without hit points: the text ends with the target's line.
    const uint32_t marker = unit(12, r.hex(5, 2), kRedAnalysis, "");
    r.entities.removeComponent(marker, components::ComponentType::HitPoints);
    text = describeShot(attacker, marker);
    EXPECT_EQ(text.find("Probable Outcome:"), std::string::npos) << text;
    EXPECT_NE(text.rfind("\n" + name(marker) + " ("), std::string::npos) << text;
    EXPECT_EQ(text.back(), ')') << text;
    // Nor a line at all for an attacker that cannot be selected.
    r.entities.removeComponent(attacker, components::ComponentType::Selectable);
    EXPECT_EQ(describeShot(attacker, target), "");
}

TEST_F(SpaceAnalysisText, AnAssaultOnADefenderThatCannotFightBackKeepsOnlyItsOutcome)
{
    const uint32_t attacker = unit(10, 1, kBlueAnalysis, "", "combat-knife");
    const uint32_t defender = unit(11, 2, kRedAnalysis, "");
    gameui::SpaceCloseAnalysis analysis(r.entities, r.graph.entityInfo);
    const auto* knife = r.entities.get<components::CloseWeaponComponent>(attacker)->weaponSpec;
    const gamerules::SpaceCloseCombat combat(attacker, defender, knife, false, r.entities);
    ASSERT_LE(combat.getExpectedAttackerLosses(), 1.1920929e-7f);
    const auto* points = r.entities.get<components::HitPointsComponent>(defender);
    EXPECT_EQ(analysis.describe(combat),
        name(attacker) + "\nAttacking with " + knife->getDisplayName() + "\nvs.\n" + name(defender)
            + "\nProbable Outcome:\n"
            + gameui::SpaceCloseAnalysis::outcomeLine(
                "Defender", combat.getExpectedDefenderLosses(), points->current, points->full));
    // Without a weapon of its own the attacker is said to use a close combat weapon.
    const gamerules::SpaceCloseCombat bare(attacker, defender, nullptr, false, r.entities);
    EXPECT_NE(analysis.describe(bare).find("\nAttacking with close combat weapon\n"), std::string::npos);
}
