// Process entry of the desktop build: reads the command line, starts logging.
#include "core/LaunchOptionsParser.h"
#include "engine/FileUtils.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/LogFiles.h"
#include "t2d/utils/logger.h"

#include <cstdio>

int main(int argc, char** argv)
{
    core::LaunchOptionsParser parser;
    switch (parser.parse(argc, argv)) {
    case core::LaunchOptionsParser::Outcome::Help:
        std::fputs(core::LaunchOptionsParser::helpText().c_str(), stdout);
        return 0;
    case core::LaunchOptionsParser::Outcome::Error:
        std::fprintf(stderr, "tessel: %s\nTry 'tessel --help' for the options.\n", parser.error().c_str());
        return 2;
    case core::LaunchOptionsParser::Outcome::Run:
        break;
    }
    engine::FileUtils files(t2d::utils::getExecutableDirectory());
    t2d::utils::setupLogging(files, parser.options());
    logger_log(2, "tessel: the game cannot be played yet; this build only starts and exits.");
    return 0;
}
