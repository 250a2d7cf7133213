/*
 * Chooses the format for a text and fills one number into it, in brace or printf style. The two
 * formatting functions go through analysisFormat, which fetches the translation, to
 * chooseAnalysisFormat, which checks it and logs a refusal. A refused translation gives way to the
 * id, which is itself the untranslated format.
 */
#include "gameui/AnalysisFormats.h"

#include "t2d/utils/TextUtils.h"
#include "t2d/utils/Translations.h"
#include "t2d/utils/logger.h"

#include <fmt/format.h>
#include <set>
#include <vector>

namespace gameui
{

namespace
{

// The replacement fields of a "{}"-style format, each as written, in order. False for a
// field without its closing brace or a closing brace that opens nothing.
bool analysisBraceFields(const char* format, std::vector<std::string>& out)
{
    for (const char* p = format; *p; ++p) {
        if (*p == '}') {
            if (p[1] != '}')
                return false;
            ++p;
            continue;
        }
        if (*p != '{')
            continue;
        // A doubled brace prints as a literal one and is no field, so "{{x}} {:d}" yields only
        // "{:d}".
        if (p[1] == '{') {
            ++p;
            continue;
        }
        const char* start = p++;
        // Stopping at another opening brace makes a nested field such as "{:{}}" count as
        // malformed.
        while (*p && *p != '}' && *p != '{')
            ++p;
        if (*p != '}')
            return false;
        // The extra 1 takes in the closing brace, and the loop's own step then moves past it.
        out.emplace_back(start, static_cast<size_t>(p - start + 1));
    }
    return true;
}

} // namespace

const char* chooseBraceFormatTranslation(const char* id, const char* translation)
{
    // This compares pointers, not text: the same pointer means there is no separate translation.
    if (!id || !translation || translation == id)
        return id;
    std::vector<std::string> wanted;
    std::vector<std::string> offered;
    // Fields must agree in spelling and order, so "{:.1f}" does not match "{}". The formats are
    // only checked at run time, where fmt throws on a field that does not suit the value.
    if (!analysisBraceFields(id, wanted) || !analysisBraceFields(translation, offered) || wanted != offered)
        return id;
    return translation;
}

const char* chooseAnalysisFormat(const char* id, const char* translation, bool braces)
{
    const char* chosen = braces ? chooseBraceFormatTranslation(id, translation)
                                : t2d::utils::chooseFormatTranslation(id, translation);
    // When a separate translation was offered, getting the id back means that it was refused.
    if (id && translation && translation != id && chosen == id) {
        // One warning per text is enough to find the faulty catalogue entry.
        static std::set<std::string> warned;
        if (warned.insert(id).second)
            logger_log(3, "Translation of '%s' has other conversions; the text stays untranslated", id);
    }
    return chosen;
}

const char* analysisFormat(const char* id, bool braces)
{
    return chooseAnalysisFormat(id, t2d::utils::translate(id), braces);
}

std::string formatAnalysisInt(const char* id, bool braces, int value)
{
    const char* format = analysisFormat(id, braces);
    if (braces)
        return fmt::format(fmt::runtime(format), value);
    return t2d::utils::formatPrintf(format, value);
}

std::string formatAnalysisFloat(const char* id, bool braces, float value)
{
    const char* format = analysisFormat(id, braces);
    if (braces)
        return fmt::format(fmt::runtime(format), value);
    // The printf conversions for floating point expect a double.
    return t2d::utils::formatPrintf(format, static_cast<double>(value));
}

} // namespace gameui
