// A loaded mod with a world builder for the world tests: the sample mod of the
// build folder, or the smallest mod (required keys only) of a chosen era in a
// fresh folder, where tests can add static item specifications.
#pragma once

#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "engine/FileUtils.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpecList.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/World.h"
#include "staticmodel/WorldBuilder.h"
#include "support/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace testsupport
{

// A world file of columns x rows hexes: hex (column, row) gives the members of each
// hex object, mapMembers and topMembers further members of "map" and of the file
// (each with a trailing comma).
inline std::string worldJson(int columns, int rows, const std::function<std::string(int, int)>& hex,
    const std::string& mapMembers = "", const std::string& topMembers = "")
{
    std::string json = "{" + topMembers + "\"map\": {" + mapMembers + "\"cols\": " + std::to_string(columns)
        + ", \"rows\": " + std::to_string(rows) + ", \"hexes\": [";
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            json += std::string(row + column ? ", " : "") + "{" + hex(column, row) + "}";
    return json + "]}}";
}

class WorldTestMod
{
public:
    // The sample mod in the build folder.
    WorldTestMod()
    {
        files_ = std::make_unique<engine::FileUtils>(binaryDir().string() + "/");
        files_->setSearchPaths({ "art/sd" });
        load();
    }

    // The required-keys mod of that era in a fresh folder.
    explicit WorldTestMod(const std::string& era)
    {
        dir_.emplace();
        std::string mod = readFile(fixturePath("mod-required-keys-only.json"));
        const std::string ww2 = "\"era\": \"WW2\"";
        mod.replace(mod.find(ww2), ww2.size(), "\"era\": \"" + era + "\"");
        writeFile(dir_->path() / "data" / "mod.json", mod);
        files_ = std::make_unique<engine::FileUtils>(dir_->str() + "/");
        files_->setSearchPaths({ binaryDir().string() + "/art/sd/" });
        load();
    }

    // Only for the mod in a fresh folder.
    void addStaticItemSpec(const std::string& name, const std::string& json)
    {
        writeFile(dir_->path() / "data" / "static-item-specs" / (name + ".json"), json);
    }

    std::unique_ptr<staticmodel::World> build(const std::string& json, const std::string& name = "world.json")
    {
        return builder_->build(json.c_str(), name);
    }

    const staticmodel::Mod& mod() const { return *mod_; }
    const engine::FileUtils& files() const { return *files_; }
    staticmodel::StaticItemSpecManager& staticItems() { return *staticItems_; }
    const staticmodel::WorldBuilder& builder() const { return *builder_; }

private:
    void load()
    {
        sides_ = std::make_unique<staticmodel::SideSpecList>(*files_);
        mod_ = std::make_unique<staticmodel::Mod>(*files_, *sides_, false, config_, 1.0f, 1.0f);
        EXPECT_TRUE(mod_->isLoaded());
        staticItems_ = std::make_unique<staticmodel::StaticItemSpecManager>(*files_);
        builder_ = std::make_unique<staticmodel::WorldBuilder>(*mod_, *staticItems_);
    }

    std::optional<TempDir> dir_;
    core::LaunchOptions options_;
    core::Config config_ { options_ };
    std::unique_ptr<engine::FileUtils> files_;
    std::unique_ptr<staticmodel::SideSpecList> sides_;
    std::unique_ptr<staticmodel::Mod> mod_;
    std::unique_ptr<staticmodel::StaticItemSpecManager> staticItems_;
    std::unique_ptr<staticmodel::WorldBuilder> builder_;
};

} // namespace testsupport
