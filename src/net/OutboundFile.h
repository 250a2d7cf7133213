// A file of the player's folder on its way to the game server's synced-file store, in the
// transfer form: its length as 4 bytes little-endian, then the bytes as one zlib stream. It is
// read and compressed once, when the checksum or the content is first asked for, and the result
// serves both the checksum field and the upload body. net::PlayerContent makes one per upload,
// net::Client::uploadFile sends it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace net
{

class OutboundFile
{
public:
    // relativePath: the path in the player's store ("armies/x.json"); localRelativePath: the
    // same file's path under the Library directory (the player folder + "/" + relativePath);
    // lastChangedTime: the local file's modification time as ISO-8601 UTC text.
    OutboundFile(std::string relativePath, std::string localRelativePath, std::string lastChangedTime);

    // The Library directory + localRelativePath.
    std::string getLocalPath() const;
    // XXH64 (seed 0) of the file, 0 for an empty one.
    uint64_t getChecksum();
    // The transfer form; null when nothing could be prepared.
    const char* getContent();
    // Bytes of the transfer form; 0 when the file could not be read (then nothing is to be
    // uploaded: an empty upload would replace the server's copy with nothing).
    int64_t getContentSize();

    const std::string& getRelativePath() const { return relativePath_; }
    const std::string& getLocalRelativePath() const { return localRelativePath_; }
    const std::string& getLastChangedTime() const { return lastChangedTime_; }

    // The transfer form of bytes (with their checksum); false when they cannot be compressed.
    static bool encode(const char* data, size_t size, std::vector<char>& out, uint64_t& checksum);

private:
    void prepare();

    std::string relativePath_;
    std::string localRelativePath_;
    std::string lastChangedTime_;
    uint64_t checksum_ = 0;
    std::vector<char> content_;
    // -1: not prepared yet; 0: nothing could be prepared.
    int64_t contentSize_ = -1;
};

} // namespace net
