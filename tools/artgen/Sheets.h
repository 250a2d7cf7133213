// The sample mod's art, one function per sprite sheet. Each writes its sheet for one
// resolution folder ("<art>/sd/" at scale 1, "<art>/hd/" at scale 2) and returns false
// when a file cannot be written. New sheets get a function here and a line in main.
#pragma once

#include "Canvas.h"
#include "engine/Image.h"

#include <string>
#include <utility>
#include <vector>

namespace artgen
{

// Pixel size of one terrain tile at scale 1: a pointy-topped hex seen at the map's tilt
// (rows lie three quarters of a tile apart).
constexpr int TILE_WIDTH = 64;
constexpr int TILE_HEIGHT = 56;

// "core-ingame-5551-green": the green terrain tiles. At scale 1 one sheet; at scale 2
// numbered parts ("core-ingame-5551-green0", "...1").
bool writeTerrainSheet(const std::string& resolutionFolder, int scale);
// "tank/tank_move-0": four frames of a tank turning, trimmed, taller ones stored turned.
bool writeTankSheet(const std::string& resolutionFolder, int scale);
// The sample models' animations, one sheet per action and facing as the art catalogue
// lists them ("tank/tank_Walk-0.plist" with frames "tank_Walk-0/0000.png", ...), and
// their standing frames ("tank/tank_standing.plist").
bool writeModelSheets(const std::string& resolutionFolder, int scale);
// The effects without a model: hit animations, the muzzle flash and the remnant tiles.
bool writeEffectSheets(const std::string& resolutionFolder, int scale);
// "Default/Button_Normal.png", "Default/Button_Press.png", "Default/Button_Disable.png":
// the engine's own pictures for buttons built in code (image files, not a sheet).
bool writeDefaultButtons(const std::string& resolutionFolder, int scale);
// "ui-sample/ui-sample": the pictures of the sample windows and the widget tests:
// button states, a panel, a row highlight, check box and slider parts, and the eight
// pieces of a frame ("frame0.png" .. "frame7.png", corners 8 x 8); beside the sheet the
// army editor's line files "ui-sample/army-line.png" and "army-line-secondary.png".
bool writeWidgetSheet(const std::string& resolutionFolder, int scale);
// "busy/busy": the four frames of the busy spinner, the animation "busy/".
bool writeBusySheet(const std::string& resolutionFolder, int scale);
// "core-start-4444": the side panels of the scenario window, "panel-player-<side>.png" and
// "panel-enemy-<side>.png" for blue and red, the side boxes of the new-game window,
// "radio-button-<side>.png" and "radio-button-<side>-selected.png", the campaign medal
// "medal.png", the campaign map's region icon "map-icon-unlocked.png" and its "play as"
// buttons "button-play-as-blue.png" and "button-play-as-red.png".
bool writeStartPanelSheet(const std::string& resolutionFolder, int scale);
// "previews/previews": a drawn map of each border scenario ("previews/outpost.png",
// "previews/ford.png") and of each day of the breakout campaign ("previews/breakout-day1.png",
// "previews/breakout-day2.png"), of the skirmishes ("previews/crossroads.png",
// "previews/hill-112.png") and of the training scenario ("previews/training-basics.png") for
// the briefing; and the sample data pack's map previews,
// "data-pack-basic/farmland.png" and "map-preview-random-map-basic/riverside.png".
bool writePreviewSheet(const std::string& resolutionFolder, int scale);
// "help2-unit-images/help2-unit-images": the sample units' help pictures, 70 x 35 points,
// one per blueprint name ("help2-unit-images/rifle-squad.png", ...).
bool writeHelpUnitSheet(const std::string& resolutionFolder, int scale);
// "counters/counters": the sample units' counters, 40 x 40 points, one per blueprint name
// ("counters/rifle-squad.png", ...), preloaded with the unit tab in mods with action points.
bool writeCounterSheet(const std::string& resolutionFolder, int scale);
// "help/help": the weapons' help icons, 40 x 20, "help/weapon-" + each sample weapon's help
// icon ("help/weapon-help-rifle.png", ...). The die faces "help/d6r1.png" .. "d6r6.png" lie in
// "core-ingame", beside the event log that shows them.
bool writeHelpSheet(const std::string& resolutionFolder, int scale);
// "campaign-selection-alpha": the campaign map "map.png" and an overlay per region id
// ("east", "west"), and in the hd folder the regions' hit masks "map-<id>.dat".
bool writeCampaignSelectionSheet(const std::string& resolutionFolder, int scale);
// The green ground tiles of "core-ingame-5551-green" for every join mask: open, water,
// hills (a band where the neighbour is lower), fields a and b; added to that sheet.
void addGreenGroundTiles(int scale, std::vector<std::pair<std::string, engine::Image>>& tiles);
// "core-ingame-4444-green": fence variations, the defensive wall's 24 corner pieces
// ("defensivewall001" .. "defensivewall100") and its side pieces "defensivewall-{a,b,c}-0".
bool writeGreenOverlaySheet(const std::string& resolutionFolder, int scale);
// "core-ingame-4444": road and railway overlays, hedges, stream pieces, trees a to d,
// the statics' levels, the minefield and the deployment marker.
bool writeOverlaySheet(const std::string& resolutionFolder, int scale);
// "windmill/windmill_sails": the turning sails of the windmill static item.
bool writeWindmillSheet(const std::string& resolutionFolder, int scale);
// "house/house_smoke": the smoke rising from the house's chimney.
bool writeHouseSmokeSheet(const std::string& resolutionFolder, int scale);
// "symbol-units", "symbol-units-0-5" and "symbol-units-0-25": the sample units' map
// symbols at full, half and quarter size; the first also holds each alliance's
// background and facing indicator.
bool writeSymbolSheets(const std::string& resolutionFolder, int scale);
// The symbol kinds drawn: "infantry", "armour", "artillery", "transport", "aircraft".
const std::vector<std::string>& symbolKinds();
// The HUD's sheets: "core-ingame/core-ingame" (panels, buttons, the action-point icons "ap" and
// "ap-silver", the objective states "objective-blank", "-attained", "-failed" and "-info", the
// victory-point tracks "vp-5-<side>-<0..5>" and flags "flag-<side>" for blue and red, and for grey, purple
// and yellow the army windows show), "core-ingame-la8" (the
// selection ring) and "core-ingame-la8-ui-ax" (the meters).
bool writeHudSheets(const std::string& resolutionFolder, int scale);
// The HUD buttons' pictures of "core-ingame" (names without the folder): the weapon buttons
// "weapon-<buttonimage>[-selected].png" and "weapon-used-overlay.png", the change of formation
// "button-formation-<name>.png", "button-rally[-pressed].png", "button-force-march[-pressed].png"
// and the off-map support "button-para.png", "button-airstrike.png", "button-off-map-ship.png",
// "button-off-map-drone.png", "button-off-map-artillery.png".
void addHudButtonPictures(int scale, std::vector<std::pair<std::string, engine::Image>>& pictures);
// The stack buttons of "core-ingame": "button-stack[-selected].png",
// "button-container[-selected][-pressed].png",
// "button-formation-merge-<general|artillery|cavalry|infantry>.png",
// "button-formation-select-<general|artillery|unit>.png" and "button-join[-art][-pressed].png",
// "button-unjoin[-pressed].png".
void addStackButtonPictures(int scale, std::vector<std::pair<std::string, engine::Image>>& pictures);
// The deployment panel's reinforcement button of "core-ingame": "button-reinforcement[-pressed].png".
void addDeploymentButtonPictures(int scale, std::vector<std::pair<std::string, engine::Image>>& pictures);
// The score screens' outcome pictures for blue, one sheet each:
// "score-screen-background-<outcome>-blue/score-screen-background-<outcome>-blue" with the
// frame "score-screen-background-<outcome>-blue/background.png", outcome victory, draw, defeat.
bool writeScoreScreenSheets(const std::string& resolutionFolder, int scale);
// The map overlays' single-channel masks (coverage in red): "core-ingame-alpha" (the hex
// highlights, "outline00" .. "outline62" and the off-screen arrow) and
// "core-ingame-alpha-height" ("height00" .. "height63", the ground under a hex by its
// not-lower mask), both at the art's root.
bool writeMapOverlaySheets(const std::string& resolutionFolder, int scale);
// The fog of war: "core-ingame-alpha-fow" at the art's root ("fow00" .. "fow63", the blocks
// "fow63-04" and "fow63-16") and the drifting fog animations "fog-drift/" and
// "fog-drift-far/" (FOG_DRIFT_FRAMES frames each, as data/artinfo.json lists them).
constexpr int FOG_DRIFT_FRAMES = 12;
bool writeFogSheets(const std::string& resolutionFolder, int scale);
// "core-ingame/space-panels": the Space unit panel's weapon tabs, tab icons, cards, value bars,
// action buttons, faction and quality icons.
bool writeSpacePanelSheet(const std::string& resolutionFolder, int scale);
// The facing choice's arrow of "core-ingame-la8" ("facing-arrow.png"): white, pointing up
// from the picture's centre, tinted by the view.
engine::Image facingArrow(int scale);
// The map turn buttons of "core-ingame-4444": "button-facing-left[-pressed].png" (turns
// anticlockwise) and "button-facing-right[-pressed].png" (clockwise), names with the folder.
void addFacingButtonPictures(int scale, std::vector<std::pair<std::string, engine::Image>>& tiles);
// A filled w x h plate with a rim rimWidth wide (points), in image coordinates.
engine::Image hudPlate(int w, int h, int scale, Rgba fill, Rgba rim, float rimWidth);
// The radar dot of "core-ingame-4444".
engine::Image radarDot(int scale);
// The stats overlay's icons, the size markers and the planned-attack marker, added
// to "core-ingame-4444".
void addStatsIcons(int scale, std::vector<std::pair<std::string, engine::Image>>& tiles);
// The combat analysis's status icons, added to "core-ingame-4444":
// "core-ingame-4444-hdonly/status-ranged-<name>.png" for every modifier type, the weapons,
// the armour, strength and penalty rows, and "core-ingame-4444-ui/status-ranged-die-roll.png",
// "...-indirect-fire.png"; and its HUD pictures of "core-ingame" (names without the folder):
// "attacks-tally.png", "chance-bar[-background].png", "combat-analysis-arrow-left/right.png"
// (the toggle's "combatinfo-icon[-on].png" are HUD buttons, made with them).
void addCombatAnalysisIcons(int scale, std::vector<std::pair<std::string, engine::Image>>& tiles);
// The close-combat rows' icons, the loss meters and the icons over possible targets.
void addCloseCombatIcons(int scale, std::vector<std::pair<std::string, engine::Image>>& tiles);
void addCombatAnalysisHudPictures(int scale, std::vector<std::pair<std::string, engine::Image>>& pictures);

} // namespace artgen
