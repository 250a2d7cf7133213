#include "t2d/utils/Base64.h"

#include <cstring>

namespace t2d::utils
{

bool decodeBase64(const std::string& text, std::vector<uint8_t>& out)
{
    uint32_t bits = 0;
    int count = 0;
    bool padding = false;
    for (char c : text) {
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        else if (c == '=') {
            padding = true;
            continue;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        else
            return false;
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
    decodeBase64(text.substr(0, std::strspn(text.c_str(), kBase64Alphabet)), out);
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
