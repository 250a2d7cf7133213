// A JSON parse error as a person editing the file reads it: the place of the fault itself and what was
// expected there. The parser stops where it can go no further, which for a trailing comma or a missing
// comma is the next value's line, not the line to mend.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace t2d::utils
{

struct JsonErrorPlace {
    // From 1.
    int line = 1;
    int column = 1;
    std::string message;
};

// code is the parser's error code (rapidjson::ParseErrorCode), offset where it stopped.
JsonErrorPlace describeJsonError(std::string_view text, int code, size_t offset);

} // namespace t2d::utils
