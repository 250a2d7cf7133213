// The keys of the settings store, spelled once. Every reader and writer of a
// setting names it through these constants, so a typo is a compile error rather
// than a setting that silently reads as its empty value.
#pragma once

namespace core
{

// Keys with a default value.
inline constexpr const char* SETTING_MUSIC_ENABLED = "music-enabled";
inline constexpr const char* SETTING_SOUND_ENABLED = "sound-enabled";
inline constexpr const char* SETTING_CONFIRM_END_TURN_ENABLED = "confirm-end-turn-enabled";
inline constexpr const char* SETTING_FULL_SCREEN = "full-screen";
inline constexpr const char* SETTING_SCREEN_RES = "screen-res";
inline constexpr const char* SETTING_COMBAT_ANALYSIS_ENABLED = "combat-analysis-enabled";
inline constexpr const char* SETTING_COMBAT_ANALYSIS_SHOW_TEXT = "combat-analysis-show-text";
inline constexpr const char* SETTING_NO_FOG = "no-fog";
inline constexpr const char* SETTING_AUTO_START_NEXT_SCENARIO = "auto-start-next-scenario";
inline constexpr const char* SETTING_AUTO_LOAD_TEST = "auto-load-test";
inline constexpr const char* SETTING_LAST_LOADED_SCENARIO = "last-loaded-scenario";
inline constexpr const char* SETTING_INVERT_SCROLL_X = "invert-scroll-x";
inline constexpr const char* SETTING_INVERT_SCROLL_Y = "invert-scroll-y";
inline constexpr const char* SETTING_SCROLL_SENSITIVITY_X = "scroll-sensitivity-x";
inline constexpr const char* SETTING_SCROLL_SENSITIVITY_Y = "scroll-sensitivity-y";
inline constexpr const char* SETTING_UNLOCK_ALL_SCENARIOS = "unlock-all-scenarios";
inline constexpr const char* SETTING_MOUSE_WHEEL_ZOOM = "mouse-wheel-zoom";
inline constexpr const char* SETTING_SHOW_EVENT_LOG = "show-event-log";
inline constexpr const char* SETTING_TEXTURE_RES = "texture-res";
inline constexpr const char* SETTING_LAST_RUN_VERSION = "last-run-version";
inline constexpr const char* SETTING_DISABLE_LOSS_SMOOTHING = "disable-loss-smoothing";
inline constexpr const char* SETTING_SHOW_TERRAIN_VIEW = "show-terrain-view";
inline constexpr const char* SETTING_GAME_SPEED = "game-speed";
inline constexpr const char* SETTING_SYMBOL_VIEW = "symbol-view";
inline constexpr const char* SETTING_DETAILED_VIEW_THRESHOLD = "detailed-view-threshold";
inline constexpr const char* SETTING_AUTO_MAP_CAPTURE = "auto-map-capture";

// Keys without a default: absent until first written.
inline constexpr const char* SETTING_USERNAME = "username";
inline constexpr const char* SETTING_ARMIES_RECENT_SAVES = "armies-recent-saves";
inline constexpr const char* SETTING_SHOW_FPS = "show-fps";
inline constexpr const char* SETTING_LATEST_ID = "latest_id";
inline constexpr const char* SETTING_POPUP_ID = "popup_id";
// The text the key of an older version's scores file is built from (a fixed text when absent).
inline constexpr const char* SETTING_LEGACY_SCORES_KEY = "legacy-scores-key";
// Key bindings: the prefix followed by the binding's name.
inline constexpr const char* SETTING_BIND_INGAME_PREFIX = "bind-ingame ";
inline constexpr const char* SETTING_BIND_INGAME_ALTERNATE_PREFIX = "bind-ingame-alternate ";

// A key of older versions: read once when the file is loaded, never written back.
inline constexpr const char* SETTING_FORCE_HD = "force-hd";

} // namespace core
