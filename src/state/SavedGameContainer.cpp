/*
 * Packs a game's text into a length-prefixed compressed buffer and turns such a buffer, or a file
 * holding one, back into text. Both directions apply the same size limit and work on the bytes
 * after the prefix. Reading from disk only fetches the bytes and leaves every format check to the
 * unpacking step. On failure each function returns false with its output empty.
 */
#include "state/SavedGameContainer.h"

#include "t2d/utils/Compression.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

namespace state
{

namespace
{

constexpr size_t kLengthBytes = 4;

} // namespace

bool packSavedGame(const std::string& text, std::vector<uint8_t>& out)
{
    out.clear();
    if (text.empty() || text.size() > kMaxSavedGameTextSize) {
        logger_log(3, "StateWriter: A state of %zu bytes can't be saved (at most %zu)", text.size(),
            kMaxSavedGameTextSize);
        return false;
    }
    // The limit checked above keeps the size within int, which the compression calls take.
    const int length = static_cast<int>(text.size());
    const int bound = t2d::utils::compressBufferBound(length);
    if (bound < 0) {
        logger_log(3, "Can't compress state");
        return false;
    }
    // Sized for the worst case first, since the packed size is known only afterwards; the resize
    // at the end cuts it to prefix plus stream.
    out.resize(kLengthBytes + static_cast<size_t>(bound));
    const int packed = t2d::utils::compressBuffer(text.data(), length, out.data() + kLengthBytes, bound);
    if (packed < 0) {
        logger_log(3, "Can't compress state");
        out.clear();
        return false;
    }
    const auto n = static_cast<uint32_t>(length);
    // Shifting writes the lowest byte first on any host: 1000 (0x3E8) becomes E8 03 00 00.
    for (size_t i = 0; i < kLengthBytes; ++i)
        out[i] = static_cast<uint8_t>(n >> (8 * i));
    out.resize(kLengthBytes + static_cast<size_t>(packed));
    return true;
}

bool unpackSavedGame(const uint8_t* data, size_t size, std::string& text)
{
    text.clear();
    // A prefix alone is refused too, so at least one packed byte follows.
    if (!data || size <= kLengthBytes) {
        logger_log(3, "SavedGame: The file is too short");
        return false;
    }
    uint32_t length = 0;
    for (size_t i = 0; i < kLengthBytes; ++i)
        length |= static_cast<uint32_t>(data[i]) << (8 * i);
    // Checked before the buffer is allocated, so a corrupt prefix can't ask for up to 4 GiB.
    if (length == 0 || length > kMaxSavedGameTextSize) {
        logger_log(3, "SavedGame: Refused a stored length of %u bytes", length);
        return false;
    }
    const size_t packedSize = size - kLengthBytes;
    if (packedSize > static_cast<size_t>(INT32_MAX)) {
        logger_log(3, "SavedGame: The file is too large");
        return false;
    }
    // One byte more than announced shows a stream that inflates to more.
    std::string buffer(static_cast<size_t>(length) + 1, '\0');
    int trailing = 0;
    const int inflated = t2d::utils::uncompressBuffer(data + kLengthBytes, static_cast<int>(packedSize),
        buffer.data(), static_cast<int>(buffer.size()), &trailing);
    if (trailing > 0) {
        logger_log(
            3, "SavedGame: %d bytes follow the end of the packed stream; the file is refused", trailing);
        return false;
    }
    // Only the exact count passes: with 100 stored, the buffer holds 101 bytes, and a result of 99
    // or 101 is refused.
    if (inflated != static_cast<int>(length)) {
        logger_log(3, "SavedGame: The stream does not inflate to the stored %u bytes", length);
        return false;
    }
    // Drops the spare byte before the text is handed over.
    buffer.resize(length);
    text = std::move(buffer);
    return true;
}

bool readSavedGame(const std::string& path, std::string& text)
{
    text.clear();
    const size_t largest = kLengthBytes
        + static_cast<size_t>(t2d::utils::compressBufferBound(static_cast<int>(kMaxSavedGameTextSize)));
    std::optional<std::vector<char>> data = t2d::utils::readRegularFile(path, largest);
    if (!data) {
        logger_log(3, "SavedGame: Can't read '%s'", path.c_str());
        return false;
    }
    return unpackSavedGame(reinterpret_cast<const uint8_t*>(data->data()), data->size(), text);
}

} // namespace state
