// The start-up's decisions from settings and the machine: the window size from the
// setting "screen-res", whether high-definition art is wanted, which art folders are
// searched in which order, and the content scale that goes with them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app
{

struct WindowSize {
    int width = 1280;
    int height = 720;
};

// Width "x" height, each read as std::stoi reads it. A text that does not split in
// two, a number that does not parse (logged) or a size below 480 x 320 gives
// 1280 x 720.
WindowSize parseWindowSize(const std::string& screenRes);

// The setting "texture-res": "high" wants HD art, "standard" does not, "auto" wants it
// for a large window. Other values are not read here: the start-up rewrites them.
bool isValidTextureRes(const std::string& value);
bool wantsHDArt(const std::string& textureRes, bool largeWindow);

// HD art needs at least 1920 MiB of memory.
constexpr uint64_t HD_MEMORY_THRESHOLD = 2013265920;

struct ArtResolution {
    // The two resolution folders, in search order.
    std::vector<std::string> folders;
    float contentScaleFactor = 1.0f;
    bool hdMode = false;
    // Too little memory for the large window's detail: the map shows less of it.
    bool lowMemoryDefinitionOverride = false;
};

// artSubfolders: the art lies in "art/sd" and "art/hd" (else in "sd" and "hd").
ArtResolution chooseArtResolution(
    uint64_t physicalMemory, bool hdWanted, bool largeWindow, bool artSubfolders);

// The resource search paths: the resolution folders, "cs_" + the design ratio's name
// ("cs_16_9" as well for the ratio 13_6), "cs", and "art" when the art lies in
// subfolders of it.
std::vector<std::string> buildSearchPaths(
    const ArtResolution& art, const std::string& designRatioName, bool artSubfolders);

} // namespace app
