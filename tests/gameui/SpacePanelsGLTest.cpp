// The Space unit panel in a real window on the offscreen driver at 1280 x 800, over the
// Space test mod with its own HUD: the selected squad's stat rows, its weapon card with
// three tabs and the melee card; a click on the second tab pushed as SDL events makes
// that weapon the chosen one.
#include "app/AppDelegate.h"
#include "app/GameObjects.h"
#include "app/Session.h"
#include "components/RangedWeaponComponent.h"
#include "core/PlayerManager.h"
#include "engine/ui/Button.h"
#include "gameui/InGameUI.h"
#include "gameui/PulseValue.h"
#include "gameui/SpaceStatViews.h"
#include "gameui/SpaceWeaponStatViewGroup.h"
#include "gameui/WeaponButtons.h"
#include "menuui/WindowManager.h"
#include "state/EntityManager.h"
#include "state/NewGameSetup.h"
#include "staticmodel/WeaponSpecManager.h"
#include "support/TestSupport.h"
#include "support/WindowPictureTest.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{

constexpr uint32_t kSpaceAssaultSquad = 14;

class SpacePanelsGL : public testsupport::WindowPictureTest
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        const fs::path root = folder.path();
        fs::copy(testsupport::fixturePath("mods/space"), root, fs::copy_options::recursive);
        for (const char* linked : { "art", "fonts" })
            fs::create_directory_symlink(testsupport::binaryDir() / linked, root / linked);
        // The program's windows, with the mod's own HUD in place of the sample's.
        for (const auto& entry : fs::directory_iterator(testsupport::binaryDir() / "cs"))
            if (!fs::exists(root / "cs" / entry.path().filename()))
                fs::create_symlink(entry.path(), root / "cs" / entry.path().filename());
        game = startGame("1280x800", folder.str() + "/");
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(playScenario("data/scenarios/outpost/state.json"));
        ASSERT_TRUE(clickPastObjectives());
    }
    gameui::InGameUI& ui() { return *game->inGameUI; }

    testsupport::TempDir folder;
    app::GameObjects* game = nullptr;
};

} // namespace

TEST_F(SpacePanelsGL, TheUnitPanelAndAClickOnTheSecondTab)
{
    ASSERT_NE(ui().getSpaceStatViews(), nullptr);
    // The squad carries three guns in one group beside its power fist.
    staticmodel::WeaponSpecManager& specs = game->simulation->weaponSpecs;
    auto weapons = std::make_unique<components::RangedWeaponComponent>();
    for (const char* name : { "pistol", "rifle", "frag-launcher" }) {
        components::RangedWeaponLink link;
        link.weaponSpec = specs.getRangedWeaponSpec(name);
        ASSERT_NE(link.weaponSpec, nullptr) << name;
        weapons->links.push_back(link);
    }
    state::EntityManager& entities = game->simulation->entityManager;
    entities.removeComponent(kSpaceAssaultSquad, components::ComponentType::RangedWeapon);
    entities.addComponent(std::move(weapons), kSpaceAssaultSquad);
    ui().selectEntity(static_cast<int32_t>(kSpaceAssaultSquad), false, false);
    frames(2);
    gameui::SpaceStatViews& views = *ui().getSpaceStatViews();
    ASSERT_EQ(views.getGroups()[0]->getWeapons().size(), 3u);
    ASSERT_TRUE(views.getMeleeCard()->isVisible());

    pushClick(centreOf("map-overlay", "weapon0Tab1"));
    frames(3);
    EXPECT_EQ(views.getGroups()[0]->getCurrentTab(), 1);
    gameui::WeaponButtons& buttons = *ui().getWeaponButtons();
    EXPECT_EQ(buttons.getSelectedRangedWeapon(), specs.getRangedWeaponSpec("rifle"));
    ui().getPulse().reset();
    frames(1);
    expectPicture("space-unit-panel");
}
