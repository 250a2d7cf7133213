#include "t2d/utils/Base64.h"

namespace t2d::utils
{

namespace
{

// A letter's six bits; -1 for anything outside the alphabet.
int letterValue(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

bool decodeBase64(const std::string& text, std::vector<uint8_t>& out)
{
    uint32_t bits = 0;
    int count = 0;
    bool padding = false;
    for (char c : text) {
        const int value = letterValue(c);
        if (value < 0) {
            if (c == '=') {
                padding = true;
                continue;
            }
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                continue;
            return false;
        }
        if (padding)
            return false;
        bits = (bits << 6) | static_cast<uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<uint8_t>((bits >> count) & 0xFF));
        }
    }
    return true;
}

namespace
{
const char* const kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

void decodeBase64Prefix(const std::string& text, std::vector<uint8_t>& out)
{
    // The letters before the first that is none (padding, a blank or a NUL),
    // decoded as decodeBase64 decodes them, without copying them out first:
    // every hex with side terrain of a map comes this way.
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        const int value = letterValue(c);
        if (value < 0)
            break;
        bits = (bits << 6) | static_cast<uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<uint8_t>((bits >> count) & 0xFF));
        }
    }
}

std::string encodeBase64(const uint8_t* data, size_t size)
{
    std::string text;
    text.reserve(4 * ((size + 2) / 3));
    for (size_t i = 0; i < size; i += 3) {
        uint32_t group = static_cast<uint32_t>(data[i]) << 16;
        if (i + 1 < size)
            group |= static_cast<uint32_t>(data[i + 1]) << 8;
        if (i + 2 < size)
            group |= data[i + 2];
        text += kBase64Alphabet[(group >> 18) & 63];
        text += kBase64Alphabet[(group >> 12) & 63];
        text += i + 1 < size ? kBase64Alphabet[(group >> 6) & 63] : '=';
        text += i + 2 < size ? kBase64Alphabet[group & 63] : '=';
    }
    return text;
}

} // namespace t2d::utils
