// A mod read from data/mod.json in a fresh folder, with what it needs alive
// beside it, and the texts of the mod that gives only its required keys, with
// or without changes.
#pragma once

#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "engine/FileUtils.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpecList.h"
#include "support/JsonPatch.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <rapidjson/document.h>
#include <string>

namespace testsupport
{

struct ModOptions {
    bool hd = false;
    float contentScale = 1.0f;
    float generalScale = 1.0f;
    // Absolute search path for the terrain sheets; none by default.
    std::string art;
};

class LoadedMod
{
public:
    LoadedMod(const std::string& json, const ModOptions& options = {})
    {
        writeFile(dir_.path() / "data" / "mod.json", json);
        files_ = std::make_unique<engine::FileUtils>(dir_.str() + "/");
        if (!options.art.empty())
            files_->setSearchPaths({ options.art });
        sides_ = std::make_unique<staticmodel::SideSpecList>(*files_);
        mod_ = std::make_unique<staticmodel::Mod>(
            *files_, *sides_, options.hd, config_, options.contentScale, options.generalScale);
    }
    const staticmodel::Mod& operator*() const { return *mod_; }
    const staticmodel::Mod* operator->() const { return mod_.get(); }
    core::Config& config() { return config_; }

private:
    TempDir dir_;
    core::LaunchOptions options_;
    core::Config config_ { options_ };
    std::unique_ptr<engine::FileUtils> files_;
    std::unique_ptr<staticmodel::SideSpecList> sides_;
    std::unique_ptr<staticmodel::Mod> mod_;
};

inline std::string requiredKeysOnly()
{
    return readFile(fixturePath("mod-required-keys-only.json"));
}

// The required-keys mod with the members of changes set over it (null removes a key).
inline std::string modWith(const std::string& changes)
{
    rapidjson::Document mod;
    mod.Parse(requiredKeysOnly().c_str());
    rapidjson::Document patch(&mod.GetAllocator());
    patch.Parse(changes.c_str());
    EXPECT_FALSE(patch.HasParseError()) << changes;
    setMembers(mod, patch, true);
    return jsonText(mod);
}

} // namespace testsupport
