#include "scripting/ScriptMethodFactory.h"

#include "t2d/utils/logger.h"

#include <cstdlib>

namespace scripting
{

namespace
{

enum class Tok {
    End,
    Invalid,
    Plus,
    Minus,
    Times,
    Slash,
    Percent,
    LParen,
    RParen,
    Semicolon,
    Comma,
    Period,
    Equal,
    Less,
    Greater,
    Colon,
    LCParen,
    RCParen,
    Identifier,
    QuotedString,
    FloatNumber,
    IntNumber,
};

const char* debugName(Tok type)
{
    switch (type) {
    case Tok::End:
        return "END";
    case Tok::Invalid:
        return "INVALID";
    case Tok::Plus:
        return "PLUS";
    case Tok::Minus:
        return "MINUS";
    case Tok::Times:
        return "TIMES";
    case Tok::Slash:
        return "SLASH";
    case Tok::Percent:
        return "PERCENT";
    case Tok::LParen:
        return "LPAREN";
    case Tok::RParen:
        return "RPAREN";
    case Tok::Semicolon:
        return "SEMICOLON";
    case Tok::Comma:
        return "COMMA";
    case Tok::Period:
        return "PERIOD";
    case Tok::Equal:
        return "EQUAL";
    case Tok::Less:
        return "LESS";
    case Tok::Greater:
        return "GREATER";
    case Tok::Colon:
        return "COLON";
    case Tok::LCParen:
        return "LCPAREN";
    case Tok::RCParen:
        return "RCPAREN";
    case Tok::Identifier:
        return "IDENTIFIER";
    case Tok::QuotedString:
        return "QUOTEDSTRING";
    case Tok::FloatNumber:
        return "FLOATNUMBER";
    case Tok::IntNumber:
        return "INTNUMBER";
    }
    return "[Unknown DebugTokenType]";
}

struct Token {
    Tok type = Tok::End;
    std::string text; // identifier name or string value
    double number = 0.0;
};

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads tokens of the call syntax and counts lines and columns the way messages report them: the
// column is the number of characters since the last newline up to the end of the latest match.
class Scanner
{
public:
    explicit Scanner(std::string_view text)
        : text_(text)
    {
    }

    Token next()
    {
        while (pos_ < text_.size() && isSpace(text_[pos_]))
            advance(1);
        Token token;
        if (pos_ >= text_.size())
            return token;
        char c = text_[pos_];
        if (isLetter(c)) {
            size_t end = pos_ + 1;
            while (end < text_.size() && (isLetter(text_[end]) || isDigit(text_[end])))
                ++end;
            token.type = Tok::Identifier;
            token.text = std::string(text_.substr(pos_, end - pos_));
            advance(end - pos_);
        } else if (isDigit(c)) {
            size_t end = pos_;
            while (end < text_.size() && isDigit(text_[end]))
                ++end;
            token.type = Tok::IntNumber;
            if (end + 1 < text_.size() && text_[end] == '.' && isDigit(text_[end + 1])) {
                end += 1;
                while (end < text_.size() && isDigit(text_[end]))
                    ++end;
                token.type = Tok::FloatNumber;
            }
            std::string digits(text_.substr(pos_, end - pos_));
            token.number = std::strtod(digits.c_str(), nullptr);
            advance(end - pos_);
        } else if (c == '"') {
            // The first double quote not directly after a backslash closes the string.
            size_t end = pos_ + 1;
            while (end < text_.size() && !(text_[end] == '"' && text_[end - 1] != '\\'))
                ++end;
            if (end >= text_.size()) {
                token.type = Tok::Invalid;
                advance(1);
            } else {
                token.type = Tok::QuotedString;
                token.text = unescapeStringLiteral(text_.substr(pos_, end + 1 - pos_));
                advance(end + 1 - pos_);
            }
        } else {
            token.type = punctuation(c);
            advance(1);
        }
        return token;
    }

    int line() const { return line_; }
    int column() const { return column_; }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    static Tok punctuation(char c)
    {
        switch (c) {
        case '+':
            return Tok::Plus;
        case '-':
            return Tok::Minus;
        case '*':
            return Tok::Times;
        case '/':
            return Tok::Slash;
        case '%':
            return Tok::Percent;
        case '(':
            return Tok::LParen;
        case ')':
            return Tok::RParen;
        case ';':
            return Tok::Semicolon;
        case ',':
            return Tok::Comma;
        case '.':
            return Tok::Period;
        case '=':
            return Tok::Equal;
        case '<':
            return Tok::Less;
        case '>':
            return Tok::Greater;
        case ':':
            return Tok::Colon;
        case '{':
            return Tok::LCParen;
        case '}':
            return Tok::RCParen;
        default:
            return Tok::Invalid;
        }
    }

    void advance(size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            if (text_[pos_ + i] == '\n') {
                ++line_;
                column_ = 0;
            } else {
                ++column_;
            }
        }
        pos_ += count;
    }

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
    int column_ = 0;
};

// One argument: a number or text literal, a number optionally with a sign.
std::unique_ptr<Expr> parseArgument(
    const std::vector<Token>& tokens, size_t first, size_t end, std::string& error)
{
    size_t count = end - first;
    if (count == 1 && tokens[first].type == Tok::QuotedString)
        return std::make_unique<StringExpr>(tokens[first].text);
    bool negative = count == 2 && tokens[first].type == Tok::Minus;
    const Token& last = tokens[end - 1];
    if ((count == 1 || negative) && (last.type == Tok::IntNumber || last.type == Tok::FloatNumber))
        return std::make_unique<FloatExpr>(negative ? -last.number : last.number);
    error = "While parsing Command: Can't parse expression: only number and text literals are read here";
    return nullptr;
}

// One call from its tokens: name "(" arguments ")", or a bare name.
std::unique_ptr<ScriptMethod> parseCommand(const std::vector<Token>& tokens, std::string& error)
{
    if (tokens.empty()) {
        error = "Command: zero tokens.";
        return nullptr;
    }
    enum class State { Start, Name, Arguments, Done } state = State::Start;
    std::vector<std::unique_ptr<Expr>> arguments;
    size_t argumentStart = 0;
    int depth = 0;
    error.clear();
    auto addArgument = [&](size_t end, bool emptyIsText) {
        if (end == argumentStart) {
            if (emptyIsText)
                arguments.push_back(std::make_unique<StringExpr>(std::string()));
            return;
        }
        std::string argumentError;
        if (auto argument = parseArgument(tokens, argumentStart, end, argumentError))
            arguments.push_back(std::move(argument));
        else
            error = argumentError;
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        switch (state) {
        case State::Start:
            if (token.type == Tok::Identifier)
                state = State::Name;
            else
                error = std::string("Command: first token was ") + debugName(tokens[0].type)
                    + ", not an identifier.";
            break;
        case State::Name:
            if (token.type == Tok::LParen) {
                state = State::Arguments;
                argumentStart = i + 1;
                depth = 0;
            } else {
                error = "Command: Expected ( after identifier";
            }
            break;
        case State::Arguments:
            if (token.type == Tok::RParen && depth > 0) {
                --depth;
            } else if (token.type == Tok::RParen) {
                addArgument(i, false);
                state = State::Done;
            } else if (token.type == Tok::Comma && depth == 0) {
                addArgument(i, true);
                argumentStart = i + 1;
            } else if (token.type == Tok::LParen) {
                ++depth;
            }
            break;
        case State::Done:
            error = std::string("Command: had token ") + debugName(token.type) + " after the end.";
            break;
        }
    }
    if (state == State::Arguments && error.empty())
        error = "Command: not enough closing parentheses.";
    if (!error.empty())
        return nullptr;
    return std::make_unique<ScriptMethod>(tokens[0].text, std::move(arguments));
}

} // namespace

std::string unescapeStringLiteral(std::string_view quoted)
{
    std::string value;
    if (quoted.size() <= 2)
        return value;
    std::string_view inner = quoted.substr(1, quoted.size() - 2);
    for (size_t i = 0; i < inner.size(); ++i) {
        char c = inner[i];
        if (c != '\\') {
            value += c;
            continue;
        }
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
            logger_log(3, "Unrecognised escape character %c", inner[i]);
            break;
        }
    }
    return value;
}

ScriptStepList ScriptMethodFactory::parse(std::string_view text, std::string& error) const
{
    error.clear();
    ScriptStepList steps;
    Scanner scanner(text);
    std::vector<Token> group;
    for (;;) {
        Token token = scanner.next();
        bool end = token.type == Tok::End;
        if (!end && token.type != Tok::Semicolon) {
            group.push_back(std::move(token));
            continue;
        }
        if (!group.empty()) {
            std::string commandError;
            if (auto command = parseCommand(group, commandError)) {
                ScriptStep step;
                step.command = std::move(command);
                steps.push_back(std::move(step));
            } else {
                error = "Line " + std::to_string(scanner.line()) + ", col " + std::to_string(scanner.column())
                    + ": " + commandError;
            }
            group.clear();
        }
        if (end)
            break;
    }
    return steps;
}

} // namespace scripting
