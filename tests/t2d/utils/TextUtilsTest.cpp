/*
 * Checks the text helpers one at a time by comparing exact results, mostly from tables of inputs
 * and expected outputs. The helpers share no state here, so the tests can run in any order. Much
 * of the weight lies on edge cases: empty input, text longer than the width, numbers out of range
 * and bytes outside ASCII.
 */
#include "t2d/utils/TextUtils.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>

using namespace t2d::utils;

TEST(TextUtils, SplitKeepsEmptyPieces)
{
    struct Case {
        std::string text;
        std::vector<std::string> pieces;
    };
    // The number of pieces is the number of separators plus one: "a,,b," has three commas and
    // gives four pieces. Empty text therefore gives one empty piece, not an empty list.
    for (const Case& c : { Case { "a,,b,", { "a", "", "b", "" } }, Case { "", { "" } },
             Case { "abc", { "abc" } }, Case { ",", { "", "" } } })
        EXPECT_EQ(split(c.text, ','), c.pieces) << c.text;
}

// The range runs from the first index up to, but not including, the second, so 1 to 3 takes "b"
// and "c". Without a range all items are joined, and a start at or after the end gives empty text.
TEST(TextUtils, JoinTakesARange)
{
    std::vector<std::string> items = { "a", "b", "c" };
    EXPECT_EQ(join(items, ", ", 1, 3), "b, c");
    EXPECT_EQ(join(items, "-"), "a-b-c");
    EXPECT_EQ(join(items, "-", 2, 2), "");
    EXPECT_EQ(join(items, "-", 3, 1), "");
}

TEST(TextUtils, PrefixesAndSuffixes)
{
    // The numbers are the lengths of the text and the prefix. A text shorter than the prefix or
    // suffix does not match, while an empty one matches any text.
    EXPECT_TRUE(startsWith("log-1.txt", 9, "log-", 4));
    EXPECT_FALSE(startsWith("lo", 2, "log-", 4));
    EXPECT_TRUE(startsWith(std::string("abc"), std::string("")));
    EXPECT_TRUE(endsWith("log-1.txt", ".txt"));
    EXPECT_TRUE(endsWith("x", ""));
    EXPECT_FALSE(endsWith("txt", ".txt"));
}

TEST(TextUtils, CamelCaseIntoWords)
{
    struct Case {
        const char* text;
        const char* hyphenated;
        const char* lowerWords;
        const char* words;
    };
    // A break goes before each ASCII capital except at the start, so ABC falls into single
    // letters. The two bytes of É are neither lowered nor taken for a capital: no break appears
    // before them, but X after the digit gets one.
    for (const Case& c : { Case { "MoveOrder", "move-order", "move order", "Move Order" },
             Case { "ABC", "a-b-c", "a b c", "A B C" }, Case { "abc", "abc", "abc", "abc" },
             Case { "", "", "", "" },
             Case { "crewÉtat2X", "crew\xc3\x89tat2-x", "crew\xc3\x89tat2 x", "crew\xc3\x89tat2 X" } }) {
        EXPECT_EQ(camelCaseToHyphenated(c.text), c.hyphenated) << c.text;
        EXPECT_EQ(camelCaseToLowerWords(c.text), c.lowerWords) << c.text;
        EXPECT_EQ(camelCaseToWords(c.text), c.words) << c.text;
    }
}

TEST(TextUtils, FormatColumnsFillsColumnsTopToBottom)
{
    // 5 items of 3 characters in width 10: 2 columns 5 wide; the first holds 3 items.
    EXPECT_EQ(formatColumns({ "aaa", "bbb", "ccc", "ddd", "eee" }, 10), "aaa  ddd\nbbb  eee\nccc");
    // Full rows: the last row ends with the blanks of its last item, not a newline.
    EXPECT_EQ(formatColumns({ "aaa", "bbb", "ccc", "ddd" }, 10), "aaa  ccc\nbbb  ddd  ");
    EXPECT_EQ(formatColumns({}, 80), "");
}

// The single column is as wide as the given width, not as its longest item: "x" is padded to 10
// characters although the other item has 26. The long item is neither cut nor wrapped.
TEST(TextUtils, FormatColumnsWithAnItemAsLongAsTheWidthUsesOneColumn)
{
    EXPECT_EQ(formatColumns({ "abcdefghij", "b" }, 10), "abcdefghij\nb         ");
    EXPECT_EQ(
        formatColumns({ "much-longer-than-the-width", "x" }, 10), "much-longer-than-the-width\nx         ");
}

TEST(TextUtils, FormatTableAlignsColumns)
{
    std::vector<std::vector<std::string>> rows = {
        { "Tokens" },
        { "1", "ident", "move" },
        { "12", "number", "7" },
        { "3", "multi", "a\nbc" },
    };
    // The flag aligns the first column to the right; columns without a flag are aligned to the
    // left. A row with a single cell does not widen its column, which stays 2 wide despite
    // "Tokens". The second line of a cell starts under the first: 2 + 1 + 6 + 1 gives 10 blanks.
    EXPECT_EQ(formatTable(rows, { true }),
        "Tokens\n"
        " 1 ident  move\n"
        "12 number 7\n"
        " 3 multi  a\n"
        "          bc\n");
    EXPECT_EQ(formatTable({}, {}), "");
    // An empty row still yields its line feed.
    EXPECT_EQ(formatTable({ { "a", "b" }, {} }, {}), "a b\n\n");
}

TEST(TextUtils, FormatAlignedPairs)
{
    EXPECT_EQ(formatAlignedPairs({ { "a", "1" }, { "long", "2" } }), "   a: 1\nlong: 2\n");
    EXPECT_EQ(formatAlignedPairs({}), "");
}

TEST(TextUtils, UrlEncode)
{
    struct Case {
        std::string text;
        const char* encoded;
    };
    // Encoding goes byte by byte with capital hex digits, and a blank becomes %20, not a plus
    // sign. The explicit length of 3 keeps the zero byte in the input.
    for (const Case& c : { Case { "a b+c~", "a%20b%2Bc%7E" }, Case { "AZaz09!()*-._", "AZaz09!()*-._" },
             Case { "\xe9/", "%E9%2F" }, Case { std::string("a\0b", 3), "a%00b" } })
        EXPECT_EQ(urlEncode(c.text), c.encoded) << c.text;
}

TEST(TextUtils, ReplaceAll)
{
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* result;
    };
    // An empty search text leaves the input as it is.
    for (const Case& c : { Case { "a/b/c", "/", " ", "a b c" }, Case { "1.2.3", ".", "-", "1-2-3" },
             Case { "abc", "", "x", "abc" }, Case { "aaa", "a", "", "" },
             // Replacements that contain what is searched are not searched again.
             Case { "aaa", "a", "aa", "aaaaaa" }, Case { "x", "x", "yx", "yx" },
             Case { "ab", "ab", "abab", "abab" } })
        EXPECT_EQ(replaceAll(c.text, c.from, c.to), c.result) << c.text << " " << c.from << " " << c.to;
}

TEST(TextUtils, IntConversions)
{
    EXPECT_EQ(intToString(-42), "-42");
    EXPECT_EQ(intToString(0), "0");
    struct Case {
        const char* text;
        int result;
    };
    for (const Case& c : { Case { " 42abc", 42 }, Case { "-7", -7 }, Case { "+5", 5 }, Case { "abc", 99 },
             Case { "", 99 }, Case { "99999999999", 99 }, Case { "-2147483648", -2147483647 - 1 },
             Case { "2147483648", 99 } }) {
        // Set anew for each case, because parseInt leaves its target untouched on failure: 99
        // coming back means that nothing was stored. Leading blanks and trailing letters are
        // tolerated, but 2147483648, one past the largest int, is refused.
        int out = 99;
        parseInt(out, c.text);
        EXPECT_EQ(out, c.result) << c.text;
    }
}

TEST(TextUtils, RoundToInt)
{
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Values beyond the range
    // stop at its ends, and NaN gives 0.
    for (const auto& [value, rounded] : { std::pair { 2.5, 2 }, { 3.5, 4 }, { -2.5, -2 }, { 2.4999, 2 },
             { 1e300, INT_MAX }, { -1e300, INT_MIN }, { 2147483647.4, INT_MAX }, { std::nan(""), 0 } })
        EXPECT_EQ(roundToInt(value), rounded) << value;
}

TEST(TextUtils, FormatPrintfWritesTheWholeText)
{
    EXPECT_EQ(t2d::utils::formatPrintf("%s completed!", "Breakout"), "Breakout completed!");
    EXPECT_EQ(t2d::utils::formatPrintf("Score: %i", -12), "Score: -12");
    EXPECT_EQ(t2d::utils::formatPrintf(""), "");
    // Longer than any small buffer a first guess would take.
    const std::string word(300, 'x');
    EXPECT_EQ(t2d::utils::formatPrintf("<%s>", word.c_str()), "<" + word + ">");
}
