// A list of (file name, XXH64) pairs over the mod's data files, and its compact binary form,
// the version blob. Two devices can share a challenge only when the files its scenario uses hash
// the same on both: the blob of the running content goes to the server once per content
// version, and a device opening a challenge compares the scenario's files with the blob the
// server handed out for that version (stored as "versions/v<x.y.z>.bin" in the Library).
//
// Paths are relative to a root folder that holds "data/" (the executable's folder in the game).
// A list over all content uses the folder-run form: the first file recorded from a folder
// carries its path below "data/", every later file of that folder only its file name. A list
// over one scenario holds full relative paths ("data/scenarios/x/state.json").
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace t2d::utils
{
class VersionNumber;
}

namespace net
{

class ContentHash
{
public:
    struct Entry {
        std::string name;
        uint64_t hash = 0;
        bool operator==(const Entry&) const = default;
    };

    // The blob header's limits: a name text of at most this many bytes, compressed to fewer
    // than kMaxCompressedLength.
    static constexpr uint32_t kMaxNameTextLength = 0xFFFFF;
    static constexpr uint32_t kMaxCompressedLength = 0x100000;

    // Every content file under the executable's "data/".
    ContentHash();
    // Every file the scenario whose state file is at statePath ("data/scenarios/x/state.json")
    // uses, under the executable's folder.
    explicit ContentHash(const std::string& statePath);
    // The list read from a version blob; the blob's XXH64 goes to *checksum unless the blob is
    // 8 bytes or shorter. A blob that is cut, corrupt or does not inflate gives an empty or
    // shortened list.
    ContentHash(const char* blob, size_t length, uint64_t* checksum);

    // The same lists below another root folder (ending with "/"): test trees and tools.
    static ContentHash allContent(const std::string& root);
    static ContentHash scenario(const std::string& root, const std::string& statePath);

    ContentHash(ContentHash&&) = default;
    ContentHash& operator=(ContentHash&&) = default;
    ContentHash(const ContentHash&) = delete;
    ContentHash& operator=(const ContentHash&) = delete;

    const std::vector<Entry>& entries() const { return entries_; }

    // The version blob of the list and its XXH64, built on the first call and kept. Null with
    // length and checksum 0 when compressing failed (logged).
    const char* serialise(size_t& length, uint64_t& checksum);

    // The stored version file of the version (read from the Library's "versions/"), with its
    // checksum; null when there is no such file or it is empty.
    static std::unique_ptr<ContentHash> loadVersion(
        const t2d::utils::VersionNumber& version, uint64_t& checksum);
    // The Library's file for the version: "versions/v<x.y.z>.bin".
    static std::string versionFilePath(const t2d::utils::VersionNumber& version);

    // Compares a scenario's list (full paths) with a stored all-content list: a stored name
    // whose hash differs, then "extra " + path for each local file the stored list lacks, in
    // path order. Stored files the scenario does not use are ignored. True when none differ.
    static bool compare(
        const ContentHash& local, const ContentHash& stored, std::vector<std::string>& differences);

private:
    struct EmptyList {
    };
    explicit ContentHash(EmptyList) { }

    void walkFolder(const std::string& root, const std::string& prefix);
    void readBlob(const char* blob, size_t length);

    std::vector<Entry> entries_;
    std::vector<char> blob_;
    uint64_t checksum_ = 0;
    bool serialised_ = false;
};

} // namespace net
