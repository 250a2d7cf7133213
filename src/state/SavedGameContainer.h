// The ".bin" form of saved games and network turn states: the text's length as
// four little-endian bytes, then the text as one zlib stream. Packing refuses
// what unpacking would refuse, so a written file always loads back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace state
{

// The largest text a container may hold.
constexpr size_t kMaxSavedGameTextSize = 4u * 1024u * 1024u;

// False, with a warning, for an empty or too long text or a failed compression.
bool packSavedGame(const std::string& text, std::vector<uint8_t>& out);
// False, with a warning, unless the stored length lies in 1 .. 4 MiB and the
// stream inflates to exactly that many bytes, with nothing after it.
bool unpackSavedGame(const uint8_t* data, size_t size, std::string& text);
// Reads and unpacks a ".bin" file; a file larger than the largest text could pack to
// is refused unread.
bool readSavedGame(const std::string& path, std::string& text);

} // namespace state
