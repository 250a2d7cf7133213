#include "scripting/ScriptFileParser.h"

#include "scripting/ExpressionParser.h"
#include "scripting/ScriptNumbers.h"
#include "t2d/utils/TextUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace scripting
{

namespace
{

// A character shown in a message: printable ASCII as it is, any other byte as \xNN, so that a stray
// control or non-ASCII byte neither cuts nor garbles the log line.
std::string visibleCharacters(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (c >= 32 && c < 127) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool findEvent(const std::string& name, EventId& id)
{
    for (uint32_t k = 0; k < kEventTypeCount; ++k) {
        if (name == getEventIdName(k)) {
            id = static_cast<EventId>(k);
            return true;
        }
    }
    return false;
}

bool isIdentifier(const Token& token, const char* text)
{
    return token.type == TokenType::Identifier && token.text == text;
}

} // namespace

ScriptFileParser::ScriptFileParser(
    const QueryManager* queries, CommandManager& commands, state::EntityManager& entities)
    : queries_(queries)
    , commands_(commands)
    , entities_(entities)
{
}

void ScriptFileParser::fail(const std::string& message)
{
    error_ = "Line " + std::to_string(scanner_.getLine()) + ", col " + std::to_string(scanner_.getColumn())
        + ": " + message;
}

bool ScriptFileParser::read(std::string_view text, const std::string& file)
{
    if (error_)
        return false;
    file_ = file;
    scanner_.beginText(text);
    for (TokenType type = scanner_.nextToken(); type != TokenType::End && !error_;
         type = scanner_.nextToken())
        handle(type);
    // A comment left open would silently swallow every trigger after it.
    int commentLine = 0;
    int commentColumn = 0;
    if (!error_ && scanner_.getOpenComment(commentLine, commentColumn))
        error_ = "Line " + std::to_string(commentLine) + ", col " + std::to_string(commentColumn)
            + ": the comment opened by /* here is never closed by */";
    scanner_.endText();
    return !error_;
}

void ScriptFileParser::finish()
{
    if (!error_ && state_ != State::TopLevel)
        error_ = "Error: Premature end of file.";
}

std::string ScriptFileParser::invalidTokenMessage() const
{
    std::vector<std::vector<std::string>> rows { { "TokenType", "Value" } };
    // The latest tokens only: a command or condition of a million tokens would make a message of
    // megabytes, built for minutes.
    const size_t shown = std::min<size_t>(collected_.size(), kShownRecentTokens);
    for (size_t k = collected_.size() - shown; k < collected_.size(); ++k) {
        const Token& token = collected_[k];
        std::string value;
        switch (token.type) {
        case TokenType::Identifier:
        case TokenType::QuotedString:
            value = token.text;
            break;
        case TokenType::FloatNumber:
            value = formatSixDecimals(token.number);
            break;
        case TokenType::IntNumber: {
            char buffer[64];
            double whole = std::nearbyint(static_cast<double>(static_cast<float>(token.number)));
            auto result = std::to_chars(buffer, buffer + sizeof buffer, whole, std::chars_format::fixed, 0);
            value.assign(buffer, result.ec == std::errc() ? result.ptr : buffer);
            break;
        }
        default:
            break;
        }
        rows.push_back({ debugTokenTypeName(token.type), value });
    }
    return "Did not expect '" + visibleCharacters(scanner_.getMatchedText())
        + "'\n\nThis is how the script parser understood recent tokens:\n"
        + t2d::utils::formatTable(rows, { true, false }) + "\n";
}

void ScriptFileParser::resetTrigger()
{
    name_.clear();
    events_.clear();
    conditions_.clear();
    steps_.clear();
    collected_.clear();
    parenDepth_ = 0;
    blockDepth_ = 0;
    pendingCondition_.reset();
    pendingElse_ = false;
    blockFirstStep_ = -1;
    exitSteps_.clear();
    blockCommands_ = 0;
    chainOpen_ = false;
}

void ScriptFileParser::handle(TokenType type)
{
    if (type == TokenType::Invalid) {
        const std::string& text = scanner_.getMatchedText();
        if (!text.empty() && text[0] >= '0' && text[0] <= '9')
            fail("Can't read the number '" + visibleCharacters(text)
                + "': numbers are digits with at most one decimal point, no exponent or letters");
        else
            fail(invalidTokenMessage());
        return;
    }
    switch (state_) {
    case State::TopLevel:
        if (type != TokenType::TriggerName) {
            fail(std::string("State TopLevel, did not expect token ") + debugTokenTypeName(type));
            return;
        }
        resetTrigger();
        name_ = scanner_.makeToken(type).text;
        state_ = State::TriggerEvents;
        return;
    case State::TriggerEvents:
        if (type == TokenType::EventIdentifier) {
            const std::string& event = scanner_.getMatchedText();
            EventId id {};
            if (!findEvent(event, id)) {
                fail("Unrecognised event '" + visibleCharacters(event) + "'");
                return;
            }
            events_.push_back(id);
        } else if (type == TokenType::Conditions) {
            state_ = State::ConditionTokens;
        } else if (type == TokenType::Actions) {
            state_ = State::ActionTokens;
            parenDepth_ = 0;
        } else {
            fail(std::string("State TriggerEvents, did not expect token ") + debugTokenTypeName(type));
        }
        return;
    case State::ConditionTokens:
        if (type == TokenType::Semicolon || type == TokenType::DoubleAnd) {
            std::string conditionError;
            size_t consumed = 0;
            ExprPtr condition = parseExpression(
                scratch_, queries_, collected_, 0, collected_.size(), conditionError, consumed);
            if (!conditionError.empty()) {
                fail(conditionError);
                return;
            }
            conditions_.push_back(std::move(condition));
            collected_.clear();
            if (type == TokenType::Semicolon)
                state_ = State::AfterConditions;
        } else {
            collected_.push_back(scanner_.makeToken(type));
        }
        return;
    case State::AfterConditions:
        if (type == TokenType::Actions) {
            state_ = State::ActionTokens;
            parenDepth_ = 0;
        } else {
            // Conditions without actions make no trigger.
            resetTrigger();
            state_ = State::TopLevel;
        }
        return;
    case State::ActionTokens:
        handleAction(type);
        return;
    }
}

void ScriptFileParser::handleAction(TokenType type)
{
    switch (type) {
    case TokenType::LParen:
        ++parenDepth_;
        break;
    case TokenType::RParen:
        --parenDepth_;
        break;
    case TokenType::LCParen:
        if (parenDepth_ == 0) {
            beginBlock();
            return;
        }
        break;
    case TokenType::Semicolon:
        addCommand();
        return;
    case TokenType::RCParen:
        // Left-over tokens would otherwise become the start of whatever is read next.
        if (!collected_.empty()) {
            fail("Expected ; before }");
            return;
        }
        if (blockDepth_ == 0)
            endTrigger();
        else
            closeBlock();
        return;
    default:
        break;
    }
    if (collected_.empty()) {
        commandLine_ = scanner_.getLine();
        commandColumn_ = scanner_.getColumn() - static_cast<int>(scanner_.getMatchedText().size()) + 1;
    }
    collected_.push_back(scanner_.makeToken(type));
}

void ScriptFileParser::beginBlock()
{
    const std::vector<Token>& t = collected_;
    const size_t n = t.size();
    BlockKind kind = BlockKind::If;
    size_t conditionFirst = 0;
    size_t conditionEnd = 0;
    if (n == 1 && isIdentifier(t[0], "else")) {
        kind = BlockKind::Else;
    } else if (n >= 5 && isIdentifier(t[0], "else") && isIdentifier(t[1], "if")
        && t[2].type == TokenType::LParen && t[n - 1].type == TokenType::RParen) {
        kind = BlockKind::ElseIf;
        conditionFirst = 3;
        conditionEnd = n - 1;
    } else if (n <= 3) {
        fail("Not enough tokens for if");
        return;
    } else if (!isIdentifier(t[0], "if")) {
        fail("Expected if");
        return;
    } else if (t[1].type == TokenType::LParen && t[n - 1].type == TokenType::RParen) {
        conditionFirst = 2;
        conditionEnd = n - 1;
    } else {
        fail("Expected if ( ... )");
        return;
    }
    // The steps keep one pending condition and one chain, so a block inside a block would give its
    // condition to the wrong command.
    if (blockDepth_ > 0) {
        fail("A block inside a block is not supported");
        return;
    }
    if (kind != BlockKind::If && !chainOpen_) {
        fail("else without an if block before it");
        return;
    }
    ExprPtr condition;
    if (kind != BlockKind::Else) {
        std::string conditionError;
        size_t consumed = 0;
        condition = parseExpression(
            scratch_, queries_, collected_, conditionFirst, conditionEnd, conditionError, consumed);
        if (!conditionError.empty()) {
            fail(conditionError);
            return;
        }
    }
    collected_.clear();
    parenDepth_ = 0;
    ++blockDepth_;
    blockKind_ = kind;
    blockCommands_ = 0;
    if (condition)
        pendingCondition_ = std::move(condition);
    if (kind != BlockKind::If)
        pendingElse_ = true;
}

void ScriptFileParser::addCommand()
{
    // setVar(name, value) sets a variable of the running trigger.
    if (collected_.size() > 5 && collected_.front().text == "setVar") {
        collected_.front().text = "setTriggerVar";
        if (collected_[1].type == TokenType::LParen) {
            Token name;
            name.type = TokenType::QuotedString;
            name.text = name_;
            Token comma;
            comma.type = TokenType::Comma;
            collected_.insert(collected_.begin() + 2, { std::move(name), std::move(comma) });
        }
    }
    std::string commandError;
    auto method = std::make_unique<ScriptMethod>(collected_, queries_, scratch_, commandError);
    if (!commandError.empty()) {
        fail(commandError);
        return;
    }
    if (commands_.isPlayerOnly(method->getName()))
        warnings_.push_back("Line " + std::to_string(scanner_.getLine()) + ", col "
            + std::to_string(scanner_.getColumn()) + ": " + method->getName()
            + " changes the player's settings; a scenario script can't run it, so the call will be refused");
    collected_.clear();
    chainOpen_ = false;
    ++blockCommands_;

    if (pendingCondition_ && !pendingElse_) {
        exitSteps_.clear();
        blockFirstStep_ = static_cast<int64_t>(steps_.size());
    }
    if (pendingElse_) {
        if (blockFirstStep_ >= 0 && steps_[static_cast<size_t>(blockFirstStep_)].condition)
            steps_[static_cast<size_t>(blockFirstStep_)].target = static_cast<int64_t>(steps_.size()) + 1;
        exitSteps_.push_back(steps_.size());
        steps_.emplace_back();
        pendingElse_ = false;
        blockFirstStep_ = static_cast<int64_t>(pendingCondition_ ? steps_.size() : steps_.size() - 1);
    }
    ScriptStep step;
    step.condition = std::move(pendingCondition_);
    step.command = std::move(method);
    step.file = file_;
    step.line = commandLine_;
    step.column = commandColumn_;
    steps_.push_back(std::move(step));
}

void ScriptFileParser::closeBlock()
{
    // An empty block would hand its condition to the next command after it.
    if (blockCommands_ == 0) {
        fail("Empty block");
        return;
    }
    const int64_t next = static_cast<int64_t>(steps_.size());
    for (size_t exit : exitSteps_)
        if (exit < steps_.size())
            steps_[exit].target = next;
    if (blockFirstStep_ >= 0 && steps_[static_cast<size_t>(blockFirstStep_)].condition)
        steps_[static_cast<size_t>(blockFirstStep_)].target = next;
    --blockDepth_;
    chainOpen_ = blockKind_ != BlockKind::Else;
}

void ScriptFileParser::endTrigger()
{
    triggers_.push_back(std::make_unique<Trigger>(std::move(name_), std::move(events_),
        std::move(conditions_), std::move(steps_), commands_, entities_));
    resetTrigger();
    state_ = State::TopLevel;
}

} // namespace scripting
