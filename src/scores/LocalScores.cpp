/*
 * Does all its work in the constructor: the file is read, deciphered and parsed, and the records
 * are copied out of the parser. A failure to read or decipher is logged and ends the work with
 * scores_ empty and deciphered_ false.
 */
#include "scores/LocalScores.h"

#include "platform/LegacyCipher.h"
#include "scores/LocalPlayerParser.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/WholeFile.h"
#include "t2d/utils/logger.h"

namespace scores
{

std::string LocalScores::buildKey(const std::string& text)
{
    std::string key;
    for (size_t i = 0; i < text.size() && i < 32; ++i) {
        // "abc" becomes "ace": the bytes are raised by 0, 1 and 2. A byte of 255 at position 1
        // wraps to zero and ends the key after one byte.
        const char byte
            = static_cast<char>(static_cast<unsigned char>(text[i]) + static_cast<unsigned char>(i));
        if (byte == '\0')
            break;
        key += byte;
    }
    return key;
}

std::string LocalScores::makeKey()
{
    return buildKey(kDefaultKeyText);
}

LocalScores::LocalScores(const std::string& path, const std::string& keyText)
{
    // Used in log messages only; the file itself is opened by its full path.
    const std::string shown = t2d::utils::stripLibraryDirectory(path);
    std::string data;
    const t2d::utils::FileRead read = t2d::utils::readWholeFile(path, kMaxFileBytes, data);
    if (read != t2d::utils::FileRead::Read) {
        logger_log(3, "LocalScores: can't read '%s'%s; nothing is imported", shown.c_str(),
            read == t2d::utils::FileRead::TooLarge ? " (larger than 1 MiB)" : "");
        return;
    }
    std::string plain;
    switch (platform::LegacyCipher::decipher(buildKey(keyText), data, plain)) {
    case platform::LegacyCipher::Result::Done:
        break;
    case platform::LegacyCipher::Result::Unavailable:
        logger_log(2,
            "LocalScores: single DES is not available here (no legacy cipher provider); '%s' is not "
            "imported",
            shown.c_str());
        return;
    case platform::LegacyCipher::Result::Failed:
        logger_log(3, "LocalScores: '%s' does not decipher; nothing is imported", shown.c_str());
        return;
    }
    deciphered_ = true;
    LocalPlayerParser parser;
    // The result is not checked, because the records completed before an XML fault are still
    // wanted.
    parser.parseData(plain, shown);
    scores_ = parser.getScores();
}

} // namespace scores
