/*
 * Takes strings apart, builds and measures them, and converts between text and numbers. The
 * functions keep nothing between calls. Thin wrappers forward to the function that does the work:
 * the camel-case functions to splitCamelCase, urlEncode to percentEncode. The layout functions
 * measure the widest item first and write afterwards, with pad adding the blanks; formatTable also
 * uses split to break cells into lines. Widths count bytes, so a multi-byte UTF-8 character counts
 * more than once.
 */
#include "t2d/utils/TextUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace t2d::utils
{

namespace
{

bool isCapital(char c)
{
    return c >= 'A' && c <= 'Z';
}

// Each capital except one at the very start gets its own separator, so runs of capitals are taken
// apart: "HTTPMove" with '-' and lowerCase gives "h-t-t-p-move".
std::string splitCamelCase(const std::string& text, char separator, bool lowerCase)
{
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (isCapital(c)) {
            if (i > 0)
                out += separator;
            if (lowerCase)
                c = static_cast<char>(c - 'A' + 'a');
        }
        out += c;
    }
    return out;
}

void pad(std::string& out, size_t used, size_t width)
{
    // The test also keeps width - used from wrapping round to a huge unsigned count when the text
    // is already wider.
    if (used < width)
        out.append(width - used, ' ');
}

} // namespace

std::vector<std::string> split(const char* text, size_t length, char delimiter)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == delimiter) {
            pieces.emplace_back(text + start, i - start);
            start = i + 1;
        }
    }
    // Runs even when the text ends in a delimiter, so the result is never empty: "a,b," gives "a",
    // "b" and "".
    pieces.emplace_back(text + start, length - start);
    return pieces;
}

std::vector<std::string> split(const std::string& text, char delimiter)
{
    return split(text.data(), text.size(), delimiter);
}

std::string join(
    const std::vector<std::string>& items, const std::string& separator, size_t first, size_t last)
{
    std::string out;
    last = std::min(last, items.size());
    for (size_t i = first; i < last; ++i) {
        if (i > first)
            out += separator;
        out += items[i];
    }
    return out;
}

std::string join(const std::vector<std::string>& items, const std::string& separator)
{
    return join(items, separator, 0, items.size());
}

bool startsWith(const char* text, size_t textLength, const char* prefix, size_t prefixLength)
{
    return textLength >= prefixLength && std::memcmp(text, prefix, prefixLength) == 0;
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return startsWith(text.data(), text.size(), prefix.data(), prefix.size());
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size()
        && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string camelCaseToHyphenated(const std::string& text)
{
    return splitCamelCase(text, '-', true);
}

std::string camelCaseToLowerWords(const std::string& text)
{
    return splitCamelCase(text, ' ', true);
}

std::string camelCaseToWords(const std::string& text)
{
    return splitCamelCase(text, ' ', false);
}

std::string formatColumns(const std::vector<std::string>& items, int width)
{
    size_t longest = 0;
    for (const std::string& item : items)
        longest = std::max(longest, item.size());
    // An item as long as the width leaves room for no column: use one, and let
    // the item run over rather than divide by zero.
    int columns = std::max(1, width / static_cast<int>(longest + 1));
    // With more than one column, each is at least longest + 1 wide, which leaves a blank between
    // items. Width 80 and a longest item of 9 give 8 columns of 10.
    size_t columnWidth = static_cast<size_t>(std::max(0, width / columns));
    size_t d = static_cast<size_t>(columns);
    size_t n = items.size() / d;
    size_t r = items.size() % d;
    // The first r columns hold n + 1 items and the others n. Seven items in three columns give n =
    // 2 and r = 1, so the columns start at 0, 3 and 5 and the rows read 0 3 5, then 1 4 6, then 2.
    auto columnStart = [&](size_t j) { return j * n + std::min(j, r); };

    std::string out;
    for (size_t row = 0; row < n; ++row) {
        for (size_t j = 0; j < d; ++j) {
            const std::string& item = items[columnStart(j) + row];
            out += item;
            // With no leftover row, the very last item is padded rather than followed by a line
            // break.
            bool lastOfAll = r == 0 && row == n - 1 && j == d - 1;
            if (j + 1 < d || lastOfAll)
                pad(out, item.size(), columnWidth);
            else
                out += '\n';
        }
    }
    for (size_t j = 0; j < r; ++j) {
        const std::string& item = items[columnStart(j) + n];
        out += item;
        if (j + 1 < r)
            pad(out, item.size(), columnWidth);
    }
    return out;
}

std::string formatTable(
    const std::vector<std::vector<std::string>>& rows, const std::vector<bool>& rightAligned)
{
    if (rows.empty())
        return {};
    // The first row with two or more cells sets the column count; the last row's size stands only
    // when there is no such row.
    size_t columns = rows.back().size();
    for (const auto& row : rows) {
        if (row.size() >= 2) {
            columns = row.size();
            break;
        }
    }
    std::vector<std::vector<std::vector<std::string>>> lines(rows.size());
    std::vector<size_t> widths(columns, 1);
    for (size_t r = 0; r < rows.size(); ++r) {
        for (const std::string& cell : rows[r])
            lines[r].push_back(split(cell, '\n'));
        // A row that spans the table must not widen the first column.
        if (rows[r].size() < 2)
            continue;
        for (size_t j = 0; j < columns && j < rows[r].size(); ++j)
            for (const std::string& line : lines[r][j])
                widths[j] = std::max(widths[j], line.size());
    }

    std::string out;
    for (size_t r = 0; r < rows.size(); ++r) {
        const auto& row = rows[r];
        if (row.size() == 1) {
            out += row[0];
            out += '\n';
            continue;
        }
        size_t height = 1;
        for (const auto& cellLines : lines[r])
            height = std::max(height, cellLines.size());
        for (size_t i = 0; i < height; ++i) {
            for (size_t j = 0; j < row.size(); ++j) {
                bool lastColumn = j + 1 >= columns;
                size_t width = j < columns ? widths[j] : 0;
                // A right-aligned cell is written whole on the first line; later lines get blanks
                // of the column's width, so the columns after it stay in place.
                if (j < rightAligned.size() && rightAligned[j]) {
                    const std::string text = i == 0 ? row[j] : std::string();
                    pad(out, text.size(), width);
                    out += text;
                } else {
                    const std::string& text = i < lines[r][j].size() ? lines[r][j][i] : std::string();
                    out += text;
                    if (!lastColumn)
                        pad(out, text.size(), width);
                }
                if (!lastColumn)
                    out += ' ';
            }
            out += '\n';
        }
    }
    return out;
}

std::string formatAlignedPairs(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    size_t width = 0;
    for (const auto& pair : pairs)
        width = std::max(width, pair.first.size());
    std::string out;
    for (const auto& [key, value] : pairs) {
        pad(out, key.size(), width);
        out += key;
        out += ": ";
        out += value;
        out += '\n';
    }
    return out;
}

std::string percentEncode(const std::string& text, const char* keptPunctuation)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Unsigned, because a negative char would give a negative index into digits. 0xE9 splits
        // into 14 and 9 and becomes "%E9".
        unsigned char byte = static_cast<unsigned char>(c);
        bool keep = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')
            || (byte >= '0' && byte <= '9') || std::strchr(keptPunctuation, byte) != nullptr;
        // strchr also finds the terminating zero of keptPunctuation, so a zero byte has to be
        // excluded here; it becomes "%00".
        if (keep && byte != 0) {
            out += c;
        } else {
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 15];
        }
    }
    return out;
}

std::string urlEncode(const std::string& text)
{
    return percentEncode(text, "!()*-._");
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return text;
    // The search goes on after the replacement, so a replacement that contains
    // the searched text is not found again (which would never end).
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
    return text;
}

void getLineAndColumn(const char* text, size_t length, size_t offset, int& line, int& column)
{
    line = 1;
    column = 1;
    for (size_t i = 0; i < offset && i < length; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

std::string intToString(const int& value)
{
    return std::to_string(value);
}

void parseInt(int& out, const std::string& text)
{
    const char* start = text.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    long value = std::strtol(start, &end, 10);
    // The int bounds matter where long is wider than int. What follows the digits is ignored, so
    // "3-beta" reads as 3.
    if (end == start || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return;
    out = static_cast<int>(value);
}

int roundToInt(double value)
{
    // NaN and values beyond the range are caught first, since converting them to int is undefined.
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    // nearbyint follows the current rounding mode, by default ties to even: 2.5 gives 2 and 3.5
    // gives 4.
    return static_cast<int>(std::nearbyint(value));
}

std::string formatPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The first vsnprintf only measures, but it uses up its argument list, so it gets a copy and
    // args is left for the second.
    va_list copy;
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (size > 0) {
        text.resize(static_cast<size_t>(size) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<size_t>(size));
    }
    va_end(args);
    return text;
}

} // namespace t2d::utils
