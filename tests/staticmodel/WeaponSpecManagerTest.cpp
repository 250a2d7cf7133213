// The weapon cache: "none", files read on demand, failed names read again,
// unsafe and smoke-marked names refused, the weapon list, and the look-up of
// received names among the listed files only.
#include "staticmodel/WeaponSpecManager.h"

#include "engine/FileUtils.h"
#include "support/ConsoleCapture.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

using namespace staticmodel;
using testsupport::LogCapture;

namespace
{

// A temporary root with its own data/weapons folder, so that each test decides which weapon files
// exist and can rewrite them while a manager is in use. dir_ must stay declared before files_,
// because members are built in declaration order and files_ takes its root path from dir_.
class WeaponFolder
{
public:
    WeaponFolder()
        : files_(dir_.str() + "/")
    {
        std::filesystem::create_directories(dir_.path() / "data" / "weapons");
    }
    // The name includes its extension, so files that are no weapons can be written too. Writing an
    // existing name replaces its contents, which is how the tests break and mend a weapon.
    void write(const std::string& name, const std::string& json)
    {
        testsupport::writeFile(dir_.path() / "data" / "weapons" / name, json);
    }
    // The reference points into this object, so it is good only while the folder lives.
    const engine::FileUtils& files() const { return files_; }
    const testsupport::TempDir& dir() const { return dir_; }

private:
    testsupport::TempDir dir_;
    engine::FileUtils files_;
};

// Has what a ranged weapon needs here, a projectile and one attack with an effectiveness by range,
// but no "closecombat", so it gives no close spec.
const char* const VALID_GUN = R"({"projectile": "shell", "attacks": [{"byrange": [0.5]}]})";
// Has no "attacks", so the same file builds a close spec and fails as a ranged one.
const char* const SWORD = R"({"closecombat": true, "strength": 2})";

} // namespace

TEST(WeaponSpecManager, NoneIsNoWeaponAndTouchesNoFile)
{
    WeaponFolder folder;
    // A usable weapon is stored under this name on purpose. If the manager did open the file, the
    // look-ups would return a spec instead of null.
    folder.write("none.json", VALID_GUN);
    WeaponSpecManager weapons(folder.files());
    LogCapture log;
    EXPECT_EQ(weapons.getRangedWeaponSpec("none"), nullptr);
    EXPECT_EQ(weapons.getRangedWeaponSpecQuiet("none"), nullptr);
    EXPECT_EQ(weapons.getCloseWeaponSpec("none"), nullptr);
    // An empty log shows that "none" is treated as an ordinary answer, neither as a missing file
    // nor as a refused name.
    EXPECT_TRUE(log.empty());
}

TEST(WeaponSpecManager, KeepsWhatItBuiltAndReadsAFailedNameAgain)
{
    WeaponFolder folder;
    WeaponSpecManager weapons(folder.files());

    // Missing, then written: the next request reads it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        LogCapture log;
        // Asked twice, because a remembered failure would return null the second time without the
        // message.
        EXPECT_EQ(weapons.getRangedWeaponSpec("gun"), nullptr);
        EXPECT_TRUE(log.contains("WeaponSpecManager: cannot find 'data/weapons/gun.json'")) << attempt;
    }
    // Invalid ("attacks" empty), then mended.
    folder.write("gun.json", R"({"projectile": "shell", "attacks": []})");
    // The failure from the empty "attacks" must not be kept, or the mended file two lines down
    // would never be seen.
    EXPECT_EQ(weapons.getRangedWeaponSpec("gun"), nullptr);
    folder.write("gun.json", VALID_GUN);
    const RangedWeaponSpec* gun = weapons.getRangedWeaponSpec("gun");
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->getName(), "gun");
    // Kept: the file is not read again.
    folder.write("gun.json", "not json");
    // Comparing pointers shows that it is the same object and not an equal copy. A second read
    // would meet "not json" and give null.
    EXPECT_EQ(weapons.getRangedWeaponSpec("gun"), gun);
    // The quiet look-up finds the spec that the ordinary one stored, so both share what has been
    // built.
    EXPECT_EQ(weapons.getRangedWeaponSpecQuiet("gun"), gun);

    // A wrongly typed key: a warning naming the file and the key, nothing kept.
    folder.write("mortar.json", R"({"projectile": "bomb", "attacks": [{"byrange": [1]}], "blast": 3})");
    {
        LogCapture log;
        // One wrongly typed optional key rejects the whole weapon. It is not replaced by a
        // default, so the mistake cannot pass unnoticed into play.
        EXPECT_EQ(weapons.getRangedWeaponSpec("mortar"), nullptr);
        EXPECT_TRUE(log.contains("Invalid data 'data/weapons/mortar.json': 'blast' must be a string"));
    }
    folder.write("mortar.json", R"({"projectile": "bomb", "attacks": [{"byrange": [1]}], "blast": "Large"})");
    ASSERT_NE(weapons.getRangedWeaponSpec("mortar"), nullptr);
    EXPECT_EQ(weapons.getRangedWeaponSpec("mortar")->getBlast(), Blast::Large);
}

TEST(WeaponSpecManager, CloseCombatOnlyWeaponAskedForAsRanged)
{
    WeaponFolder folder;
    folder.write("sword.json", SWORD);
    // The contents are those of the sword and only the name differs, so the silence about this
    // file further down must come from its name.
    folder.write("lance-melee.json", SWORD);
    WeaponSpecManager weapons(folder.files());
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The capture is opened anew on each pass, so the counts below are for one pass and do not
        // add up.
        testsupport::ConsoleCapture console;
        EXPECT_EQ(weapons.getRangedWeaponSpec("sword"), nullptr);
        EXPECT_EQ(weapons.getRangedWeaponSpec("lance-melee"), nullptr);
        // The sword is requested twice in each pass but the message is expected once, since this
        // variant returns the same null without reporting the missing key.
        EXPECT_EQ(weapons.getRangedWeaponSpecQuiet("sword"), nullptr);
        // Not kept, so each request reads the file and says so again.
        EXPECT_EQ(console.count("RangedWeapon 'sword': missing key 'attacks'"), 1u) << attempt;
        EXPECT_FALSE(console.contains("lance-melee")) << attempt;
    }
    // The failed ranged requests above do not stand in the way: the close spec is looked up on its
    // own and, once built, is kept like a ranged one.
    const CloseWeaponSpec* sword = weapons.getCloseWeaponSpec("sword");
    ASSERT_NE(sword, nullptr);
    EXPECT_EQ(sword->getStrength(), 2);
    EXPECT_EQ(weapons.getCloseWeaponSpec("sword"), sword);

    // A ranged weapon has no close spec; its button image and display name reach a close one.
    folder.write("gun.json", VALID_GUN);
    // Without "closecombat" the file yields no close spec, although it is a valid weapon.
    EXPECT_EQ(weapons.getCloseWeaponSpec("gun"), nullptr);
    folder.write("rifle.json", R"({"projectile": "bullet", "attacks": [{"byrange": [1]}], "closecombat": true,
        "displayname": "Rifle", "buttonimage": "rifle-button"})");
    // With both "attacks" and "closecombat", one file gives two specs, each fetched through its
    // own look-up.
    ASSERT_NE(weapons.getRangedWeaponSpec("rifle"), nullptr);
    const CloseWeaponSpec* rifle = weapons.getCloseWeaponSpec("rifle");
    ASSERT_NE(rifle, nullptr);
    EXPECT_EQ(rifle->getDisplayName(), "Rifle");
    EXPECT_EQ(rifle->getButtonImage(), "rifle-button");
    folder.write("club.json", R"({"closecombat": true, "displayname": 3})");
    LogCapture log;
    // The close reader checks types as strictly as the ranged one: a number for the display name
    // costs the whole spec.
    EXPECT_EQ(weapons.getCloseWeaponSpec("club"), nullptr);
    EXPECT_TRUE(log.contains("Invalid data 'data/weapons/club.json': 'displayname' must be a string"));
}

TEST(WeaponSpecManager, NamesThatAreNoPlainFileNamesAreRefused)
{
    // A weapon beside the folder that a path could reach.
    WeaponFolder folder;
    // The file exists and is valid, so "../outside" would lead to a real weapon if names were
    // joined to the folder unchecked. A null result therefore means refusal and not a missing
    // file.
    testsupport::writeFile(folder.dir().path() / "data" / "outside.json", VALID_GUN);
    WeaponSpecManager weapons(folder.files());
    // Has no ".json" because the manager adds the extension to a name itself, as its messages
    // about 'data/weapons/gun.json' show.
    const std::string absolute = folder.dir().str() + "/data/outside";
    for (const std::string& name : { std::string("../outside"), std::string("/etc/passwd"), absolute,
             std::string("sub/gun"), std::string(".."), std::string(""), std::string("a..b") }) {
        LogCapture log;
        EXPECT_EQ(weapons.getRangedWeaponSpec(name), nullptr) << name;
        EXPECT_EQ(weapons.getRangedWeaponSpecQuiet(name), nullptr) << name;
        EXPECT_EQ(weapons.getCloseWeaponSpec(name), nullptr) << name;
        // Three requests give exactly three lines. So the quiet look-up also reports a refused
        // name, and no "cannot find" line follows, as it would if the file were searched for after
        // the refusal.
        EXPECT_EQ(log.lines().size(), 3u) << name;
        EXPECT_TRUE(log.contains("WeaponSpecManager: refused the name '" + name + "': not a plain file name"))
            << name;
    }
}

TEST(WeaponSpecManager, ListsTheWeaponFiles)
{
    WeaponFolder folder;
    // Only the first two count. ".json" has nothing before its extension, the next two do not end
    // in ".json", and ".hidden.json" starts with a dot. The contents "{}" are no weapon, so the
    // listing goes by file name and reads nothing into the data.
    for (const char* file : { "gun.json", "sword.json", ".json", "x.json.bak", "notes.txt", ".hidden.json" })
        folder.write(file, "{}");
    // A folder can carry a matching name too, and it must not be listed as a weapon.
    std::filesystem::create_directories(folder.dir().path() / "data" / "weapons" / "old.json");
    std::vector<std::string> names = WeaponSpecManager(folder.files()).listWeaponNames();
    // The order in which a directory is walked is unspecified, so the names are sorted before they
    // are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "gun", "sword" }));
}

TEST(WeaponSpecManager, SampleWeapons)
{
    engine::FileUtils files(testsupport::sourceDir().string() + "/");
    WeaponSpecManager weapons(files);
    std::vector<std::string> names = weapons.listWeaponNames();
    std::sort(names.begin(), names.end());
    // The comparison is with the full list, so adding or removing a sample weapon means changing
    // it here as well.
    EXPECT_EQ(names,
        (std::vector<std::string> { "air-bomb", "bayonet", "bridge-layer", "heavy-flak", "howitzer",
            "light-flak", "minefield", "mortar", "rifle", "rocket-launcher", "tank-gun" }));

    LogCapture log;
    const RangedWeaponSpec* rifle = weapons.getRangedWeaponSpec("rifle");
    ASSERT_NE(rifle, nullptr);
    EXPECT_EQ(rifle->getDisplayName(), "Rifles");
    EXPECT_EQ(rifle->getMaxRange(), 5);
    EXPECT_EQ(rifle->getDefaultAttack()->getEffectiveness(1, false), 0.6f);
    const RangedWeaponSpec* gun = weapons.getRangedWeaponSpec("tank-gun");
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->getArmourPiercing(), 7);
    EXPECT_EQ(gun->getDefaultAttack()->getMaxRangeArmoured(), 8);
    EXPECT_EQ(gun->getDefaultAttack()->getGuaranteedHitRange(), 1);
    const CloseWeaponSpec* bayonet = weapons.getCloseWeaponSpec("bayonet");
    ASSERT_NE(bayonet, nullptr);
    EXPECT_EQ(bayonet->getStrength(), 2);
    EXPECT_EQ(bayonet->getShock(), ShockType::Normal);
    EXPECT_FALSE(bayonet->isFormationAvailable(1));
    // The bayonet is for close combat only. The quiet variant is used so that the expected null
    // brings no message about missing attacks.
    EXPECT_EQ(weapons.getRangedWeaponSpecQuiet("bayonet"), nullptr);
    EXPECT_EQ(weapons.getCloseWeaponSpec("rifle"), nullptr);
    const RangedWeaponSpec* mortar = weapons.getRangedWeaponSpec("mortar");
    ASSERT_NE(mortar, nullptr);
    EXPECT_EQ(mortar->getDisplayName(), "Mortar");
    EXPECT_EQ(mortar->getIndirectFire(), IndirectFireType::OverEverything);
    EXPECT_EQ(mortar->getSharedAmmo(), "mortar-bomb");
    EXPECT_FALSE(mortar->isSpawning());
    const RangedWeaponSpec* bridgeLayer = weapons.getRangedWeaponSpec("bridge-layer");
    ASSERT_NE(bridgeLayer, nullptr);
    EXPECT_EQ(bridgeLayer->getDisplayName(), "Bridge layer");
    EXPECT_TRUE(bridgeLayer->isSpawning());
    // This covers all look-ups since the capture was opened, including the two that return null.
    // gtest evaluates the streamed text only when the check fails, so lines()[0] is not read from
    // an empty list.
    EXPECT_TRUE(log.empty()) << log.lines()[0];
}

TEST(WeaponSpecManager, NamesEndingWithTheSmokeSuffixAreRefused)
{
    // Such a file would make a plain attack-hex order read back as a smoke round.
    WeaponFolder folder;
    // The files exist and are valid, so null can only come from the suffix. "__s" in the loop
    // below has no file, and is the suffix with nothing before it.
    folder.write("gun__s.json", VALID_GUN);
    folder.write("gun.json", VALID_GUN);
    folder.write("sword__s.json", SWORD);
    WeaponSpecManager weapons(folder.files());
    for (const char* name : { "gun__s", "sword__s", "__s" }) {
        LogCapture log;
        EXPECT_EQ(weapons.getRangedWeaponSpec(name), nullptr) << name;
        EXPECT_EQ(weapons.getRangedWeaponSpecQuiet(name), nullptr) << name;
        // The direct loader is checked as well, since a refusal made only in the cached look-ups
        // would let such a name in through here.
        EXPECT_EQ(weapons.loadRangedWeaponSpec(name, true), nullptr) << name;
        EXPECT_EQ(weapons.getCloseWeaponSpec(name), nullptr) << name;
        EXPECT_EQ(weapons.getListedRangedWeaponSpec(name), nullptr) << name;
        EXPECT_TRUE(log.contains(std::string("WeaponSpecManager: refused the name '") + name
            + "': the suffix '__s' marks smoke rounds"))
            << name;
    }
    // Only the end counts.
    folder.write("a__sb.json", VALID_GUN);
    EXPECT_NE(weapons.getRangedWeaponSpec("a__sb"), nullptr);
    EXPECT_NE(weapons.getRangedWeaponSpec("gun"), nullptr);
}

TEST(WeaponSpecManager, ReceivedNamesAreLookedUpAmongTheListedFilesOnly)
{
    WeaponFolder folder;
    folder.write("gun.json", VALID_GUN);
    folder.write("sword.json", SWORD);
    WeaponSpecManager weapons(folder.files());
    const RangedWeaponSpec* gun = weapons.getListedRangedWeaponSpec("gun");
    ASSERT_NE(gun, nullptr);
    // The listed look-up and the plain one hand out the same object, so a spec fetched either way
    // can be compared by pointer.
    EXPECT_EQ(weapons.getRangedWeaponSpec("gun"), gun);

    // A file written after the listing is not read for a received name, though
    // the plain look-up still finds it.
    folder.write("cannon.json", VALID_GUN);
    {
        testsupport::ConsoleCapture console;
        EXPECT_EQ(weapons.getListedRangedWeaponSpec("cannon"), nullptr);
        EXPECT_EQ(weapons.getListedRangedWeaponSpec("missing"), nullptr);
        // The plain look-up logs a refusal for such a path. Here the name is simply not in the
        // list, and the empty console below shows that nothing is said about it.
        EXPECT_EQ(weapons.getListedRangedWeaponSpec("../gun"), nullptr);
        EXPECT_EQ(console.text(), "");
    }
    EXPECT_NE(weapons.getRangedWeaponSpec("cannon"), nullptr);

    // A listed file that gives no ranged weapon is read once: the close-only
    // sword says so the first time only, and mending the file later does not
    // make a received name read it again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        testsupport::ConsoleCapture console;
        EXPECT_EQ(weapons.getListedRangedWeaponSpec("sword"), nullptr);
        // The count is 1 on the first pass and 0 on the next two, unlike the plain look-up, which
        // reads the file and reports it on each request. Repeated received names thus cost no
        // further reads and no further messages.
        EXPECT_EQ(console.count("RangedWeapon 'sword': missing key 'attacks'"), attempt == 0 ? 1u : 0u)
            << attempt;
    }
    folder.write("sword.json", VALID_GUN);
    EXPECT_EQ(weapons.getListedRangedWeaponSpec("sword"), nullptr);
}
