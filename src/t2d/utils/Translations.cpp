/*
 * Reads a message catalogue into a map from source text to translation and looks texts up in it.
 * loadLanguage settles on a language, reads its file and passes the bytes to parseTranslations,
 * which fills the table that processTable holds. translate searches that table, and
 * translateFormat lets chooseFormatTranslation decide whether the result fits the arguments. The
 * table has no lock and translate hands out pointers into it, so loading has to be over before
 * lookups begin.
 */
#include "t2d/utils/Translations.h"

#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace t2d::utils
{

namespace
{

// The conversions of a printf-style format, each as written ("%s", "%5.2f"), in order;
// "%%" is none. False when a conversion is cut off at the end.
bool formatConversions(const char* format, std::vector<std::string>& out)
{
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        if (p[1] == '%') {
            ++p;
            continue;
        }
        const char* start = p++;
        // Flags, width, precision and length are passed over; the first other character ends the
        // conversion, whatever it is. "%5.2f" ends at the f, and "100% sure" gives "% s".
        while (*p && std::strchr("-+ #0123456789.*'$hlLqjzt", *p))
            ++p;
        if (!*p)
            return false;
        out.emplace_back(start, static_cast<size_t>(p - start + 1));
    }
    return true;
}

TranslationTable& processTable()
{
    static TranslationTable table;
    return table;
}

bool isBlank(unsigned char c)
{
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}

bool isLineEnd(unsigned char c)
{
    return c == '\n' || c == '\r';
}

bool isLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The language reaches a file path: a plain code only (en, en-GB, pt_BR,
// sr@latin), never a folder or a hidden name.
bool isPlainLanguageCode(const std::string& language)
{
    if (language.empty() || language.size() > 64 || language[0] == '.')
        return false;
    for (unsigned char c : language)
        if (!isLetter(c) && !(c >= '0' && c <= '9') && c != '-' && c != '_' && c != '@' && c != '.')
            return false;
    return true;
}

} // namespace

// A state machine over single bytes. A keyword's strings are gathered in value and settled only
// when something ends them: for msgid "Yes" and then msgstr "Ja", the m of msgstr moves "Yes" to
// id, and the next keyword, a comment or the end of the data stores the pair. Adjacent strings are
// joined, so "ab" and "cd" on two lines give "abcd".
void parseTranslations(const char* data, size_t size, TranslationTable& table)
{
    enum class State { LineStart, Comment, Keyword, BetweenStrings, InQuotes, AfterBackslash, SkipLine };
    State state = State::LineStart;
    // Where the current line's keyword starts: only line ends and leading blanks move it.
    size_t pos = 0;
    bool kindIsId = true;
    std::string id;
    std::string value;
    auto store = [&] {
        // The entry with the empty id is the catalogue's header, not a text. A repeated id keeps
        // the later translation.
        if (!id.empty())
            table[id] = value;
    };

    for (size_t i = 0; i < size; ++i) {
        unsigned char c = static_cast<unsigned char>(data[i]);
        switch (state) {
        case State::LineStart:
            if (isBlank(c))
                pos = i + 1;
            else if (c == '#')
                state = State::Comment;
            else if (c >= 'A' && c <= '~')
                state = State::Keyword;
            break;
        case State::Comment:
            if (isLineEnd(c)) {
                pos = i + 1;
                state = State::LineStart;
            }
            break;
        case State::Keyword:
            if (isBlank(c)) {
                size_t rest = size - pos;
                // Only the first bytes are compared, so msgid_plural counts as msgid and msgstr[1]
                // as msgstr. rest keeps memcmp inside the data.
                if (rest >= 5 && std::memcmp(data + pos, "msgid", 5) == 0) {
                    kindIsId = true;
                    state = State::BetweenStrings;
                } else if (rest >= 6 && std::memcmp(data + pos, "msgstr", 6) == 0) {
                    kindIsId = false;
                    state = State::BetweenStrings;
                } else {
                    state = State::SkipLine;
                }
                if (isLineEnd(c))
                    pos = i + 1;
            }
            break;
        case State::BetweenStrings:
            if (c == '\t' || c == ' ') {
            } else if (isLineEnd(c)) {
                pos = i + 1;
            } else if (c == '"') {
                state = State::InQuotes;
            } else if (isLetter(c) || c == '#') {
                // The strings of a keyword end where the next keyword or comment begins.
                if (value.empty()) {
                    // An empty string leaves id as it was and stores nothing, so a text with an
                    // empty msgstr is still shown as written.
                    state = State::Keyword;
                } else {
                    if (kindIsId)
                        id = value;
                    else
                        store();
                    value.clear();
                    state = c == '#' ? State::Comment : State::Keyword;
                }
            } else {
                state = State::SkipLine;
            }
            break;
        case State::InQuotes:
            if (c == '\\')
                state = State::AfterBackslash;
            else if (c == '"')
                state = State::BetweenStrings;
            else
                value += static_cast<char>(c);
            break;
        case State::AfterBackslash:
            // Any other escape adds nothing: "a\rb" gives "ab".
            if (c == 'n')
                value += '\n';
            else if (c == 't')
                value += '\t';
            else if (c == '"' || c == '\\')
                value += static_cast<char>(c);
            state = State::InQuotes;
            break;
        case State::SkipLine:
            if (isLineEnd(c)) {
                pos = i + 1;
                state = State::LineStart;
            }
            break;
        }
    }
    // No keyword follows the last entry, so it is stored here. An entry whose string is still open
    // is dropped.
    if (state == State::BetweenStrings && !kindIsId && !id.empty() && !value.empty())
        store();
}

void loadLanguage(const std::string& language, const std::function<std::string()>& preferredLanguage)
{
    std::string chosen = language;
    // preferredLanguage may be an empty function, and is asked only when no language is given.
    if (chosen.empty() && preferredLanguage)
        chosen = preferredLanguage();
    // No language at all: the texts stay as they are written.
    if (chosen.empty())
        return;
    if (!isPlainLanguageCode(chosen)) {
        logger_log(3, "Translations: '%s' is not a language code; texts stay untranslated", chosen.c_str());
        return;
    }
    // There is no fallback to a shorter code: en-GB looks for en-GB.po alone.
    std::optional<std::vector<char>> data
        = readBinaryFile(getExecutableDirectory() + "data/messages/" + chosen + ".po");
    if (!data)
        return;
    parseTranslations(data->data(), data->size(), processTable());
}

const char* translate(const char* text)
{
    if (!text)
        return text;
    const TranslationTable& table = processTable();
    auto found = table.find(text);
    // A miss returns the caller's own pointer, which chooseFormatTranslation recognises by
    // comparing addresses.
    return found == table.end() ? text : found->second.c_str();
}

const char* translateFormat(const char* format)
{
    return chooseFormatTranslation(format, translate(format));
}

const char* chooseFormatTranslation(const char* format, const char* translation)
{
    if (!format || !translation || translation == format)
        return format;
    std::vector<std::string> wanted;
    std::vector<std::string> offered;
    // Conversions are compared as written and in order, because printf would read the arguments by
    // those of the translation. For "%d of %s", both "%s: %d" and "%5d of %s" are refused.
    if (!formatConversions(format, wanted) || !formatConversions(translation, offered) || wanted != offered)
        return format;
    return translation;
}

} // namespace t2d::utils
