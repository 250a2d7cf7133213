/*
 * Builds the mod's model from one JSON document in two guarded passes. The first fills the terrain
 * lists, rule and presentation records, tile geometry and settings; the second adds three tables
 * that each take the whole document. A failure in either pass leaves the mod not loaded. Keys come
 * in two kinds: those fetched as required stop the load when they are missing or of the wrong
 * type, the others fall back to a default. Some steps use what earlier ones stored, so their order
 * matters. The lookups at the end only read the filled records, plus one player setting.
 */
#include "staticmodel/Mod.h"

#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "engine/FileUtils.h"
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
#include "staticmodel/NapoleonicTroopList.h"
#include "staticmodel/ScenarioPackList.h"
#include "staticmodel/SecondaryHexTerrainList.h"
#include "staticmodel/StatDisplayTypes.h"
#include "staticmodel/StatsLayout.h"
#include "staticmodel/WindowLayouts.h"
#include "t2d/engineutils/EngineJsonReaders.h"
#include "t2d/engineutils/SearchPathFiles.h"
#include "t2d/utils/EnumNames.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/JsonReaders.h"
#include "t2d/utils/ModDataError.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <climits>
#include <fmt/format.h>
#include <rapidjson/document.h>

namespace staticmodel
{

namespace
{

using t2d::utils::getJsonBool;
using t2d::utils::getJsonColor3B;
using t2d::utils::getJsonFloat;
using t2d::utils::getJsonInt;
using t2d::utils::getJsonVec2;

// Puts a key in single quotes for the error texts, as in: 'hitpointsfontsize' must be a
// non-negative integer.
std::string quoted(const char* key)
{
    return std::string("'") + key + "'";
}

// Stricter than getJsonInt, which takes a fallback: a missing key, a string, a negative number or
// one too large for an int ends the load. So does 12.0, since rapidjson parses it as a double and
// IsInt is then false. 0 passes.
int32_t requireNonNegativeInt(const rapidjson::Value& document, const char* key)
{
    const rapidjson::Value& value = requireMember(document, key, "");
    if (!value.IsInt() || value.GetInt() < 0)
        failModData("", quoted(key) + " must be a non-negative integer");
    return value.GetInt();
}

// A key that may be absent but must be an array of strings when present.
std::vector<std::string> readStringArray(const rapidjson::Value& value, const char* key)
{
    if (!value.IsArray())
        failModData("", quoted(key) + " must be an array");
    std::vector<std::string> strings;
    for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
        // One bad element fails the whole array; the path in the message carries its index, so the
        // mod's author can find it.
        if (!value[i].IsString())
            failModData(elementPath(key, i), "must be a string");
        // The length is passed along so that a string with a null character inside it is copied
        // whole.
        strings.emplace_back(value[i].GetString(), value[i].GetStringLength());
    }
    return strings;
}

// A name list: an array whose elements must be strings; any other value is ignored.
std::vector<t2d::utils::InternedString> readNameList(const rapidjson::Value& document, const char* key)
{
    std::vector<t2d::utils::InternedString> names;
    const rapidjson::Value* value = findMember(document, key);
    // Names keep the order of the file, repeats included, and an absent key gives an empty list. A
    // plain string such as "fog" in place of the array also gives an empty list, but ["fog", 3]
    // ends the load, because readStringArray throws at element 1.
    if (value && value->IsArray())
        for (const std::string& name : readStringArray(*value, key))
            names.push_back(t2d::utils::internString(name));
    return names;
}

} // namespace

// Does all the reading at once. sides and config are kept as references, so both must outlive the
// mod. On a failure the constructor still returns normally: the caller has to ask isLoaded before
// it uses a table, because the table getters dereference pointers that may be null.
Mod::Mod(engine::FileUtils& files, SideSpecList& sides, bool hdMode, core::Config& config,
    float contentScaleFactor, float generalScale)
    : sides_(sides)
    , config_(config)
    , contentScaleFactor_(contentScaleFactor)
    , generalScale_(generalScale)
{
    rapidjson::Document document;
    if (!t2d::utils::loadJsonFile(files, document, FILE_NAME, "Mod"))
        return;
    // A ModDataError thrown anywhere in read ends here as false. What was stored before the throw
    // stays in the members, so a half-filled mod can be told from a full one only by loaded_.
    if (!tryReadModData(FILE_NAME, [&] { read(document, files, hdMode); }))
        return;
    // Set before the last tables are read, and taken back below if they fail.
    loaded_ = true;

    // Nothing in a desktop build plays the part of an application bundle's identifier.
    applicationId_.clear();
    multiplayerProduct_ = t2d::utils::getJsonString(document, "multiplayerProduct");
    const t2d::utils::VersionNumber version(t2d::utils::getJsonString(document, "multiplayerVersion"));
    const int build = t2d::utils::VersionNumber::buildNumber();
    // The build number replaces the patch part of the file's version unless it is INT_MIN. A file
    // version of 2.3.4 with build 57 becomes 2.3.57; with INT_MIN it stays 2.3.4.
    multiplayerVersion_ = t2d::utils::VersionNumber(
        version.getMajor(), version.getMinor(), build != INT_MIN ? build : version.getPatch());

    // These tables read the whole document; a broken one leaves the mod unusable,
    // so it is refused like any other key rather than kept without the table.
    if (!tryReadModData(FILE_NAME, [&] { readDocumentTables(document); }))
        loaded_ = false;
}

// Defaulted here and not in the header, because deleting the tables through unique_ptr needs their
// full types, which only the includes above supply.
Mod::~Mod() = default;

// Fills all that the second pass and the version keys do not. It throws at the first key that
// cannot be used, so the keys after it are neither read nor reported.
void Mod::read(const rapidjson::Value& document, engine::FileUtils& files, bool hdMode)
{
    // Comes first because every lookup below searches for members, which only a JSON object has.
    if (!document.IsObject())
        failModData("", "the top level must be an object");

    hexTerrains_ = std::make_unique<HexTerrainList>(requireMember(document, "hexterrains", ""));
    // Must be built before the secondary and hex side terrain lists, which both take it by
    // reference in their constructors.
    interpenetrationTypes_
        = std::make_unique<InterpenetrationTypeList>(requireMember(document, "interpenetrationtypes", ""));
    secondaryHexTerrains_ = std::make_unique<SecondaryHexTerrainList>(
        requireMember(document, "secondaryhexterrains", ""), *interpenetrationTypes_);
    hexSideTerrains_ = std::make_unique<HexSideTerrainList>(
        requireMember(document, "hexsideterrains", ""), *interpenetrationTypes_);

    // Required, but 0 is accepted for a flat mod; heightToLevel checks for it before dividing.
    rules_.hillHeight = requireNumber(document, "hillheight", "");
    // Read here, away from the other presentation switches, because readTileGeometry further down
    // passes it to the camera calculation.
    presentation_.forceTopDownCameraAngle = getJsonBool(document, "forceTopDownCameraAngle", false);
    rules_.physicsGroundScale = requireNumber(document, "physicsgroundscale", "");
    // Physics divides by it.
    if (rules_.physicsGroundScale == 0.0f)
        failModData("", "'physicsgroundscale' must not be 0");
    rules_.accelerationDueToGravity = requireNumber(document, "accelerationduetogravity", "");

    readFontKeys(document);
    readTables(document);
    readEra(document);
    readTileGeometry(document, files, hdMode);

    campaigns_ = std::make_unique<CampaignList>(requireMember(document, "campaigns", ""), sides_);
    // Scenario packs are optional. Without the key a default-built list takes their place, so
    // getScenarioPackList has an object to return.
    const rapidjson::Value* packs = findMember(document, "scenariopacks");
    scenarioPacks_
        = packs ? std::make_unique<ScenarioPackList>(*packs) : std::make_unique<ScenarioPackList>();
    achievements_ = std::make_unique<AchievementDefinitions>(requireMember(document, "achievements", ""));

    readSettingKeys(document);
}

// Both font names and the hit-point size are required; the rest have fallbacks. The scale factors
// are applied here, once, so the getters return sizes that must not be scaled again.
void Mod::readFontKeys(const rapidjson::Value& document)
{
    // The file gives the name without its folder: "main.ttf" is stored as "fonts/main.ttf".
    presentation_.generalUIFont = "fonts/" + requireString(document, "generaluifont", "");
    presentation_.hitPointsFont = "fonts/" + requireString(document, "hitpointsfont", "");
    // Products in single precision, rounded to nearest with ties to even.
    presentation_.hitPointsFontSize = t2d::utils::roundToInt(
        static_cast<float>(requireNonNegativeInt(document, "hitpointsfontsize")) * contentScaleFactor_);
    // With no key and a scale of 1.25 the size is 32 * 1.25 = 40. A tie goes to the even number:
    // 35 * 1.5 = 52.5 gives 52, while 33 * 1.5 = 49.5 gives 50.
    presentation_.generalUIFontSize = t2d::utils::roundToInt(
        static_cast<float>(getJsonInt(document, "generaluifontsize", 32)) * generalScale_);
    // Starts from the UI size that has already been scaled, so this line must stay below the one
    // that computes it.
    presentation_.scenarioListFontSize = presentation_.generalUIFontSize;
    // The key is looked for first because requireNonNegativeInt would refuse a file without it.
    // When it is there, it must be valid, and its value is stored as written: 40 stays 40 whatever
    // the scale.
    if (findMember(document, "scenariolistfontsize"))
        presentation_.scenarioListFontSize = requireNonNegativeInt(document, "scenariolistfontsize");
    presentation_.generalUIFontColour
        = getJsonColor3B(document, "generaluifontcolour", engine::Color3B(0, 0, 0));
    presentation_.morphOffset = getJsonVec2(document, "morphoffset");
    presentation_.disruptedOffset = getJsonVec2(document, "disruptedoffset");
    presentation_.weaponIconOffset = getJsonVec2(document, "weaponiconoffset");
    presentation_.joinedIconOffset = getJsonVec2(document, "joinediconoffset");
    presentation_.buffIconSpacing = getJsonVec2(document, "bufficonspacing");
}

// Passes each table the value of its key, or null when the key is absent, so none of these keys is
// required. The Napoleonic morale table is not among them: readSettingKeys builds it later.
void Mod::readTables(const rapidjson::Value& document)
{
    // Each table is complete whether or not its key is present.
    rules_.tankModifiers = std::make_unique<gamerules::TankModifiers>(findMember(document, "tankmodifiers"));
    rules_.napoleonicRangedModifiers = std::make_unique<gamerules::NapoleonicRangedModifiers>(
        findMember(document, "napoleonicrangedmodifiers"));
    rules_.napoleonicCloseModifiers = std::make_unique<gamerules::NapoleonicCloseModifiers>(
        findMember(document, "napoleonicclosemodifiers"));
    rules_.ancientCloseModifiers
        = std::make_unique<gamerules::AncientCloseModifiers>(findMember(document, "ancientclosemodifiers"));
    rules_.leadershipModifiers
        = std::make_unique<gamerules::LeadershipModifiers>(findMember(document, "leadershipmodifiers"));
    rules_.napoleonicTroops = std::make_unique<NapoleonicTroopList>(findMember(document, "napoleonictroops"));
    rules_.ancientTroops = std::make_unique<AncientTroopList>(findMember(document, "ancienttroops"));
    buffVisuals_ = std::make_unique<BuffVisuals>(findMember(document, "buffs"));
}

// The key must be present and a string, but a name that is not known does not stop the load: it is
// logged and the mod runs as WW2.
void Mod::readEra(const rapidjson::Value& document)
{
    const std::string text = requireString(document, "era", "");
    const int index = t2d::utils::findEnumName(kEraNames, text);
    if (index < 0) {
        logger_log(3, "Invalid era '%s' in %s: read as WW2", text.c_str(), FILE_NAME);
        era_ = Era::WW2;
        return;
    }
    // The index found in kEraNames becomes the enum value, so that table has to list its names in
    // the order of the Era values.
    era_ = static_cast<Era>(index);
}

// Relies on forceTopDownCameraAngle having been stored by read already. The tile set is "green"
// when the file names none.
void Mod::readTileGeometry(const rapidjson::Value& document, engine::FileUtils& files, bool hdMode)
{
    const std::string tileset = optionalString(document, "defaultTerrainTileset", "", "green");
    // Stored before compute is called, since compute is given only the camera flag and works from
    // the size held in geometry_.
    geometry_.tileSize = TileGeometry::findTileSize(files, hdMode, tileset);
    // A tile without a camera tilt is refused here, so a loaded mod has usable geometry. The
    // numbers in the message are the tile's size, not the hex spacing.
    if (!geometry_.compute(presentation_.forceTopDownCameraAngle))
        failModData("",
            fmt::format("the terrain tile of tile set '{}' ({} x {}) gives no camera tilt: "
                        "its hex spacing is taller than wide",
                tileset, geometry_.tileSize.x, geometry_.tileSize.y));
}

// Reads the long tail of settings. Where a field is passed as its own fallback, the default lives
// in ModRules or ModPresentation; where a literal is passed, the default is set here and overrides
// the record's. "hudWindows" is the one key of this method that is fetched as required.
void Mod::readSettingKeys(const rapidjson::Value& document)
{
    presentation_.overlayButtonsTexture
        = optionalString(document, "overlayButtonsTexture", "", presentation_.overlayButtonsTexture);
    presentation_.sideFlagsTexture
        = optionalString(document, "sideFlagsTexture", "", presentation_.sideFlagsTexture);
    // The returned vector lives as long as the loop, so its strings can be moved out of it. The
    // set keeps a name that is listed twice only once.
    for (std::string& name : readStringArray(requireMember(document, "hudWindows", ""), "hudWindows"))
        presentation_.hudWindows.insert(std::move(name));
    rules_.strategicEnemyDistance
        = getJsonInt(document, "strategicEnemyDistance", rules_.strategicEnemyDistance);
    presentation_.healthBars = getJsonBool(document, "healthBars", false);
    presentation_.suppressHealthBarsIfMaxOne = getJsonBool(document, "suppressHealthBarsIfMaxOne", false);
    presentation_.suppressHitPointsIfMaxOne = getJsonBool(document, "suppressHitPointsIfMaxOne", false);
    // Without health bars these two keys are not looked at, so a wrong value in them goes
    // unnoticed and the fields keep the record's defaults.
    if (presentation_.healthBars) {
        // A missing key gives max(0, 1) = 1, and so does -3: the maximum is at least 1 whenever
        // the bars are shown.
        presentation_.maxHealthBarValue = std::max(optionalInt(document, "maxHealthBarValue", "", 0), 1);
        // A negative border is raised to 0; a missing key also gives 0.
        presentation_.healthBarBorderSize = std::max(optionalInt(document, "healthBarBorderSize", "", 0), 0);
    }
    presentation_.blockCapitalUnitStats = getJsonBool(document, "blockCapitalUnitStats", false);
    presentation_.showSelectionAllegiance = getJsonBool(document, "showSelectionAllegiance", true);
    presentation_.showPreciseStats = getJsonBool(document, "showPreciseStats", false);
    // Two degrees of strictness: a table that is not an object, or an entry that is not a number,
    // ends the load, while a number of 0 or below costs only its own entry.
    if (const rapidjson::Value* maxima = findMember(document, "statMaxima")) {
        if (!maxima->IsObject())
            failModData("", "'statMaxima' must be an object");
        for (const auto& member : maxima->GetObject()) {
            const std::string name(member.name.GetString(), member.name.GetStringLength());
            if (!member.value.IsNumber())
                failModData(memberPath("statMaxima", name.c_str()), "must be a number");
            // Narrowed to float before the test, so a positive value too small for a float, such
            // as 1e-50, has become 0 by then and is turned down too.
            const auto maximum = static_cast<float>(member.value.GetDouble());
            // Stats are divided by their maximum: one of 0 or below would give endless bars.
            if (!(maximum > 0)) {
                logger_log(3, "Mod: stat maximum '%s' must be above 0, using 5", name.c_str());
                // Leaving the stat out of the map is what gives it 5, because getStatMaximum
                // answers 5 for a name it does not find. The number in the log text has to match
                // that one.
                continue;
            }
            // If the file lists a name twice, the later usable value replaces the earlier one.
            presentation_.statMaxima[name] = maximum;
        }
    }
    presentation_.fogOfWarAnimations = readNameList(document, "fogOfWarAnimations");
    presentation_.fogOfWarAnimationsFar = readNameList(document, "fogOfWarAnimationsFar");
    // Stored as interned strings, the same type that isAnimatedFogOfWarBaseTerrain is asked with.
    presentation_.animatedFogOfWarBaseTerrains = readNameList(document, "animatedFogOfWarBaseTerrains");
    presentation_.combatAnalysisPadding = getJsonVec2(document, "combatAnalysisPadding");
    presentation_.clockwiseButtonOffset = getJsonVec2(document, "clockwiseButtonOffset");
    presentation_.clockwiseButtonOffsetLarge = getJsonVec2(document, "clockwiseButtonOffsetLarge");
    presentation_.anticlockwiseButtonOffset = getJsonVec2(document, "anticlockwiseButtonOffset");
    presentation_.anticlockwiseButtonOffsetLarge = getJsonVec2(document, "anticlockwiseButtonOffsetLarge");
    // The borders are optional as a whole, but not one by one: once the object is there, all four
    // sides must be numbers, and leaving out "west" alone ends the load.
    if (const rapidjson::Value* borders = findMember(document, "cameraMapBorders")) {
        if (!borders->IsObject())
            failModData("", "'cameraMapBorders' must be an object");
        presentation_.cameraMapBorders.south = requireNumber(*borders, "south", "cameraMapBorders");
        presentation_.cameraMapBorders.west = requireNumber(*borders, "west", "cameraMapBorders");
        presentation_.cameraMapBorders.north = requireNumber(*borders, "north", "cameraMapBorders");
        presentation_.cameraMapBorders.east = requireNumber(*borders, "east", "cameraMapBorders");
    }
    rules_.actionPoints = getJsonBool(document, "actionPoints", false);
    rules_.hillsEndMovement = getJsonBool(document, "hillsEndMovement", false);
    rules_.unitsBecomeDisrupted = getJsonBool(document, "unitsBecomeDisrupted", false);
    presentation_.usesCombinedNewGameWindow = getJsonBool(document, "usesCombinedNewGameWindow", false);
    // Built even without the key, from null, because getNapoleonicMoraleModifiers dereferences the
    // pointer.
    rules_.napoleonicMoraleModifiers = std::make_unique<gamerules::NapoleonicMoraleModifiers>(
        findMember(document, "napoleonicmoralemodifiers"));
    presentation_.lossesMetersOffset = getJsonVec2(document, "lossesMetersOffset");
    presentation_.lossExpectationMeterOffset = getJsonVec2(document, "lossExpectationMeterOffset");
    presentation_.lossExpectationMeterIconOffset = getJsonVec2(document, "lossExpectationMeterIconOffset");
    presentation_.combatPercentageOffset = getJsonVec2(document, "combatPercentageOffset");
    presentation_.areaOutlineColour
        = getJsonColor3B(document, "areaoutlinecolour", presentation_.areaOutlineColour);
    presentation_.hexHighlightColourCharge
        = getJsonColor3B(document, "hexhighlightcolourcharge", presentation_.hexHighlightColourCharge);
    presentation_.loadProgressColour
        = t2d::utils::getJsonColor4B(document, "loadprogresscolour", presentation_.loadProgressColour);
    presentation_.targetHighlightPercentage = getJsonBool(document, "targetHighlightPercentage", false);
    presentation_.helpUnitImageScale
        = getJsonFloat(document, "helpUnitImageScale", presentation_.helpUnitImageScale);
    rules_.uphillCost = getJsonFloat(document, "uphillCost", 0.0f);
    rules_.downhillCost = getJsonFloat(document, "downhillCost", 0.0f);
    rules_.mixedWeaponGroups = getJsonBool(document, "mixedWeaponGroups", false);
    rules_.usesCautious = getJsonBool(document, "usesCautious", false);
    rules_.usesSuppressed = getJsonBool(document, "usesSuppressed", false);
    rules_.longRangeCutoff = getJsonInt(document, "longRangeCutoff", rules_.longRangeCutoff);
    rules_.usesDeployment = getJsonBool(document, "usesDeployment", false);
    presentation_.showAllWeaponsInGroup = getJsonBool(document, "showAllWeaponsInGroup", false);
    presentation_.showStatStrengthRange = getJsonBool(document, "showStatStrengthRange", false);
    presentation_.showStatROFMoving = getJsonBool(document, "showStatROFMoving", false);
    presentation_.showNormalTerrainValues = getJsonBool(document, "showNormalTerrainValues", false);
    rules_.restrictedChargeMoves = getJsonBool(document, "restrictedChargeMoves", false);
    rules_.fireTeamCombat = getJsonBool(document, "fireTeamCombat", false);
    rules_.autoSelectRangedWeapon = getJsonBool(document, "autoSelectRangedWeapon", false);
    presentation_.deploymentPreviewTexture
        = optionalString(document, "deploymentPreviewTexture", "", presentation_.deploymentPreviewTexture);
    // Takes both lists in one call; either pointer is null when its key is absent.
    statDisplayTypes_ = std::make_unique<StatDisplayTypes>(
        findMember(document, "weaponStatTypes"), findMember(document, "unitStatTypes"));
    presentation_.mainMenuWindow
        = optionalString(document, "mainMenuWindow", "", presentation_.mainMenuWindow);
    readArmyKeys(document);
    // The order of the file is kept because getLossesMeter finds a meter by position. A value that
    // is not an array gives no meters, whereas an element that is not an object ends the load.
    presentation_.lossesMeters = LossesMeterArc::readList(findMember(document, "lossesMeters"));
    presentation_.directButtonCaptionsOK = getJsonBool(document, "directButtonCaptionsOK", false);
    presentation_.floatingVPs = getJsonBool(document, "floatingVPs", false);
    rules_.vpBasedScoreTally = getJsonBool(document, "vpBasedScoreTally", false);
    presentation_.supportsSymbolView = getJsonBool(document, "supportsSymbolView", false);
    presentation_.elevationColouring = getJsonBool(document, "elevationColouring", false);
    rules_.minElevation = getJsonInt(document, "minElevation", 0);
    rules_.offMapSurfaceUnitRange
        = getJsonInt(document, "offMapSurfaceUnitRange", rules_.offMapSurfaceUnitRange);
    presentation_.detailedViewThresholds = t2d::utils::getJsonFloats(
        document, "detailedViewThresholdArray", presentation_.detailedViewThresholds);
    presentation_.showModernUnitTerrain = getJsonBool(document, "showModernUnitTerrain", true);
    rules_.indirectFireRequiresObserver = getJsonBool(document, "indirectFireRequiresObserver", false);
    const rapidjson::Value* alliances = findMember(document, "alliances");
    // Lenient throughout: a value that is not an object is passed over, and so is an entry that is
    // not one. An entry without a usable "colour" becomes white, the same answer getAllianceColour
    // gives for a name it does not know.
    if (alliances && alliances->IsObject()) {
        for (const auto& member : alliances->GetObject())
            if (member.value.IsObject())
                presentation_
                    .allianceColours[std::string(member.name.GetString(), member.name.GetStringLength())]
                    = getJsonColor3B(member.value, "colour", engine::Color3B::WHITE);
    }
    presentation_.lossesMetersUseAllianceColours
        = getJsonBool(document, "lossesMetersUseAllianceColours", false);
    rules_.overwatchProbabilityThreshold
        = getJsonFloat(document, "overwatchProbabilityThreshold", rules_.overwatchProbabilityThreshold);
    presentation_.showOffMapArtillery = getJsonBool(document, "showOffMapArtillery", false);
    rules_.use3DLineOfSight = getJsonBool(document, "use3DLineOfSight", false);
    rules_.hideEnemyQuality = getJsonBool(document, "hideEnemyQuality", false);
    rules_.hideEnemyAmmo = getJsonBool(document, "hideEnemyAmmo", false);
    rules_.hideEnemyCautiousSuppressed = getJsonBool(document, "hideEnemyCautiousSuppressed", false);
}

// Corrects sizes that contradict each other and logs them, where most other readers would refuse
// the file. The order counts: both limits must be read before they are compared.
void Mod::readArmyKeys(const rapidjson::Value& document)
{
    rules_.minArmySize = getJsonInt(document, "minArmySize", rules_.minArmySize);
    rules_.maxArmySize = getJsonInt(document, "maxArmySize", rules_.maxArmySize);
    if (rules_.maxArmySize < rules_.minArmySize) {
        // Logged before the correction so that the line shows the values as they were read.
        logger_log(3, "maxArmySize = %d < minArmySize = %d", rules_.maxArmySize, rules_.minArmySize);
        // The maximum gives way to the minimum: 500 and 300 become 500 and 500. This also catches
        // a file that sets only a minimum above the default maximum.
        rules_.maxArmySize = rules_.minArmySize;
    }
    rules_.armySizeIncrement = getJsonInt(document, "armySizeIncrement", rules_.armySizeIncrement);
    // The army windows step from the smallest size to the largest by it and divide by it.
    if (rules_.armySizeIncrement < 1) {
        logger_log(3, "armySizeIncrement = %d is not positive; using 1", rules_.armySizeIncrement);
        // Any step below 1 becomes 1, so 0 and -50 end up the same.
        rules_.armySizeIncrement = 1;
    }
    rules_.defaultArmySize = getJsonInt(document, "defaultArmySize", rules_.defaultArmySize);
    rules_.maxMergeHPInfantry = getJsonInt(document, "maxMergeHPInfantry", 0);
    rules_.maxMergeHPCavalry = getJsonInt(document, "maxMergeHPCavalry", 0);
    rules_.maxMergeHPArtillery = getJsonInt(document, "maxMergeHPArtillery", 0);
}

// The second pass, run by the constructor after read has succeeded. If one table throws, it and
// those after it stay null, which is why loaded_ is then cleared although the first pass went
// well.
void Mod::readDocumentTables(const rapidjson::Value& document)
{
    statsLayout_ = std::make_unique<StatsLayout>(document, contentScaleFactor_);
    windowLayouts_ = std::make_unique<WindowLayouts>(document);
    hexHighlightColours_ = std::make_unique<HexHighlightColours>(document);
}

// Turns a height in world units back into an elevation level. Heights below the ground level give
// negative levels.
int32_t Mod::heightToLevel(float height) const
{
    // A flat mod may give no hill height; every height is then level 0.
    if (rules_.hillHeight == 0.0f)
        return 0;
    // With a hill height of 20, a height of 50 is 2.5 levels and gives 2, 70 is 3.5 and gives 4,
    // and -12 is -0.6 and gives -1.
    return t2d::utils::roundToInt(height / rules_.hillHeight);
}

float Mod::getStatMaximum(const std::string& name) const
{
    // Searched with find and not with operator[], which would insert the missing name and cannot
    // be used on a const map.
    auto it = presentation_.statMaxima.find(name);
    return it == presentation_.statMaxima.end() ? 5.0f : it->second;
}

// Scans the list from the front and stops at the first match; an empty list gives false.
bool Mod::isAnimatedFogOfWarBaseTerrain(t2d::utils::InternedString name) const
{
    return std::find(presentation_.animatedFogOfWarBaseTerrains.begin(),
               presentation_.animatedFogOfWarBaseTerrains.end(), name)
        != presentation_.animatedFogOfWarBaseTerrains.end();
}

// The pointer leads into the mod's own vector. It stays valid as long as the mod does, because the
// vector is not changed after construction.
const LossesMeterArc* Mod::getLossesMeter(size_t index) const
{
    return index < presentation_.lossesMeters.size() ? &presentation_.lossesMeters[index] : nullptr;
}

float Mod::getDetailedViewThreshold() const
{
    // The setting is the player's to edit: an index outside the table takes its nearest end.
    const int index = std::clamp(config_.getInt(core::SETTING_DETAILED_VIEW_THRESHOLD), 0,
        static_cast<int>(presentation_.detailedViewThresholds.size()) - 1);
    return presentation_.detailedViewThresholds[static_cast<size_t>(index)];
}

// Returns a copy, white when the name is not found, so a caller need not check whether the mod
// defines the alliance.
engine::Color3B Mod::getAllianceColour(const std::string& name) const
{
    auto it = presentation_.allianceColours.find(name);
    return it == presentation_.allianceColours.end() ? engine::Color3B::WHITE : it->second;
}

} // namespace staticmodel
