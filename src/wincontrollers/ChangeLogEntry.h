// One version of the change log "data/changelog.json", and its reader.
#pragma once

#include "t2d/utils/VersionNumber.h"

#include <rapidjson/fwd.h>
#include <string>
#include <vector>

namespace engine
{
class FileUtils;
}

namespace wincontrollers
{

struct ChangeLogEntry {
    std::vector<std::string> lines;
    t2d::utils::VersionNumber version { 0, 0, 0 };
};

// Every element of "versions" that is an object with a "title" and an array "lines", in
// file order; lines that are not text are skipped.
std::vector<ChangeLogEntry> readChangeLog(const rapidjson::Value& document);
// "data/changelog.json" through the search paths; empty (logged) when missing or unreadable.
std::vector<ChangeLogEntry> loadChangeLog(const engine::FileUtils& files);
// The highest version among the entries; 0.0.0 for none.
t2d::utils::VersionNumber latestChangeLogVersion(const std::vector<ChangeLogEntry>& entries);

} // namespace wincontrollers
