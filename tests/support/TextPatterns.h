// Small text matchers for the tests, in place of std::regex (whose g++ 12 instantiation
// trips -Wmaybe-uninitialized under the sanitizers).
#pragma once

#include <cctype>
#include <string>

namespace testsupport
{

// Every string value of "key" (written "key":"v" or "key": "v") replaced by "*".
inline std::string maskJsonStringValue(std::string text, const std::string& key)
{
    const std::string name = "\"" + key + "\":";
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        size_t open = at + name.size();
        while (open < text.size() && text[open] == ' ')
            ++open;
        if (open >= text.size() || text[open] != '"')
            continue;
        const size_t close = text.find('"', open + 1);
        if (close == std::string::npos)
            break;
        text.replace(open + 1, close - open - 1, "*");
    }
    return text;
}

// True when text has the shape's length and, where the shape has '#', a digit, elsewhere the
// shape's own character.
inline bool fitsDigitShape(const std::string& text, const std::string& shape)
{
    if (text.size() != shape.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (shape[i] == '#' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != shape[i])
            return false;
    return true;
}

inline std::string replaceAllText(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace testsupport
