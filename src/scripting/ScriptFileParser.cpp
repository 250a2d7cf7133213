/*
 * Builds Trigger objects from the tokens of the script files with a small state machine: trigger
 * name, events, optional conditions, actions. read() takes one file at a time and feeds its tokens
 * to handle(); finish() comes after the last file and checks the names. Conditions and commands
 * gather in collected_ until the token that ends them, then become an expression or a ScriptStep.
 * If and else blocks are flattened into one list of steps linked by target indices. Names read and
 * variables set are noted on the way under their trigger. Once error_ is set, reading stops.
 */
#include "scripting/ScriptFileParser.h"

#include "events/EventManager.h"
#include "scripting/CommandManager.h"
#include "scripting/ExpressionParser.h"
#include "scripting/Query.h"
#include "scripting/ScriptNumbers.h"
#include "t2d/utils/TextUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <tuple>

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
            // High half first: a line feed, byte 10, gives the digits 0 and A and is shown as
            // \x0A. The unsigned loop variable keeps bytes above 127 from giving a negative index.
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

// The text a trigger or variable name argument stands for: a literal, or a bare name, which reads as
// its own text when no variable holds it. Null for anything computed.
const std::string* literalName(const Expr* argument)
{
    if (const auto* text = dynamic_cast<const StringExpr*>(argument))
        return &text->getValue();
    if (const auto* name = dynamic_cast<const VariableExpr*>(argument))
        return &name->getName();
    return nullptr;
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
    // The scanner still stands at the offending token, so its line and column give the place.
    // Faults that began earlier in the text set error_ directly, with a remembered position.
    error_ = "Line " + std::to_string(scanner_.getLine()) + ", col " + std::to_string(scanner_.getColumn())
        + ": " + message;
}

bool ScriptFileParser::read(std::string_view text, const std::string& file)
{
    // A fault in an earlier file stops the later ones too, which keeps the first message.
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
    // The name check needs the whole text: after an error, variables set further on would be
    // missing and good names would be reported.
    if (!error_)
        checkNames();
}

// Walks an expression tree and records the names it reads, scoped to the trigger being parsed.
// Nothing is judged here, because a command further on may still set the variable; checkNames does
// that at the end.
void ScriptFileParser::noteNames(const Expr* expression)
{
    if (!expression)
        return;
    if (const auto* variable = dynamic_cast<const VariableExpr*>(expression)) {
        nameUses_.push_back(
            { file_, variable->getLine(), variable->getColumn(), name_, variable->getName(), false });
        return;
    }
    if (const auto* call = dynamic_cast<const FunctionExpr*>(expression)) {
        const std::string* trigger = literalName(call->getChild(0));
        const std::string* variable = literalName(call->getChild(1));
        // Both arguments are names here, not values, so one use is recorded in the scope of the
        // trigger they point to and the children are not visited: the walk would take a bare name
        // for a variable of the current trigger. If either name is computed, nothing can be looked
        // up and the arguments are walked like those of other calls.
        if (call->getQuery().getName() == "triggerVar" && trigger && variable) {
            nameUses_.push_back({ file_, call->getLine(), call->getColumn(), *trigger, *variable, true });
            return;
        }
    }
    for (size_t k = 0; k < expression->getChildCount(); ++k)
        noteNames(expression->getChild(k));
}

void ScriptFileParser::noteCommandNames(const ScriptMethod& method)
{
    size_t first = 0;
    if (method.getName() == "setTriggerVar") {
        const std::string* trigger = literalName(method.getArgument(0));
        const std::string* variable = literalName(method.getArgument(1));
        if (trigger && variable) {
            // Recorded under the trigger named in the call, which need not be the one that runs
            // it. The two names are then passed over, and the walk below starts at argument 2, the
            // value.
            setVariables_[*trigger].insert(*variable);
            first = 2;
        }
    }
    for (size_t k = first; k < method.getArgumentCount(); ++k)
        noteNames(method.getArgument(k));
}

void ScriptFileParser::checkNames()
{
    // Each missing name once, at its first use, with the count of the uses after it.
    struct Fault {
        size_t first;
        size_t repeats = 0;
    };
    // The key is the kind of use, the scope and the name. The map finds repeats, while order keeps
    // the first uses in reading order, which the sorted map would lose.
    std::map<std::tuple<bool, std::string, std::string>, Fault> faults;
    std::vector<std::tuple<bool, std::string, std::string>> order;
    for (size_t k = 0; k < nameUses_.size(); ++k) {
        const NameUse& use = nameUses_[k];
        auto set = setVariables_.find(use.scope);
        if (set != setVariables_.end() && set->second.contains(use.name))
            continue;
        // Event parameters count only for a bare name in the trigger itself; for triggerVar a set
        // variable is required.
        if (!use.triggerVar) {
            auto parameters = eventParameters_.find(use.scope);
            if (parameters != eventParameters_.end() && parameters->second.contains(use.name))
                continue;
        }
        auto key = std::make_tuple(use.triggerVar, use.scope, use.name);
        // An existing key is left as it is, so the index of the first use stays. A name read three
        // times ends with repeats at 2, and its message closes with "and 2 more uses of it".
        auto [fault, added] = faults.try_emplace(key, Fault { k });
        if (added)
            order.push_back(key);
        else
            ++fault->second.repeats;
    }
    for (const auto& key : order) {
        const Fault& fault = faults.at(key);
        const NameUse& use = nameUses_[fault.first];
        std::string message;
        auto set = setVariables_.find(use.scope);
        if (use.triggerVar) {
            std::string setNames;
            if (set != setVariables_.end())
                for (const std::string& name : set->second)
                    setNames += (setNames.empty() ? "\"" : ", \"") + name + "\"";
            message = "triggerVar reads \"" + use.name + "\" of trigger \"" + use.scope
                + "\", a variable no script sets";
            message
                += setNames.empty() ? " (that trigger sets none)" : " (that trigger sets " + setNames + ")";
        } else {
            std::set<std::string> known;
            if (set != setVariables_.end())
                known = set->second;
            if (auto parameters = eventParameters_.find(use.scope); parameters != eventParameters_.end())
                known.insert(parameters->second.begin(), parameters->second.end());
            message = "unknown name '" + use.name + "': not a variable trigger \"" + use.scope
                + "\" sets nor a parameter of its events";
            if (!known.empty()) {
                std::string names;
                for (const std::string& name : known)
                    names += (names.empty() ? "'" : ", '") + name + "'";
                message += " (it knows " + names + ")";
            }
        }
        if (fault.repeats > 0)
            message += ", and " + std::to_string(fault.repeats) + " more use" + (fault.repeats > 1 ? "s" : "")
                + " of it";
        nameProblems_.push_back({ use.file, use.line, use.column, std::move(message) });
    }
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
            // The value passes through float, so the table shows it with float precision: 16777217
            // appears as 16777216. The largest finite float has 39 digits, which the buffer holds.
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

// Clears the trigger being built, but neither state_ nor what checkNames needs: name uses, set
// variables and event parameters are gathered across triggers and files.
void ScriptFileParser::resetTrigger()
{
    name_.clear();
    events_.clear();
    conditions_.clear();
    steps_.clear();
    collected_.clear();
    parenDepth_ = 0;
    commandClosed_ = false;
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
        // Both tokens complete one condition. && stays in this state for the next one and ; leaves
        // it, so "a && b;" adds two entries to conditions_.
        if (type == TokenType::Semicolon || type == TokenType::DoubleAnd) {
            std::string conditionError;
            size_t consumed = 0;
            ExprPtr condition = parseExpression(
                scratch_, queries_, collected_, 0, collected_.size(), conditionError, consumed);
            if (!conditionError.empty()) {
                fail(conditionError);
                return;
            }
            noteNames(condition.get());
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
            // The token that led here, such as the trigger's closing }, is used up as well;
            // TopLevel accepts nothing but a trigger name.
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
    // A command is complete at its closing parenthesis: anything but ";" after it means the ";" was
    // left out, and the place to mend is the end of that command, not the end of the one after it.
    const bool closed = commandClosed_;
    // Cleared at once, so that the flag speaks only about the token right after the parenthesis.
    commandClosed_ = false;
    // A "{" makes it a block's header instead ("iff (a) {"), which the block's own checks name.
    if (closed && type != TokenType::Semicolon && type != TokenType::LCParen) {
        error_ = "Line " + std::to_string(closedLine_) + ", col " + std::to_string(closedColumn_)
            + ": expected ';' at the end of the command " + collected_.front().text + "(...)";
        return;
    }
    switch (type) {
    case TokenType::LParen:
        ++parenDepth_;
        break;
    case TokenType::RParen:
        --parenDepth_;
        // Depth 0 means that the command's own parenthesis has closed, not one inside its
        // arguments. if and else are left out because a { follows their condition, not a ;.
        if (parenDepth_ == 0 && !collected_.empty() && collected_.front().type == TokenType::Identifier
            && !isIdentifier(collected_.front(), "if") && !isIdentifier(collected_.front(), "else")) {
            commandClosed_ = true;
            closedLine_ = scanner_.getLine();
            closedColumn_ = scanner_.getColumn() + 1;
        }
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
        // The scanner's column is that of the token's last character: a six-letter name ending at
        // column 14 starts at 14 - 6 + 1 = 9.
        commandColumn_ = scanner_.getColumn() - static_cast<int>(scanner_.getMatchedText().size()) + 1;
    }
    collected_.push_back(scanner_.makeToken(type));
}

// Opens a block once the tokens before the { prove to be its header. No step is made yet: the
// condition and the else mark stay pending until addCommand adds the block's first command.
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
        // "else if ( a )" is five tokens, so the condition runs from token 3 up to, but not
        // including, n - 1 = 4. A plain "if ( a )" is four tokens, with the condition from 2 up to
        // 3.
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
    // chainOpen_ is set when an if or else-if block closes; a command after it, or a finished else
    // block, ends the chain.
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
    noteNames(condition.get());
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
        // In trigger T, setVar(x, 1) is six tokens and becomes setTriggerVar("T", x, 1), so
        // noteCommandNames records the variable just as for a direct call.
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
    noteCommandNames(*method);
    if (commands_.isPlayerOnly(method->getName()))
        warnings_.push_back("Line " + std::to_string(scanner_.getLine()) + ", col "
            + std::to_string(scanner_.getColumn()) + ": " + method->getName()
            + " changes the player's settings; a scenario script can't run it, so the call will be refused");
    collected_.clear();
    chainOpen_ = false;
    ++blockCommands_;

    // First command of a plain if block: a new chain starts, so the exits of the previous one are
    // dropped, and the step pushed below is the conditional one.
    if (pendingCondition_ && !pendingElse_) {
        exitSteps_.clear();
        blockFirstStep_ = static_cast<int64_t>(steps_.size());
    }
    // First command of an else or else-if block. An exit step without condition or command goes
    // between the branches, and the previous condition must target the step after it. In "if (a) {
    // x; } else { y; }" step 0 holds a and x, and its target moves from 1 to 2; the exit is step 1
    // and y is step 2.
    if (pendingElse_) {
        if (blockFirstStep_ >= 0 && steps_[static_cast<size_t>(blockFirstStep_)].condition)
            steps_[static_cast<size_t>(blockFirstStep_)].target = static_cast<int64_t>(steps_.size()) + 1;
        exitSteps_.push_back(steps_.size());
        steps_.emplace_back();
        pendingElse_ = false;
        // With a condition this is the step about to be pushed; without one it is the exit step,
        // whose missing condition keeps later retargeting away from it.
        blockFirstStep_ = static_cast<int64_t>(pendingCondition_ ? steps_.size() : steps_.size() - 1);
    }
    ScriptStep step;
    // The move empties pendingCondition_, so only the block's first command carries the condition.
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
    // The end of the chain as known so far. The exits are set again whenever a block closes, since
    // another else may lengthen the chain. With if, else if and else of one command each, exits 1
    // and 3 end up at 5, while the conditional steps 0 and 2 target 2 and 4.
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
    // Gathered before name_ and events_ are moved away. Triggers that share a name share this
    // entry, so it holds the parameters of all their events.
    std::set<std::string>& parameters = eventParameters_[name_];
    for (EventId event : events_)
        for (std::string& parameter : getEventParameterNames(event))
            parameters.insert(std::move(parameter));
    triggers_.push_back(std::make_unique<Trigger>(std::move(name_), std::move(events_),
        std::move(conditions_), std::move(steps_), commands_, entities_));
    resetTrigger();
    state_ = State::TopLevel;
}

} // namespace scripting
