// The Space test mod started at "outpost" with its own HUD (tests/fixtures/mods/space/cs)
// and side 0 at this device: the test bed of the Space unit panel. A patch fixture may
// replace top-level keys of the mod's mod.json; another layout folder may replace the HUD.
#pragma once

#include "app/SessionTestSupport.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/RangedWeaponComponent.h"
#include "engine/ui/Widget.h"
#include "gameui/InGameUI.h"
#include "gameui/SpaceStatViews.h"
#include "state/EntityManager.h"
#include "staticmodel/RangedWeaponSpec.h"
#include "support/TestSupport.h"
#include "wincontrollers/MapOverlayController.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string>

namespace testsupport
{

// Builds a throwaway copy of the Space mod, starts a session on it and gives tests access to its
// UI, entities and scripts. The constructor does the whole setup and leaves the result of the
// start in started. Weapons come from JSON text through weapon(), which keeps ownership;
// setWeapons() then hangs them on an entity by raw pointer, and select() shows that entity.
// Members are declared in an order that destroys the session before the folder, the specs and the
// documents.
class SpacePanelsBed
{
public:
    explicit SpacePanelsBed(const std::string& patch = "", const std::string& layoutFolder = "")
    {
        namespace fs = std::filesystem;
        fs::copy(fixturePath("mods/space"), folder.path(), fs::copy_options::recursive);
        // Art and fonts are linked from the build folder instead of copied. The fixture must hold
        // no entry of either name, or creating the link throws.
        for (const char* linked : { "art", "fonts" })
            fs::create_directory_symlink(binaryDir() / linked, folder.path() / linked);
        // Patching edits the copy before the session is built over it, so the shared fixture stays
        // unchanged.
        if (!patch.empty())
            patchMod(folder.path() / "data" / "mod.json", patch);
        const std::string layouts
            = layoutFolder.empty() ? folder.str() + "/cs/" : fixturePath(layoutFolder).string() + "/";
        h = std::make_unique<sessiontest::SessionHarness>(
            folder.str() + "/", std::vector<std::string> { layouts });
        h->sim.playerManager.setLocalPlayerId(0);
        started = h->start("data/scenarios/outpost/state.json");
    }
    // The session goes first, while its folder and the weapon specs its entities point at still
    // exist.
    ~SpacePanelsBed() { h.reset(); }

    gameui::InGameUI& ui() const { return h->ui; }
    gameui::SpaceStatViews* views() const { return h->ui.getSpaceStatViews(); }
    state::EntityManager& entities() const { return h->sim.entityManager; }
    engine::ui::Widget* root() const
    {
        auto* overlay = h->windows.getWindowController<wincontrollers::MapOverlayController>("map-overlay");
        return overlay ? overlay->getRootNode() : nullptr;
    }
    bool run(const std::string& script) const { return h->sim.commandManager.run(script); }

    // A weapon read from the text, kept for the bed's life.
    const staticmodel::RangedWeaponSpec* weapon(const std::string& name, const std::string& json)
    {
        // Held on the heap so that its address stays the same when it moves into documents and
        // when that vector grows.
        auto document = std::make_unique<rapidjson::Document>();
        document->Parse(json.c_str());
        EXPECT_FALSE(document->HasParseError()) << json;
        weapons.push_back(std::make_unique<staticmodel::RangedWeaponSpec>(*document, name, true));
        documents.push_back(std::move(document));
        return weapons.back().get();
    }

    // Gives the entity these weapons, link i in group groups[i].
    void setWeapons(uint32_t entity, const std::vector<const staticmodel::RangedWeaponSpec*>& specs,
        const std::vector<int32_t>& groups)
    {
        auto component = std::make_unique<components::RangedWeaponComponent>();
        for (size_t i = 0; i < specs.size(); ++i) {
            components::RangedWeaponLink link;
            link.weaponSpec = specs[i];
            // Missing groups count as 0: three specs with groups {1, 2} give links in groups 1, 2
            // and 0.
            link.group = i < groups.size() ? groups[i] : 0;
            component->links.push_back(link);
        }
        // The component is replaced whole, so its fields other than links fall back to their
        // defaults.
        entities().removeComponent(entity, components::ComponentType::RangedWeapon);
        entities().addComponent(std::move(component), entity);
    }

    // Shows the entity as the hub does on a selection.
    void select(uint32_t entity) { ui().selectEntity(static_cast<int32_t>(entity), false, false); }

    std::vector<std::unique_ptr<rapidjson::Document>> documents;
    std::vector<std::unique_ptr<staticmodel::RangedWeaponSpec>> weapons;
    TempDir folder;
    std::unique_ptr<sessiontest::SessionHarness> h;
    bool started = false;

private:
    // Replaces top-level keys whole, without merging nested objects. A separate void function
    // because the ASSERT macro returns from it; on failure the constructor carries on with
    // mod.json unpatched.
    static void patchMod(const std::filesystem::path& file, const std::string& patchFixture)
    {
        rapidjson::Document mod;
        mod.Parse(readFile(file).c_str());
        // Sharing mod's allocator lets the values below move across without a deep copy and stay
        // valid in mod.
        rapidjson::Document patch(&mod.GetAllocator());
        patch.Parse(readFile(fixturePath(patchFixture)).c_str());
        ASSERT_FALSE(mod.HasParseError() || patch.HasParseError() || !patch.IsObject()) << patchFixture;
        auto member = patch.MemberBegin();
        for (rapidjson::SizeType i = 0; i < patch.MemberCount(); ++i, ++member) {
            // AddMember does not look for duplicates, so an existing key must go first; removing
            // an absent one does nothing.
            mod.RemoveMember(member->name);
            mod.AddMember(member->name, member->value, mod.GetAllocator());
        }
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        mod.Accept(writer);
        writeFile(file, buffer.GetString());
    }
};

} // namespace testsupport
