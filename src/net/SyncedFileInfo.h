// One file of the game server's synced-file store as its list reports it: when it last changed
// and the checksum of its content. net::Client keeps the last list by server path, downloads are
// checked against it, and net::PlayerContent compares it with the player's own files.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace net
{

struct SyncedFileInfo {
    // ISO-8601 UTC text, as the server stores it.
    std::string lastChangedTime;
    // XXH64 (seed 0) of the uncompressed content; 0 for an empty file or when none was listed.
    uint64_t checksum = 0;
};

// Server path ("armies/x.json") -> what the list said of it. Ordered, so a pass walks it the
// same way on every machine.
using SyncedFileMap = std::map<std::string, SyncedFileInfo>;

} // namespace net
