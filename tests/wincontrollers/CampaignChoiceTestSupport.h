// The campaign choice windows over a fixture mod in place of the sample's campaigns: the
// game's own layouts, a 1280 x 800 view, a factory that has the shader programs the
// campaign map tints its overlays with, and input through the platform input, as a
// player's clicks, taps and wheel arrive.
#pragma once

#include "engine/PlatformInput.h"
#include "engine/View.h"
#include "engine/ui/ImageView.h"
#include "scores/LocalPlayer.h"
#include "scores/ScenarioScore.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/CampaignList.h"
#include "t2d/engineutils/ShaderManager.h"
#include "wincontrollers/NewGameWindowsTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace campaignchoicetest
{

struct CampaignChoiceWindows {
    // patch: the fixture whose "campaigns" replace the sample's.
    explicit CampaignChoiceWindows(const std::string& patch = "mods/campaign-map/mod-patch.json")
        : patched(patch)
        , w(patched.root())
    {
        engine::View& view = *w.h.rig.app.getView();
        view.setFrameSize(engine::Size(1280, 800));
        view.setDesignResolutionSize(1280, 800, engine::ResolutionPolicy::ShowAll);
        w.h.windows.setWindowControllerFactory(factory);
    }

    const staticmodel::Campaign* campaign(const std::string& uid) const
    {
        return w.h.sim.mod.getCampaignList().findByUid(uid);
    }
    // The campaign's first `count` scenarios won against the computer, each with that score.
    void win(const std::string& uid, size_t count, int score)
    {
        scores::LocalPlayer& player = current();
        const staticmodel::Campaign* c = campaign(uid);
        ASSERT_NE(c, nullptr) << uid;
        for (size_t i = 0; i < count && i < c->getScenarioCount(); ++i)
            player.addScenarioScore(std::make_unique<scores::ScenarioScore>(
                c->getScenarioPathAt(i), c->getScenario(i)->humanSide, score, 200, 2, true, 1));
    }
    scores::LocalPlayer& current()
    {
        if (!w.h.rig.localPlayers.getCurrent())
            w.makeLocalPlayer();
        return *w.h.rig.localPlayers.getCurrent();
    }

    // Press and release at a point of the design space, then a frame and a timer tick.
    void pressAt(const engine::Vec2& design)
    {
        const engine::View& view = *w.h.rig.app.getView();
        const engine::Vec2 pixel(view.getViewportRect().origin.x + design.x * view.getScaleX(),
            view.getViewportRect().origin.y + (800 - design.y) * view.getScaleY());
        engine::PlatformInput& input = w.h.rig.app.getInput();
        input.handleMouseMove(pixel);
        input.handleMouseDown(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel);
        input.handleMouseUp(engine::EventMouse::MouseButton::BUTTON_LEFT, pixel);
        frame();
    }
    void click(engine::Node& target) { pressAt(testsupport::WindowRig::centreOf(target)); }
    // A tap on the map image at the map pixel (x, y from the top of the picture).
    void tapMap(engine::ui::ImageView& map, float x, float y)
    {
        pressAt(map.convertToWorldSpace(engine::Vec2(x, map.getContentSize().height - y)));
    }
    void frame()
    {
        w.h.rig.frame();
        w.h.sim.timer.tickFrame();
    }

    sessiontest::PatchedSampleRoot patched;
    newgametest::NewGameWindows w;
    t2d::utils::ShaderManager shaders;
    wincontrollers::WindowControllerFactory factory { w.h.sim.mod,
        wincontrollers::WindowControllerFactory::Collaborators { w.h.sim.commandManager, w.h.windows,
            w.h.sim.blueprintManager, w.h.sim.sideSpecs, w.h.rig.localPlayers, w.h.rig.config, w.h.sim.timer,
            w.starter, w.h.sim.armySession, w.h.rig.artFrames, w.h.sim.launcherHandler, w.h.sim.files(),
            w.h.sim.weaponSpecs, w.h.sim.fixedArmies, w.h.rig.helpUnitImages, {}, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr, &shaders } };
};

} // namespace campaignchoicetest
