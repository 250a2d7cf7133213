// The translated formats of the combat analysis's texts. A catalogue is data: a
// translation whose conversions differ from its message id's is not used (once warned),
// so it can never change what the arguments are read as.
#pragma once

#include <string>

namespace gameui
{

// The translation of a printf-style (braces false) or "{}"-style (braces true) format
// when its conversions match the id's, else the id itself with one warning per id.
const char* analysisFormat(const char* id, bool braces);
// The same choice for a given translation (tests give catalogues of their own).
const char* chooseAnalysisFormat(const char* id, const char* translation, bool braces);

// The translation of a "{}"-style format when its replacement fields ("{}", "{:+.0f}")
// are those of the id, in the same order ("{{" and "}}" are none), else the id; a field
// that is cut off, or a stray brace, makes a format unusable. Nothing is logged.
const char* chooseBraceFormatTranslation(const char* id, const char* translation);

// The id's text formatted with the argument, through the chosen format.
std::string formatAnalysisInt(const char* id, bool braces, int value);
std::string formatAnalysisFloat(const char* id, bool braces, float value);

} // namespace gameui
