/*
 * Runs a scores document through expat and collects its alias, achievement values and score
 * records. parseData clears the earlier results, registers the callbacks and feeds the whole text
 * in one call. The callbacks hand each event to the delegate methods, which share state_ and
 * buffer_: a start tag picks the state, text gathers in the buffer, and the matching end tag
 * stores it. The results stay readable through the getters until the next parseData.
 */
#include "scores/LocalPlayerParser.h"

#include "t2d/utils/logger.h"

#include <charconv>
#include <cstring>
// Debian's expat is built with DTD support; its header shows the entity limits only then.
#ifndef XML_DTD
#define XML_DTD
#endif
#include <expat.h>
#include <memory>

namespace scores
{

namespace
{

// What the expat callbacks reach: the parser, to stop it, and the delegate.
struct LegacyXmlRun {
    XML_Parser parser = nullptr;
    LocalPlayerParser* delegate = nullptr;
    // Tells a stop made by legacyXmlEntity from a syntax error, as XML_Parse reports failure for
    // both.
    bool entityRefused = false;
};

void XMLCALL legacyXmlStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    static_cast<LegacyXmlRun*>(data)->delegate->startElement(name, attributes);
}

void XMLCALL legacyXmlEnd(void* data, const XML_Char* name)
{
    static_cast<LegacyXmlRun*>(data)->delegate->endElement(name);
}

void XMLCALL legacyXmlText(void* data, const XML_Char* text, int length)
{
    // The text is not zero-terminated and expat may deliver one run of it in several pieces, so
    // the length has to go along and the delegate appends.
    static_cast<LegacyXmlRun*>(data)->delegate->characters(text, length);
}

// The scores never declared entities: a document that does is not theirs.
void XMLCALL legacyXmlEntity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
    const XML_Char*, const XML_Char*, const XML_Char*)
{
    auto* run = static_cast<LegacyXmlRun*>(data);
    run->entityRefused = true;
    // XML_FALSE makes the stop final instead of a pause, so XML_Parse returns an error and
    // parseData returns false.
    XML_StopParser(run->parser, XML_FALSE);
}

std::string trimLegacyText(const std::string& text)
{
    const char* space = " \t\r\n";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return "";
    // For " 7 " the first and last kept positions are both 1, which gives a length of 1 and the
    // text "7".
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// A missing or unreadable number reads as 0.
int legacyInteger(const std::string& text)
{
    int value = 0;
    const char* begin = text.data();
    // from_chars takes a minus sign but no plus sign, so a leading plus is stepped over: "+5"
    // reads as 5.
    if (!text.empty() && text[0] == '+')
        ++begin;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    // The number has to fill the whole text: "12x" stops at the x and gives 0, as does a value
    // outside the range of int.
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

} // namespace

bool LocalPlayerParser::parseData(const std::string& data, const std::string& source)
{
    // A parse that broke off can leave state_ inside an element and text in buffer_, so both are
    // reset along with the results.
    state_ = Outside;
    alias_.clear();
    clearRecord();
    buffer_.clear();
    scores_.clear();
    achievementValues_.clear();

    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(
        XML_ParserCreate(nullptr), XML_ParserFree);
    if (!parser) {
        logger_log(3, "LocalPlayerParser: can't make an XML parser for '%s'", source.c_str());
        return false;
    }
    LegacyXmlRun run { parser.get(), this, false };
    XML_SetUserData(parser.get(), &run);
    XML_SetElementHandler(parser.get(), legacyXmlStart, legacyXmlEnd);
    XML_SetCharacterDataHandler(parser.get(), legacyXmlText);
    XML_SetEntityDeclHandler(parser.get(), legacyXmlEntity);
    // No outside file is ever read, and expansion stays bounded.
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    // Once 64 KiB have been processed, expat fails the parse if input and expansion together
    // exceed ten times the input: a 10 KiB document may reach 100 KiB.
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser.get(), 10.0f);
    XML_SetBillionLaughsAttackProtectionActivationThreshold(parser.get(), 64u * 1024u);

    // expat takes the length as an int, so the size is checked before the cast. XML_TRUE marks the
    // data as complete, which makes an element left open an error.
    if (data.size() > static_cast<size_t>(INT32_MAX)
        || XML_Parse(parser.get(), data.data(), static_cast<int>(data.size()), XML_TRUE) != XML_STATUS_OK) {
        if (run.entityRefused)
            logger_log(3, "LocalPlayerParser: '%s' declares entities; %zu records read before them",
                source.c_str(), scores_.size());
        else
            logger_log(3, "LocalPlayerParser: '%s' line %lu: %s; %zu records read before it", source.c_str(),
                static_cast<unsigned long>(XML_GetCurrentLineNumber(parser.get())),
                XML_ErrorString(XML_GetErrorCode(parser.get())), scores_.size());
        return false;
    }
    return true;
}

void LocalPlayerParser::clearRecord()
{
    // Every value of a record comes from that record: one without a side code must
    // not take the one before's.
    scenarioName_.clear();
    sideCode_.clear();
    points_.clear();
    maxPoints_.clear();
    greatestDifficulty_.clear();
}

void LocalPlayerParser::startElement(const char* name, const char** attributes)
{
    // Recognised in every state and without changing it, since the value sits in attributes and
    // not in text.
    if (std::strcmp(name, "avalue") == 0) {
        const char* n = nullptr;
        const char* v = nullptr;
        // expat passes names and values in turn, ended by a null, hence the step of two.
        for (const char** a = attributes; a && a[0]; a += 2) {
            if (std::strcmp(a[0], "n") == 0)
                n = a[1];
            else if (std::strcmp(a[0], "v") == 0)
                v = a[1];
        }
        // Both attributes are required; a later element with the same n replaces the earlier
        // value.
        if (n && v)
            achievementValues_[n] = legacyInteger(trimLegacyText(v));
    }
    // Field elements count only directly in this state, and an unknown child of a score leaves the
    // state alone.
    if (state_ == InScore) {
        if (std::strcmp(name, "scenariopath") == 0)
            state_ = InScenarioPath;
        else if (std::strcmp(name, "sidecode") == 0)
            state_ = InSideCode;
        else if (std::strcmp(name, "points") == 0)
            state_ = InPoints;
        else if (std::strcmp(name, "maxpoints") == 0)
            state_ = InMaxPoints;
        else if (std::strcmp(name, "greatestdifficulty") == 0)
            state_ = InGreatestDifficulty;
    } else if (state_ == Outside) {
        if (std::strcmp(name, "alias") == 0) {
            state_ = InAlias;
        } else if (std::strcmp(name, "score") == 0) {
            state_ = InScore;
            clearRecord();
        }
    }
    // Each start tag drops the text gathered so far: a points element holding "1", a child element
    // and then "2" ends up as "2".
    buffer_.clear();
}

void LocalPlayerParser::characters(const char* text, int length)
{
    // Relies on the order of State: everything from InScenarioPath on gathers text, while the text
    // between the fields of a score (InScore) is ignored. A state added after InScenarioPath would
    // gather text too.
    if (state_ == InAlias || state_ >= InScenarioPath)
        buffer_.append(text, static_cast<size_t>(length));
}

void LocalPlayerParser::endElement(const char* name)
{
    const std::string text = trimLegacyText(buffer_);
    struct Field {
        State state;
        const char* element;
        std::string* value;
    };
    // Pairs each field state with the end tag that closes it and the string it fills. A new field
    // needs a row here and a branch in startElement, or its state would never return to InScore.
    const Field fields[]
        = { { InScenarioPath, "scenariopath", &scenarioName_ }, { InSideCode, "sidecode", &sideCode_ },
              { InPoints, "points", &points_ }, { InMaxPoints, "maxpoints", &maxPoints_ },
              { InGreatestDifficulty, "greatestdifficulty", &greatestDifficulty_ } };
    if (state_ == InAlias) {
        // End tags of elements nested in the alias change nothing; only its own closes it.
        if (std::strcmp(name, "alias") == 0) {
            alias_ = text;
            state_ = Outside;
        }
        return;
    }
    for (const Field& field : fields) {
        if (state_ == field.state && std::strcmp(name, field.element) == 0) {
            *field.value = text;
            buffer_.clear();
            state_ = InScore;
            return;
        }
    }
    if (state_ == InScore && std::strcmp(name, "score") == 0) {
        // The record is built only at its end tag, so one cut off midway never reaches scores_.
        // Points of " 120 " with no maxpoints element give 120 and 0.
        scores_.emplace_back(scenarioName_, sideCode_, legacyInteger(points_), legacyInteger(maxPoints_),
            legacyInteger(greatestDifficulty_));
        clearRecord();
        state_ = Outside;
    }
}

} // namespace scores
