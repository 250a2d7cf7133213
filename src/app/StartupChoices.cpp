/*
 * Turns settings text and the machine's memory size into start-up values. The functions share no
 * state and fit together by their results: the answer of wantsHDArt is the hdWanted of
 * chooseArtResolution, whose folder list buildSearchPaths then extends. A window size that can't
 * be used falls back to the default.
 */
#include "app/StartupChoices.h"

#include "core/LaunchOptionsParser.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/logger.h"

#include <exception>

namespace app
{

WindowSize parseWindowSize(const std::string& screenRes)
{
    const WindowSize fallback;
    const std::vector<std::string> parts = t2d::utils::split(screenRes, 'x');
    // Parts after the second are ignored: "800x600x32" gives 800 x 600.
    if (parts.size() < 2)
        return fallback;
    WindowSize size;
    try {
        // std::stoi stops at the first character that doesn't belong to the number, so
        // "800x600@60" gives a height of 600. It throws when no number leads the text or the
        // number doesn't fit an int; the catch below takes both.
        size.width = std::stoi(parts[0]);
        size.height = std::stoi(parts[1]);
    } catch (const std::exception& e) {
        logger_log(3, "Can't parse resolution config %s", e.what());
        return fallback;
    }
    // A negative size (both numbers negative included) opens no window at all.
    if (size.width < core::LaunchOptionsParser::MIN_SCREEN_WIDTH
        || size.height < core::LaunchOptionsParser::MIN_SCREEN_HEIGHT)
        return fallback;
    return size;
}

bool isValidTextureRes(const std::string& value)
{
    return value == "high" || value == "standard" || value == "auto";
}

bool wantsHDArt(const std::string& textureRes, bool largeWindow)
{
    if (textureRes == "high")
        return true;
    if (textureRes == "standard")
        return false;
    return largeWindow;
}

ArtResolution chooseArtResolution(
    uint64_t physicalMemory, bool hdWanted, bool largeWindow, bool artSubfolders)
{
    const std::string sd = artSubfolders ? "art/sd" : "sd";
    const std::string hd = artSubfolders ? "art/hd" : "hd";
    ArtResolution art;
    // Below the threshold hdWanted has no say: hdMode stays false, the scale stays 1.0 and the sd
    // folder leads. Exactly 1920 MiB still counts as enough.
    if (physicalMemory >= HD_MEMORY_THRESHOLD) {
        art.hdMode = hdWanted;
        art.contentScaleFactor = hdWanted ? 2.0f : 1.0f;
        art.folders = hdWanted ? std::vector<std::string> { hd, sd } : std::vector<std::string> { sd, hd };
    } else {
        art.folders = { sd, hd };
        art.lowMemoryDefinitionOverride = largeWindow;
    }
    return art;
}

std::vector<std::string> buildSearchPaths(
    const ArtResolution& art, const std::string& designRatioName, bool artSubfolders)
{
    // With the folders hd, sd and the ratio 13_6, without subfolders, the result is hd, sd,
    // cs_13_6, cs_16_9, cs.
    std::vector<std::string> paths = art.folders;
    paths.push_back("cs_" + designRatioName);
    // The notched phone shape shares the 16:9 layouts.
    if (designRatioName == "13_6")
        paths.push_back("cs_16_9");
    paths.push_back("cs");
    if (artSubfolders)
        paths.push_back("art");
    return paths;
}

} // namespace app
