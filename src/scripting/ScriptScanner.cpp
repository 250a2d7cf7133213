/*
 * Cuts script text into tokens, one for each nextToken call. Texts form a stack: beginText pushes
 * a copy, endText drops it, and reading concerns the newest one. scanOne makes one step, which may
 * pass over blanks, a comment or punctuation without giving a token; nextToken repeats it until
 * there is one or the text ends. The state says which part of a trigger is being read, and
 * scanCode takes over where free code may stand. matched_ holds the characters of the latest
 * token, so makeToken must be called before the next one is read.
 */
#include "scripting/ScriptScanner.h"

#include "scripting/ScriptNumbers.h"
#include "t2d/utils/logger.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace scripting
{

namespace
{

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool startsWith(const std::string& text, size_t pos, std::string_view word)
{
    if (text.size() - pos < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (text[pos + i] != word[i])
            return false;
    return true;
}

} // namespace

void ScriptScanner::beginText(std::string_view text)
{
    Source source;
    source.text.assign(text.data(), text.size());
    sources_.push_back(std::move(source));
    matched_.clear();
}

void ScriptScanner::endText()
{
    if (!sources_.empty())
        sources_.pop_back();
}

int ScriptScanner::getLine() const
{
    return sources_.empty() ? 1 : sources_.back().line;
}

// The number of characters passed on the current line, which after a token is the 1-based column
// of its last character.
int ScriptScanner::getColumn() const
{
    return sources_.empty() ? 0 : static_cast<int>(sources_.back().pos - sources_.back().lineStart);
}

ScriptScanner::State ScriptScanner::getState() const
{
    return sources_.empty() ? State::Normal : sources_.back().state;
}

// Useful once nextToken has returned End: a block comment that is never closed leaves its state
// set, and the place given is that of its opening mark.
bool ScriptScanner::getOpenComment(int& line, int& column) const
{
    if (sources_.empty() || sources_.back().state != State::BlockComment)
        return false;
    line = sources_.back().commentLine;
    column = sources_.back().commentColumn;
    return true;
}

void ScriptScanner::consume(Source& s, size_t count)
{
    matched_.assign(s.text, s.pos, count);
    skip(s, count);
}

void ScriptScanner::skip(Source& s, size_t count)
{
    // Only line ends are looked for: the column follows from where the line began. A line ends at LF,
    // at CR LF and at a lone CR (old Mac files), so a CR followed by LF counts at the LF.
    const char* text = s.text.data();
    const size_t size = s.text.size();
    for (size_t i = s.pos, end = s.pos + count; i < end; ++i) {
        // With CR LF the CR is passed without counting and the LF counts the one line end. The
        // look ahead may go beyond count, so a skip that ends between the two gives the same
        // result.
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= size || text[i + 1] != '\n'))) {
            ++s.line;
            s.lineStart = i + 1;
        }
    }
    s.pos += count;
}

// A name is letters and digits, beginning with a letter; an underscore ends it. 0 means that no
// name begins at pos.
size_t ScriptScanner::identifierLength(const std::string& text, size_t pos)
{
    if (pos >= text.size() || !isLetter(text[pos]))
        return 0;
    size_t end = pos + 1;
    while (end < text.size() && (isLetter(text[end]) || isDigit(text[end])))
        ++end;
    return end - pos;
}

size_t ScriptScanner::quotedLength(const std::string& text, size_t pos)
{
    // The longest run from this quote to a later one in which every quote between is escaped: every
    // quote is a possible end, and only one directly after a backslash lets the run go on.
    size_t end = 0;
    for (size_t i = pos + 1; i < text.size(); ++i) {
        if (text[i] != '"')
            continue;
        // Kept even when a backslash comes before the quote: if no later quote exists, the string
        // ends here after all, otherwise it runs on to the later one. Line ends do not stop the
        // search, so a string may span lines.
        end = i + 1;
        if (text[i - 1] != '\\' || i - 1 == pos)
            break;
    }
    return end == 0 ? 0 : end - pos;
}

// At the end of the text this returns End and leaves the source in place; endText has to take it
// away.
TokenType ScriptScanner::nextToken()
{
    matched_.clear();
    if (sources_.empty())
        return TokenType::End;
    Source& s = sources_.back();
    for (;;) {
        TokenType token = TokenType::End;
        bool produced = false;
        if (!scanOne(s, token, produced))
            return TokenType::End;
        if (produced)
            return token;
    }
}

// False just at the end of the text. Each step that returns true moves pos forward by at least one
// character, which is what makes the loop in nextToken end.
bool ScriptScanner::scanOne(Source& s, TokenType& token, bool& produced)
{
    const std::string& t = s.text;
    if (s.pos >= t.size()) {
        matched_.clear();
        return false;
    }
    const char c = t[s.pos];

    // Comments and blanks are passed over a run at a time: a script is read at
    // every load, and most of its characters are these.
    if (s.state == State::LineComment) {
        // Stopping at either mark is enough for CR LF: the LF left over is passed as whitespace in
        // the next step.
        const size_t newline = t.find_first_of("\r\n", s.pos);
        if (newline == std::string::npos) {
            skip(s, t.size() - s.pos);
            return true;
        }
        skip(s, newline + 1 - s.pos);
        s.state = s.remembered;
        return true;
    }
    if (s.state == State::BlockComment) {
        const size_t close = t.find("*/", s.pos);
        if (close == std::string::npos) {
            skip(s, t.size() - s.pos);
            return true;
        }
        skip(s, close + 2 - s.pos);
        s.state = s.remembered;
        return true;
    }
    if (isWhitespace(c)) {
        size_t end = s.pos + 1;
        while (end < t.size() && isWhitespace(t[end]))
            ++end;
        skip(s, end - s.pos);
        return true;
    }
    // Tested before the other states, so a comment may stand between any two tokens; the state it
    // interrupts is remembered and resumed. Marks inside a quoted string are not seen, as the
    // string is taken whole.
    if (c == '/' && s.pos + 1 < t.size() && (t[s.pos + 1] == '/' || t[s.pos + 1] == '*')) {
        s.remembered = s.state;
        s.state = t[s.pos + 1] == '/' ? State::LineComment : State::BlockComment;
        s.commentLine = s.line;
        s.commentColumn = static_cast<int>(s.pos - s.lineStart);
        // Both characters go at once, so that the star of the opening mark cannot also begin the
        // closing one.
        skip(s, 2);
        return true;
    }

    // Punctuation with a fixed place moves the state on and yields no token, so the parser does
    // not see it.
    auto structural = [&](char wanted, State next) {
        if (c != wanted)
            return false;
        skip(s, 1);
        s.state = next;
        return true;
    };
    // Compares just the characters of word and does not check what follows, so returnx is read as
    // return and then the name x. The type End stands for no token, as for return.
    auto keyword = [&](std::string_view word, State next, TokenType type) {
        if (!startsWith(t, s.pos, word))
            return false;
        token = type;
        produced = type != TokenType::End;
        if (produced)
            consume(s, word.size());
        else
            skip(s, word.size());
        s.state = next;
        return true;
    };

    bool matched = false;
    switch (s.state) {
    case State::Normal:
    case State::Condition:
    case State::Actions:
        return scanCode(s, token, produced);
    case State::TriggerOpen:
        matched = structural('(', State::TriggerName);
        break;
    // The name leaves the state as it is; the comma after it moves on to the events. So
    // trigger("a") with no event gives Invalid at its closing parenthesis.
    case State::TriggerName:
        if (c == '"') {
            if (size_t length = quotedLength(t, s.pos)) {
                consume(s, length);
                token = TokenType::TriggerName;
                produced = true;
                return true;
            }
        }
        matched = structural(',', State::EventName);
        break;
    case State::EventName:
        if (size_t length = identifierLength(t, s.pos)) {
            consume(s, length);
            s.state = State::EventSeparator;
            token = TokenType::EventIdentifier;
            produced = true;
            return true;
        }
        break;
    case State::EventSeparator:
        matched = structural(',', State::EventName) || structural(')', State::TriggerBodyOpen);
        break;
    case State::TriggerBodyOpen:
        matched = structural('{', State::TriggerBody);
        break;
    // The state returns here when a section closes, so the scanner accepts conditions and actions
    // in either order; a check of their order has to be made by the caller.
    case State::TriggerBody:
        matched = keyword("conditions", State::ConditionsEquals, TokenType::Conditions)
            || keyword("actions", State::ActionsEquals, TokenType::Actions)
            || keyword("}", State::Normal, TokenType::RCParen);
        break;
    case State::ConditionsEquals:
        matched = structural('=', State::ConditionsOpen);
        break;
    case State::ConditionsOpen:
        matched = structural('{', State::ConditionsReturn);
        break;
    case State::ConditionsReturn:
        matched = keyword("return", State::Condition, TokenType::End);
        break;
    case State::ActionsEquals:
        matched = structural('=', State::ActionsOpen);
        break;
    case State::ActionsOpen:
        matched = structural('{', State::Actions);
        // Reset when the section opens, so that braces of an earlier one cannot affect where this
        // one closes.
        if (matched)
            s.braceDepth = 0;
        break;
    case State::LineComment:
    case State::BlockComment:
        break;
    }
    // A character that does not fit becomes an Invalid token and the state stays, so the same
    // thing is expected next.
    if (!matched) {
        consume(s, 1);
        token = TokenType::Invalid;
        produced = true;
    }
    return true;
}

bool ScriptScanner::scanCode(Source& s, TokenType& token, bool& produced)
{
    const std::string& t = s.text;
    const char c = t[s.pos];
    produced = true;
    if (size_t length = identifierLength(t, s.pos)) {
        // The whole name is compared, so triggerVar remains an identifier. The word opens a
        // trigger even inside a condition or action section, whatever braces are still open.
        if (std::string_view(t).substr(s.pos, length) == "trigger") {
            skip(s, length);
            s.state = State::TriggerOpen;
            produced = false;
        } else {
            consume(s, length);
            token = TokenType::Identifier;
        }
        return true;
    }
    if (isDigit(c)) {
        size_t end = s.pos;
        while (end < t.size() && isDigit(t[end]))
            ++end;
        token = TokenType::IntNumber;
        // A point belongs to the number if a digit follows: 1.5 is one token, while "12." is the
        // integer 12 and then a Period.
        if (end + 1 < t.size() && t[end] == '.' && isDigit(t[end + 1])) {
            end += 2;
            while (end < t.size() && isDigit(t[end]))
                ++end;
            token = TokenType::FloatNumber;
        }
        // A sign is taken in just after e or E: 1.5e-3 is one Invalid token of six characters,
        // while 2x-1 stops after 2x.
        if (end < t.size() && isLetter(t[end])) {
            // "1.5e3", "2x": one bad number rather than a number and a name, so the message can say
            // what is wrong with it. A number followed by a name is never a valid expression or command,
            // so reading them as two tokens would only fail later with "too many input values".
            while (end < t.size()
                && (isLetter(t[end]) || isDigit(t[end]) || t[end] == '.'
                    || ((t[end] == '+' || t[end] == '-') && (t[end - 1] == 'e' || t[end - 1] == 'E'))))
                ++end;
            token = TokenType::Invalid;
        }
        consume(s, end - s.pos);
        return true;
    }
    if (c == '"') {
        size_t length = quotedLength(t, s.pos);
        // An opening quote without an end is Invalid by itself, and the text after it is read as
        // code.
        consume(s, length ? length : 1);
        token = length ? TokenType::QuotedString : TokenType::Invalid;
        return true;
    }
    // Two-character operators before their one-character prefixes.
    const char next = s.pos + 1 < t.size() ? t[s.pos + 1] : '\0';
    size_t length = 1;
    const auto oneOrTwo = [&](char second, TokenType two, TokenType one) {
        if (next != second)
            return one;
        length = 2;
        return two;
    };
    TokenType op = TokenType::Invalid;
    switch (c) {
    case '=':
        op = oneOrTwo('=', TokenType::DoubleEqual, TokenType::Equal);
        break;
    case '!':
        op = oneOrTwo('=', TokenType::NEqual, TokenType::Invalid);
        break;
    case '<':
        op = oneOrTwo('=', TokenType::Leq, TokenType::Less);
        break;
    case '>':
        op = oneOrTwo('=', TokenType::Geq, TokenType::Greater);
        break;
    case '&':
        op = oneOrTwo('&', TokenType::DoubleAnd, TokenType::Invalid);
        break;
    case '+':
        op = TokenType::Plus;
        break;
    case '-':
        op = TokenType::Minus;
        break;
    case '*':
        op = TokenType::Times;
        break;
    case '/':
        op = TokenType::Slash;
        break;
    case '%':
        op = TokenType::Percent;
        break;
    case '(':
        op = TokenType::LParen;
        break;
    case ')':
        op = TokenType::RParen;
        break;
    case ';':
        op = TokenType::Semicolon;
        break;
    case ',':
        op = TokenType::Comma;
        break;
    case '.':
        op = TokenType::Period;
        break;
    case ':':
        op = TokenType::Colon;
        break;
    case '{':
        op = TokenType::LCParen;
        break;
    case '}':
        op = TokenType::RCParen;
        break;
    default:
        break;
    }
    if (op != TokenType::Invalid) {
        token = op;
        // The brace that closes a section yields no token. A condition ends at its first closing
        // brace; in actions, braceDepth tells a block's brace from the section's. In actions = {
        // if (a) { b(); } } the first closing brace is met at depth 1 and becomes a token, and the
        // second, at depth 0, ends the section.
        if (s.state == State::Condition && token == TokenType::RCParen) {
            skip(s, length);
            s.state = State::TriggerBody;
            produced = false;
        } else if (s.state == State::Actions && token == TokenType::RCParen && s.braceDepth == 0) {
            skip(s, length);
            s.state = State::TriggerBody;
            produced = false;
        } else {
            consume(s, length);
            if (s.state == State::Actions && token == TokenType::LCParen)
                ++s.braceDepth;
            else if (s.state == State::Actions && token == TokenType::RCParen)
                --s.braceDepth;
        }
        return true;
    }
    consume(s, 1);
    token = TokenType::Invalid;
    return true;
}

Token ScriptScanner::makeToken(TokenType type) const
{
    Token token;
    token.type = type;
    token.line = getLine();
    // The scanner stands at the token's last character: a three-letter name that begins in column
    // 5 leaves getColumn at 7, and 7 - 3 + 1 gives 5.
    token.column = getColumn() - static_cast<int>(matched_.size()) + 1;
    switch (type) {
    case TokenType::Identifier:
    case TokenType::EventIdentifier:
        token.text = matched_;
        break;
    case TokenType::QuotedString:
    case TokenType::TriggerName:
        token.text = unescapeStringLiteral(matched_);
        break;
    case TokenType::FloatNumber:
        token.number = leadingNumberOf(matched_);
        break;
    case TokenType::IntNumber: {
        long long whole = 0;
        auto result = std::from_chars(matched_.data(), matched_.data() + matched_.size(), whole);
        // Too many digits saturate, as the C library's reading does.
        if (result.ec == std::errc::result_out_of_range)
            whole = std::numeric_limits<long long>::max();
        token.number = static_cast<double>(whole);
        break;
    }
    default:
        break;
    }
    return token;
}

std::string unescapeStringLiteral(std::string_view quoted)
{
    std::string value;
    // Covers the empty literal and keeps the length below from wrapping.
    if (quoted.size() <= 2)
        return value;
    std::string_view inner = quoted.substr(1, quoted.size() - 2);
    // Most strings of a script hold no escape at all.
    if (inner.find('\\') == std::string_view::npos)
        return std::string(inner);
    for (size_t i = 0; i < inner.size(); ++i) {
        char c = inner[i];
        if (c != '\\') {
            value += c;
            continue;
        }
        // A backslash with nothing after it is dropped; quotedLength can return such a text when
        // the last quote it found follows a backslash.
        if (++i >= inner.size())
            break;
        switch (inner[i]) {
        case '"':
            value += '"';
            break;
        case '\\':
            value += '\\';
            break;
        case 'a':
            value += '\a';
            break;
        case 'b':
            value += '\b';
            break;
        case 'f':
            value += '\f';
            break;
        case 'n':
            value += '\n';
            break;
        case 'r':
            value += '\r';
            break;
        case 't':
            value += '\t';
            break;
        case 'v':
            value += '\v';
            break;
        default:
            // Neither the backslash nor the character after it reaches the value.
            logger_log(3, "Unrecognised escape character %c", inner[i]);
            break;
        }
    }
    return value;
}

} // namespace scripting
