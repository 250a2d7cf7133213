// The sample mod's graph over the "outpost" test world (16 x 12 open hexes, a
// palisade on one side of hex (2, 2), fields at (5, 2), dense woods at (6, 2),
// the areas "landing" and "marsh"), two sides, and short helpers that build
// units component by component and the candidate orders the plan steps score.
#pragma once

#include "ai/OrderFilterNode.h"
#include "ai/ScriptedMovementAbility.h"
#include "components/AllegianceComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "components/TankDefenceComponent.h"
#include "orders/AttackHexOrder.h"
#include "orders/ChargeOrder.h"
#include "orders/LoadOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/MoveOrder.h"
#include "orders/PossibleOrder.h"
#include "orders/RangedAttackOrder.h"
#include "orders/UnloadOrder.h"
#include "staticmodel/Hex.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "staticmodel/TransporterSpec.h"
#include "staticmodel/World.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <rapidjson/document.h>
#include <string>
#include <vector>

namespace testai
{

// A test derives from this class, creates units with soldier() or with unit() and add(), then
// appends candidate orders. run() hands the whole list to one step and returns its scores, and
// wanted() reduces these to the indices that the candidate helpers returned earlier. Entities and
// candidates pile up until the fixture is destroyed; nothing is reset between runs.
class PlanStepFixture
{
public:
    // Sides are entities themselves, so these two ids are taken and no unit may reuse them.
    static constexpr uint32_t kPlayer = 1;
    static constexpr uint32_t kEnemy = 2;
    static constexpr int32_t kColumns = 16;

    PlanStepFixture()
    {
        const std::string json = testsupport::readFile(testsupport::fixturePath("ai/outpost-world.json"));
        // The world has to be loaded before the sides are created, because their visibility lists
        // are sized by its hex count.
        graph.loadWorld(graph.worldBuilder.build(json.c_str(), "outpost-world.json"));
        EXPECT_NE(graph.getWorld(), nullptr);
        for (uint32_t side : { kPlayer, kEnemy }) {
            unit(side);
            auto& record = add<components::SideComponent>(side);
            // One entry per hex, all true, so both sides start with the whole map visible.
            record.visibility.assign(static_cast<size_t>(world().getHexCount()), true);
            record.aiDifficulty = components::AIDifficulty::Hard;
        }
    }

    const staticmodel::World& world() const { return *graph.getWorld(); }
    // Row by row numbering: column 3, row 5 is 5 * 16 + 3 = 83. Nothing checks the range, so
    // column 16 of row 0 quietly becomes 16, the first hex of row 1.
    static int32_t hex(int32_t column, int32_t row) { return row * kColumns + column; }
    const staticmodel::Hex* hexAt(int32_t index) const { return world().getHex(index); }
    // Both indices must lie on the map, as the looked-up hexes are used without a null check.
    int32_t distance(int32_t a, int32_t b) const { return hexAt(a)->distanceTo(hexAt(b)); }

    // The id must be new: if the manager refuses it, the test is marked as failed but carries on
    // with the same id.
    uint32_t unit(uint32_t id)
    {
        EXPECT_TRUE(entities.createEntity(id, state::SpawnType::ScenarioStart));
        return id;
    }
    // The reference is taken before ownership moves to the manager. Moving the pointer leaves the
    // object where it is, so callers can fill in the fields after it has been attached.
    template <class T> T& add(uint32_t id)
    {
        auto component = std::make_unique<T>();
        T& added = *component;
        entities.addComponent(std::move(component), id);
        return added;
    }
    // For components attached earlier; the lookup result is dereferenced unchecked, so use add()
    // first.
    template <class T> T& component(uint32_t id) { return *entities.get<T>(id); }
    // Also moves a unit that already stands somewhere, since the old position is removed before
    // the new one is added. The z argument is an offset above the hex's own height, not an
    // absolute value.
    void place(uint32_t id, int32_t hexIndex, float z = 0.0f)
    {
        const staticmodel::Hex* at = hexAt(hexIndex);
        // This leaves only place(): a caller such as soldier() goes on and ends up with a unit
        // that has no position.
        ASSERT_NE(at, nullptr);
        entities.removeComponent(id, components::ComponentType::Position);
        entities.addComponent(std::make_unique<components::PositionComponent>(
                                  at->getPosition().x, at->getPosition().y, at->getHeight() + z),
            id);
    }
    // A unit of the side on the hex with hit points and a tank defence (so that it counts as an enemy).
    uint32_t soldier(uint32_t id, uint32_t side, int32_t hexIndex, int32_t hitPoints = 5)
    {
        // Creates the entity itself, so calling unit() with the same id beforehand would be a
        // duplicate.
        unit(id);
        place(id, hexIndex);
        add<components::AllegianceComponent>(id).side = side;
        add<components::HitPointsComponent>(id).current = hitPoints;
        add<components::TankDefenceComponent>(id);
        return id;
    }
    // The component is given the address of the ability, not a copy, so the ability should be an
    // object that lives as long as the unit is used, such as a member of the test class.
    components::MobilityComponent& mobile(
        uint32_t id, const gamerules::MovementAbility& ability, float allowance)
    {
        auto& mobility = add<components::MobilityComponent>(id);
        mobility.setMovementAbility(&ability, ability.getKind());
        mobility.allowance = allowance;
        return mobility;
    }

    // Weapons and transporter specs of the test data, kept for the fixture's lifetime.
    const staticmodel::RangedWeaponSpec* weapon(const std::string& name)
    {
        // Each call reads the file again and makes a separate spec, so asking twice for one name
        // gives two different pointers.
        rapidjson::Document document;
        document.Parse(
            testsupport::readFile(testsupport::fixturePath("ai/weapons/" + name + ".json")).c_str());
        EXPECT_FALSE(document.HasParseError()) << name;
        weapons_.push_back(std::make_unique<staticmodel::RangedWeaponSpec>(document, name, false));
        return weapons_.back().get();
    }
    const staticmodel::TransporterSpec* transporter(const std::string& name)
    {
        rapidjson::Document document;
        document.Parse(
            testsupport::readFile(testsupport::fixturePath("ai/transporter-specs/" + name + ".json"))
                .c_str());
        EXPECT_FALSE(document.HasParseError()) << name;
        // Owned by the fixture like the weapons; callers receive a plain pointer and must not
        // delete it.
        transporters_.push_back(std::make_unique<staticmodel::TransporterSpec>(document, name));
        return transporters_.back().get();
    }

    // Candidates, appended to `candidates` in order; each returns its index.
    size_t move(uint32_t id, int32_t hexIndex, bool strategic = false, uint32_t kind = 0)
    {
        return append(std::make_shared<orders::PossibleMove>(
            std::make_shared<orders::MoveOrder>(id, static_cast<uint32_t>(hexIndex)), strategic, false,
            kind));
    }
    // Without a spec the order carries a null weapon. The unit's id is passed twice to the order,
    // ahead of the target.
    size_t ranged(
        uint32_t id, uint32_t target, float value, const staticmodel::RangedWeaponSpec* spec = nullptr)
    {
        return append(std::make_shared<orders::PossibleRangedAttack>(
            std::make_shared<orders::RangedAttackOrder>(id, id, target, 0, spec), value, 0.0f, false));
    }
    size_t melee(uint32_t id, uint32_t target, float dealt, float taken)
    {
        return append(std::make_shared<orders::PossibleMelee>(
            std::make_shared<orders::MeleeOrder>(id, target), dealt, taken));
    }
    size_t charge(uint32_t id, uint32_t target, float dealt, float taken)
    {
        return append(std::make_shared<orders::PossibleCharge>(
            std::make_shared<orders::ChargeOrder>(id, 0, 1, target), dealt, taken, false));
    }
    // Wrapped in the general PossibleOrder, as are unload and load, so unlike the ranged and melee
    // candidates it carries no expected value.
    size_t attackHex(uint32_t id, int32_t hexIndex, bool smoke)
    {
        return append(std::make_shared<orders::PossibleOrder>(
            std::make_shared<orders::AttackHexOrder>(id, static_cast<uint32_t>(hexIndex), nullptr, smoke)));
    }
    size_t unload(uint32_t id)
    {
        return append(std::make_shared<orders::PossibleOrder>(std::make_shared<orders::UnloadOrder>(id)));
    }
    size_t load(uint32_t id, uint32_t other)
    {
        return append(
            std::make_shared<orders::PossibleOrder>(std::make_shared<orders::LoadOrder>(id, other)));
    }

    std::vector<float> run(ai::OrderFilterNode& step, uint32_t id, uint32_t player = kPlayer)
    {
        // Starts from zero for each call, so the scores of one step never leak into the next.
        // Entry i belongs to candidate i.
        std::vector<float> scores(candidates.size(), 0.0f);
        step.score(candidates, scores, id, player, world());
        return scores;
    }
    // The indices of the candidates a step wants.
    static std::vector<size_t> wanted(const std::vector<float>& scores)
    {
        // Only scores below zero count as wanted: -1, 0 and 2 give just index 0, since zero means
        // no opinion and is left out with the positive ones.
        std::vector<size_t> indices;
        for (size_t i = 0; i < scores.size(); ++i)
            if (scores[i] < 0.0f)
                indices.push_back(i);
        return indices;
    }

    // The declaration order matters: graph refers into sample and entities into graph, so each
    // must be initialised after the one it is taken from.
    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    app::SimulationObjects& graph = sample.graph;
    state::EntityManager& entities = graph.entityManager;
    ai::Candidates candidates;

private:
    // The index is read after the push, so the first candidate gets 0. It stays valid as long as
    // the list is only appended to.
    size_t append(std::shared_ptr<orders::PossibleOrder> candidate)
    {
        candidates.push_back(std::move(candidate));
        return candidates.size() - 1;
    }

    // Held through unique_ptr so that the specs keep their addresses when the vector grows; orders
    // and weapon links already hold plain pointers to them.
    std::vector<std::unique_ptr<staticmodel::RangedWeaponSpec>> weapons_;
    std::vector<std::unique_ptr<staticmodel::TransporterSpec>> transporters_;
};

} // namespace testai
