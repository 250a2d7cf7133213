// The presentation data of the mod: fonts, symbol and button offsets, colours,
// health bars, the fog of war's animations and the camera's borders. Filled by
// the mod reader; the drawing and the windows read it.
#pragma once

#include "engine/Types.h"
#include "staticmodel/LossesMeterArc.h"
#include "t2d/utils/Geometry.h"
#include "t2d/utils/InternedString.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace staticmodel
{

// The defaults are symmetric, 1.775 for south and north and 1.5 for west and east, but each side
// is its own value and may differ.
struct CameraMapBorders {
    float south = 1.775f;
    float west = 1.5f;
    float north = 1.775f;
    float east = 1.5f;
};
// Each plain number and flag here has an initialiser, so a fresh object holds no indeterminate
// scalar. A new scalar member needs one too.
struct ModPresentation {
    std::string generalUIFont;
    std::string hitPointsFont;
    // Starts at 0, unlike the two sizes below, which start at 32.
    int32_t hitPointsFontSize = 0;
    int32_t generalUIFontSize = 32;
    int32_t scenarioListFontSize = 32;
    engine::Color3B generalUIFontColour { 0, 0, 0 };
    t2d::utils::Vec2 morphOffset;
    t2d::utils::Vec2 disruptedOffset;
    t2d::utils::Vec2 weaponIconOffset;
    t2d::utils::Vec2 joinedIconOffset;
    t2d::utils::Vec2 buffIconSpacing;
    std::string overlayButtonsTexture = "core-ingame";
    std::string sideFlagsTexture = "core-ingame";
    // Being a set, it drops duplicate names and iterates in sorted order, not in the order of
    // insertion.
    std::set<std::string> hudWindows;
    bool healthBars = false;
    bool suppressHealthBarsIfMaxOne = false;
    bool suppressHitPointsIfMaxOne = false;
    int32_t maxHealthBarValue = 0;
    int32_t healthBarBorderSize = 0;
    bool blockCapitalUnitStats = false;
    bool showSelectionAllegiance = true;
    bool showPreciseStats = false;
    // Indexing this map with [] would insert a missing key with a maximum of 0, so look keys up
    // with find or at.
    std::map<std::string, float> statMaxima;
    // These three lists are vectors, so they keep the order of insertion and any duplicates.
    std::vector<t2d::utils::InternedString> fogOfWarAnimations;
    std::vector<t2d::utils::InternedString> fogOfWarAnimationsFar;
    std::vector<t2d::utils::InternedString> animatedFogOfWarBaseTerrains;
    t2d::utils::Vec2 combatAnalysisPadding;
    t2d::utils::Vec2 clockwiseButtonOffset;
    t2d::utils::Vec2 clockwiseButtonOffsetLarge;
    t2d::utils::Vec2 anticlockwiseButtonOffset;
    t2d::utils::Vec2 anticlockwiseButtonOffsetLarge;
    CameraMapBorders cameraMapBorders;
    bool usesCombinedNewGameWindow = false;
    t2d::utils::Vec2 lossesMetersOffset;
    t2d::utils::Vec2 lossExpectationMeterOffset;
    t2d::utils::Vec2 lossExpectationMeterIconOffset;
    t2d::utils::Vec2 combatPercentageOffset;
    engine::Color3B areaOutlineColour { 255, 127, 0 };
    engine::Color3B hexHighlightColourCharge { 255, 255, 0 };
    // The fourth component is the opacity: 127 of 255 is about half.
    engine::Color4B loadProgressColour { 255, 255, 255, 127 };
    bool targetHighlightPercentage = false;
    float helpUnitImageScale = 1.5f;
    bool showAllWeaponsInGroup = false;
    bool showStatStrengthRange = false;
    bool showStatROFMoving = false;
    bool showNormalTerrainValues = false;
    std::string deploymentPreviewTexture = "help2-unit-images";
    std::string mainMenuWindow = "main-menu";
    std::vector<LossesMeterArc> lossesMeters;
    bool directButtonCaptionsOK = false;
    bool floatingVPs = false;
    bool supportsSymbolView = false;
    bool elevationColouring = false;
    // Holds four ascending values from the start. Appending adds to them instead of replacing
    // them: pushing 2.0 would give five entries, with 2.0 after 999.
    std::vector<float> detailedViewThresholds { 1.5f, 2.5f, 3.5f, 999.0f };
    bool showModernUnitTerrain = true;
    // Empty until filled, so a look-up must allow for an alliance that has no colour here.
    std::map<std::string, engine::Color3B> allianceColours;
    bool lossesMetersUseAllianceColours = false;
    bool showOffMapArtillery = false;
    bool forceTopDownCameraAngle = false;
};

} // namespace staticmodel
