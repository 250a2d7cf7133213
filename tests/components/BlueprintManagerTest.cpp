/*
 * Looks blueprints up by name in a fixture folder and checks what is built from their files, what
 * is inherited from a base and what the cache then remembers. Each fixture test gets a fresh
 * manager, so nothing one test loads is known to the next. Inside a test the order of lookups
 * matters, because the first lookup of a name, hit or miss, decides what later ones return. Log
 * captures tell a quiet miss from a reported one and show whether a file was read again. The last
 * test does the same over the sample data with its full set of factories.
 */
#include "state/BlueprintManager.h"
#include "components/QualityComponent.h"
#include "components/TableComponentFactories.h"
#include "state/EntityFactory.h"
#include "support/LogCapture.h"
#include "support/SampleModFactories.h"
#include "support/TestComponents.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using components::Blueprint;
using components::BlueprintManager;
using components::ComponentType;
using components::QualityComponent;
using components::TroopQuality;
using testsupport::FacingNumber;
using testsupport::PositionNumber;

namespace
{

// Counts lines and not occurrences: each line adds 0 or 1, so a text found twice in one line still
// counts once.
size_t countLines(const testsupport::LogCapture& log, const std::string& text)
{
    size_t n = 0;
    for (const std::string& line : log.lines())
        n += line.find(text) != std::string::npos;
    return n;
}

// A blueprint without a facing gives -1, a value none of the expectations use, so a missing
// component fails the comparison instead of crashing. The cast relies on FacingNumberFactory being
// the one registered for Facing.
double facing(const Blueprint& blueprint)
{
    auto* component = static_cast<const FacingNumber*>(blueprint.getComponent(ComponentType::Facing));
    return component ? component->value : -1;
}

class BlueprintManagerTest : public testing::Test
{
protected:
    BlueprintManagerTest()
    {
        // The component factories are registered before any test body runs, so the first lookup
        // can already parse these three types.
        factory.registerFactory(quality);
        factory.registerFactory(facingFactory);
        factory.registerFactory(positionFactory);
    }

    // Declaration order matters here: members are destroyed in reverse, so the manager goes first,
    // then the entity factory, and the component factories it was given go last.
    components::QualityComponentFactory quality;
    testsupport::FacingNumberFactory facingFactory;
    testsupport::PositionNumberFactory positionFactory;
    state::EntityFactory factory;
    BlueprintManager blueprints { factory, testsupport::fixturePath("blueprints").string() + "/" };
};

} // namespace

TEST_F(BlueprintManagerTest, InheritsComponentsAsClonesButNotChildren)
{
    const Blueprint* base = blueprints.get("base", true);
    ASSERT_NE(base, nullptr);
    // An index given twice keeps its first name.
    EXPECT_EQ(base->getChildren(), (std::map<int, std::string> { { 0, "crew" }, { 1, "gun" } }));
    EXPECT_TRUE(base->isNamed());
    EXPECT_EQ(base->getBase(), nullptr);

    const Blueprint* derived = blueprints.get("derived", true);
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(derived->getBase(), base);
    EXPECT_EQ(derived->getName(), "derived");
    EXPECT_EQ(derived->getNamedBlueprint(), derived);
    // Its own component, and copies of the base's.
    auto* position = static_cast<const PositionNumber*>(derived->getComponent(ComponentType::Position));
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->value, 2);
    EXPECT_EQ(facing(*derived), 1.5);
    const auto* quality = static_cast<const QualityComponent*>(derived->getComponent(ComponentType::Quality));
    ASSERT_NE(quality, nullptr);
    // The addresses must differ even though the values agree, which shows a clone and not a
    // pointer shared with the base.
    EXPECT_NE(quality, base->getComponent(ComponentType::Quality));
    EXPECT_EQ(quality->quality, TroopQuality::Raw);
    EXPECT_TRUE(quality->leader);
    // Children come from the file alone; "2nd" gives its leading digits.
    EXPECT_EQ(derived->getChildren(), (std::map<int, std::string> { { 2, "driver" } }));
    // One cache: the same objects on every later lookup.
    EXPECT_EQ(blueprints.get("derived", false), derived);
    // A different search mode still returns the very same object, since the cache is asked by
    // name.
    EXPECT_EQ(blueprints.getInDirectory("base", false, BlueprintManager::kMainThenVariants), base);
}

TEST_F(BlueprintManagerTest, ASelfBasedBlueprintStopsAtTheRecursionLimitOnce)
{
    testsupport::LogCapture log;
    const Blueprint* self = blueprints.get("self-based", true);
    ASSERT_NE(self, nullptr);
    // The limit of 10 counts the blueprint asked for as well: one self plus nine bases make ten,
    // hence the chain of 9 below. The refused step is reported once as the limit and once as a
    // needed blueprint.
    EXPECT_EQ(countLines(log, "BlueprintManager: Reached recursion limit: 10"), 1u);
    EXPECT_EQ(countLines(log, "BlueprintManager: Needed a blueprint called 'self-based'"), 1u);
    size_t chain = 0;
    for (const Blueprint* b = self->getBase(); b; b = b->getBase())
        ++chain;
    EXPECT_EQ(chain, 9u);
    EXPECT_EQ(facing(*self), 4);
    // The cache holds the deepest copy, which has no base.
    const Blueprint* cached = blueprints.get("self-based", true);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->getBase(), nullptr);
    // Still one line after the second lookup, so that lookup was answered from the cache and did
    // not climb the chain again.
    EXPECT_EQ(countLines(log, "recursion limit"), 1u);
}

TEST_F(BlueprintManagerTest, MissingAndBrokenFilesAreRememberedAsMissing)
{
    {
        testsupport::LogCapture log;
        // The quiet lookup comes first, so the required one after it shows that a miss already
        // remembered is still reported.
        EXPECT_EQ(blueprints.get("x", false), nullptr);
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(blueprints.get("x", true), nullptr);
        EXPECT_TRUE(log.contains("BlueprintManager: Missing blueprint 'x'"));
    }
    {
        testsupport::LogCapture log;
        // A name not yet asked for is needed here, so that the search through the folders happens
        // during the required lookup and its paths are logged.
        EXPECT_EQ(blueprints.get("y", true), nullptr);
        // The last path tried before the variants folder.
        EXPECT_TRUE(log.contains("BlueprintManager: cannot find data/blueprints/weapon-spawn/y.json"));
    }
    // The name is both the blueprint asked for and the stem of its file in the expected parse
    // message; the message is the cause reported along with it.
    struct Case {
        const char* name;
        const char* message;
    };
    for (const Case& c : { Case { "unknown-quality", "Invalid value 'Legendary'" },
             Case { "unknown-top-key", "Unrecognised key 'extra'" } }) {
        testsupport::LogCapture log;
        EXPECT_EQ(blueprints.get(c.name, true), nullptr) << c.name;
        EXPECT_TRUE(log.contains(c.message)) << c.name;
        EXPECT_TRUE(
            log.contains(std::string("BlueprintManager: Can't parse 'data/blueprints/") + c.name + ".json'"))
            << c.name;
        // Not read again.
        testsupport::LogCapture again;
        EXPECT_EQ(blueprints.get(c.name, false), nullptr);
        EXPECT_TRUE(again.empty()) << c.name;
    }
    // A missing base still gives a blueprint with the file's own components.
    testsupport::LogCapture log;
    const Blueprint* orphan = blueprints.get("missing-base", true);
    ASSERT_NE(orphan, nullptr);
    EXPECT_TRUE(log.contains("BlueprintManager: Needed a blueprint called 'nowhere'"));
    EXPECT_EQ(orphan->getBase(), nullptr);
    EXPECT_EQ(facing(*orphan), 3);
}

TEST_F(BlueprintManagerTest, SearchModesShareOneCache)
{
    // The main folder's file has facing 1 and the weapon-spawn folder's has 2. This lookup caches
    // the 1, so the weapon-spawn search after it gives 1 as well.
    EXPECT_EQ(facing(*blueprints.get("in-both-folders", true)), 1);
    EXPECT_EQ(
        facing(*blueprints.getInDirectory("in-both-folders", true, BlueprintManager::kWeaponSpawnOnly)), 1);

    // A second manager starts with an empty cache, so the same two lookups in the opposite order
    // give 2 both times.
    BlueprintManager weaponFirst(factory, testsupport::fixturePath("blueprints").string() + "/");
    EXPECT_EQ(
        facing(*weaponFirst.getInDirectory("in-both-folders", true, BlueprintManager::kWeaponSpawnOnly)), 2);
    EXPECT_EQ(facing(*weaponFirst.get("in-both-folders", true)), 2);

    // Only mode 0 leaves the weapon-spawn folder out; only mode 1 leaves the variants out.
    EXPECT_EQ(blueprints.getInDirectory("shell-hole", false, BlueprintManager::kMainThenVariants), nullptr);
    // Hit and miss are asked of different managers, because a miss is remembered under the name
    // and would hide the file from a later search in another mode.
    EXPECT_NE(weaponFirst.get("shell-hole", false), nullptr);
    EXPECT_EQ(weaponFirst.getInDirectory("base_leader", false, BlueprintManager::kWeaponSpawnOnly), nullptr);
    EXPECT_NE(blueprints.get("base_leader", false), nullptr);
}

TEST_F(BlueprintManagerTest, NamesCannotLeadOutOfTheBlueprintFolders)
{
    // A sub-folder inside the blueprint folders is a name like any other.
    const Blueprint* viaFolder = blueprints.get("variants/base_leader", true);
    ASSERT_NE(viaFolder, nullptr);
    EXPECT_EQ(viaFolder->getName(), "variants/base_leader");

    // The refusal goes by the form of the name and not by where it leads: "variants/../base" and
    // "./base" would both end at an existing blueprint and are still turned down.
    for (const char* name : { "../blueprints/base", "../../../data/blueprints/base", "/etc/passwd", "",
             "variants/../base", "./base" }) {
        testsupport::LogCapture log;
        EXPECT_EQ(blueprints.get(name, true), nullptr) << name;
        // A null result alone would also fit a missing file, so the log line is what proves the
        // name was refused.
        EXPECT_TRUE(log.contains("BlueprintManager: Refused blueprint name")) << name;
    }
}

TEST_F(BlueprintManagerTest, VariantsAreFoundWithinEightBases)
{
    std::vector<std::string> variants;
    blueprints.getVariants(*blueprints.get("base", true), variants);
    // "baseleader" has no underscore, so it is not a variant.
    EXPECT_EQ(variants, std::vector<std::string> { "base_leader" });

    // The vector is emptied before it is used again, so each expectation sees the names from one
    // call only.
    variants.clear();
    blueprints.getVariants(*blueprints.get("chain-root", true), variants);
    // chain_eighth's eighth base is chain-root; for chain_ninth it is the ninth.
    EXPECT_EQ(variants, std::vector<std::string> { "chain_eighth" });

    variants.clear();
    // Counted from a base closer to them, both ends of the chain lie within eight steps.
    blueprints.getVariants(*blueprints.get("chain-7", true), variants);
    EXPECT_EQ(variants, (std::vector<std::string> { "chain_eighth", "chain_ninth" }));
}

TEST(SampleBlueprints, RifleSquadInheritsFromTheInfantryBase)
{
    // Every factory its components need.
    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    // The capture starts after the factories are built, so the empty log at the end speaks only
    // for loading the squad and its base.
    testsupport::LogCapture log;
    const Blueprint* squad = sample.blueprints.get("rifle-squad", true);
    ASSERT_NE(squad, nullptr);
    ASSERT_NE(squad->getBase(), nullptr);
    EXPECT_EQ(squad->getBase()->getName(), "infantry-base");
    const auto* q = static_cast<const QualityComponent*>(squad->getComponent(ComponentType::Quality));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->quality, TroopQuality::Average);
    EXPECT_TRUE(log.empty());
}
