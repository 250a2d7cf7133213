// Process entry of the desktop build: reads the command line, starts logging.
#include "core/LaunchOptionsParser.h"
#include "engine/Application.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/backend/window/WindowBackend.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/LogFiles.h"
#include "t2d/utils/logger.h"

#include <cstdio>

namespace
{
// Until the game's start-up exists: a view and an empty scene.
class EmptyStart : public engine::ApplicationDelegate
{
public:
    bool applicationDidFinishLaunching(engine::Application& application) override
    {
        if (!application.createView(engine::ViewOptions { "Tessel", 1280, 720 }))
            return false;
        application.getDirector().runWithScene(engine::Scene::create().get());
        return true;
    }
};
} // namespace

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
    logger_log(2, "tessel: the game cannot be played yet; this build shows an empty scene.");

    const core::LaunchOptions& options = parser.options();
    engine::Application app(
        options.headless() ? engine::createHeadlessBackend() : engine::createWindowBackend());
    app.setFrameLimit(static_cast<uint64_t>(options.frames()));
    EmptyStart start;
    return app.run(start);
}
