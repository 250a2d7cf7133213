// Turns the characters of script files and command strings into tokens. Its states follow the shape
// of a trigger, so the header, the conditions and the actions are told apart here and the parsers
// see only a few structural tokens between the ordinary ones of expressions and commands. Each parse
// makes its own scanner; the scanner never stops on bad input (a character that begins no token is
// an INVALID token).
#pragma once

#include "scripting/Token.h"

#include <string>
#include <string_view>
#include <vector>

namespace scripting
{

class ScriptScanner
{
public:
    enum class State {
        Normal,
        LineComment,
        BlockComment,
        TriggerOpen,
        TriggerName,
        EventName,
        EventSeparator,
        TriggerBodyOpen,
        TriggerBody,
        ConditionsEquals,
        ConditionsOpen,
        ConditionsReturn,
        Condition,
        ActionsEquals,
        ActionsOpen,
        Actions,
    };

    // Makes the text (copied; NUL bytes are ordinary characters) the current source: line 1, column
    // 0, state Normal, brace depth 0.
    void beginText(std::string_view text);
    // Drops the current source; the one below it, if any, is read again.
    void endText();

    // Skips whitespace and comments and returns the next token of the current source; END at its end.
    TokenType nextToken();
    // The characters of the token just returned, the quotes of a string included.
    const std::string& getMatchedText() const { return matched_; }
    // The token just returned with its text or number filled in.
    Token makeToken(TokenType type) const;

    // Lines from 1; the column is the count of characters since the last line end (LF, CR LF or a
    // lone CR) up to the end of the latest match.
    int getLine() const;
    int getColumn() const;
    State getState() const;
    // True when the current source is inside a "/*" comment, with the line and column of its "/*".
    bool getOpenComment(int& line, int& column) const;

private:
    struct Source {
        std::string text;
        size_t pos = 0;
        int line = 1;
        // Where the current line begins: the column is the distance from there.
        size_t lineStart = 0;
        State state = State::Normal;
        State remembered = State::Normal;
        int braceDepth = 0;
        // Where the latest comment began.
        int commentLine = 0;
        int commentColumn = 0;
    };

    // One match of the current state; false when the text ended.
    bool scanOne(Source& s, TokenType& token, bool& produced);
    bool scanCode(Source& s, TokenType& token, bool& produced);
    // Moves past count characters, which become the matched text.
    void consume(Source& s, size_t count);
    // The same for characters that make no token (blanks, comments, structure): the
    // matched text is set anew before anything can read it.
    static void skip(Source& s, size_t count);
    // Length of the quoted string at pos (0 when the quote cannot be closed).
    static size_t quotedLength(const std::string& text, size_t pos);
    static size_t identifierLength(const std::string& text, size_t pos);

    std::vector<Source> sources_;
    std::string matched_;
};

// The value of a quoted string token (quotes included): \" \\ \a \b \f \n \r \t \v are resolved; any
// other escaped character logs a warning and is dropped, as is a backslash at the very end.
std::string unescapeStringLiteral(std::string_view quoted);

} // namespace scripting
