// The JSON files of a mod as modcheck reads them: every file below data/ parsed once,
// and the faults found in them, each named "file:line:column: key: what" with the
// place of the key in the file's text.
#pragma once

#include "JsonLocations.h"

#include <map>
#include <memory>
#include <rapidjson/document.h>
#include <string>
#include <vector>

namespace modcheck
{

class ModFiles
{
public:
    // root holds data/ and ends with "/". A file that does not parse is a fault.
    explicit ModFiles(const std::string& root);
    ModFiles(const ModFiles&) = delete;
    ModFiles& operator=(const ModFiles&) = delete;

    const std::string& root() const { return root_; }
    // Files by their path from the root ("data/..."), in name order.
    const std::map<std::string, rapidjson::Document>& documents() const { return documents_; }
    const rapidjson::Document* find(const std::string& file) const;
    // A regular file at the path from the root.
    bool exists(const std::string& file) const;

    // A fault at the key path of the file ("entities[3].blueprint"); an empty key places it at the start.
    void fault(const std::string& file, const std::string& key, const std::string& what);
    // A fault at a known place (a script's line, say).
    void faultAt(const std::string& file, int line, int column, const std::string& what);
    const std::vector<std::string>& faults() const { return faults_; }
    // A message that follows from a fault already named (a warning of the game's load about a file
    // modcheck found broken, or about a blueprint such a file describes): counted into the first fault
    // of that file rather than named again. False when no fault explains it.
    bool foldFollowOn(const std::string& message, size_t times);

    // The member of an object, or null for a value that is no object or lacks it.
    static const rapidjson::Value* member(const rapidjson::Value& value, const char* key);
    // The folder of a file's path, ending with "/".
    static std::string folderOf(const std::string& file);

private:
    std::string root_;
    std::map<std::string, std::string> texts_;
    std::map<std::string, rapidjson::Document> documents_;
    std::map<std::string, std::unique_ptr<JsonLocations>> locations_;
    std::vector<std::string> faults_;
    // For a fault at that index: its text before follow-ons were counted in, and their count.
    std::map<size_t, std::pair<std::string, size_t>> followOns_;
};

} // namespace modcheck
