/*
 * Turns the parser's error code and stopping offset into a message with a line and column. It
 * looks back over blanks to the last written character, moves the place there for trailing or
 * missing commas, and converts the final offset at the end.
 */
#include "t2d/utils/JsonErrors.h"

#include "t2d/utils/TextUtils.h"

#include <rapidjson/error/en.h>

namespace t2d::utils
{

namespace
{

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The offset of the last character before offset that is not blank; npos when there is none.
size_t lastWritten(std::string_view text, size_t offset)
{
    // An offset past the end is cut to the text's length, so the backward scan never reads outside
    // it.
    size_t at = offset < text.size() ? offset : text.size();
    while (at > 0 && isBlank(text[at - 1]))
        --at;
    return at == 0 ? std::string_view::npos : at - 1;
}

} // namespace

JsonErrorPlace describeJsonError(std::string_view text, int code, size_t offset)
{
    JsonErrorPlace place;
    const auto error = static_cast<rapidjson::ParseErrorCode>(code);
    place.message = rapidjson::GetParseError_En(error);
    // The parser's own place and message stand unless a case below replaces them. In "[1, ]" it
    // stops at offset 4; the last written character is the ',' at 2, so the place moves there.
    size_t at = offset;
    const size_t before = lastWritten(text, offset);
    const bool afterComma = before != std::string_view::npos && text[before] == ',';
    if ((error == rapidjson::kParseErrorValueInvalid || error == rapidjson::kParseErrorObjectMissName)
        && afterComma) {
        at = before;
        place.message = error == rapidjson::kParseErrorObjectMissName
            ? "a trailing comma: a key was expected after this ',', or remove it before the '}'"
            : "a trailing comma: a value was expected after this ',', or remove it before the ']'";
    } else if ((error == rapidjson::kParseErrorObjectMissCommaOrCurlyBracket
                   || error == rapidjson::kParseErrorArrayMissCommaOrSquareBracket)
        && before != std::string_view::npos && before + 1 < offset) {
        // The value before the gap is complete: the ',' belongs right after it.
        at = before + 1;
        // In "[1  2]" the parser stops at 4 and the value ends at 1, so the place becomes 2.
        // Without a gap nothing needs moving.
        place.message = error == rapidjson::kParseErrorObjectMissCommaOrCurlyBracket
            ? "a ',' or '}' was expected after this value"
            : "a ',' or ']' was expected after this value";
    }
    getLineAndColumn(text.data(), text.size(), at, place.line, place.column);
    return place;
}

} // namespace t2d::utils
