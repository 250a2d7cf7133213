/*
 * Turns the text of an input script into a flat list of steps that a runner can walk by index.
 * Text goes line by line through splitWords, which yields words, and parseLine, which reads them
 * through a LineParser cursor into one InputStep. The parse loop keeps a stack of open "if" steps
 * and writes jump indices into them, so nesting is gone from the result. Errors travel as a false
 * return plus a message; the first one empties the step list and is kept with its line number.
 */
#include "support/InputScript.h"

#include <fstream>
#include <limits>
#include <sstream>

namespace testsupport
{

namespace
{

// Frames a "wait until" may run when the line has no "within"; parseLine sets it first and
// within() overwrites it when a number follows.
constexpr int kDefaultWaitLimit = 3600;
// Where the wheel turns when no "at X Y" is given: the middle of a 1280 x 800 window, in window
// pixels.
const engine::Vec2 kWindowCentre(640.0f, 400.0f);

// The words of a line: blanks split them, double quotes keep blanks inside one word, "#"
// outside quotes ends the line. False (with the reason) for an unclosed quote.
bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& error)
{
    std::string word;
    // Tells a word that is empty from no word at all: a pair of quotes with nothing between them
    // sets this flag, so an empty word is still pushed. Runs of blanks leave it false and push
    // nothing.
    bool inWord = false;
    bool quoted = false;
    for (char c : line) {
        // Quotes may open and close inside a word, so ab"c d"e comes out as the single word abc
        // de. There is no escape character: a quoted word cannot hold a double quote.
        if (quoted) {
            if (c == '"')
                quoted = false;
            else
                word += c;
            continue;
        }
        if (c == '#')
            break;
        if (c == '"') {
            quoted = true;
            // A carriage return counts as a blank below, which lets files with Windows line ends
            // parse although they are read in binary.
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) {
        error = "a quote is not closed";
        return false;
    }
    if (inWord)
        words.push_back(word);
    return true;
}

// Reads a whole word as a decimal integer with an optional minus sign; a plus sign, a lone "-" or
// trailing letters are refused. On false, out keeps its value, which target() relies on for the
// default ordinal.
bool toInt(const std::string& word, int& out)
{
    // Nine characters at most keep the sum below inside a 32-bit int: the largest value is
    // 999999999, and a minus sign uses up one of the nine.
    if (word.empty() || word.size() > 9)
        return false;
    size_t i = word[0] == '-' ? 1 : 0;
    if (i == word.size())
        return false;
    int value = 0;
    for (; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9')
            return false;
        value = value * 10 + (word[i] - '0');
    }
    out = word[0] == '-' ? -value : value;
    return true;
}

// A cursor over the words of one line. The reading methods take words from the front and move at_
// past them, so they must be called in the order of the grammar. It holds a reference to the
// words, which therefore have to outlive it.
class LineParser
{
public:
    LineParser(const std::vector<std::string>& words, size_t at)
        : words_(words)
        , at_(at)
    {
    }

    bool done() const { return at_ >= words_.size(); }
    // Leaves word untouched at the end of the line; callers that pass a fresh string can tell a
    // missing word by its being empty.
    bool next(std::string& word)
    {
        if (done())
            return false;
        word = words_[at_++];
        return true;
    }
    // An optional "within N" at the end of the line: N into out, which keeps its value without it.
    bool within(int& out, std::string& error, const char* what)
    {
        std::string word;
        if (!next(word))
            return true;
        // A different word here is an error at once, because nothing but "within" may follow a
        // condition in the steps that call this.
        if (word != "within") {
            error = "expected 'within', got '" + word + "'";
            return false;
        }
        return number(out, error, what);
    }

    bool number(int& out, std::string& error, const char* what)
    {
        std::string word;
        if (!next(word) || !toInt(word, out)) {
            // The "got" part is dropped when the line ended early, since word is then still empty.
            error = std::string("expected ") + what + (word.empty() ? "" : ", got '" + word + "'");
            return false;
        }
        return true;
    }
    bool point(engine::Vec2& out, std::string& error)
    {
        int x = 0;
        int y = 0;
        if (!number(x, error, "a window x") || !number(y, error, "a window y"))
            return false;
        out = engine::Vec2(static_cast<float>(x), static_cast<float>(y));
        return true;
    }
    // The first word decides the form: a number means a pixel, otherwise a keyword and its
    // argument are read as a pair. Fields that the chosen kind does not use keep their defaults.
    bool target(InputTarget& out, std::string& error)
    {
        std::string word;
        if (!next(word)) {
            error = "expected a target";
            return false;
        }
        int x = 0;
        if (toInt(word, x)) {
            // Steps back so that point() reads the x again along with the y. For "click 640 400"
            // the cursor goes past 640, back onto it, then past both numbers.
            --at_;
            out.kind = InputTarget::Kind::Pixel;
            return point(out.pixel, error);
        }
        std::string argument;
        if (!next(argument)) {
            error = "'" + word + "' needs a name after it";
            return false;
        }
        if (word == "unit") {
            out.kind = InputTarget::Kind::OwnUnit;
            out.name = argument;
            out.ordinal = 1;
            // Looks at the next word without taking it. In "unit Tank 2" the 2 becomes the
            // ordinal; in "unit Tank x" the ordinal stays 1 and x is left for parseLine to reject
            // as unexpected.
            if (!done() && toInt(words_[at_], out.ordinal)) {
                ++at_;
                if (out.ordinal < 1) {
                    error = "units are counted from 1";
                    return false;
                }
            }
        } else if (word == "move" && argument == "nearest-enemy") {
            out.kind = InputTarget::Kind::MoveNearestEnemy;
        } else if (word == "move" && argument == "nearest-flag") {
            out.kind = InputTarget::Kind::MoveNearestFlag;
        } else if (word == "target" && argument == "first") {
            out.kind = InputTarget::Kind::FirstTarget;
        } else if (word == "control") {
            out.kind = InputTarget::Kind::Control;
            out.name = argument;
        } else if (word == "button") {
            out.kind = InputTarget::Kind::WindowControl;
            out.window = argument;
            if (!next(out.name)) {
                error = "'button " + argument + "' needs a control name after it";
                return false;
            }
        } else {
            error = "unknown target '" + word + " " + argument + "'";
            return false;
        }
        return true;
    }
    // Fills kind, negated and the argument or number the kind needs. One "not" is accepted: a
    // second one is looked up as a condition name and refused.
    bool condition(InputCondition& out, std::string& error)
    {
        std::string word;
        if (!next(word)) {
            error = "expected a condition";
            return false;
        }
        if (word == "not") {
            out.negated = true;
            if (!next(word)) {
                error = "expected a condition after 'not'";
                return false;
            }
        }
        using Kind = InputCondition::Kind;
        // A row ties a script word to its kind and to what must follow it, so a condition with one
        // of these three shapes needs just a new row here.
        struct Named {
            const char* name;
            Kind kind;
            // 0: nothing follows, 1: a name, 2: a number.
            int argument;
        };
        static const Named named[] = {
            { "own-turn", Kind::OwnTurn, 0 },
            { "own-unit-in-view", Kind::OwnUnitInView, 0 },
            { "computer-turn", Kind::ComputerTurn, 0 },
            { "computer-turn-over", Kind::ComputerTurnOver, 0 },
            { "idle", Kind::Idle, 0 },
            { "turn", Kind::Turn, 2 },
            { "window-open", Kind::WindowOpen, 1 },
            { "window-closed", Kind::WindowClosed, 1 },
            { "top", Kind::Top, 1 },
            { "shown", Kind::Shown, 1 },
            { "selected", Kind::Selected, 1 },
            { "status", Kind::Status, 1 },
            { "setting", Kind::Setting, 1 },
        };
        // Kept out of the table because its second word selects the kind instead of being stored.
        // A missing second word leaves what empty and ends in the same error.
        if (word == "offered") {
            std::string what;
            next(what);
            if (what == "target")
                out.kind = Kind::OfferedTarget;
            else if (what == "move")
                out.kind = Kind::OfferedMove;
            else {
                error = "'offered' takes 'target' or 'move'";
                return false;
            }
            return true;
        }
        for (const Named& n : named) {
            if (word != n.name)
                continue;
            out.kind = n.kind;
            if (n.argument == 1 && !next(out.argument)) {
                error = "'" + word + "' needs a name after it";
                return false;
            }
            if (n.argument == 2 && !number(out.number, error, "a number"))
                return false;
            return true;
        }
        error = "unknown condition '" + word + "'";
        return false;
    }

private:
    const std::vector<std::string>& words_;
    size_t at_;
};

// Expects at least one word, as words[0] is read unchecked; parse() skips empty lines before
// calling. The step may be half filled when this returns false, and the caller then drops it.
bool parseLine(const std::vector<std::string>& words, InputStep& step, std::string& error)
{
    using Op = InputStep::Op;
    const std::string& command = words[0];
    LineParser p(words, 1);
    if (command == "wait") {
        std::string word;
        // Peeks at words[1] to choose between the two forms, so that a plain "wait 30" still has
        // its number unread for number().
        if (!p.done() && words[1] == "until") {
            p.next(word);
            step.op = Op::WaitUntil;
            step.count = kDefaultWaitLimit;
            if (!p.condition(step.condition, error))
                return false;
            if (!p.within(step.count, error, "a frame count"))
                return false;
        } else {
            step.op = Op::Wait;
            if (!p.number(step.count, error, "a frame count or 'until'"))
                return false;
        }
    } else if (command == "key" || command == "hold") {
        step.op = command == "key" ? Op::Key : Op::Hold;
        if (!p.next(step.keyName)) {
            error = "expected a key name";
            return false;
        }
        // The name is kept beside the code for the messages of the runner.
        step.key = InputScript::keyNamed(step.keyName);
        if (step.key == engine::KeyCode::KEY_NONE) {
            error = "unknown key '" + step.keyName + "'";
            return false;
        }
        if (step.op == Op::Hold && !p.number(step.count, error, "a frame count"))
            return false;
        std::string word;
        // A plain "key" becomes KeyUntil only when more words follow. "key Space until idle within
        // 3" first gets the default of 10 presses, then 3.
        if (step.op == Op::Key && p.next(word)) {
            if (word != "until") {
                error = "expected 'until', got '" + word + "'";
                return false;
            }
            step.op = Op::KeyUntil;
            step.count = 10;
            if (!p.condition(step.condition, error))
                return false;
            if (!p.within(step.count, error, "a number of presses"))
                return false;
        }
    } else if (command == "wheel") {
        step.op = Op::Wheel;
        if (!p.number(step.count, error, "a number of notches"))
            return false;
        std::string word;
        // Set before the optional point is read, so a line without "at" keeps the centre.
        step.from.pixel = kWindowCentre;
        if (p.next(word)) {
            if (word != "at") {
                error = "expected 'at', got '" + word + "'";
                return false;
            }
            if (!p.point(step.from.pixel, error))
                return false;
        }
    } else if (command == "drag") {
        step.op = Op::Drag;
        std::string word;
        if (!p.point(step.from.pixel, error))
            return false;
        if (!p.next(word) || word != "to") {
            error = "expected 'to'";
            return false;
        }
        if (!p.point(step.to.pixel, error))
            return false;
    } else if (command == "click" || command == "longpress") {
        step.op = command == "click" ? Op::Click : Op::LongPress;
        if (!p.target(step.to, error))
            return false;
    } else if (command == "check" || command == "if") {
        step.op = command == "check" ? Op::Check : Op::If;
        if (!p.condition(step.condition, error))
            return false;
    } else if (command == "else") {
        step.op = Op::Else;
    } else if (command == "end") {
        step.op = Op::End;
    } else {
        error = "unknown command '" + command + "'";
        return false;
    }
    // These two steps compare against the turn at the moment they run, and the current turn is not
    // later than itself, so the condition could not come true there.
    if ((step.op == Op::Check || step.op == Op::If)
        && step.condition.kind == InputCondition::Kind::ComputerTurnOver) {
        error = "'computer-turn-over' is only for 'wait until'";
        return false;
    }
    // Catches leftover words for every command in one place, such as "else now" or "hold d 5 6".
    if (!p.done()) {
        std::string extra;
        p.next(extra);
        error = "unexpected '" + extra + "'";
        return false;
    }
    return true;
}

} // namespace

// Names are case-sensitive: "space" and "A" both give KEY_NONE.
engine::KeyCode InputScript::keyNamed(const std::string& name)
{
    using engine::KeyCode;
    struct Named {
        const char* name;
        KeyCode key;
    };
    static const Named named[] = {
        { "Space", KeyCode::KEY_SPACE },
        { "Enter", KeyCode::KEY_ENTER },
        { "Escape", KeyCode::KEY_ESCAPE },
        { "Backspace", KeyCode::KEY_BACKSPACE },
        { "Left", KeyCode::KEY_LEFT_ARROW },
        { "Right", KeyCode::KEY_RIGHT_ARROW },
        { "Up", KeyCode::KEY_UP_ARROW },
        { "Down", KeyCode::KEY_DOWN_ARROW },
    };
    for (const Named& n : named)
        if (name == n.name)
            return n.key;
    // Counts on the codes from KEY_A to KEY_Z lying in alphabetical order without gaps: "c" gives
    // KEY_A + 2. The digits below need the same of KEY_0 to KEY_9.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_A) + (name[0] - 'a'));
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_0) + (name[0] - '0'));
    return KeyCode::KEY_NONE;
}

InputScript InputScript::parse(const std::string& text)
{
    InputScript script;
    // The open "if" steps, with their "else" when one was seen.
    std::vector<std::pair<size_t, size_t>> open;
    constexpr size_t kNoElse = std::numeric_limits<size_t>::max();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // Drops the steps parsed so far, so a script with an error has none to run. It returns a copy
    // of script, and the callers return that straight away.
    const auto stop = [&script](int at, const std::string& why) {
        script.steps.clear();
        script.errorLine = at;
        script.error = std::to_string(at) + ": " + why;
        return script;
    };
    while (std::getline(in, line)) {
        ++number;
        std::vector<std::string> words;
        std::string error;
        if (!splitWords(line, words, error))
            return stop(number, error);
        if (words.empty())
            continue;
        InputStep step;
        step.line = number;
        if (!parseLine(words, step, error))
            return stop(number, error);
        // The place this step will take, as it is pushed at the end of the loop body.
        const size_t index = script.steps.size();
        if (step.op == InputStep::Op::If) {
            open.emplace_back(index, kNoElse);
        } else if (step.op == InputStep::Op::Else) {
            // The innermost open "if" owns the "else"; a second "else" for it is refused.
            if (open.empty() || open.back().second != kNoElse)
                return stop(number, "'else' without its 'if'");
            open.back().second = index;
        } else if (step.op == InputStep::Op::End) {
            if (open.empty())
                return stop(number, "'end' without its 'if'");
            // Copies the pair, so the values survive the pop_back that follows.
            const auto [ifAt, elseAt] = open.back();
            open.pop_back();
            // With if at 0, else at 2 and end at 4, the "if" jumps to 3 and the "else" to 5.
            // Without an "else" and with end at 2, the "if" jumps to 3. A target may equal the
            // number of steps, which ends the run.
            if (elseAt == kNoElse) {
                script.steps[ifAt].jump = index + 1;
            } else {
                script.steps[ifAt].jump = elseAt + 1;
                script.steps[elseAt].jump = index + 1;
            }
        }
        script.steps.push_back(std::move(step));
    }
    // The line number is read out of steps before stop() runs and clears them. The innermost
    // unclosed "if" is the one reported.
    if (!open.empty())
        return stop(script.steps[open.back().first].line, "'if' without its 'end'");
    return script;
}

InputScript InputScript::parseFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        InputScript script;
        script.error = "0: cannot read " + path;
        return script;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str());
}

} // namespace testsupport
