// Text helpers shared across the system: splitting and joining, prefix tests,
// names into words, column and table layout for the console and diagnostic
// logs, percent-encoding, replacing, and decimal conversions.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace t2d::utils
{

// The pieces between delimiters; adjacent delimiters give empty pieces and the
// text after the last delimiter is always a piece ("" gives one empty piece).
std::vector<std::string> split(const char* text, size_t length, char delimiter);
std::vector<std::string> split(const std::string& text, char delimiter);
// items[first] .. items[last - 1] with the separator between them.
std::string join(
    const std::vector<std::string>& items, const std::string& separator, size_t first, size_t last);
std::string join(const std::vector<std::string>& items, const std::string& separator);

bool startsWith(const char* text, size_t textLength, const char* prefix, size_t prefixLength);
bool startsWith(const std::string& text, const std::string& prefix);
bool endsWith(const std::string& text, const std::string& suffix);

// MoveOrder -> move-order, move order, Move Order (only A-Z count as capitals).
std::string camelCaseToHyphenated(const std::string& text);
std::string camelCaseToLowerWords(const std::string& text);
std::string camelCaseToWords(const std::string& text);

// The items in columns, top to bottom then left to right, within width characters.
std::string formatColumns(const std::vector<std::string>& items, int width);
// Rows of cells with aligned columns; a row of one cell spans the table.
std::string formatTable(
    const std::vector<std::vector<std::string>>& rows, const std::vector<bool>& rightAligned);
// One "key: value" line per pair, the keys right-aligned to the longest.
std::string formatAlignedPairs(const std::vector<std::pair<std::string, std::string>>& pairs);

// Keeps ASCII letters, digits and the kept punctuation; every other byte becomes
// "%" and two upper-case hexadecimal digits.
std::string percentEncode(const std::string& text, const char* keptPunctuation);
// Keeps ASCII letters, digits and !()*-._; every other byte becomes %XX.
std::string urlEncode(const std::string& text);
// Every occurrence of from replaced by to, left to right; replaced text is not
// searched again.
std::string replaceAll(std::string text, const std::string& from, const std::string& to);

// Line and column (both from 1) of a byte offset in a text, for located error
// messages; an offset at or past the end names the position after the last byte.
void getLineAndColumn(const char* text, size_t length, size_t offset, int& line, int& column);

std::string intToString(const int& value);
// Reads a leading decimal int (blanks, sign, digits); out keeps its value when
// there is no number or it does not fit an int.
void parseInt(int& out, const std::string& text);
// The nearest int, ties to even; values beyond the int range give its ends and NaN gives 0.
int roundToInt(double value);

// The text of a printf-style format and its arguments (empty when the format gives none).
// The format is the program's own or a translation checked by translateFormat.
std::string formatPrintf(const char* format, ...);

} // namespace t2d::utils
