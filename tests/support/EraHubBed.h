// A scenario of a test mod of another era started through the session with the game's own
// HUD, side 0 local in its first turn: taps at hex centres, units put on hexes, every hex
// seen, and the orders the dispatcher stores kept as they come. The hub's tests of other
// eras run on it.
#pragma once

#include "app/SessionTestSupport.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/SettingsKeys.h"
#include "gameui/InGameUI.h"
#include "orders/OrderDispatcher.h"
#include "orders/PossibleOrders.h"
#include "simtypes/Order.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "support/JsonPatch.h"
#include "support/TestSupport.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace testsupport
{

// A test mod copied into a fresh folder beside the sample's art, as a game folder.
struct EraModFolder {
    // modPatch: a JSON object whose members replace those of the copy's mod.json.
    explicit EraModFolder(const std::string& mod, const std::string& modPatch = "")
    {
        namespace fs = std::filesystem;
        fs::copy(fixturePath("mods/" + mod), folder.path(), fs::copy_options::recursive);
        fs::create_directory_symlink(binaryDir() / "art", folder.path() / "art");
        if (modPatch.empty())
            return;
        const fs::path modFile = folder.path() / "data" / "mod.json";
        std::ifstream in(modFile);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        rapidjson::Document document;
        document.Parse(text.c_str());
        rapidjson::Document patch(&document.GetAllocator());
        patch.Parse(modPatch.c_str());
        EXPECT_TRUE(document.IsObject() && patch.IsObject()) << modFile << " / " << modPatch;
        if (!document.IsObject() || !patch.IsObject())
            return;
        setMembers(document, patch);
        std::ofstream(modFile) << jsonText(document);
    }
    std::string root() const { return folder.str() + "/"; }

    TempDir folder;
};

// The scenario of a test mod started with side 0 local, in its first turn, every hex seen.
class EraHubBed : public testing::Test
{
protected:
    // hud: a fixture folder whose layouts come before the game's own ("" for none).
    EraHubBed(const std::string& mod, const std::string& scenario, const std::string& modPatch = "",
        const std::string& hud = "")
        : folder(mod, modPatch)
        , h(folder.root(), layoutFolders(hud))
        , scenario_(scenario)
    {
    }

    void SetUp() override
    {
        for (const char* sheet : { "core-ingame-alpha.plist", "core-ingame-alpha-height.plist",
                 "core-ingame-la8.plist", "core-ingame-4444/core-ingame-4444.plist" })
            ASSERT_TRUE(h.rig.spriteFrames.addSpriteFramesWithFile(sheet)) << sheet;
        h.sim.playerManager.setLocalPlayerId(0);
        ASSERT_TRUE(h.start("data/scenarios/" + scenario_ + "/state.json"));
        for (int i = 0; i < 10 && h.turnCounter().stage != components::TurnCounterStage::Playing; ++i)
            h.sim.speedController.update(true);
        ASSERT_EQ(h.turnCounter().stage, components::TurnCounterStage::Playing);
        ASSERT_EQ(h.turnCounter().phasingSide, 0u);
        ASSERT_NE(ui().getViewingPlayer(), nullptr);
        // The orders go out at once: no analysis waits for a second click.
        h.sample.config.setBool(core::SETTING_COMBAT_ANALYSIS_ENABLED, false);
        h.sim.orderDispatcher.addListener(
            this, [this](const orders::Order& order, uint32_t, int) { received.push_back(order.clone()); });
    }
    void TearDown() override { h.sim.orderDispatcher.removeListener(this); }

    static std::vector<std::string> layoutFolders(const std::string& hud)
    {
        std::vector<std::string> folders;
        if (!hud.empty())
            folders.push_back(fixturePath(hud).string() + "/");
        folders.push_back((binaryDir() / "cs").string() + "/");
        return folders;
    }
    gameui::InGameUI& ui() { return h.ui; }
    orders::PossibleOrders& player() { return *ui().getViewingPlayer(); }
    const staticmodel::World& world() { return *ui().getWorld(); }
    int32_t hexOf(uint32_t entity) { return h.sim.positionInfo.getHexIndex(entity); }
    int32_t hexAt(int column, int row) { return row * world().getColumns() + column; }
    void place(uint32_t unit, int32_t hex)
    {
        auto* position = h.sim.entityManager.get<components::PositionComponent>(unit);
        ASSERT_NE(position, nullptr);
        position->x = world().getHex(hex)->getPosition().x;
        position->y = world().getHex(hex)->getPosition().y;
        h.sim.entityManager.notifyEntityChanged(unit);
        h.sim.positionInfo.invalidate();
        ASSERT_EQ(hexOf(unit), hex);
    }
    // The hex `steps` hexes due east of the unit's (same row), or null past the map's edge.
    const staticmodel::Hex* eastOf(uint32_t unit, int steps = 1)
    {
        const staticmodel::Hex* at = world().getHex(hexOf(unit));
        for (int step = 0; step < steps && at; ++step) {
            const staticmodel::Hex* next = nullptr;
            for (int d = 0; d < 6; ++d)
                if (const staticmodel::Hex* n = at->getNeighbour(d))
                    if (n->getPosition().x > at->getPosition().x + 0.5f
                        && std::abs(n->getPosition().y - at->getPosition().y) < 1e-3f)
                        next = n;
            at = next;
        }
        return at;
    }
    void seeEverything()
    {
        auto* side = h.sim.entityManager.get<components::SideComponent>(0);
        ASSERT_NE(side, nullptr);
        side->visibility.assign(static_cast<size_t>(world().getHexCount()), true);
    }
    void tap(int32_t hex)
    {
        const engine::Vec2 spacing = h.sim.mod.getHexSpacing();
        const engine::Vec2 at = world().getHex(hex)->getPosition();
        ui().handleTap(engine::Vec2(at.x * spacing.x, at.y * spacing.y), false, false, 0.1f);
    }

    EraModFolder folder;
    sessiontest::SessionHarness h;
    std::vector<std::shared_ptr<orders::Order>> received;

private:
    std::string scenario_;
};

} // namespace testsupport
