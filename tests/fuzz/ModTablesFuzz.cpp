// The mod's tables read "data/mod.json", which modders write by hand: any JSON
// must give complete tables or a ModDataError, never a crash. Each table gets its
// own key's value, and then the whole document as its value.
#include "engine/FileUtils.h"
#include "fuzz/FuzzTarget.h"
#include "gamerules/tables/AncientCloseModifiers.h"
#include "gamerules/tables/LeadershipModifiers.h"
#include "gamerules/tables/NapoleonicCloseModifiers.h"
#include "gamerules/tables/NapoleonicMoraleModifiers.h"
#include "gamerules/tables/NapoleonicRangedModifiers.h"
#include "gamerules/tables/TankModifiers.h"
#include "staticmodel/AchievementDefinitions.h"
#include "staticmodel/AncientTroopList.h"
#include "staticmodel/BuffVisuals.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/HexHighlightColours.h"
#include "staticmodel/HexSideTerrainList.h"
#include "staticmodel/HexTerrainList.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/LossesMeterArc.h"
#include "staticmodel/NapoleonicTroopList.h"
#include "staticmodel/ScenarioPackList.h"
#include "staticmodel/SecondaryHexTerrainList.h"
#include "staticmodel/SideSpecList.h"
#include "staticmodel/StatDisplayTypes.h"
#include "staticmodel/StatsLayout.h"
#include "staticmodel/WindowLayouts.h"
#include "t2d/utils/ModDataError.h"

#include <functional>
#include <rapidjson/document.h>

namespace
{

using namespace staticmodel;
using fuzzsupport::attempt;

// Reads every table, each from value(key), and asks each for what its users ask.
void readTables(const rapidjson::Value& document,
    const std::function<const rapidjson::Value*(const char*)>& value, SideSpecList& sides)
{
    // Some advantage in and out of the combat table's range.
    const int advantage = document.IsObject() ? static_cast<int>(document.MemberCount()) * 7 - 20 : 0;
    // The list constructors take a reference, while value() may return a null pointer for a key
    // the document lacks. A missing key therefore becomes a JSON null. That null is static because
    // the returned reference has to stay good after this lambda ends.
    auto present = [&](const char* key) -> const rapidjson::Value& {
        static const rapidjson::Value none(rapidjson::kNullType);
        const rapidjson::Value* v = value(key);
        return v ? *v : none;
    };
    attempt<ModDataError>([&] {
        HexTerrainList list(present("hexterrains"));
        // Starts at -1 to ask for an index below the first as well. The list may answer null for
        // an index, so each result is tested before use.
        for (int i = -1; i <= 5; ++i)
            if (const HexTerrain* terrain = list.get(i))
                terrain->matches(i);
    });
    attempt<ModDataError>([&] {
        // Both terrain lists below are built against these types, so they sit inside this attempt:
        // if the types are refused, neither list is tried.
        InterpenetrationTypeList types(present("interpenetrationtypes"));
        for (const InterpenetrationType* type : types.getTypes()) {
            types.getName(*type);
            type->getRelation(type->getIndex());
        }
        // An attempt of its own, so that a refusal of the secondary terrains still lets the hex
        // side terrains be read from the same types.
        attempt<ModDataError>([&] {
            SecondaryHexTerrainList list(present("secondaryhexterrains"), types);
            // The entries are used without a null test, so a list that was built must answer all
            // of 0 to 8. The tree counts asked for run from -1 to 7.
            for (int i = 0; i < 9; ++i)
                list.get(i)->getNumTrees(i - 1);
        });
        attempt<ModDataError>(
            [&] { HexSideTerrainList(present("hexsideterrains"), types).getInterpenetrationTypes(); });
    });
    // The modifier tables take the pointer itself, so a missing key reaches them as null and not
    // as the JSON null of present().
    attempt<ModDataError>([&] { gamerules::TankModifiers(value("tankmodifiers")).get(3); });
    attempt<ModDataError>([&] {
        gamerules::NapoleonicRangedModifiers(value("napoleonicrangedmodifiers")).attacksForStrength(5);
    });
    attempt<ModDataError>([&] {
        gamerules::NapoleonicCloseModifiers close(value("napoleonicclosemodifiers"));
        for (uint32_t leadership = 0; leadership < 6; ++leadership)
            for (uint32_t distance = 0; distance < 5; ++distance)
                close.getLeadershipModifier(leadership, distance);
        close.get(40).getTypeName();
    });
    attempt<ModDataError>(
        [&] { gamerules::AncientCloseModifiers(value("ancientclosemodifiers")).get(22).getTypeName(); });
    attempt<ModDataError>([&] { gamerules::LeadershipModifiers(value("leadershipmodifiers")).get(19); });
    attempt<ModDataError>(
        [&] { gamerules::NapoleonicMoraleModifiers(value("napoleonicmoralemodifiers")).get(7); });
    attempt<ModDataError>([&] {
        NapoleonicTroopList troops(value("napoleonictroops"));
        // A document of 3 members asks for 3 * 7 - 20 = 1, an empty object for -20 and one of 10
        // members for 50. The ancient table below gets the same number negated, so one document
        // tries both signs.
        troops.getCombatResult(advantage);
    });
    attempt<ModDataError>([&] {
        AncientTroopList troops(value("ancienttroops"));
        bool valid = true;
        troops.getCombatResult(-advantage, valid);
        troops.getTroop(5)->getRetreats(20);
    });
    attempt<ModDataError>([&] { BuffVisuals(value("buffs")).get(BuffType::Alert); });
    attempt<ModDataError>([&] { HexHighlightColours(document).getColour(4); });
    // The braces matter: with parentheses this would declare a variable named document instead of
    // building the layouts from the JSON.
    attempt<ModDataError>([&] { WindowLayouts { document }; });
    attempt<ModDataError>([&] { StatsLayout(document, 2.0f).getDesignationFontSize(); });
    attempt<ModDataError>(
        [&] { StatDisplayTypes(value("weaponStatTypes"), value("unitStatTypes")).getUnitStatTypes(); });
    attempt<ModDataError>([&] {
        CampaignList campaigns(present("campaigns"), sides);
        size_t index = 0;
        if (const Campaign* first = campaigns.getFirstValidCampaign()) {
            // The path comes from the list itself, so the search is for a scenario the list holds.
            campaigns.findCampaignOfScenario(first->getScenarioPathAt(0), index);
            Campaign::normaliseId(first->getUid());
            campaigns.getNext(first);
        }
    });
    attempt<ModDataError>([&] {
        ScenarioPackList packs(present("scenariopacks"));
        if (const ScenarioPack* pack = packs.getPack(0))
            packs.findPackOfScenario(pack->getScenarioPathAt(0));
    });
    attempt<ModDataError>([&] { AchievementDefinitions { present("achievements") }; });
    attempt<ModDataError>([&] { LossesMeterArc::readList(value("lossesMeters")); });
}

} // namespace

TESSEL_FUZZ_TARGET(ModTables)
{
    // Rejections and warnings are expected here; keep them off the console.
    fuzzsupport::QuietLog quiet;
    rapidjson::Document doc;
    // Iterative parsing: the reader's own recursion is not what is tested here.
    doc.Parse<rapidjson::kParseIterativeFlag>(reinterpret_cast<const char*>(data), size);
    // Text that is not JSON reaches no table.
    if (!doc.HasParseError()) {
        // Side files are looked up under a root that holds none.
        engine::FileUtils files("/nonexistent-tessel-fuzz-root/");
        // Both passes share this list. It is built from files, which is declared first and so
        // destroyed after it.
        SideSpecList sides(files);
        readTables(
            doc, [&](const char* key) { return findMember(doc, key); }, sides);
        // The key is ignored, so value() is never null here and every keyed table gets the root.
        // With {"hexterrains": 5} the terrain list got 5 in the first pass and gets the whole
        // object now. Tables that take the document directly see the same input twice.
        readTables(
            doc, [&](const char*) { return &doc; }, sides);
    }
    return 0;
}
