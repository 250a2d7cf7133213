// Model specifications: every key of the file, the defaults, the door's opening time
// from the art catalogue, and values of the wrong type.
#include "staticmodel/ModelSpec.h"

#include "art/catalogue/ArtInfo.h"
#include "engine/Math.h"
#include "support/LogCapture.h"
#include "t2d/utils/ModDataError.h"

#include <gtest/gtest.h>
#include <memory>
#include <rapidjson/document.h>

using staticmodel::ModelAction;
using staticmodel::ModelSpec;
using testsupport::LogCapture;

namespace
{

// The parsed document is local and gone once this returns, so the tests rely on ArtInfo needing it
// only while it is constructed.
std::unique_ptr<art::ArtInfo> catalogue(const char* text)
{
    rapidjson::Document doc;
    doc.Parse(text);
    return std::make_unique<art::ArtInfo>(doc, "test");
}

// The model is named "bunker" in each test, which is why getName() returns it and the warnings
// speak of data/models/bunker.json. The catalogue comes in as a parameter because the spec takes
// its door opening time from it.
std::unique_ptr<ModelSpec> read(const char* text, const art::ArtInfo& info)
{
    rapidjson::Document doc;
    doc.Parse(text);
    return std::make_unique<ModelSpec>(doc, "bunker", info);
}

} // namespace

TEST(ModelSpec, ReadsEveryKey)
{
    // The keys join the base texture name, the file's own name for the action and the facing:
    // "bunker", "Open" and 0 give "bunker_Open-0/". Facing 1 has another count, so reading the
    // wrong facing would give 9 frames in place of 15 and fail the duration check below.
    const auto info = catalogue(R"({"animations": {"bunker_Open-0/": 15, "bunker_Open-1/": 9}})");
    LogCapture log;
    // The values differ from those checked in Defaults, so a key that was not read shows up. Two
    // entries go beyond what is kept: "Dance" is not one of the eight actions, and the second
    // attachment point has a fourth number.
    const auto spec = read(R"({
        "basetexturename": "bunker",
        "actions": {"Idle": "Rest", "Walk": "Move", "Death": "Die", "Shoot": "Fire", "Melee": "Hit",
            "TakenHit": "Hurt", "Reload": "Load", "DoorOpen": "Open", "Dance": "Jig"},
        "frames-per-distance-unit": 12.5, "constant-idle": true, "destruction-time": 2000,
        "recoil-distance": 0.25, "remnanttile": "wreck01.png", "shoot-attack-time": 3,
        "melee-attack-time": 5, "zorderoffset": -2, "locked-to-parent": true,
        "formation-member-offset-only-affects-z-order": true, "delay-multi-muzzle-firings": true,
        "attachmentpoints": [[1, 2, 3], [4.5, 5, 6, 7]], "muzzles": [[0, 0.5, 1]]})",
        *info);
    // The unknown action and the surplus fourth number must both pass without a warning.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(spec->getName(), "bunker");
    EXPECT_EQ(spec->getBaseTextureName(), "bunker");
    // Listed in the order of the action indices. The loop below runs to kModelActionCount, so
    // another action needs a name here too, or the loop reads past the end of the array.
    const char* names[] = { "Rest", "Move", "Die", "Fire", "Hit", "Hurt", "Load", "Open" };
    for (int i = 0; i < staticmodel::kModelActionCount; ++i)
        EXPECT_EQ(spec->getActionName(i), names[i]) << staticmodel::getModelActionKey(i);
    EXPECT_EQ(spec->getActionName(ModelAction::Reload), "Load");
    // An index outside the range gives an empty name on either side: -1 lies below the first
    // action and 8 is one past the last of the eight.
    EXPECT_EQ(spec->getActionName(-1), "");
    EXPECT_EQ(spec->getActionName(8), "");
    EXPECT_EQ(spec->getFramesPerDistanceUnit(), 12.5f);
    EXPECT_TRUE(spec->isConstantIdle());
    // The file's number is divided by 1000, so 2000 becomes 2.0.
    EXPECT_EQ(spec->getDestructionTime(), 2.0f);
    EXPECT_EQ(spec->getRecoilDistance(), 0.25f);
    EXPECT_STREQ(t2d::utils::internedCString(spec->getRemnantTile()), "wreck01.png");
    EXPECT_EQ(spec->getShootAttackTime(), 3);
    EXPECT_EQ(spec->getMeleeAttackTime(), 5);
    // Facing 0 of the door's action as the catalogue lists it.
    EXPECT_EQ(spec->getDoorOpenDuration(), 15 * 0.033333335f);
    EXPECT_EQ(spec->getZOrderOffset(), -2.0f);
    EXPECT_TRUE(spec->isLockedToParent());
    EXPECT_TRUE(spec->offsetOnlyAffectsZOrder());
    EXPECT_TRUE(spec->getDelayMultiMuzzleFirings());
    // ASSERT rather than EXPECT, so that a short list ends the test before the indexed reads that
    // follow.
    ASSERT_EQ(spec->getAttachmentPointCount(), 2u);
    // Made from [4.5, 5, 6, 7]: the first three numbers form the point and the 7 is dropped.
    EXPECT_EQ(spec->getAttachmentPoint(1), engine::Vec3(4.5f, 5, 6));
    ASSERT_EQ(spec->getMuzzleCount(), 1u);
    EXPECT_EQ(spec->getMuzzle(0), engine::Vec3(0, 0.5f, 1));
}

TEST(ModelSpec, Defaults)
{
    // With no animations listed, any door duration other than 0 would have to come from somewhere
    // other than the catalogue.
    const auto info = catalogue(R"({"animations": {}})");
    const auto spec = read(R"({"basetexturename": "bunker"})", *info);
    for (int i = 0; i < staticmodel::kModelActionCount; ++i)
        EXPECT_EQ(spec->getActionName(i), "") << i;
    EXPECT_EQ(spec->getFramesPerDistanceUnit(), 100.0f);
    EXPECT_FALSE(spec->isConstantIdle());
    // The default is already in the converted unit; it is not divided by 1000 as a value from the
    // file is.
    EXPECT_EQ(spec->getDestructionTime(), 1.533333f);
    EXPECT_EQ(spec->getRecoilDistance(), 0.0f);
    // A missing remnant tile is a null interned string, which callers can test for with isNull().
    EXPECT_TRUE(spec->getRemnantTile().isNull());
    EXPECT_EQ(spec->getShootAttackTime(), 0);
    EXPECT_EQ(spec->getMeleeAttackTime(), 0);
    EXPECT_EQ(spec->getDoorOpenDuration(), 0.0f);
    EXPECT_EQ(spec->getZOrderOffset(), 0.0f);
    EXPECT_FALSE(spec->isLockedToParent());
    EXPECT_FALSE(spec->offsetOnlyAffectsZOrder());
    EXPECT_FALSE(spec->getDelayMultiMuzzleFirings());
    EXPECT_EQ(spec->getAttachmentPointCount(), 0u);
    EXPECT_EQ(spec->getMuzzleCount(), 0u);

    // One whole model document and the two times it must give; both are checked for each document,
    // so a key for one must leave the other alone.
    struct Case {
        const char* text;
        float destructionTime;
        float doorOpenDuration;
    };
    for (const Case& c : {
             // A fraction in the file is accepted as well: 750.5 in the next row becomes 0.7505.
             Case { R"({"basetexturename": "bunker", "destruction-time": 2000})", 2.0f, 0.0f },
             Case { R"({"basetexturename": "bunker", "destruction-time": 750.5})", 0.7505f, 0.0f },
             // A door the catalogue does not list opens at once.
             Case { R"({"basetexturename": "bunker", "actions": {"DoorOpen": "Open"}})", 1.533333f, 0.0f },
         }) {
        const auto other = read(c.text, *info);
        EXPECT_EQ(other->getDestructionTime(), c.destructionTime) << c.text;
        EXPECT_EQ(other->getDoorOpenDuration(), c.doorOpenDuration) << c.text;
    }
}

TEST(ModelSpec, ValuesOfTheWrongTypeKeepTheDefaultWithAWarning)
{
    const auto info = catalogue(R"({"animations": {}})");
    // The members are the text put into an otherwise valid document, and the key is the start of
    // the message expected after the file's path.
    struct Case {
        const char* members;
        const char* key;
    };
    // The types are strict: null is no number, 1 is no boolean and 2.5 is no integer. A point
    // needs at least three numbers, so [1, 2] is refused, while four numbers pass in
    // ReadsEveryKey.
    for (const Case& c : {
             Case { R"("actions": ["Walk"])", "'actions' is not an object" },
             Case { R"("actions": {"Walk": 1})", "'actions.Walk' is not a string" },
             Case { R"("frames-per-distance-unit": "12")", "'frames-per-distance-unit' is not a number" },
             Case { R"("constant-idle": 1)", "'constant-idle' is not a boolean" },
             Case { R"("destruction-time": null)", "'destruction-time' is not a number" },
             Case { R"("recoil-distance": [1])", "'recoil-distance' is not a number" },
             Case { R"("remnanttile": 7)", "'remnanttile' is not a string" },
             Case { R"("shoot-attack-time": 2.5)", "'shoot-attack-time' is not an integer" },
             Case { R"("melee-attack-time": "3")", "'melee-attack-time' is not an integer" },
             Case { R"("zorderoffset": false)", "'zorderoffset' is not a number" },
             Case { R"("locked-to-parent": "yes")", "'locked-to-parent' is not a boolean" },
             Case { R"("delay-multi-muzzle-firings": 1)", "'delay-multi-muzzle-firings' is not a boolean" },
             Case { R"("attachmentpoints": {"x": 1})", "'attachmentpoints' is not an array" },
             Case { R"("muzzles": [[1, 2]])", "'muzzles[0]' is not an array of three numbers" },
         }) {
        // The base texture name has to be there, since a document without it throws. For the
        // fourth row the text becomes {"basetexturename": "bunker", "constant-idle": 1}.
        const std::string text = std::string(R"({"basetexturename": "bunker", )") + c.members + "}";
        // A fresh capture for each case, made before the spec is read, so a warning from an
        // earlier case cannot satisfy the check.
        LogCapture log;
        const auto spec = read(text.c_str(), *info);
        EXPECT_TRUE(log.contains(std::string("Model 'data/models/bunker.json': ") + c.key)) << text;
        // The same defaults are checked whichever key was wrong, so that one bad value cannot
        // disturb another member.
        EXPECT_EQ(spec->getFramesPerDistanceUnit(), 100.0f) << text;
        EXPECT_EQ(spec->getDestructionTime(), 1.533333f) << text;
        EXPECT_EQ(spec->getActionName(ModelAction::Walk), "") << text;
        EXPECT_FALSE(spec->isLockedToParent()) << text;
        EXPECT_FALSE(spec->getDelayMultiMuzzleFirings()) << text;
        EXPECT_TRUE(spec->getRemnantTile().isNull()) << text;
        EXPECT_EQ(spec->getShootAttackTime(), 0) << text;
        EXPECT_EQ(spec->getMuzzleCount(), 0u) << text;
        EXPECT_EQ(spec->getAttachmentPointCount(), 0u) << text;
    }
    // A bad point is left out; the good ones keep their order.
    LogCapture log;
    // Entries 0 and 3 are good, entry 1 is no array and entry 2 has a string as its third member.
    const auto spec = read(
        R"({"basetexturename": "bunker", "muzzles": [[1, 2, 3], "x", [4, 5, "6"], [7, 8, 9]]})", *info);
    ASSERT_EQ(spec->getMuzzleCount(), 2u);
    // Entry 3 of the file moves up to index 1, because refused entries leave no gap.
    EXPECT_EQ(spec->getMuzzle(1), engine::Vec3(7, 8, 9));
    // Warnings count by the position in the file, not by the position in the resulting list.
    EXPECT_TRUE(log.contains("'muzzles[1]'"));
    EXPECT_TRUE(log.contains("'muzzles[2]'"));

    // A missing or mistyped base texture name, or a root that is no object, has no default to fall
    // back on, so the constructor throws instead of warning.
    for (const char* text : { R"({"actions": {}})", R"({"basetexturename": 3})", "[]" })
        EXPECT_THROW(read(text, *info), staticmodel::ModDataError) << text;
}
