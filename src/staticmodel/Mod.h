// The read-only model of the running mod, read from "data/mod.json": its era,
// tile geometry, tables and settings. Built once at start-up and passed by const
// reference to nearly everything; a mod that fails to read is not loaded.
#pragma once

#include "engine/Types.h"
#include "staticmodel/Era.h"
#include "staticmodel/LossesMeterArc.h"
#include "staticmodel/ModPresentation.h"
#include "staticmodel/ModRules.h"
#include "staticmodel/TileGeometry.h"
#include "t2d/utils/Geometry.h"
#include "t2d/utils/InternedString.h"
#include "t2d/utils/VersionNumber.h"

#include <map>
#include <memory>
#include <rapidjson/fwd.h>
#include <set>
#include <string>
#include <vector>

namespace core
{
class Config;
}
namespace engine
{
class FileUtils;
}

namespace staticmodel
{

// Declared and not included, because Mod holds these types only through pointers and references.
// Code that calls into one of the tables has to include that table's own header.
class AchievementDefinitions;
class BuffVisuals;
class CampaignList;
class HexHighlightColours;
class HexSideTerrainList;
class HexTerrainList;
class InterpenetrationTypeList;
class ScenarioPackList;
class SecondaryHexTerrainList;
class SideSpecList;
class StatDisplayTypes;
class StatsLayout;
class WindowLayouts;

// Construction does all the reading, and no public method changes the mod afterwards. The getters
// are thin reads of three records, geometry_, rules_ and presentation_, and of the tables held by
// pointer; only a few, such as heightToLevel and getDetailedViewThreshold, compute anything. Test
// isLoaded before calling a table getter, since on a mod that failed to read it would dereference
// null. References and pointers obtained from the mod are valid only while it exists.
class Mod
{
public:
    // Used both to open the file and to name it in log and error messages.
    static constexpr const char* FILE_NAME = "data/mod.json";

    // Reads "data/mod.json" (through files) at once; isLoaded tells the outcome.
    // hdMode: the art is high-definition, so the terrain tile may lie in numbered
    // sheets; contentScaleFactor scales the hit-point font, generalScale the UI font.
    Mod(engine::FileUtils& files, SideSpecList& sides, bool hdMode, core::Config& config,
        float contentScaleFactor, float generalScale);
    ~Mod();
    // Deleting the copy operations also rules out moving, so the mod keeps its address and the
    // references it hands out are not cut off from it.
    Mod(const Mod&) = delete;
    Mod& operator=(const Mod&) = delete;

    // The rule data (switches, costs, army sizes, modifier tables) and the
    // presentation data (offsets, colours, fonts, fog of war), as plain records:
    // rules, orders and the computer opponent take the first.
    const ModRules& getRules() const { return rules_; }
    // The getters further down read these same two records, so both ways give the same value.
    const ModPresentation& getPresentation() const { return presentation_; }

    // True when every key was read. The tables exist only on a loaded mod.
    bool isLoaded() const { return loaded_; }
    // The list given to the constructor, which the mod does not own. It is the one thing a const
    // mod hands out for changing.
    SideSpecList& getSideSpecList() const { return sides_; }

    // ---- tile geometry and physics
    t2d::utils::Vec2 getTileSize() const { return geometry_.tileSize; }
    // Spacing, tilt and projections belong to the geometry record that readTileGeometry fills from
    // the terrain tile's size; they do not change after that.
    t2d::utils::Vec2 getHexSpacing() const { return geometry_.hexSpacing; }
    float getCameraTilt() const { return geometry_.cameraTilt; }
    float getHeightProjection() const { return geometry_.heightProjection; }
    // The sine of the camera tilt, also with a forced top-down camera.
    float getAirElevationProjection() const { return geometry_.tiltSine; }
    bool forcesTopDownCameraAngle() const { return presentation_.forceTopDownCameraAngle; }
    // Can be 0 in a flat mod, so code that divides by it must check first, as heightToLevel does.
    float getHillHeight() const { return rules_.hillHeight; }
    // height / hill height to the nearest level (ties to even); 0 when the hill height is 0.
    int32_t heightToLevel(float height) const;
    // Not 0 on a loaded mod, since the reader refuses that value, so it can serve as a divisor.
    float getPhysicsGroundScale() const { return rules_.physicsGroundScale; }
    float getAccelerationDueToGravity() const { return rules_.accelerationDueToGravity; }

    // WW2 also when the file names an era that is not known.
    Era getEra() const { return era_; }
    // Empty on a desktop build.
    const std::string& getApplicationId() const { return applicationId_; }
    const std::string& getMultiplayerProduct() const { return multiplayerProduct_; }
    // Major and minor come from the file; the patch part is the build number where there is one.
    // Stays 1.0.0 on a mod whose first reading pass failed.
    const t2d::utils::VersionNumber& getMultiplayerVersion() const { return multiplayerVersion_; }

    // ---- tables (only on a loaded mod)
    const HexTerrainList& getHexTerrainList() const { return *hexTerrains_; }
    const InterpenetrationTypeList& getInterpenetrationTypeList() const { return *interpenetrationTypes_; }
    const SecondaryHexTerrainList& getSecondaryHexTerrainList() const { return *secondaryHexTerrains_; }
    const HexSideTerrainList& getHexSideTerrainList() const { return *hexSideTerrains_; }
    // The modifier and troop tables belong to rules_ and not to Mod itself, so code that is given
    // only a ModRules can reach them too.
    const gamerules::TankModifiers& getTankModifiers() const { return *rules_.tankModifiers; }
    const gamerules::NapoleonicRangedModifiers& getNapoleonicRangedModifiers() const
    {
        return *rules_.napoleonicRangedModifiers;
    }
    const gamerules::NapoleonicCloseModifiers& getNapoleonicCloseModifiers() const
    {
        return *rules_.napoleonicCloseModifiers;
    }
    const gamerules::AncientCloseModifiers& getAncientCloseModifiers() const
    {
        return *rules_.ancientCloseModifiers;
    }
    const gamerules::LeadershipModifiers& getLeadershipModifiers() const
    {
        return *rules_.leadershipModifiers;
    }
    const gamerules::NapoleonicMoraleModifiers& getNapoleonicMoraleModifiers() const
    {
        return *rules_.napoleonicMoraleModifiers;
    }
    const NapoleonicTroopList& getNapoleonicTroopList() const { return *rules_.napoleonicTroops; }
    const AncientTroopList& getAncientTroopList() const { return *rules_.ancientTroops; }
    // Present on a loaded mod even when the file has no "buffs" key.
    const BuffVisuals& getBuffVisuals() const { return *buffVisuals_; }
    const CampaignList& getCampaignList() const { return *campaigns_; }
    // A default-built list when the file has no "scenariopacks" key.
    const ScenarioPackList& getScenarioPackList() const { return *scenarioPacks_; }
    const AchievementDefinitions& getAchievementDefinitions() const { return *achievements_; }
    const StatDisplayTypes& getStatDisplayTypes() const { return *statDisplayTypes_; }
    // The stats layout, window layouts and highlight colours are built in the second pass. If that
    // pass fails they can be null while the tables of the first pass exist.
    const StatsLayout& getStatsLayout() const { return *statsLayout_; }
    const WindowLayouts& getWindowLayouts() const { return *windowLayouts_; }
    const HexHighlightColours& getHexHighlightColours() const { return *hexHighlightColours_; }

    // ---- fonts and symbol offsets
    // "fonts/" and the file name.
    const std::string& getGeneralUIFont() const { return presentation_.generalUIFont; }
    const std::string& getHitPointsFont() const { return presentation_.hitPointsFont; }
    // Scaled by the content scale factor.
    int32_t getHitPointsFontSize() const { return presentation_.hitPointsFontSize; }
    // Scaled by the general scale.
    int32_t getGeneralUIFontSize() const { return presentation_.generalUIFontSize; }
    // The same as the general UI size unless the mod gives the scenario list a size of its own.
    int32_t getScenarioListFontSize() const { return presentation_.scenarioListFontSize; }
    // Black unless the mod sets a colour.
    engine::Color3B getGeneralUIFontColour() const { return presentation_.generalUIFontColour; }
    t2d::utils::Vec2 getMorphOffset() const { return presentation_.morphOffset; }
    t2d::utils::Vec2 getDisruptedOffset() const { return presentation_.disruptedOffset; }
    t2d::utils::Vec2 getWeaponIconOffset() const { return presentation_.weaponIconOffset; }
    t2d::utils::Vec2 getJoinedIconOffset() const { return presentation_.joinedIconOffset; }
    t2d::utils::Vec2 getBuffIconSpacing() const { return presentation_.buffIconSpacing; }

    // ---- presentation settings
    const std::string& getOverlayButtonsTexture() const { return presentation_.overlayButtonsTexture; }
    const std::string& getSideFlagsTexture() const { return presentation_.sideFlagsTexture; }
    // An exact match that minds upper and lower case.
    bool hasHudWindow(const std::string& name) const { return presentation_.hudWindows.count(name) != 0; }
    const std::set<std::string>& getHudWindows() const { return presentation_.hudWindows; }
    // Held in the rule record although it is listed here, so holders of a ModRules alone see it as
    // well.
    int32_t getStrategicEnemyDistance() const { return rules_.strategicEnemyDistance; }
    bool hasHealthBars() const { return presentation_.healthBars; }
    bool suppressHealthBarsIfMaxOne() const { return presentation_.suppressHealthBarsIfMaxOne; }
    bool suppressHitPointsIfMaxOne() const { return presentation_.suppressHitPointsIfMaxOne; }
    // At least 1 in a mod with health bars; without them it is the record's default and not a
    // value from the file.
    int32_t getMaxHealthBarValue() const { return presentation_.maxHealthBarValue; }
    // Not negative in a mod with health bars.
    int32_t getHealthBarBorderSize() const { return presentation_.healthBarBorderSize; }
    bool blockCapitalUnitStats() const { return presentation_.blockCapitalUnitStats; }
    // On unless the mod turns it off, unlike most of the switches around it.
    bool showSelectionAllegiance() const { return presentation_.showSelectionAllegiance; }
    bool showPreciseStats() const { return presentation_.showPreciseStats; }
    // The mod's maximum for the stat, 5 for a stat it does not list.
    float getStatMaximum(const std::string& name) const;
    // In file order with repeats kept; empty when the key is missing or is not an array.
    const std::vector<t2d::utils::InternedString>& getFogOfWarAnimations() const
    {
        return presentation_.fogOfWarAnimations;
    }
    const std::vector<t2d::utils::InternedString>& getFogOfWarAnimationsFar() const
    {
        return presentation_.fogOfWarAnimationsFar;
    }
    // True when the mod lists this terrain under "animatedFogOfWarBaseTerrains"; false for every
    // name when it lists none.
    bool isAnimatedFogOfWarBaseTerrain(t2d::utils::InternedString name) const;
    t2d::utils::Vec2 getCombatAnalysisPadding() const { return presentation_.combatAnalysisPadding; }
    t2d::utils::Vec2 getClockwiseButtonOffset() const { return presentation_.clockwiseButtonOffset; }
    t2d::utils::Vec2 getClockwiseButtonOffsetLarge() const
    {
        return presentation_.clockwiseButtonOffsetLarge;
    }
    t2d::utils::Vec2 getAnticlockwiseButtonOffset() const { return presentation_.anticlockwiseButtonOffset; }
    t2d::utils::Vec2 getAnticlockwiseButtonOffsetLarge() const
    {
        return presentation_.anticlockwiseButtonOffsetLarge;
    }
    // Either all four sides come from the file or all four are the record's defaults; the reader
    // allows no mixture.
    const CameraMapBorders& getCameraMapBorders() const { return presentation_.cameraMapBorders; }
    t2d::utils::Vec2 getLossesMetersOffset() const { return presentation_.lossesMetersOffset; }
    t2d::utils::Vec2 getLossExpectationMeterOffset() const
    {
        return presentation_.lossExpectationMeterOffset;
    }
    t2d::utils::Vec2 getLossExpectationMeterIconOffset() const
    {
        return presentation_.lossExpectationMeterIconOffset;
    }
    t2d::utils::Vec2 getCombatPercentageOffset() const { return presentation_.combatPercentageOffset; }
    engine::Color3B getAreaOutlineColour() const { return presentation_.areaOutlineColour; }
    engine::Color3B getHexHighlightColourCharge() const { return presentation_.hexHighlightColourCharge; }
    engine::Color4B getLoadProgressColour() const { return presentation_.loadProgressColour; }
    bool targetHighlightPercentage() const { return presentation_.targetHighlightPercentage; }
    float getHelpUnitImageScale() const { return presentation_.helpUnitImageScale; }
    const std::string& getDeploymentPreviewTexture() const { return presentation_.deploymentPreviewTexture; }
    const std::string& getMainMenuWindow() const { return presentation_.mainMenuWindow; }
    // Null for an index out of range.
    const LossesMeterArc* getLossesMeter(size_t index) const;
    bool directButtonCaptionsOK() const { return presentation_.directButtonCaptionsOK; }
    bool floatingVPs() const { return presentation_.floatingVPs; }
    bool vpBasedScoreTally() const { return rules_.vpBasedScoreTally; }
    bool supportsSymbolView() const { return presentation_.supportsSymbolView; }
    bool elevationColouring() const { return presentation_.elevationColouring; }
    // The threshold chosen by the setting "detailed-view-threshold", read at each
    // call; a setting outside the four thresholds takes the nearest one.
    float getDetailedViewThreshold() const;
    // Like showSelectionAllegiance, on unless the mod turns it off.
    bool showModernUnitTerrain() const { return presentation_.showModernUnitTerrain; }
    // The alliance's colour, white for an alliance the mod does not list.
    engine::Color3B getAllianceColour(const std::string& name) const;
    bool lossesMetersUseAllianceColours() const { return presentation_.lossesMetersUseAllianceColours; }
    bool showOffMapArtillery() const { return presentation_.showOffMapArtillery; }
    // The three hideEnemy switches are rule data, though they are listed among the presentation
    // settings.
    bool hideEnemyQuality() const { return rules_.hideEnemyQuality; }
    bool hideEnemyAmmo() const { return rules_.hideEnemyAmmo; }
    bool hideEnemyCautiousSuppressed() const { return rules_.hideEnemyCautiousSuppressed; }

    // ---- rule switches
    bool usesActionPoints() const { return rules_.actionPoints; }
    bool hillsEndMovement() const { return rules_.hillsEndMovement; }
    bool unitsBecomeDisrupted() const { return rules_.unitsBecomeDisrupted; }
    // Comes from the presentation record, as do the four show switches below, so a ModRules does
    // not contain them.
    bool usesCombinedNewGameWindow() const { return presentation_.usesCombinedNewGameWindow; }
    // Both slope costs are 0 when the mod does not set them.
    float getUphillCost() const { return rules_.uphillCost; }
    float getDownhillCost() const { return rules_.downhillCost; }
    bool mixedWeaponGroups() const { return rules_.mixedWeaponGroups; }
    bool usesCautious() const { return rules_.usesCautious; }
    bool usesSuppressed() const { return rules_.usesSuppressed; }
    int32_t getLongRangeCutoff() const { return rules_.longRangeCutoff; }
    bool usesDeployment() const { return rules_.usesDeployment; }
    bool showAllWeaponsInGroup() const { return presentation_.showAllWeaponsInGroup; }
    bool showStatStrengthRange() const { return presentation_.showStatStrengthRange; }
    bool showStatROFMoving() const { return presentation_.showStatROFMoving; }
    bool showNormalTerrainValues() const { return presentation_.showNormalTerrainValues; }
    bool restrictedChargeMoves() const { return rules_.restrictedChargeMoves; }
    bool fireTeamCombat() const { return rules_.fireTeamCombat; }
    bool autoSelectRangedWeapon() const { return rules_.autoSelectRangedWeapon; }
    // The reader keeps the maximum at or above this size and the increment at 1 or more, so
    // stepping from one to the other moves upwards and the range is not reversed.
    int32_t getMinArmySize() const { return rules_.minArmySize; }
    int32_t getMaxArmySize() const { return rules_.maxArmySize; }
    int32_t getArmySizeIncrement() const { return rules_.armySizeIncrement; }
    int32_t getDefaultArmySize() const { return rules_.defaultArmySize; }
    // The three merge limits are 0 when the mod does not set them.
    int32_t getMaxMergeHPInfantry() const { return rules_.maxMergeHPInfantry; }
    int32_t getMaxMergeHPCavalry() const { return rules_.maxMergeHPCavalry; }
    int32_t getMaxMergeHPArtillery() const { return rules_.maxMergeHPArtillery; }
    // 0 when the mod does not set it.
    int32_t getMinElevation() const { return rules_.minElevation; }
    int32_t getOffMapSurfaceUnitRange() const { return rules_.offMapSurfaceUnitRange; }
    bool indirectFireRequiresObserver() const { return rules_.indirectFireRequiresObserver; }
    float getOverwatchProbabilityThreshold() const { return rules_.overwatchProbabilityThreshold; }
    bool use3DLineOfSight() const { return rules_.use3DLineOfSight; }
    // Actions running longer than this many seconds are reported.
    double getActionDurationLimit() const { return 100.0; }

private:
    // Each reader throws ModDataError at the first key the mod cannot have.
    void read(const rapidjson::Value& document, engine::FileUtils& files, bool hdMode);
    // Uses both scale factors, which the constructor stores before any reading starts.
    void readFontKeys(const rapidjson::Value& document);
    void readTables(const rapidjson::Value& document);
    void readEra(const rapidjson::Value& document);
    // Call only after forceTopDownCameraAngle has been read, since the geometry depends on it.
    void readTileGeometry(const rapidjson::Value& document, engine::FileUtils& files, bool hdMode);
    // Also calls readArmyKeys, so read does not call that one itself.
    void readSettingKeys(const rapidjson::Value& document);
    void readArmyKeys(const rapidjson::Value& document);
    // Called by the constructor and not by read, under a guard of its own.
    void readDocumentTables(const rapidjson::Value& document);

    // Not owned; the mod keeps only the reference.
    SideSpecList& sides_;
    // Asked again at every getDetailedViewThreshold call, so it must live as long as the mod is in
    // use and not just during loading.
    core::Config& config_;
    // Scales the hit-point font and is passed on to the stats layout in the second pass.
    float contentScaleFactor_;
    float generalScale_;
    // Starts as false so that each early return of the constructor leaves the mod marked as not
    // loaded.
    bool loaded_ = false;

    // These pointers are null until the readers build the tables one after another; after a
    // failure, those not yet reached stay null.
    std::unique_ptr<HexTerrainList> hexTerrains_;
    // Declared ahead of the two terrain lists that are built from it. Members are destroyed in
    // reverse order, so it outlives both; keep it above them.
    std::unique_ptr<InterpenetrationTypeList> interpenetrationTypes_;
    std::unique_ptr<SecondaryHexTerrainList> secondaryHexTerrains_;
    std::unique_ptr<HexSideTerrainList> hexSideTerrains_;
    std::unique_ptr<BuffVisuals> buffVisuals_;
    std::unique_ptr<CampaignList> campaigns_;
    std::unique_ptr<ScenarioPackList> scenarioPacks_;
    std::unique_ptr<AchievementDefinitions> achievements_;
    std::unique_ptr<StatDisplayTypes> statDisplayTypes_;
    std::unique_ptr<StatsLayout> statsLayout_;
    std::unique_ptr<WindowLayouts> windowLayouts_;
    std::unique_ptr<HexHighlightColours> hexHighlightColours_;

    TileGeometry geometry_;
    // Its own initial values are the defaults for many keys, because the readers pass the current
    // field as the fallback. Changing one there changes what a mod without that key gets.
    ModRules rules_;
    ModPresentation presentation_;
    // Matches the fallback that readEra uses for an unknown name.
    Era era_ = Era::WW2;
    std::string applicationId_;
    std::string multiplayerProduct_;
    t2d::utils::VersionNumber multiplayerVersion_ { 1, 0, 0 };
};

} // namespace staticmodel
