// The help texts of unit blueprints for the documentation and unit information
// windows, from "data/documentation/blueprinthelp.json", read on first use.
#pragma once

#include "t2d/utils/InternedString.h"

#include <memory>
#include <unordered_map>

namespace engine
{
class FileUtils;
}

namespace staticmodel
{

// Each text is null when the file does not give it.
struct BlueprintHelpEntry {
    t2d::utils::InternedString nonSelectableName;
    t2d::utils::InternedString helpText;
    t2d::utils::InternedString designation;
    t2d::utils::InternedString size;
    t2d::utils::InternedString coreEquipment;
};

class BlueprintHelp
{
public:
    static constexpr const char* FILE_NAME = "data/documentation/blueprinthelp.json";

    // Not loaded and empty; files: where the file is looked up.
    explicit BlueprintHelp(engine::FileUtils& files);
    ~BlueprintHelp();
    BlueprintHelp(const BlueprintHelp&) = delete;
    BlueprintHelp& operator=(const BlueprintHelp&) = delete;

    // Loads the file on the first call; null for a blueprint it does not describe.
    const BlueprintHelpEntry* get(t2d::utils::InternedString blueprint);
    // Reads the file and marks the help loaded, whether or not it could be read:
    // a missing or broken file is not tried again.
    void load();
    bool isLoaded() const { return loaded_; }
    // The mod's file look-up, which the HUD also reads the scenario's details through.
    engine::FileUtils& getFiles() const { return files_; }

private:
    engine::FileUtils& files_;
    bool loaded_ = false;
    std::unordered_map<t2d::utils::InternedString, std::unique_ptr<BlueprintHelpEntry>> entries_;
};

} // namespace staticmodel
