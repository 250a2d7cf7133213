// The game folder of a campaign choice test in an offscreen window: the sample's data with
// the fixture's campaigns in its mod.json, and the sample's art, fonts and layouts.
#pragma once

#include "app/SessionTestSupport.h"
#include "menuui/WindowManager.h"
#include "scores/LocalPlayer.h"
#include "scores/LocalPlayerCollection.h"
#include "scores/ScenarioScore.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/Mod.h"
#include "support/GameWindowTest.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <filesystem>
#include <memory>
#include <string>

namespace campaignchoicegl
{

class CampaignChoiceWindowTest : public testsupport::GameWindowTest
{
protected:
    // The game goes before its folder.
    ~CampaignChoiceWindowTest() override { delegate.reset(); }

    // Starts the game on a folder whose campaigns are those of the fixture; false when it
    // did not start.
    bool startWithCampaigns(const std::string& patch)
    {
        patched = std::make_unique<sessiontest::PatchedSampleRoot>(patch);
        for (const char* linked : { "cs", "fonts" })
            std::filesystem::create_directory_symlink(
                testsupport::binaryDir() / linked, std::filesystem::path(patched->root()) / linked);
        delegate = std::make_unique<app::AppDelegate>(
            options({ "--windowed", "--screen-res", "1280x800" }), patched->root());
        return started();
    }
    bool startSample()
    {
        delegate = std::make_unique<app::AppDelegate>(options({ "--windowed", "--screen-res", "1280x800" }));
        return started();
    }
    menuui::WindowManager& windows() { return *delegate->getGame()->windowManager; }
    app::SimulationObjects& sim() { return *delegate->getGame()->simulation; }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(application.runFrame());
    }
    template <typename T = engine::Node> T* node(const std::string& window, const std::string& name)
    {
        auto* controller = windows().getWindowController<menuui::WindowController>(window);
        return controller ? dynamic_cast<T*>(t2d::utils::findNodeByName(controller->getRootNode(), name))
                          : nullptr;
    }
    void clickAt(const engine::Vec2& design)
    {
        pushClick(design);
        frames(2);
    }
    void click(const std::string& window, const std::string& name)
    {
        engine::Node* target = node(window, name);
        ASSERT_NE(target, nullptr) << name;
        clickAt(centreOf(*target));
    }
    // Off every control, so no hover light is in the picture.
    void parkPointer()
    {
        pushMove(engine::Vec2(2, 798));
        frames(2);
    }
    // The campaign's first `count` scenarios won against the computer with that score each.
    void win(const std::string& uid, size_t count, int score)
    {
        scores::LocalPlayer* player = delegate->getGame()->localPlayers->getCurrent();
        const staticmodel::Campaign* campaign = sim().mod.getCampaignList().findByUid(uid);
        ASSERT_NE(player, nullptr);
        ASSERT_NE(campaign, nullptr) << uid;
        for (size_t i = 0; i < count && i < campaign->getScenarioCount(); ++i)
            player->addScenarioScore(std::make_unique<scores::ScenarioScore>(
                campaign->getScenarioPathAt(i), campaign->getScenario(i)->humanSide, score, 200, 2, true, 1));
    }

    std::unique_ptr<sessiontest::PatchedSampleRoot> patched;

private:
    bool started()
    {
        if (!delegate->applicationDidFinishLaunching(application))
            return false;
        application.getDirector().startAnimation();
        if (!application.runFrame() || !application.runFrame())
            return false;
        return delegate->getGame() != nullptr;
    }
};

} // namespace campaignchoicegl
