// What the rules know of a figure: every key of a blueprint's "figure", the
// defaults a wrong value leaves, and the sample mod's figures against the
// models and art catalogue that draw the same units, so that what is drawn and
// what the rules wait for agree.
#include "staticmodel/FigureRules.h"

#include "art/catalogue/ArtInfo.h"
#include "components/Blueprint.h"
#include "components/ModelDrawComponent.h"
#include "components/SymbolDrawComponent.h"
#include "staticmodel/ModelSpec.h"
#include "support/LogCapture.h"
#include "support/SampleModFactories.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <string>

namespace
{

using staticmodel::FigureRules;
using staticmodel::ModelAction;

// The action methods of FigureRules take plain integers, so the enum values are converted once
// here.
constexpr int kShoot = static_cast<int>(ModelAction::Shoot);
constexpr int kMelee = static_cast<int>(ModelAction::Melee);
constexpr int kTakenHit = static_cast<int>(ModelAction::TakenHit);
constexpr int kDoorOpen = static_cast<int>(ModelAction::DoorOpen);

// The name "tested" is what the messages call the blueprint, and the test of wrong values looks
// for it. The document ends with this function, so the rules are read without their JSON.
FigureRules figure(const std::string& text)
{
    rapidjson::Document document;
    document.Parse(text.c_str());
    EXPECT_FALSE(document.HasParseError()) << text;
    return FigureRules(document, "tested");
}

TEST(FigureRules, ReadsEveryKey)
{
    // Each value differs from the default that the next test expects, so a key that is not read
    // shows up. "whole" is false for that reason, as its default is true.
    const FigureRules read = figure(R"({"whole": false, "symbol": true, "facings": 24,
        "frames": {"Shoot": 4, "Melee": 12, "DoorOpen": 0}, "shoot-attack-time": 3, "melee-attack-time": 6,
        "muzzles": [[0.0, 0.42, 0.14], [-0.06, -0.05, 0.18]], "attachmentpoints": [[0.0, -0.05, 0.12]],
        "locked-to-parent": true, "formation-member-offset-only-affects-z-order": true,
        "delay-multi-muzzle-firings": true, "visible-in-fog": true, "variants": 3})");
    EXPECT_FALSE(read.isWhole());
    EXPECT_TRUE(read.turnsAsSymbol());
    EXPECT_EQ(read.getFacingCount(), 24);
    EXPECT_EQ(read.getActionFrames(kShoot), 4);
    // An action lasts its frame count times the frame period, here 4 periods.
    EXPECT_EQ(read.getActionDuration(kShoot), 4.0f * FigureRules::kFramePeriod);
    EXPECT_EQ(read.getActionFrames(kMelee), 12);
    // Named with no frames: the action is there but takes no time.
    EXPECT_TRUE(read.hasAction(kDoorOpen));
    EXPECT_EQ(read.getActionDuration(kDoorOpen), 0.0f);
    // An action that is not named at all is absent, which is not the same as DoorOpen with its 0
    // frames.
    EXPECT_FALSE(read.hasAction(kTakenHit));
    // Indexes just outside the range on either side are allowed and give -1, so a caller can tell
    // them from an action with 0 frames.
    EXPECT_EQ(read.getActionFrames(-1), -1);
    EXPECT_EQ(read.getActionFrames(FigureRules::kActionCount), -1);
    EXPECT_EQ(read.getShootAttackTime(), 3);
    EXPECT_EQ(read.getMeleeAttackTime(), 6);
    ASSERT_EQ(read.getMuzzleCount(), 2u);
    // Compared without tolerance: the number in the JSON must become the same float as the literal
    // here.
    EXPECT_EQ(read.getMuzzle(1).x, -0.06f);
    EXPECT_EQ(read.getMuzzle(1).z, 0.18f);
    ASSERT_EQ(read.getAttachmentPointCount(), 1u);
    EXPECT_EQ(read.getAttachmentPoint(0).y, -0.05f);
    EXPECT_TRUE(read.isLockedToParent());
    EXPECT_TRUE(read.offsetOnlyAffectsZOrder());
    EXPECT_TRUE(read.getDelayMultiMuzzleFirings());
    EXPECT_TRUE(read.isVisibleInFog());
    EXPECT_EQ(read.getVariantCount(), 3);
}

TEST(FigureRules, AWrongValueKeepsItsDefaultAndIsReported)
{
    struct Case {
        const char* text;
        const char* key;
    };
    // Covers wrong types, numbers out of range, unknown action names and misspelt keys. A number
    // is not taken for a boolean nor a boolean for a number, and 6.5 facings are not rounded. A
    // fault inside a list or object is named by its place, such as 'muzzles[0]' or 'frames.Fly'.
    for (const Case& c : {
             Case { R"({"whole": 0})", "'whole'" },
             Case { R"({"symbol": "yes"})", "'symbol'" },
             Case { R"({"facings": -6})", "'facings'" },
             Case { R"({"facings": 6.5})", "'facings'" },
             Case { R"({"frames": [4]})", "'frames'" },
             Case { R"({"frames": {"Fly": 4}})", "'frames.Fly'" },
             Case { R"({"frames": {"Shoot": -1}})", "'frames.Shoot'" },
             Case { R"({"muzzles": [[0.0, 0.1]]})", "'muzzles[0]'" },
             Case { R"({"attachmentpoints": {}})", "'attachmentpoints'" },
             Case { R"({"visible-in-fog": 1})", "'visible-in-fog'" },
             Case { R"({"variants": true})", "'variants'" },
             Case { R"({"visible_in_fog": true})", "'visible_in_fog' is not a figure key" },
             Case { R"({"muzzle": [[0.0, 0.1, 0.2]]})", "'muzzle' is not a figure key" },
         }) {
        SCOPED_TRACE(c.text);
        // Fresh for each case, so a message from an earlier case can't satisfy the check below.
        testsupport::LogCapture log;
        const FigureRules read = figure(c.text);
        // The key in the table includes its closing quote, so 'muzzle' can't be satisfied by a
        // message about 'muzzles'.
        EXPECT_TRUE(log.contains("Blueprint 'tested': figure " + std::string(c.key)))
            << testing::PrintToString(log.lines());
        // All the defaults are checked for each case, not only the key at fault. This also shows
        // that nothing is half applied: a muzzle with two numbers leaves no muzzle, and
        // 'visible_in_fog' does not act as 'visible-in-fog'.
        EXPECT_TRUE(read.isWhole());
        EXPECT_FALSE(read.turnsAsSymbol());
        EXPECT_EQ(read.getFacingCount(), 0);
        for (int action = 0; action < FigureRules::kActionCount; ++action)
            EXPECT_FALSE(read.hasAction(action)) << action;
        EXPECT_EQ(read.getMuzzleCount(), 0u);
        EXPECT_EQ(read.getAttachmentPointCount(), 0u);
        EXPECT_FALSE(read.isVisibleInFog());
        EXPECT_EQ(read.getVariantCount(), 0);
    }
}

// The shipped figures carry the very values the units' models and the art
// catalogue give, so a unit waits for the shot it is seen to fire.
TEST(FigureRules, TheSampleFiguresAgreeWithTheirModels)
{
    testsupport::SampleModFactories sample { testsupport::binaryDir().string() + "/" };
    size_t compared = 0;
    // The names come from the source folder, while the blueprints themselves are loaded from the
    // sample's root under the binary folder.
    for (const auto& entry :
        std::filesystem::directory_iterator(testsupport::sourceDir() / "data" / "blueprints")) {
        if (entry.path().extension() != ".json")
            continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        const components::Blueprint* blueprint = sample.blueprints.get(name, true);
        ASSERT_NE(blueprint, nullptr);
        const FigureRules* rules = blueprint->getFigure();
        if (!rules)
            continue;
        // Checked before the skips below, so it also holds for figures that are not whole and for
        // those without a model.
        EXPECT_EQ(rules->turnsAsSymbol(), blueprint->hasComponent(components::ComponentType::SymbolDraw));
        // Not one figure: however it is drawn, it plays as a unit drawn by nothing.
        if (!rules->isWhole())
            continue;
        const auto* draw = static_cast<const components::ModelDrawComponent*>(
            blueprint->getComponent(components::ComponentType::ModelDraw));
        // A blueprint may lack the draw component, or the component may have no model. In both
        // cases there is nothing to compare with.
        const staticmodel::ModelSpec* model = draw ? draw->getModelSpec() : nullptr;
        if (!model)
            continue;
        // Counts the figures that got past every skip, for the check after the loop.
        ++compared;
        EXPECT_EQ(rules->isVisibleInFog(), draw->visibleInFog);
        const std::string& base = model->getBaseTextureName();
        // The standing art has one frame for each facing, so its frame count must equal the
        // facings the rules give.
        EXPECT_EQ(rules->getFacingCount(), sample.artInfo.getFrameCount(base + "_standing/"));
        for (const int action : { kShoot, kMelee, kTakenHit, kDoorOpen }) {
            const std::string& named = model->getActionName(action);
            // An action the model does not name must be absent from the rules too, which is -1.
            // Otherwise the count comes from the art: for a base "tank" and an action named "fire"
            // that would be "tank_fire-0/".
            EXPECT_EQ(rules->getActionFrames(action),
                named.empty() ? -1 : sample.artInfo.getFrameCount(base + "_" + named + "-0/"))
                << action;
        }
        EXPECT_EQ(rules->getShootAttackTime(), model->getShootAttackTime());
        EXPECT_EQ(rules->getMeleeAttackTime(), model->getMeleeAttackTime());
        EXPECT_EQ(rules->isLockedToParent(), model->isLockedToParent());
        EXPECT_EQ(rules->offsetOnlyAffectsZOrder(), model->offsetOnlyAffectsZOrder());
        EXPECT_EQ(rules->getDelayMultiMuzzleFirings(), model->getDelayMultiMuzzleFirings());
        // Fatal on a mismatch, because the loop below uses one index for both lists. The
        // attachment points are handled the same way.
        ASSERT_EQ(rules->getMuzzleCount(), model->getMuzzleCount());
        for (size_t i = 0; i < model->getMuzzleCount(); ++i)
            EXPECT_EQ(rules->getMuzzle(i), model->getMuzzle(i)) << i;
        ASSERT_EQ(rules->getAttachmentPointCount(), model->getAttachmentPointCount());
        for (size_t i = 0; i < model->getAttachmentPointCount(); ++i)
            EXPECT_EQ(rules->getAttachmentPoint(i), model->getAttachmentPoint(i)) << i;
    }
    // Without this the test would pass if every blueprint were skipped and nothing compared.
    EXPECT_GE(compared, 8u);
    // A blueprint that starts from another takes its figure.
    const components::Blueprint* bomber = sample.blueprints.get("bomber", true);
    const components::Blueprint* recon = sample.blueprints.get("recon-aircraft", true);
    ASSERT_TRUE(bomber && recon);
    // Needed before the comparison below, as two null figures would count as equal.
    ASSERT_NE(recon->getFigure(), nullptr);
    // Compared as pointers: both blueprints share one figure object, not two with equal values.
    EXPECT_EQ(bomber->getFigure(), recon->getFigure());
}

} // namespace
