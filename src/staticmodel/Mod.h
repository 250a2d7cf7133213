// The read-only model of the running mod, read from "data/mod.json": its era,
// tile geometry, tables and settings. Built once at start-up and passed by const
// reference to nearly everything; a mod that fails to read is not loaded.
#pragma once

#include "engine/Math.h"
#include "engine/Types.h"
#include "staticmodel/Era.h"
#include "staticmodel/LossesMeterArc.h"
#include "staticmodel/TileGeometry.h"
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
namespace gamerules
{
class AncientCloseModifiers;
class LeadershipModifiers;
class NapoleonicCloseModifiers;
class NapoleonicMoraleModifiers;
class NapoleonicRangedModifiers;
class TankModifiers;
} // namespace gamerules

namespace staticmodel
{

class AchievementDefinitions;
class AncientTroopList;
class BuffVisuals;
class CampaignList;
class HexHighlightColours;
class HexSideTerrainList;
class HexTerrainList;
class InterpenetrationTypeList;
class NapoleonicTroopList;
class ScenarioPackList;
class SecondaryHexTerrainList;
class SideSpecList;
class StatDisplayTypes;
class StatsLayout;
class WindowLayouts;

struct CameraMapBorders {
    float south = 1.775f;
    float west = 1.5f;
    float north = 1.775f;
    float east = 1.5f;
};

class Mod
{
public:
    static constexpr const char* FILE_NAME = "data/mod.json";

    // Reads "data/mod.json" (through files) at once; isLoaded tells the outcome.
    // hdMode: the art is high-definition, so the terrain tile may lie in numbered
    // sheets; contentScaleFactor scales the hit-point font, generalScale the UI font.
    Mod(engine::FileUtils& files, SideSpecList& sides, bool hdMode, core::Config& config,
        float contentScaleFactor, float generalScale);
    ~Mod();
    Mod(const Mod&) = delete;
    Mod& operator=(const Mod&) = delete;

    // True when every key was read. The tables exist only on a loaded mod.
    bool isLoaded() const { return loaded_; }
    SideSpecList& getSideSpecList() const { return sides_; }

    // ---- tile geometry and physics
    engine::Vec2 getTileSize() const { return geometry_.tileSize; }
    engine::Vec2 getHexSpacing() const { return geometry_.hexSpacing; }
    float getCameraTilt() const { return geometry_.cameraTilt; }
    float getHeightProjection() const { return geometry_.heightProjection; }
    // The sine of the camera tilt, also with a forced top-down camera.
    float getAirElevationProjection() const { return geometry_.tiltSine; }
    bool forcesTopDownCameraAngle() const { return forceTopDownCameraAngle_; }
    float getHillHeight() const { return hillHeight_; }
    // height / hill height to the nearest level (ties to even); 0 when the hill height is 0.
    int32_t heightToLevel(float height) const;
    float getPhysicsGroundScale() const { return physicsGroundScale_; }
    float getAccelerationDueToGravity() const { return accelerationDueToGravity_; }

    Era getEra() const { return era_; }
    const std::string& getApplicationId() const { return applicationId_; }
    const std::string& getMultiplayerProduct() const { return multiplayerProduct_; }
    const t2d::utils::VersionNumber& getMultiplayerVersion() const { return multiplayerVersion_; }

    // ---- tables (only on a loaded mod)
    const HexTerrainList& getHexTerrainList() const { return *hexTerrains_; }
    const InterpenetrationTypeList& getInterpenetrationTypeList() const { return *interpenetrationTypes_; }
    const SecondaryHexTerrainList& getSecondaryHexTerrainList() const { return *secondaryHexTerrains_; }
    const HexSideTerrainList& getHexSideTerrainList() const { return *hexSideTerrains_; }
    const gamerules::TankModifiers& getTankModifiers() const { return *tankModifiers_; }
    const gamerules::NapoleonicRangedModifiers& getNapoleonicRangedModifiers() const
    {
        return *napoleonicRangedModifiers_;
    }
    const gamerules::NapoleonicCloseModifiers& getNapoleonicCloseModifiers() const
    {
        return *napoleonicCloseModifiers_;
    }
    const gamerules::AncientCloseModifiers& getAncientCloseModifiers() const
    {
        return *ancientCloseModifiers_;
    }
    const gamerules::LeadershipModifiers& getLeadershipModifiers() const { return *leadershipModifiers_; }
    const gamerules::NapoleonicMoraleModifiers& getNapoleonicMoraleModifiers() const
    {
        return *napoleonicMoraleModifiers_;
    }
    const NapoleonicTroopList& getNapoleonicTroopList() const { return *napoleonicTroops_; }
    const AncientTroopList& getAncientTroopList() const { return *ancientTroops_; }
    const BuffVisuals& getBuffVisuals() const { return *buffVisuals_; }
    const CampaignList& getCampaignList() const { return *campaigns_; }
    const ScenarioPackList& getScenarioPackList() const { return *scenarioPacks_; }
    const AchievementDefinitions& getAchievementDefinitions() const { return *achievements_; }
    const StatDisplayTypes& getStatDisplayTypes() const { return *statDisplayTypes_; }
    const StatsLayout& getStatsLayout() const { return *statsLayout_; }
    const WindowLayouts& getWindowLayouts() const { return *windowLayouts_; }
    const HexHighlightColours& getHexHighlightColours() const { return *hexHighlightColours_; }

    // ---- fonts and symbol offsets
    // "fonts/" and the file name.
    const std::string& getGeneralUIFont() const { return generalUIFont_; }
    const std::string& getHitPointsFont() const { return hitPointsFont_; }
    // Scaled by the content scale factor.
    int32_t getHitPointsFontSize() const { return hitPointsFontSize_; }
    // Scaled by the general scale.
    int32_t getGeneralUIFontSize() const { return generalUIFontSize_; }
    int32_t getScenarioListFontSize() const { return scenarioListFontSize_; }
    engine::Color3B getGeneralUIFontColour() const { return generalUIFontColour_; }
    engine::Vec2 getMorphOffset() const { return morphOffset_; }
    engine::Vec2 getDisruptedOffset() const { return disruptedOffset_; }
    engine::Vec2 getWeaponIconOffset() const { return weaponIconOffset_; }
    engine::Vec2 getJoinedIconOffset() const { return joinedIconOffset_; }
    engine::Vec2 getBuffIconSpacing() const { return buffIconSpacing_; }

    // ---- presentation settings
    const std::string& getOverlayButtonsTexture() const { return overlayButtonsTexture_; }
    const std::string& getSideFlagsTexture() const { return sideFlagsTexture_; }
    bool hasHudWindow(const std::string& name) const { return hudWindows_.count(name) != 0; }
    const std::set<std::string>& getHudWindows() const { return hudWindows_; }
    int32_t getStrategicEnemyDistance() const { return strategicEnemyDistance_; }
    bool hasHealthBars() const { return healthBars_; }
    bool suppressHealthBarsIfMaxOne() const { return suppressHealthBarsIfMaxOne_; }
    bool suppressHitPointsIfMaxOne() const { return suppressHitPointsIfMaxOne_; }
    int32_t getMaxHealthBarValue() const { return maxHealthBarValue_; }
    int32_t getHealthBarBorderSize() const { return healthBarBorderSize_; }
    bool blockCapitalUnitStats() const { return blockCapitalUnitStats_; }
    bool showSelectionAllegiance() const { return showSelectionAllegiance_; }
    bool showPreciseStats() const { return showPreciseStats_; }
    // The mod's maximum for the stat, 5 for a stat it does not list.
    float getStatMaximum(const std::string& name) const;
    const std::vector<t2d::utils::InternedString>& getFogOfWarAnimations() const
    {
        return fogOfWarAnimations_;
    }
    const std::vector<t2d::utils::InternedString>& getFogOfWarAnimationsFar() const
    {
        return fogOfWarAnimationsFar_;
    }
    bool isAnimatedFogOfWarBaseTerrain(t2d::utils::InternedString name) const;
    engine::Vec2 getCombatAnalysisPadding() const { return combatAnalysisPadding_; }
    engine::Vec2 getClockwiseButtonOffset() const { return clockwiseButtonOffset_; }
    engine::Vec2 getClockwiseButtonOffsetLarge() const { return clockwiseButtonOffsetLarge_; }
    engine::Vec2 getAnticlockwiseButtonOffset() const { return anticlockwiseButtonOffset_; }
    engine::Vec2 getAnticlockwiseButtonOffsetLarge() const { return anticlockwiseButtonOffsetLarge_; }
    const CameraMapBorders& getCameraMapBorders() const { return cameraMapBorders_; }
    engine::Vec2 getLossesMetersOffset() const { return lossesMetersOffset_; }
    engine::Vec2 getLossExpectationMeterOffset() const { return lossExpectationMeterOffset_; }
    engine::Vec2 getLossExpectationMeterIconOffset() const { return lossExpectationMeterIconOffset_; }
    engine::Vec2 getCombatPercentageOffset() const { return combatPercentageOffset_; }
    engine::Color3B getAreaOutlineColour() const { return areaOutlineColour_; }
    engine::Color3B getHexHighlightColourCharge() const { return hexHighlightColourCharge_; }
    engine::Color4B getLoadProgressColour() const { return loadProgressColour_; }
    bool targetHighlightPercentage() const { return targetHighlightPercentage_; }
    float getHelpUnitImageScale() const { return helpUnitImageScale_; }
    const std::string& getDeploymentPreviewTexture() const { return deploymentPreviewTexture_; }
    const std::string& getMainMenuWindow() const { return mainMenuWindow_; }
    // Null for an index out of range.
    const LossesMeterArc* getLossesMeter(size_t index) const;
    bool directButtonCaptionsOK() const { return directButtonCaptionsOK_; }
    bool floatingVPs() const { return floatingVPs_; }
    bool vpBasedScoreTally() const { return vpBasedScoreTally_; }
    bool supportsSymbolView() const { return supportsSymbolView_; }
    bool elevationColouring() const { return elevationColouring_; }
    // The threshold chosen by the setting "detailed-view-threshold", read at each
    // call; a setting outside the four thresholds takes the nearest one.
    float getDetailedViewThreshold() const;
    bool showModernUnitTerrain() const { return showModernUnitTerrain_; }
    // The alliance's colour, white for an alliance the mod does not list.
    engine::Color3B getAllianceColour(const std::string& name) const;
    bool lossesMetersUseAllianceColours() const { return lossesMetersUseAllianceColours_; }
    bool showOffMapArtillery() const { return showOffMapArtillery_; }
    bool hideEnemyQuality() const { return hideEnemyQuality_; }
    bool hideEnemyAmmo() const { return hideEnemyAmmo_; }
    bool hideEnemyCautiousSuppressed() const { return hideEnemyCautiousSuppressed_; }

    // ---- rule switches
    bool usesActionPoints() const { return actionPoints_; }
    bool hillsEndMovement() const { return hillsEndMovement_; }
    bool unitsBecomeDisrupted() const { return unitsBecomeDisrupted_; }
    bool usesCombinedNewGameWindow() const { return usesCombinedNewGameWindow_; }
    float getUphillCost() const { return uphillCost_; }
    float getDownhillCost() const { return downhillCost_; }
    bool mixedWeaponGroups() const { return mixedWeaponGroups_; }
    bool usesCautious() const { return usesCautious_; }
    bool usesSuppressed() const { return usesSuppressed_; }
    int32_t getLongRangeCutoff() const { return longRangeCutoff_; }
    bool usesDeployment() const { return usesDeployment_; }
    bool showAllWeaponsInGroup() const { return showAllWeaponsInGroup_; }
    bool showStatStrengthRange() const { return showStatStrengthRange_; }
    bool showStatROFMoving() const { return showStatROFMoving_; }
    bool showNormalTerrainValues() const { return showNormalTerrainValues_; }
    bool restrictedChargeMoves() const { return restrictedChargeMoves_; }
    bool fireTeamCombat() const { return fireTeamCombat_; }
    bool autoSelectRangedWeapon() const { return autoSelectRangedWeapon_; }
    int32_t getMinArmySize() const { return minArmySize_; }
    int32_t getMaxArmySize() const { return maxArmySize_; }
    int32_t getArmySizeIncrement() const { return armySizeIncrement_; }
    int32_t getDefaultArmySize() const { return defaultArmySize_; }
    int32_t getMaxMergeHPInfantry() const { return maxMergeHPInfantry_; }
    int32_t getMaxMergeHPCavalry() const { return maxMergeHPCavalry_; }
    int32_t getMaxMergeHPArtillery() const { return maxMergeHPArtillery_; }
    int32_t getMinElevation() const { return minElevation_; }
    int32_t getOffMapSurfaceUnitRange() const { return offMapSurfaceUnitRange_; }
    bool indirectFireRequiresObserver() const { return indirectFireRequiresObserver_; }
    float getOverwatchProbabilityThreshold() const { return overwatchProbabilityThreshold_; }
    bool use3DLineOfSight() const { return use3DLineOfSight_; }
    // Actions running longer than this many seconds are reported.
    double getActionDurationLimit() const { return 100.0; }

private:
    // Each reader throws ModDataError at the first key the mod cannot have.
    void read(const rapidjson::Value& document, engine::FileUtils& files, bool hdMode);
    void readFontKeys(const rapidjson::Value& document);
    void readTables(const rapidjson::Value& document);
    void readEra(const rapidjson::Value& document);
    void readTileGeometry(const rapidjson::Value& document, engine::FileUtils& files, bool hdMode);
    void readSettingKeys(const rapidjson::Value& document);
    void readArmyKeys(const rapidjson::Value& document);
    void readDocumentTables(const rapidjson::Value& document);

    SideSpecList& sides_;
    core::Config& config_;
    float contentScaleFactor_;
    float generalScale_;
    bool loaded_ = false;

    std::unique_ptr<HexTerrainList> hexTerrains_;
    std::unique_ptr<InterpenetrationTypeList> interpenetrationTypes_;
    std::unique_ptr<SecondaryHexTerrainList> secondaryHexTerrains_;
    std::unique_ptr<HexSideTerrainList> hexSideTerrains_;
    std::unique_ptr<gamerules::TankModifiers> tankModifiers_;
    std::unique_ptr<gamerules::NapoleonicRangedModifiers> napoleonicRangedModifiers_;
    std::unique_ptr<gamerules::NapoleonicCloseModifiers> napoleonicCloseModifiers_;
    std::unique_ptr<gamerules::AncientCloseModifiers> ancientCloseModifiers_;
    std::unique_ptr<gamerules::LeadershipModifiers> leadershipModifiers_;
    std::unique_ptr<gamerules::NapoleonicMoraleModifiers> napoleonicMoraleModifiers_;
    std::unique_ptr<NapoleonicTroopList> napoleonicTroops_;
    std::unique_ptr<AncientTroopList> ancientTroops_;
    std::unique_ptr<BuffVisuals> buffVisuals_;
    std::unique_ptr<CampaignList> campaigns_;
    std::unique_ptr<ScenarioPackList> scenarioPacks_;
    std::unique_ptr<AchievementDefinitions> achievements_;
    std::unique_ptr<StatDisplayTypes> statDisplayTypes_;
    std::unique_ptr<StatsLayout> statsLayout_;
    std::unique_ptr<WindowLayouts> windowLayouts_;
    std::unique_ptr<HexHighlightColours> hexHighlightColours_;

    TileGeometry geometry_;
    bool forceTopDownCameraAngle_ = false;
    float hillHeight_ = 0.0f;
    float physicsGroundScale_ = 0.0f;
    float accelerationDueToGravity_ = 0.0f;
    Era era_ = Era::WW2;
    std::string applicationId_;
    std::string multiplayerProduct_;
    t2d::utils::VersionNumber multiplayerVersion_ { 1, 0, 0 };

    std::string generalUIFont_;
    std::string hitPointsFont_;
    int32_t hitPointsFontSize_ = 0;
    int32_t generalUIFontSize_ = 32;
    int32_t scenarioListFontSize_ = 32;
    engine::Color3B generalUIFontColour_ { 0, 0, 0 };
    engine::Vec2 morphOffset_;
    engine::Vec2 disruptedOffset_;
    engine::Vec2 weaponIconOffset_;
    engine::Vec2 joinedIconOffset_;
    engine::Vec2 buffIconSpacing_;

    std::string overlayButtonsTexture_ = "core-ingame";
    std::string sideFlagsTexture_ = "core-ingame";
    std::set<std::string> hudWindows_;
    int32_t strategicEnemyDistance_ = 4;
    bool healthBars_ = false;
    bool suppressHealthBarsIfMaxOne_ = false;
    bool suppressHitPointsIfMaxOne_ = false;
    int32_t maxHealthBarValue_ = 0;
    int32_t healthBarBorderSize_ = 0;
    bool blockCapitalUnitStats_ = false;
    bool showSelectionAllegiance_ = true;
    bool showPreciseStats_ = false;
    std::map<std::string, float> statMaxima_;
    std::vector<t2d::utils::InternedString> fogOfWarAnimations_;
    std::vector<t2d::utils::InternedString> fogOfWarAnimationsFar_;
    std::vector<t2d::utils::InternedString> animatedFogOfWarBaseTerrains_;
    engine::Vec2 combatAnalysisPadding_;
    engine::Vec2 clockwiseButtonOffset_;
    engine::Vec2 clockwiseButtonOffsetLarge_;
    engine::Vec2 anticlockwiseButtonOffset_;
    engine::Vec2 anticlockwiseButtonOffsetLarge_;
    CameraMapBorders cameraMapBorders_;
    bool actionPoints_ = false;
    bool hillsEndMovement_ = false;
    bool unitsBecomeDisrupted_ = false;
    bool usesCombinedNewGameWindow_ = false;
    engine::Vec2 lossesMetersOffset_;
    engine::Vec2 lossExpectationMeterOffset_;
    engine::Vec2 lossExpectationMeterIconOffset_;
    engine::Vec2 combatPercentageOffset_;
    engine::Color3B areaOutlineColour_ { 255, 127, 0 };
    engine::Color3B hexHighlightColourCharge_ { 255, 255, 0 };
    engine::Color4B loadProgressColour_ { 255, 255, 255, 127 };
    bool targetHighlightPercentage_ = false;
    float helpUnitImageScale_ = 1.5f;
    float uphillCost_ = 0.0f;
    float downhillCost_ = 0.0f;
    bool mixedWeaponGroups_ = false;
    bool usesCautious_ = false;
    bool usesSuppressed_ = false;
    int32_t longRangeCutoff_ = 1024;
    bool usesDeployment_ = false;
    bool showAllWeaponsInGroup_ = false;
    bool showStatStrengthRange_ = false;
    bool showStatROFMoving_ = false;
    bool showNormalTerrainValues_ = false;
    bool restrictedChargeMoves_ = false;
    bool fireTeamCombat_ = false;
    bool autoSelectRangedWeapon_ = false;
    std::string deploymentPreviewTexture_ = "help2-unit-images";
    std::string mainMenuWindow_ = "main-menu";
    int32_t minArmySize_ = 50;
    int32_t maxArmySize_ = 200;
    int32_t armySizeIncrement_ = 25;
    int32_t defaultArmySize_ = 200;
    int32_t maxMergeHPInfantry_ = 0;
    int32_t maxMergeHPCavalry_ = 0;
    int32_t maxMergeHPArtillery_ = 0;
    std::vector<LossesMeterArc> lossesMeters_;
    bool directButtonCaptionsOK_ = false;
    bool floatingVPs_ = false;
    bool vpBasedScoreTally_ = false;
    bool supportsSymbolView_ = false;
    bool elevationColouring_ = false;
    int32_t minElevation_ = 0;
    int32_t offMapSurfaceUnitRange_ = 3;
    std::vector<float> detailedViewThresholds_ { 1.5f, 2.5f, 3.5f, 999.0f };
    bool showModernUnitTerrain_ = true;
    bool indirectFireRequiresObserver_ = false;
    std::map<std::string, engine::Color3B> allianceColours_;
    bool lossesMetersUseAllianceColours_ = false;
    float overwatchProbabilityThreshold_ = 0.25f;
    bool showOffMapArtillery_ = false;
    bool use3DLineOfSight_ = false;
    bool hideEnemyQuality_ = false;
    bool hideEnemyAmmo_ = false;
    bool hideEnemyCautiousSuppressed_ = false;
};

} // namespace staticmodel
