// artgen: writes the sample mod's art (sprite sheets as PNG and property list) into the
// folder given, under "sd/" and "hd/", and its sounds and music under "sounds/" and "music/". The build runs
// it into the build folder's "art/". The output is the same, byte for byte, on every run.
#include "Sheets.h"
#include "Sounds.h"
#include "t2d/utils/logger.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    logger_initConsoleLogger(stderr);
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen <output folder>\n");
        return 2;
    }
    std::error_code error;
    std::string root = std::filesystem::absolute(argv[1], error).string();
    if (root.empty() || root.back() != '/')
        root += '/';
    struct Resolution {
        const char* folder;
        int scale;
    };
    for (const Resolution r : { Resolution { "sd/", 1 }, Resolution { "hd/", 2 } }) {
        const std::string folder = root + r.folder;
        if (!artgen::writeTerrainSheet(folder, r.scale) || !artgen::writeTankSheet(folder, r.scale)
            || !artgen::writeModelSheets(folder, r.scale) || !artgen::writeEffectSheets(folder, r.scale)
            || !artgen::writeDefaultButtons(folder, r.scale) || !artgen::writeWidgetSheet(folder, r.scale)
            || !artgen::writeGreenOverlaySheet(folder, r.scale) || !artgen::writeOverlaySheet(folder, r.scale)
            || !artgen::writeWindmillSheet(folder, r.scale) || !artgen::writeHouseSmokeSheet(folder, r.scale)
            || !artgen::writeSymbolSheets(folder, r.scale) || !artgen::writeBusySheet(folder, r.scale)
            || !artgen::writeStartPanelSheet(folder, r.scale) || !artgen::writePreviewSheet(folder, r.scale)
            || !artgen::writeHelpUnitSheet(folder, r.scale) || !artgen::writeHelpSheet(folder, r.scale)
            || !artgen::writeCounterSheet(folder, r.scale)
            || !artgen::writeHudSheets(folder, r.scale)
            || !artgen::writeCampaignSelectionSheet(folder, r.scale)
            || !artgen::writeScoreScreenSheets(folder, r.scale)
            || !artgen::writeMapOverlaySheets(folder, r.scale) || !artgen::writeFogSheets(folder, r.scale)
            || !artgen::writeSpacePanelSheet(folder, r.scale)) {
            std::fprintf(stderr, "artgen: cannot write the art into %s\n", folder.c_str());
            return 1;
        }
    }
    if (!artgen::writeSounds(root) || !artgen::writeMusic(root)) {
        std::fprintf(stderr, "artgen: cannot write the sounds into %s\n", root.c_str());
        return 1;
    }
    return 0;
}
