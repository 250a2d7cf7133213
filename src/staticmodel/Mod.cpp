#include "staticmodel/Mod.h"

#include "core/Config.h"
#include "core/SettingsKeys.h"
#include "engine/FileUtils.h"
#include "gamerules/AncientCloseModifiers.h"
#include "gamerules/LeadershipModifiers.h"
#include "gamerules/NapoleonicCloseModifiers.h"
#include "gamerules/NapoleonicMoraleModifiers.h"
#include "gamerules/NapoleonicRangedModifiers.h"
#include "gamerules/TankModifiers.h"
#include "staticmodel/AchievementDefinitions.h"
#include "staticmodel/AncientTroopList.h"
#include "staticmodel/BuffVisuals.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/EnumNames.h"
#include "staticmodel/HexHighlightColours.h"
#include "staticmodel/HexSideTerrainList.h"
#include "staticmodel/HexTerrainList.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/ModDataError.h"
#include "staticmodel/NapoleonicTroopList.h"
#include "staticmodel/ScenarioPackList.h"
#include "staticmodel/SecondaryHexTerrainList.h"
#include "staticmodel/StatDisplayTypes.h"
#include "staticmodel/StatsLayout.h"
#include "staticmodel/WindowLayouts.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/JsonReaders.h"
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

std::string quoted(const char* key)
{
    return std::string("'") + key + "'";
}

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
        if (!value[i].IsString())
            failModData(elementPath(key, i), "must be a string");
        strings.emplace_back(value[i].GetString(), value[i].GetStringLength());
    }
    return strings;
}

// A name list: an array whose elements must be strings; any other value is ignored.
std::vector<t2d::utils::InternedString> readNameList(const rapidjson::Value& document, const char* key)
{
    std::vector<t2d::utils::InternedString> names;
    const rapidjson::Value* value = findMember(document, key);
    if (value && value->IsArray())
        for (const std::string& name : readStringArray(*value, key))
            names.push_back(t2d::utils::internString(name));
    return names;
}

} // namespace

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
    if (!tryReadModData(FILE_NAME, [&] { read(document, files, hdMode); }))
        return;
    loaded_ = true;

    // Nothing in a desktop build plays the part of an application bundle's identifier.
    applicationId_.clear();
    multiplayerProduct_ = t2d::utils::getJsonString(document, "multiplayerProduct");
    const t2d::utils::VersionNumber version(t2d::utils::getJsonString(document, "multiplayerVersion"));
    const int build = t2d::utils::VersionNumber::buildNumber();
    multiplayerVersion_ = t2d::utils::VersionNumber(
        version.getMajor(), version.getMinor(), build != INT_MIN ? build : version.getPatch());

    // These tables read the whole document; a broken one leaves the mod unusable,
    // so it is refused like any other key rather than kept without the table.
    if (!tryReadModData(FILE_NAME, [&] { readDocumentTables(document); }))
        loaded_ = false;
}

Mod::~Mod() = default;

void Mod::read(const rapidjson::Value& document, engine::FileUtils& files, bool hdMode)
{
    if (!document.IsObject())
        failModData("", "the top level must be an object");

    hexTerrains_ = std::make_unique<HexTerrainList>(requireMember(document, "hexterrains", ""));
    interpenetrationTypes_
        = std::make_unique<InterpenetrationTypeList>(requireMember(document, "interpenetrationtypes", ""));
    secondaryHexTerrains_ = std::make_unique<SecondaryHexTerrainList>(
        requireMember(document, "secondaryhexterrains", ""), *interpenetrationTypes_);
    hexSideTerrains_ = std::make_unique<HexSideTerrainList>(
        requireMember(document, "hexsideterrains", ""), *interpenetrationTypes_);

    hillHeight_ = requireNumber(document, "hillheight", "");
    forceTopDownCameraAngle_ = getJsonBool(document, "forceTopDownCameraAngle", false);
    physicsGroundScale_ = requireNumber(document, "physicsgroundscale", "");
    // Physics divides by it.
    if (physicsGroundScale_ == 0.0f)
        failModData("", "'physicsgroundscale' must not be 0");
    accelerationDueToGravity_ = requireNumber(document, "accelerationduetogravity", "");

    readFontKeys(document);
    readTables(document);
    readEra(document);
    readTileGeometry(document, files, hdMode);

    campaigns_ = std::make_unique<CampaignList>(requireMember(document, "campaigns", ""), sides_);
    const rapidjson::Value* packs = findMember(document, "scenariopacks");
    scenarioPacks_
        = packs ? std::make_unique<ScenarioPackList>(*packs) : std::make_unique<ScenarioPackList>();
    achievements_ = std::make_unique<AchievementDefinitions>(requireMember(document, "achievements", ""));

    readSettingKeys(document);
}

void Mod::readFontKeys(const rapidjson::Value& document)
{
    generalUIFont_ = "fonts/" + requireString(document, "generaluifont", "");
    hitPointsFont_ = "fonts/" + requireString(document, "hitpointsfont", "");
    // Products in single precision, rounded to nearest with ties to even.
    hitPointsFontSize_ = t2d::utils::roundToInt(
        static_cast<float>(requireNonNegativeInt(document, "hitpointsfontsize")) * contentScaleFactor_);
    generalUIFontSize_ = t2d::utils::roundToInt(
        static_cast<float>(getJsonInt(document, "generaluifontsize", 32)) * generalScale_);
    scenarioListFontSize_ = generalUIFontSize_;
    if (findMember(document, "scenariolistfontsize"))
        scenarioListFontSize_ = requireNonNegativeInt(document, "scenariolistfontsize");
    generalUIFontColour_ = getJsonColor3B(document, "generaluifontcolour", engine::Color3B(0, 0, 0));
    morphOffset_ = getJsonVec2(document, "morphoffset");
    disruptedOffset_ = getJsonVec2(document, "disruptedoffset");
    weaponIconOffset_ = getJsonVec2(document, "weaponiconoffset");
    joinedIconOffset_ = getJsonVec2(document, "joinediconoffset");
    buffIconSpacing_ = getJsonVec2(document, "bufficonspacing");
}

void Mod::readTables(const rapidjson::Value& document)
{
    // Each table is complete whether or not its key is present.
    tankModifiers_ = std::make_unique<gamerules::TankModifiers>(findMember(document, "tankmodifiers"));
    napoleonicRangedModifiers_ = std::make_unique<gamerules::NapoleonicRangedModifiers>(
        findMember(document, "napoleonicrangedmodifiers"));
    napoleonicCloseModifiers_ = std::make_unique<gamerules::NapoleonicCloseModifiers>(
        findMember(document, "napoleonicclosemodifiers"));
    ancientCloseModifiers_
        = std::make_unique<gamerules::AncientCloseModifiers>(findMember(document, "ancientclosemodifiers"));
    leadershipModifiers_
        = std::make_unique<gamerules::LeadershipModifiers>(findMember(document, "leadershipmodifiers"));
    napoleonicTroops_ = std::make_unique<NapoleonicTroopList>(findMember(document, "napoleonictroops"));
    ancientTroops_ = std::make_unique<AncientTroopList>(findMember(document, "ancienttroops"));
    buffVisuals_ = std::make_unique<BuffVisuals>(findMember(document, "buffs"));
}

void Mod::readEra(const rapidjson::Value& document)
{
    const std::string text = requireString(document, "era", "");
    const int index = findEnumName(kEraNames, text);
    if (index < 0) {
        logger_log(3, "Invalid era '%s'", text.c_str());
        era_ = Era::WW2;
        return;
    }
    era_ = static_cast<Era>(index);
}

void Mod::readTileGeometry(const rapidjson::Value& document, engine::FileUtils& files, bool hdMode)
{
    const std::string tileset = optionalString(document, "defaultTerrainTileset", "", "green");
    geometry_.tileSize = TileGeometry::findTileSize(files, hdMode, tileset);
    if (!geometry_.compute(forceTopDownCameraAngle_))
        failModData("",
            fmt::format("the terrain tile of tile set '{}' ({} x {}) gives no camera tilt: "
                        "its hex spacing is taller than wide",
                tileset, geometry_.tileSize.x, geometry_.tileSize.y));
}

void Mod::readSettingKeys(const rapidjson::Value& document)
{
    overlayButtonsTexture_ = optionalString(document, "overlayButtonsTexture", "", overlayButtonsTexture_);
    sideFlagsTexture_ = optionalString(document, "sideFlagsTexture", "", sideFlagsTexture_);
    for (std::string& name : readStringArray(requireMember(document, "hudWindows", ""), "hudWindows"))
        hudWindows_.insert(std::move(name));
    strategicEnemyDistance_ = getJsonInt(document, "strategicEnemyDistance", strategicEnemyDistance_);
    healthBars_ = getJsonBool(document, "healthBars", false);
    suppressHealthBarsIfMaxOne_ = getJsonBool(document, "suppressHealthBarsIfMaxOne", false);
    suppressHitPointsIfMaxOne_ = getJsonBool(document, "suppressHitPointsIfMaxOne", false);
    if (healthBars_) {
        maxHealthBarValue_ = std::max(optionalInt(document, "maxHealthBarValue", "", 0), 1);
        healthBarBorderSize_ = std::max(optionalInt(document, "healthBarBorderSize", "", 0), 0);
    }
    blockCapitalUnitStats_ = getJsonBool(document, "blockCapitalUnitStats", false);
    showSelectionAllegiance_ = getJsonBool(document, "showSelectionAllegiance", true);
    showPreciseStats_ = getJsonBool(document, "showPreciseStats", false);
    if (const rapidjson::Value* maxima = findMember(document, "statMaxima")) {
        if (!maxima->IsObject())
            failModData("", "'statMaxima' must be an object");
        for (const auto& member : maxima->GetObject()) {
            const std::string name(member.name.GetString(), member.name.GetStringLength());
            if (!member.value.IsNumber())
                failModData(memberPath("statMaxima", name.c_str()), "must be a number");
            statMaxima_[name] = static_cast<float>(member.value.GetDouble());
        }
    }
    fogOfWarAnimations_ = readNameList(document, "fogOfWarAnimations");
    fogOfWarAnimationsFar_ = readNameList(document, "fogOfWarAnimationsFar");
    animatedFogOfWarBaseTerrains_ = readNameList(document, "animatedFogOfWarBaseTerrains");
    combatAnalysisPadding_ = getJsonVec2(document, "combatAnalysisPadding");
    clockwiseButtonOffset_ = getJsonVec2(document, "clockwiseButtonOffset");
    clockwiseButtonOffsetLarge_ = getJsonVec2(document, "clockwiseButtonOffsetLarge");
    anticlockwiseButtonOffset_ = getJsonVec2(document, "anticlockwiseButtonOffset");
    anticlockwiseButtonOffsetLarge_ = getJsonVec2(document, "anticlockwiseButtonOffsetLarge");
    if (const rapidjson::Value* borders = findMember(document, "cameraMapBorders")) {
        if (!borders->IsObject())
            failModData("", "'cameraMapBorders' must be an object");
        cameraMapBorders_.south = requireNumber(*borders, "south", "cameraMapBorders");
        cameraMapBorders_.west = requireNumber(*borders, "west", "cameraMapBorders");
        cameraMapBorders_.north = requireNumber(*borders, "north", "cameraMapBorders");
        cameraMapBorders_.east = requireNumber(*borders, "east", "cameraMapBorders");
    }
    actionPoints_ = getJsonBool(document, "actionPoints", false);
    hillsEndMovement_ = getJsonBool(document, "hillsEndMovement", false);
    unitsBecomeDisrupted_ = getJsonBool(document, "unitsBecomeDisrupted", false);
    usesCombinedNewGameWindow_ = getJsonBool(document, "usesCombinedNewGameWindow", false);
    napoleonicMoraleModifiers_ = std::make_unique<gamerules::NapoleonicMoraleModifiers>(
        findMember(document, "napoleonicmoralemodifiers"));
    lossesMetersOffset_ = getJsonVec2(document, "lossesMetersOffset");
    lossExpectationMeterOffset_ = getJsonVec2(document, "lossExpectationMeterOffset");
    lossExpectationMeterIconOffset_ = getJsonVec2(document, "lossExpectationMeterIconOffset");
    combatPercentageOffset_ = getJsonVec2(document, "combatPercentageOffset");
    areaOutlineColour_ = getJsonColor3B(document, "areaoutlinecolour", areaOutlineColour_);
    hexHighlightColourCharge_
        = getJsonColor3B(document, "hexhighlightcolourcharge", hexHighlightColourCharge_);
    loadProgressColour_ = t2d::utils::getJsonColor4B(document, "loadprogresscolour", loadProgressColour_);
    targetHighlightPercentage_ = getJsonBool(document, "targetHighlightPercentage", false);
    helpUnitImageScale_ = getJsonFloat(document, "helpUnitImageScale", helpUnitImageScale_);
    uphillCost_ = getJsonFloat(document, "uphillCost", 0.0f);
    downhillCost_ = getJsonFloat(document, "downhillCost", 0.0f);
    mixedWeaponGroups_ = getJsonBool(document, "mixedWeaponGroups", false);
    usesCautious_ = getJsonBool(document, "usesCautious", false);
    usesSuppressed_ = getJsonBool(document, "usesSuppressed", false);
    longRangeCutoff_ = getJsonInt(document, "longRangeCutoff", longRangeCutoff_);
    usesDeployment_ = getJsonBool(document, "usesDeployment", false);
    showAllWeaponsInGroup_ = getJsonBool(document, "showAllWeaponsInGroup", false);
    showStatStrengthRange_ = getJsonBool(document, "showStatStrengthRange", false);
    showStatROFMoving_ = getJsonBool(document, "showStatROFMoving", false);
    showNormalTerrainValues_ = getJsonBool(document, "showNormalTerrainValues", false);
    restrictedChargeMoves_ = getJsonBool(document, "restrictedChargeMoves", false);
    fireTeamCombat_ = getJsonBool(document, "fireTeamCombat", false);
    autoSelectRangedWeapon_ = getJsonBool(document, "autoSelectRangedWeapon", false);
    deploymentPreviewTexture_
        = optionalString(document, "deploymentPreviewTexture", "", deploymentPreviewTexture_);
    statDisplayTypes_ = std::make_unique<StatDisplayTypes>(
        findMember(document, "weaponStatTypes"), findMember(document, "unitStatTypes"));
    mainMenuWindow_ = optionalString(document, "mainMenuWindow", "", mainMenuWindow_);
    readArmyKeys(document);
    lossesMeters_ = LossesMeterArc::readList(findMember(document, "lossesMeters"));
    directButtonCaptionsOK_ = getJsonBool(document, "directButtonCaptionsOK", false);
    floatingVPs_ = getJsonBool(document, "floatingVPs", false);
    vpBasedScoreTally_ = getJsonBool(document, "vpBasedScoreTally", false);
    supportsSymbolView_ = getJsonBool(document, "supportsSymbolView", false);
    elevationColouring_ = getJsonBool(document, "elevationColouring", false);
    minElevation_ = getJsonInt(document, "minElevation", 0);
    offMapSurfaceUnitRange_ = getJsonInt(document, "offMapSurfaceUnitRange", offMapSurfaceUnitRange_);
    detailedViewThresholds_
        = t2d::utils::getJsonFloats(document, "detailedViewThresholdArray", detailedViewThresholds_);
    showModernUnitTerrain_ = getJsonBool(document, "showModernUnitTerrain", true);
    indirectFireRequiresObserver_ = getJsonBool(document, "indirectFireRequiresObserver", false);
    const rapidjson::Value* alliances = findMember(document, "alliances");
    if (alliances && alliances->IsObject()) {
        for (const auto& member : alliances->GetObject())
            if (member.value.IsObject())
                allianceColours_[std::string(member.name.GetString(), member.name.GetStringLength())]
                    = getJsonColor3B(member.value, "colour", engine::Color3B::WHITE);
    }
    lossesMetersUseAllianceColours_ = getJsonBool(document, "lossesMetersUseAllianceColours", false);
    overwatchProbabilityThreshold_
        = getJsonFloat(document, "overwatchProbabilityThreshold", overwatchProbabilityThreshold_);
    showOffMapArtillery_ = getJsonBool(document, "showOffMapArtillery", false);
    use3DLineOfSight_ = getJsonBool(document, "use3DLineOfSight", false);
    hideEnemyQuality_ = getJsonBool(document, "hideEnemyQuality", false);
    hideEnemyAmmo_ = getJsonBool(document, "hideEnemyAmmo", false);
    hideEnemyCautiousSuppressed_ = getJsonBool(document, "hideEnemyCautiousSuppressed", false);
}

void Mod::readArmyKeys(const rapidjson::Value& document)
{
    minArmySize_ = getJsonInt(document, "minArmySize", minArmySize_);
    maxArmySize_ = getJsonInt(document, "maxArmySize", maxArmySize_);
    if (maxArmySize_ < minArmySize_) {
        logger_log(3, "maxArmySize = %d < minArmySize = %d", maxArmySize_, minArmySize_);
        maxArmySize_ = minArmySize_;
    }
    armySizeIncrement_ = getJsonInt(document, "armySizeIncrement", armySizeIncrement_);
    defaultArmySize_ = getJsonInt(document, "defaultArmySize", defaultArmySize_);
    maxMergeHPInfantry_ = getJsonInt(document, "maxMergeHPInfantry", 0);
    maxMergeHPCavalry_ = getJsonInt(document, "maxMergeHPCavalry", 0);
    maxMergeHPArtillery_ = getJsonInt(document, "maxMergeHPArtillery", 0);
}

void Mod::readDocumentTables(const rapidjson::Value& document)
{
    statsLayout_ = std::make_unique<StatsLayout>(document, contentScaleFactor_);
    windowLayouts_ = std::make_unique<WindowLayouts>(document);
    hexHighlightColours_ = std::make_unique<HexHighlightColours>(document);
}

int32_t Mod::heightToLevel(float height) const
{
    // A flat mod may give no hill height; every height is then level 0.
    if (hillHeight_ == 0.0f)
        return 0;
    return t2d::utils::roundToInt(height / hillHeight_);
}

float Mod::getStatMaximum(const std::string& name) const
{
    auto it = statMaxima_.find(name);
    return it == statMaxima_.end() ? 5.0f : it->second;
}

bool Mod::isAnimatedFogOfWarBaseTerrain(t2d::utils::InternedString name) const
{
    return std::find(animatedFogOfWarBaseTerrains_.begin(), animatedFogOfWarBaseTerrains_.end(), name)
        != animatedFogOfWarBaseTerrains_.end();
}

const LossesMeterArc* Mod::getLossesMeter(size_t index) const
{
    return index < lossesMeters_.size() ? &lossesMeters_[index] : nullptr;
}

float Mod::getDetailedViewThreshold() const
{
    // The setting is the player's to edit: an index outside the table takes its nearest end.
    const int index = std::clamp(config_.getInt(core::SETTING_DETAILED_VIEW_THRESHOLD), 0,
        static_cast<int>(detailedViewThresholds_.size()) - 1);
    return detailedViewThresholds_[static_cast<size_t>(index)];
}

engine::Color3B Mod::getAllianceColour(const std::string& name) const
{
    auto it = allianceColours_.find(name);
    return it == allianceColours_.end() ? engine::Color3B::WHITE : it->second;
}

} // namespace staticmodel
