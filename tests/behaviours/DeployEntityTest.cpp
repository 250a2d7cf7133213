/*
 * Checks that deploying a unit to a hex also carries its children along, releases it from its
 * carrier and marks its drawing as changed, and that a refused deployment leaves its facing,
 * deployed flag and hex as they were. The fixture collects Deployment events in one list, builds
 * the scene through its helpers and passes its own world to deployEntityToHex. The last test calls
 * the deployer's child shift by itself, with no deployment around it.
 */
#include "behaviours/DeployEntity.h"
#include "armies/Deployer.h"
#include "components/ChildLinksComponent.h"
#include "components/DeploymentComponent.h"
#include "components/FacingComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/SymbolDrawComponent.h"
#include "engine/Math.h"
#include "events/EventData.h"
#include "events/EventManager.h"
#include "orders/OrderFixture.h"

#include <gtest/gtest.h>

namespace
{

using components::ChildLink;

class DeployEntityTest : public testing::Test, protected testorders::OrderFixture
{
public:
    static constexpr uint32_t kUnit = 10;
    static constexpr uint32_t kTurret = 11;
    static constexpr uint32_t kCarrier = 20;

    DeployEntityTest()
    {
        // The lambda writes to this fixture, so it is registered under this as its key and the
        // destructor removes it by the same key. Otherwise the manager would keep a callback into
        // a destroyed object.
        graph.eventManager.addListener(
            [this](const scripting::EventData& event) {
                if (event.type != scripting::EventId::Deployment)
                    return;
                // The cast is valid only after the type check above, because other events may
                // carry a different argument struct. For Deployment, arg0 is the entity and arg1
                // the hex index.
                const auto& args = static_cast<const scripting::EventArgsUU&>(event);
                deployments.push_back({ args.arg0, args.arg1 });
            },
            this);
    }
    ~DeployEntityTest() { graph.eventManager.removeListener(this); }

    // A unit riding in a carrier on hex 14, with a turret child, standing 5 above the ground.
    void carriedUnit()
    {
        soldier(kUnit, kSideA, 14);
        place(kUnit, 14, 5.0f);
        auto& facing = add<components::FacingComponent>(kUnit);
        facing.x = 1.0f;
        add<components::DeploymentComponent>(kUnit);
        // Both draw flags start false so that finding them true later proves that the deployment
        // set them.
        add<components::ModelDrawComponent>(kUnit).modelChanged = false;
        add<components::SymbolDrawComponent>(kUnit).changed = false;
        add<components::ChildLinksComponent>(kUnit).links.push_back(
            ChildLink { kTurret, -1, { 0, 1 }, true });
        soldier(kTurret, kSideA, 14);
        place(kTurret, 14, 6.0f);
        // Moves the turret off the hex centre, so that a deployment which merely snapped children
        // to the centre would fail the test.
        entities.get<components::PositionComponent>(kTurret)->x += 0.25f;

        soldier(kCarrier, kSideA, 14);
        auto& carried = add<components::ChildLinksComponent>(kCarrier);
        carried.transporter = true;
        carried.links.push_back(ChildLink { kUnit, -1, { 0, 1 }, false });
        // The carrier's child list and the unit's parent link describe the same relation from both
        // ends, so both are set here and both must be undone when the unit leaves.
        add<components::ParentLinkComponent>(kUnit).parent = kCarrier;
    }

    bool deploy(uint32_t entity, int32_t hexIndex, bool setFacing, engine::Vec2 facing = { 0.0f, -1.0f })
    {
        return behaviours::deployEntityToHex(entity, hexIndex, entities, world(), graph.eventManager,
            setFacing, facing, graph.positionInfo, graph.entityInfo);
    }

    std::vector<std::pair<unsigned, unsigned>> deployments;
};

TEST_F(DeployEntityTest, PutsTheUnitOnTheHexCentreWithEverythingThatGoesWithIt)
{
    carriedUnit();
    const int32_t target = hex(7, 5);
    const auto* centre = hexAt(target);
    // This points at the live component, so the offsets have to be worked out before deploy()
    // moves the turret.
    const auto* turretBefore = entities.get<components::PositionComponent>(kTurret);
    const float turretDx = turretBefore->x - hexAt(14)->getPosition().x;
    // The unit stands 5 above the ground and the turret 6, so the offset to keep is 1.
    const float turretDz = turretBefore->z - (hexAt(14)->getHeight() + 5.0f);

    ASSERT_TRUE(deploy(kUnit, target, true, { 0.0f, -1.0f }));

    const auto* position = entities.get<components::PositionComponent>(kUnit);
    EXPECT_EQ(position->x, centre->getPosition().x);
    EXPECT_EQ(position->y, centre->getPosition().y);
    // The unit loses its 5 of extra height and lands on the ground, while the turret ends 1 above
    // it.
    EXPECT_EQ(position->z, centre->getHeight());
    EXPECT_EQ(graph.positionInfo.getHexIndex(kUnit), target) << "the position index sees the move";
    EXPECT_EQ(entities.get<components::FacingComponent>(kUnit)->x, 0.0f);
    EXPECT_EQ(entities.get<components::FacingComponent>(kUnit)->y, -1.0f);
    EXPECT_TRUE(entities.get<components::DeploymentComponent>(kUnit)->deployed);
    EXPECT_TRUE(entities.get<components::ModelDrawComponent>(kUnit)->modelChanged);
    EXPECT_TRUE(entities.get<components::SymbolDrawComponent>(kUnit)->changed);

    const auto* turret = entities.get<components::PositionComponent>(kTurret);
    EXPECT_FLOAT_EQ(turret->x, centre->getPosition().x + turretDx);
    EXPECT_FLOAT_EQ(turret->y, centre->getPosition().y);
    EXPECT_FLOAT_EQ(turret->z, centre->getHeight() + turretDz);

    EXPECT_TRUE(entities.get<components::ChildLinksComponent>(kCarrier)->links.empty())
        << "the unit left its carrier";
    EXPECT_EQ(entities.get<components::ParentLinkComponent>(kUnit)->parent, state::kNoEntity);
    ASSERT_EQ(deployments.size(), 1u);
    EXPECT_EQ(deployments[0], (std::pair<unsigned, unsigned> { kUnit, static_cast<unsigned>(target) }));
}

TEST_F(DeployEntityTest, KeepsTheFacingUnlessAskedAndRefusesWhatCannotBePlaced)
{
    struct Case {
        const char* what;
        bool hasPosition;
        int32_t hexIndex;
        bool setFacing;
        bool placed;
        float facingX;
    };
    // The unit starts with a facing x of 1 and each row passes the facing (0, 1), so an expected 0
    // means the facing was written and 1 means it was left alone.
    const Case cases[] = {
        { "facing asked", true, 30, true, true, 0.0f },
        { "facing not asked", true, 30, false, true, 1.0f },
        { "no position", false, 30, true, false, 1.0f },
        { "hex off the map", true, 144, true, false, 1.0f },
        { "negative hex", true, -1, true, false, 1.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reload({});
        // The recorder outlives a single row, so it is emptied to let each row count its own
        // events.
        deployments.clear();
        soldier(kUnit, kSideA, 3);
        add<components::FacingComponent>(kUnit).x = 1.0f;
        add<components::DeploymentComponent>(kUnit);
        if (!c.hasPosition)
            entities.removeComponent(kUnit, components::ComponentType::Position);

        EXPECT_EQ(deploy(kUnit, c.hexIndex, c.setFacing, { 0.0f, 1.0f }), c.placed);
        EXPECT_EQ(entities.get<components::FacingComponent>(kUnit)->x, c.facingX);
        EXPECT_EQ(entities.get<components::DeploymentComponent>(kUnit)->deployed, c.placed);
        EXPECT_EQ(deployments.size(), c.placed ? 1u : 0u);
        if (c.hasPosition) {
            // A refused unit must still be indexed on hex 3, where it started. The row without a
            // position has no hex to compare.
            EXPECT_EQ(graph.positionInfo.getHexIndex(kUnit), c.placed ? c.hexIndex : 3);
        }
    }
}

TEST_F(DeployEntityTest, TheDeployerShiftsOnlyTheLinkedChildren)
{
    carriedUnit();
    soldier(30, kSideA, 40);
    // These are copies, not pointers, so they keep the old values after the shift.
    const components::PositionComponent before = *entities.get<components::PositionComponent>(kTurret);
    const components::PositionComponent other = *entities.get<components::PositionComponent>(30);

    // Children move by the new position minus the old one: 2.5 - 1 = 1.5 in x, 1 - 2 = -1 in y and
    // 3.5 - 3 = 0.5 in z. Entity 30 is not linked to the unit and must not move.
    armies::shiftChildPositions(kUnit, { 1.0f, 2.0f, 3.0f }, { 2.5f, 1.0f, 3.5f }, entities);

    const auto* turret = entities.get<components::PositionComponent>(kTurret);
    EXPECT_FLOAT_EQ(turret->x, before.x + 1.5f);
    EXPECT_FLOAT_EQ(turret->y, before.y - 1.0f);
    EXPECT_FLOAT_EQ(turret->z, before.z + 0.5f);
    EXPECT_TRUE(entities.get<components::PositionComponent>(30)->equals(other));
    EXPECT_EQ(entities.get<components::PositionComponent>(kUnit)->z, hexAt(14)->getHeight() + 5.0f)
        << "the parent itself stays";
}

} // namespace
