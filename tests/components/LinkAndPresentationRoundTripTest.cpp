// Properties of every link, morph and presentation component type over random
// values: read, written and read again it equals itself, and it differs from
// another (its blueprint's) exactly when their written texts differ, so a saved
// game neither loses nor invents a difference. Also the sample blueprints.
#include "components/ChildLinksComponent.h"
#include "components/LinkAndPresentationBench.h"
#include "components/ModelDrawComponent.h"
#include "state/BlueprintManager.h"
#include "support/LogCapture.h"
#include "support/SameSavedBits.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

using components::ComponentType;

namespace
{

// Random JSON values of one component type, drawn from small pools so that the
// tolerances of the float comparisons never come into play.
class ValueMaker
{
public:
    // The standard fixes the output sequence of mt19937, and the draws use plain modulo instead of
    // library distributions, so one seed gives the same values on every platform.
    explicit ValueMaker(uint32_t seed)
        : die_(seed)
    {
    }

    // Returns only the value; LinkAndPresentationBench::read puts it under the type's name. Each
    // case must yield text in the form that type is read from: a bare number, a list or an object.
    std::string make(ComponentType type)
    {
        switch (type) {
        case ComponentType::ChildLinks:
            return childLinks();
        case ComponentType::ParentLink:
            return pick({ "0", "7", "4294967295" });
        case ComponentType::Morphable:
            return morphable();
        case ComponentType::ModelDraw:
            return object({ maybe("s", { "\"truck\"", "\"medium-tank\"", "\"\"" }),
                maybe("vfow", { "true", "false" }) });
        case ComponentType::StaticDraw:
            return object({ maybe("b", names()), maybe("m", names()), maybe("t", names()),
                maybe("h", { "true", "false" }) });
        case ComponentType::SymbolDraw:
            return object({ maybe("s", { "\"armour\"", "\"infantry\"", "\"\"" }) });
        case ComponentType::Emitters:
            return list(3, [this] {
                return object({ "\"f\":" + pick({ "\"smoke\"", "\"fire\"" }),
                    maybe("pos", { "[0,0,0]", "[1,2,3]", "[-0.5,0.25]" }),
                    maybe("act", { "\"Constant\"", "\"Moving\"", "\"HitSoft\"" }),
                    maybe("s", { "1", "2.5", "0.5" }) });
            });
        case ComponentType::Sound:
            return object({ maybe("move", soundLists()), maybe("lturn", soundLists()),
                maybe("dest", soundLists()), maybe("t-hit", soundLists()), maybe("vm", { "true", "false" }),
                maybe("mt", { "true", "false" }), maybe("msed", { "0.0", "250.0", "500.5" }) });
        case ComponentType::Remnant:
            // This type is drawn in two forms, a bare number or an object, each about half the
            // time, so both ways of reading it are exercised.
            if (coin())
                return pick({ "5.5", "-2.25", "0.0" });
            return object({ maybe("c", { "60.0", "-18.75" }), maybe("s", { "true", "false" }) });
        case ComponentType::Selectable:
            return object({ maybe("name", { "\"Tank\"", "\"\"" }), maybe("help", { "\"truck\"", "\"\"" }) });
        default:
            // Reached when a type is added to kTypes without a case here. ADD_FAILURE marks the
            // test as failed but does not leave the function, hence the return after it.
            ADD_FAILURE() << "no values for " << components::componentTypeName(type);
            return "null";
        }
    }

private:
    bool coin() { return die_() % 2 == 0; }
    std::string pick(const std::vector<std::string>& choices) { return choices[die_() % choices.size()]; }
    // Empty, or the key with one of the values.
    std::string maybe(const char* key, const std::vector<std::string>& values)
    {
        // An empty result stands for a key left out, which object() then skips. The arguments are
        // built before the coin is tossed, so a pool that itself draws, such as soundLists(), uses
        // up draws even when the key is dropped.
        return coin() ? "" : "\"" + std::string(key) + "\":" + pick(values);
    }
    // Skipping empty members keeps stray commas out: the members "" and "vfow":true give
    // {"vfow":true}, and if all are empty the result is {}.
    static std::string object(const std::vector<std::string>& members)
    {
        std::string text;
        for (const std::string& member : members)
            if (!member.empty())
                text += (text.empty() ? "" : ",") + member;
        return "{" + text + "}";
    }
    // Draws a length from 0 to most, both included: with most = 3 a draw of 10 gives 10 % 4 = 2
    // elements. The element function is called anew for each one, so elements vary within a list
    // and may repeat.
    std::string list(uint32_t most, const std::function<std::string()>& element)
    {
        std::string text;
        for (uint32_t n = die_() % (most + 1); n > 0; --n)
            text += (text.empty() ? "" : ",") + element();
        return "[" + text + "]";
    }
    static std::vector<std::string> names() { return { "\"shadow\"", "\"house\"", "\"\"" }; }
    std::vector<std::string> soundLists()
    {
        // A pool with a single choice, the finished list, so that it fits the parameter of
        // maybe().
        return { list(3, [this] { return pick({ "\"a\"", "\"b\"" }); }) };
    }
    std::string childLinks()
    {
        // The list is drawn first and its key is always written, so a value without links shows up
        // as an empty list and not as a missing key.
        std::string links = list(3, [this] {
            return object({ maybe("e", { "1", "\"none\"", "4294967295" }), maybe("p", { "true", "false" }),
                maybe("a", { "0", "-1", "2" }), maybe("f", { "[0,1]", "[0.5,-0.5]", "[1]" }) });
        });
        return object({ "\"l\":" + links, maybe("fl", { "\"tank-turret\"" }),
            maybe("tr", { "true", "false", "1" }), maybe("lmou", { "true", "false" }),
            maybe("lc", { "3", "4294967295" }), maybe("cv", { "true" }), maybe("trs", { "\"truck\"" }),
            maybe("do", { "true", "false" }), maybe("leader", { "5", "4294967295" }) });
    }
    std::string morphable()
    {
        // Collects zero to three members that share the key "mtd", each with a leading comma. The
        // repeated key is intended: it is how several kinds are given in one object.
        std::string done;
        for (const char* kind : { "\"Move\"", "\"Mount\"", "\"Scripting\"" })
            if (coin())
                done += ",\"mtd\":" + std::string(kind);
        // The collected members go in right after the opening brace. With Move and Scripting
        // drawn, substr(1) drops the first comma and one is added at the end, giving
        // {"mtd":"Move","mtd":"Scripting","b":"x"}. That closing comma is valid only because "b"
        // is always present.
        return object({ "\"b\":" + pick({ "\"x\"", "\"y\"" }), maybe("mt", { "\"Move\"", "\"Formation\"" }),
                          maybe("ps", { "true", "false" }), maybe("dv", { "true", "false" }),
                          maybe("ml", { "\"Never\"", "\"Locked\"" }) })
            .insert(1, done.empty() ? "" : done.substr(1) + ",");
    }

    // Every draw advances this one generator, so adding, removing or reordering draws changes all
    // values that come after.
    std::mt19937 die_;
};

// Both tests loop over this list. A type added here also needs a case in ValueMaker::make.
const ComponentType kTypes[] = { ComponentType::ChildLinks, ComponentType::ParentLink,
    ComponentType::Morphable, ComponentType::ModelDraw, ComponentType::StaticDraw, ComponentType::SymbolDraw,
    ComponentType::Emitters, ComponentType::Sound, ComponentType::Remnant, ComponentType::Selectable };

} // namespace

TEST(LinkAndPresentationRoundTrip, EqualAfterRereadAndDifferentExactlyWhenWrittenDifferently)
{
    testsupport::LinkAndPresentationBench bench;
    // One maker serves all types, so the values of a type also depend on the types before it in
    // kTypes. The fixed seed makes a failure repeat on the next run.
    ValueMaker maker(20240611);
    for (ComponentType type : kTypes) {
        // Counted anew for each type, so that a type with too little variety cannot hide behind
        // the others.
        int differing = 0;
        for (int round = 0; round < 200; ++round) {
            // Two independent draws from the same small pools: some pairs come out alike and
            // others not, which tests both outcomes of equals().
            const std::string blueprintJson = maker.make(type);
            const std::string entityJson = maker.make(type);
            auto blueprint = bench.read(type, blueprintJson);
            auto entity = bench.read(type, entityJson);
            ASSERT_NE(blueprint, nullptr) << blueprintJson;
            ASSERT_NE(entity, nullptr) << entityJson;

            const std::string written = bench.write(*entity);
            auto again = bench.read(type, written);
            ASSERT_NE(again, nullptr) << written;
            EXPECT_TRUE(again->equals(*entity)) << entityJson << " -> " << written;
            // Fails only on a definite false; true passes, and so does an optional without a
            // value.
            EXPECT_NE(testsupport::sameSavedBits(*again, *entity), std::optional<bool>(false))
                << entityJson << " reads back from " << written << " as another value";
            // Writing must be stable after one pass. The text is compared with the first written
            // text and not with the drawn JSON, which may be spelled differently.
            EXPECT_EQ(bench.write(*again), written) << entityJson;
            EXPECT_TRUE(entity->clone()->equals(*entity)) << entityJson;

            // The written texts decide what equals() must answer, and it is asked in both
            // directions because a one-sided comparison could miss a field.
            const bool writtenAlike = written == bench.write(*blueprint);
            EXPECT_EQ(entity->equals(*blueprint), writtenAlike) << entityJson << " vs " << blueprintJson;
            EXPECT_EQ(blueprint->equals(*entity), writtenAlike) << blueprintJson << " vs " << entityJson;
            differing += !writtenAlike;
        }
        // The values vary enough for the property to say something.
        EXPECT_GT(differing, 20) << components::componentTypeName(type);
    }
}

TEST(SampleMod, TankWithTurretTruckAndWreckBlueprints)
{
    testsupport::LinkAndPresentationBench bench;
    // Blueprints are loaded from the source folder, while the bench's own factories use its
    // default root in the build folder.
    components::BlueprintManager blueprints(bench.entityFactory, testsupport::sourceDir().string() + "/");
    testsupport::LogCapture log;

    const components::Blueprint* tank = blueprints.get("medium-tank", true);
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->getChildren(), (std::map<int, std::string> { { 0, "medium-tank-turret" } }));
    // The cast is unchecked and relies on the component stored under a type being of the matching
    // class. A null pointer stays null through it, so the assertion below still catches a missing
    // component.
    const auto* links
        = static_cast<const components::ChildLinksComponent*>(tank->getComponent(ComponentType::ChildLinks));
    ASSERT_NE(links, nullptr);
    // Must be an ASSERT, since the next lines index element 0; an EXPECT would carry on and read
    // past the end of an empty list.
    ASSERT_EQ(links->links.size(), 1u);
    EXPECT_TRUE(links->links[0].permanent);
    EXPECT_EQ(links->links[0].a, 0);
    ASSERT_NE(links->formationLayout, nullptr);
    ASSERT_EQ(links->formationLayout->figures.size(), 1u);
    EXPECT_TRUE(links->formationLayout->figures[0].rangedcombat);
    for (ComponentType type : { ComponentType::ModelDraw, ComponentType::SymbolDraw,
             ComponentType::Selectable, ComponentType::Emitters, ComponentType::Sound })
        EXPECT_NE(tank->getComponent(type), nullptr) << components::componentTypeName(type);

    const components::Blueprint* turret = blueprints.get("medium-tank-turret", true);
    ASSERT_NE(turret, nullptr);
    const auto* turretDraw
        = static_cast<const components::ModelDrawComponent*>(turret->getComponent(ComponentType::ModelDraw));
    ASSERT_NE(turretDraw, nullptr);
    ASSERT_NE(turretDraw->model, nullptr);
    EXPECT_EQ(turretDraw->model->getName(), "medium-tank-turret");

    const components::Blueprint* truck = blueprints.get("truck", true);
    ASSERT_NE(truck, nullptr);
    const auto* carrier
        = static_cast<const components::ChildLinksComponent*>(truck->getComponent(ComponentType::ChildLinks));
    ASSERT_NE(carrier, nullptr);
    EXPECT_TRUE(carrier->transporter);
    EXPECT_EQ(carrier->transporterSpec, bench.transporterSpecs.get("truck"));

    const components::Blueprint* wreck = blueprints.get("medium-tank-wreck", true);
    ASSERT_NE(wreck, nullptr);
    EXPECT_NE(wreck->getComponent(ComponentType::StaticDraw), nullptr);
    EXPECT_NE(wreck->getComponent(ComponentType::Remnant), nullptr);

    // Every sample component writes text that reads back as itself.
    for (const components::Blueprint* blueprint : { tank, turret, truck, wreck }) {
        for (ComponentType type : kTypes) {
            const components::Component* component = blueprint->getComponent(type);
            // No blueprint has to carry all the types; the ones that matter are demanded above.
            if (!component)
                continue;
            auto again = bench.read(type, bench.write(*component));
            ASSERT_NE(again, nullptr) << blueprint->getName();
            EXPECT_TRUE(again->equals(*component)) << blueprint->getName() << " " << bench.write(*component);
        }
    }
    // Checked last, so it also covers messages logged during the rereads. The streamed part is
    // evaluated only on failure, so front() is never called on an empty log.
    EXPECT_TRUE(log.empty()) << log.lines().front();
}
