// The load and save windows over the sample's session harness with the game's layouts (cs/)
// in front of the fixture windows, made by a factory with the game's load and save through
// the real session; the slots' saved games are written by hand, as small state texts.
#pragma once

#include "app/SessionTestSupport.h"
#include "core/SavedGamePaths.h"
#include "menuui/WindowController.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "wincontrollers/SaveSlotPanel.h"
#include "wincontrollers/SavedSlotStates.h"
#include "wincontrollers/WindowControllerFactory.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace savedslotstest
{

struct SavedSlotsBed {
    explicit SavedSlotsBed(const std::vector<std::string>& extraLayoutFolders = {})
    {
        std::filesystem::create_directories(home.path() / "tessel");
        h.rig.searchShippedLayouts(extraLayoutFolders);
        h.windows.setWindowControllerFactory(factory);
    }
    ~SavedSlotsBed() { h.windows.closeAllWindows(); }

    wincontrollers::WindowControllerFactory::Collaborators collaborators()
    {
        wincontrollers::WindowControllerFactory::Collaborators with = h.rig.rigCollaborators();
        with.loadSavedGame = [this](const std::string& name, std::function<void(bool)> done) {
            loads.push_back(name);
            h.session.loadSavedGame(name, std::move(done));
        };
        with.saveGame = [this](const std::string& name, std::function<void(bool)> done) {
            h.session.saveAtRest(name, std::move(done));
        };
        return with;
    }

    void putSlot(unsigned slot, const std::string& text)
    {
        std::filesystem::create_directories(core::getSavedGamesDirectory());
        testsupport::writeFile(core::getSavedGamePath(wincontrollers::SaveSlotPanel::fileName(slot)), text);
    }

    template <typename T> T* node(const std::string& window, const std::string& name)
    {
        auto* open = h.windows.getWindowController<menuui::WindowController>(window);
        return open ? dynamic_cast<T*>(t2d::utils::findNodeByName(open->getRootNode(), name)) : nullptr;
    }

    testsupport::TempDir home;
    testsupport::ScopedEnv env { "XDG_DATA_HOME", home.str().c_str() };
    sessiontest::SessionHarness h;
    std::vector<std::string> loads;
    wincontrollers::WindowControllerFactory factory { h.sim.mod, collaborators() };
};

} // namespace savedslotstest
