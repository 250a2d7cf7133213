/*
 * Feeds JSON text from memory and from files to NestedJsonReader and checks which handler receives
 * which token, and what is logged when a read fails. Recorder handlers share one trace, so the
 * order of entries shows how control passes down to a child and back to its parent. A handler
 * takes over through pushHandler and gives up its place through popHandler; its parent then hears
 * childFinished. The readText helper runs one read under a log capture and returns the result with
 * the logged lines, which the tests search for message and position.
 */
#include "t2d/utils/NestedJsonReader.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using t2d::utils::DataSource;
using t2d::utils::JsonHandler;
using t2d::utils::NestedJsonReader;

namespace
{

// Accepts every token (unless told to refuse a kind), writes each one into a
// shared trace and pops itself when its value is complete, as handlers must.
class Recorder : public JsonHandler
{
public:
    // The trace is held by reference, so the vector must outlive the handler. Sharing one vector
    // between several recorders is what makes their relative order visible.
    Recorder(std::string name, std::vector<std::string>& trace)
        : name_(std::move(name))
        , trace_(trace)
    {
    }

    // The member whose key is this text is handed to the child.
    std::map<std::string, JsonHandler*> childForKey;
    // Handed the whole container this handler is given.
    Recorder* childForContainer = nullptr;
    // Makes Bool fall back to the base class, which refuses the token. The refusal comes before
    // note(), so a refused value leaves no entry in the trace.
    bool refuseBool = false;
    // When false, the handler stays current after its container has closed, which the reader
    // reports as a missing end.
    bool popAtEnd = true;
    // Pops on the first text it sees, breaking the contract.
    bool popEarly = false;

    std::string name() override { return name_; }

    bool Null() override { return scalar("Null"); }
    bool Bool(bool b) override
    {
        if (refuseBool)
            return JsonHandler::Bool(b);
        return scalar(b ? "true" : "false");
    }
    bool Int(int i) override { return scalar("Int " + std::to_string(i)); }
    bool Uint(unsigned u) override { return scalar("Uint " + std::to_string(u)); }
    bool Int64(int64_t i) override { return scalar("Int64 " + std::to_string(i)); }
    bool Uint64(uint64_t u) override { return scalar("Uint64 " + std::to_string(u)); }
    bool Double(double d) override { return scalar("Double " + std::to_string(d)); }
    // Receives member keys and string values alike, since both arrive as String. The length is
    // passed on to std::string, so text containing a zero character is kept whole.
    bool String(const char* text, size_t length, bool) override
    {
        std::string s(text, length);
        note("\"" + s + "\"");
        if (popEarly) {
            (*popHandler)();
            // Returning true after the early pop lets parsing go on, so the failure shows up at
            // the next token, which finds no current handler.
            return true;
        }
        // Inside a container, a text found in childForKey hands the following value to that child.
        // At depth 0 the string is itself the whole value, so the handler is finished and pops.
        // Keys and values are not told apart: a string value equal to a mapped key would push the
        // child too.
        auto child = childForKey.find(s);
        if (child != childForKey.end() && depth_ > 0)
            (*pushHandler)(child->second);
        else if (depth_ == 0)
            (*popHandler)();
        return true;
    }
    bool StartObject() override { return start("{"); }
    bool StartArray() override { return start("["); }
    bool EndObject(size_t count) override { return end("} " + std::to_string(count)); }
    bool EndArray(size_t count) override { return end("] " + std::to_string(count)); }
    // Called on the parent once its child has popped. If the child took over the whole container,
    // this handler has no end token of its own to wait for and must pop here; after a member's
    // child it stays current for the next member.
    bool childFinished(JsonHandler* child) override
    {
        note("got " + child->name());
        if (child == childForContainer)
            (*popHandler)();
        return true;
    }
    void abandon() override { note("abandon"); }

private:
    void note(const std::string& what) { trace_.push_back(name_ + " " + what); }
    bool scalar(const std::string& what)
    {
        note(what);
        if (depth_ == 0)
            (*popHandler)();
        return true;
    }
    // Either hands the container just opened to childForContainer or counts it as one more open
    // level. In the first case this handler's own depth_ stays 0, because the matching end token
    // goes to the child.
    bool start(const std::string& what)
    {
        note(what);
        if (childForContainer && depth_ == 0) {
            (*pushHandler)(childForContainer);
            // The child owns the container it was given, up to its end.
            childForContainer->depth_ = 1;
            return true;
        }
        ++depth_;
        return true;
    }
    // Closes one level and pops when the outermost one is closed. For [[1]] depth_ goes 1, 2, 1,
    // 0, and only the last step pops.
    bool end(const std::string& what)
    {
        note(what);
        if (--depth_ == 0 && popAtEnd)
            (*popHandler)();
        return true;
    }

    std::string name_;
    std::vector<std::string>& trace_;
    // Number of containers open in this handler; 0 means that the next value is the handler's
    // whole value. It returns to 0 after a complete read, but a failed read leaves it where it
    // was, as abandon() does not reset it.
    int depth_ = 0;
};

struct Outcome {
    bool ok;
    std::vector<std::string> log;
};

// Reads JSON held in memory under the source name "memory", which then appears in the messages.
// The capture is created before the read, and its lines are returned in the outcome so that they
// can be searched after it is gone.
Outcome readText(const char* text, JsonHandler& root)
{
    testsupport::LogCapture log;
    NestedJsonReader reader;
    bool ok = reader.read(DataSource(text, "memory"), &root);
    return { ok, log.lines() };
}

bool logged(const Outcome& outcome, const std::string& text)
{
    for (const std::string& line : outcome.log)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST(NestedJsonReader, NumbersReachTheOperationOfTheirRange)
{
    std::vector<std::string> trace;
    Recorder root("root", trace);
    // A whole number without a minus sign goes to Uint up to 4294967295 and to Uint64 above that;
    // a negative one goes to Int down to -2147483648 and then to Int64. A fraction or an exponent
    // makes it a Double, as does a value one past the largest 64-bit number.
    Outcome out
        = readText("[5, -5, 5.0, 3000000000, 5000000000, -3000000000, 4294967295, -2147483648,"
                   " -2147483649, 18446744073709551615, 18446744073709551616, 1e2, null, true, \"x\"]",
            root);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(trace,
        (std::vector<std::string> { "root [", "root Uint 5", "root Int -5", "root Double 5.000000",
            "root Uint 3000000000", "root Uint64 5000000000", "root Int64 -3000000000",
            "root Uint 4294967295", "root Int -2147483648", "root Int64 -2147483649",
            "root Uint64 18446744073709551615", "root Double 18446744073709551616.000000",
            "root Double 100.000000", "root Null", "root true", "root \"x\"", "root ] 15" }));
}

TEST(NestedJsonReader, ChildrenTakeMemberValuesAndWholeContainers)
{
    std::vector<std::string> trace;
    Recorder root("root", trace), scalarChild("scalar", trace), objectChild("object", trace),
        container("container", trace), inner("inner", trace);
    root.childForKey = { { "a", &scalarChild }, { "o", &objectChild } };
    objectChild.childForContainer = &container;
    // The key "o" pushes objectChild, which sees only the opening brace and passes the object on
    // to container. At the closing brace container pops, then objectChild pops in childFinished,
    // and root is current again for "b".
    Outcome out = readText(R"({"a": 1, "o": {"k": [2]}, "b": "v"})", root);
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(trace,
        (std::vector<std::string> { "root {", "root \"a\"", "scalar Uint 1", "root got scalar", "root \"o\"",
            "object {", "container \"k\"", "container [", "container Uint 2", "container ] 1",
            "container } 1", "object got container", "root got object", "root \"b\"", "root \"v\"",
            "root } 3" }));
    // A handler can be read into again.
    trace.clear();
    // The complete first read left depth_ at 0 in the handlers, so they start afresh without being
    // rebuilt.
    EXPECT_TRUE(readText(R"({"a": 7})", root).ok);
    EXPECT_EQ(trace[2], "scalar Uint 7");
}

TEST(NestedJsonReader, FileErrorsNameLineAndColumn)
{
    std::vector<std::string> trace;
    Recorder root("root", trace);
    testsupport::LogCapture log;
    NestedJsonReader reader;
    std::string path = testsupport::fixturePath("json-syntax-error-line-4.json").string();
    // The std::string argument is the path of a file, while readText passes a const char* holding
    // the JSON itself. The message shows the second argument, broken.json, and not the path.
    EXPECT_FALSE(reader.read(DataSource(path, "broken.json"), &root));
    EXPECT_TRUE(log.contains(
        "warning: Can't parse 'broken.json': JSON error 'Missing a comma or '}' after an object member.'   "
        "line 4, col 1"));

    testsupport::TempDir tmp;
    testsupport::writeFile(tmp.path() / "empty.json", "");
    EXPECT_FALSE(reader.readFile((tmp.path() / "empty.json").string(), &root));
    EXPECT_TRUE(log.contains("JSON error 'The document is empty.'   line 1, col 1"));

    // An error at the very end names the last line.
    testsupport::writeFile(tmp.path() / "open.json", "{\n  \"a\": true\n");
    EXPECT_FALSE(reader.readFile((tmp.path() / "open.json").string(), &root));
    EXPECT_TRUE(log.contains("after an object member.'   line 3, col 1"));

    // Emptied so that the last check proves that a file which cannot be opened reaches no handler
    // at all, not even through abandon().
    trace.clear();
    EXPECT_FALSE(reader.readFile((tmp.path() / "missing.json").string(), &root));
    EXPECT_TRUE(log.contains("warning: Can't open '" + (tmp.path() / "missing.json").string() + "'"));
    EXPECT_TRUE(trace.empty());
}

TEST(NestedJsonReader, MemoryErrorsNameLineAndColumnToo)
{
    std::vector<std::string> trace;
    Recorder root("root", trace);
    root.refuseBool = true;
    Outcome out = readText("{\n  \"a\": 1,\n  \"b\": true\n}", root);
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(
        logged(out, "warning: Can't parse 'memory': root: Did not expect Bool here.   line 3, col 12"))
        << out.log.back();

    Recorder second("second", trace);
    out = readText("{\"a\": 1}\n[]", second);
    EXPECT_TRUE(
        logged(out, "JSON error 'The document root must not be followed by other values.'   line 2, col 1"));
}

// Strings are decoded in place in the reader's own buffer: the handler gets each
// one whole, the caller's text is left as it was, and an error after escaped line
// breaks is still placed in the text as written.
TEST(NestedJsonReader, StringsDecodedInPlaceLeaveTheTextAndItsPlaces)
{
    std::vector<std::string> trace;
    Recorder root("root", trace);
    const std::string text = R"(["a\nb", "\u00e9t\u00e9", "x\u0000y", "", "\"q\""])";
    const std::string before = text;
    ASSERT_TRUE(readText(text.c_str(), root).ok);
    EXPECT_EQ(text, before);
    // The entry with the zero character needs its length of 10 spelled out: five characters for
    // the name and blank, two quotes and three characters of text. Without it the string would end
    // at the zero.
    EXPECT_EQ(trace,
        (std::vector<std::string> { "root [", "root \"a\nb\"", "root \"\u00e9t\u00e9\"",
            std::string("root \"x\0y\"", 10), "root \"\"", "root \"\"q\"\"", "root ] 5" }));

    struct Case {
        const char* text;
        const char* place;
    };
    // Each escaped line break would count as a line if the decoded text were searched.
    for (const Case& c : { Case { "[\"a\\nb\\nc\", tru]", "line 1, col 16" },
             Case { "[\"\\n\",\n\"\\n\\n\",\n  nul]", "line 3, col 6" } }) {
        trace.clear();
        // A new handler is used for each failing read, because the previous one still has its
        // array counted as open.
        Recorder memoryRoot("root", trace);
        Outcome out = readText(c.text, memoryRoot);
        EXPECT_FALSE(out.ok) << c.text;
        EXPECT_TRUE(logged(out, c.place)) << c.text << ": " << (out.log.empty() ? "" : out.log.back());

        testsupport::TempDir tmp;
        testsupport::writeFile(tmp.path() / "escapes.json", c.text);
        testsupport::LogCapture log;
        NestedJsonReader reader;
        Recorder fileRoot("root", trace);
        EXPECT_FALSE(reader.readFile((tmp.path() / "escapes.json").string(), &fileRoot)) << c.text;
        EXPECT_TRUE(log.contains(c.place)) << c.text;
    }
}

TEST(NestedJsonReader, ContractBreachesFailWithTheirPosition)
{
    struct Case {
        const char* text;
        bool popAtEnd;
        bool popEarly;
        const char* message;
    };
    // Positions follow the token. The number 1 in the second text is reported at its own column,
    // 7, whereas the closing bracket at column 5 of the third is reported just past itself, at 6.
    // In the first text the end lies after 8 characters, hence column 9.
    for (const Case& c : {
             Case { "{\"a\": 1}", false, false, "'memory': Did not find end of root   line 1, col 9" },
             Case { "[\"x\", 1]", true, true, "'memory': Uint with no current handler   line 1, col 7" },
             Case { "[\"x\"]", true, true, "'memory': Ended array with no current handler   line 1, col 6" },
             Case { "{\"x\": {}}", true, true, "'memory': Started object with no current handler" },
         }) {
        std::vector<std::string> trace;
        Recorder root("root", trace);
        root.popAtEnd = c.popAtEnd;
        root.popEarly = c.popEarly;
        Outcome out = readText(c.text, root);
        EXPECT_FALSE(out.ok) << c.text;
        EXPECT_TRUE(logged(out, c.message)) << c.text << ": " << (out.log.empty() ? "" : out.log.back());
    }

    // A handler that pushes no handler leaves none current; the next token fails.
    struct NullPusher : Recorder {
        using Recorder::Recorder;
        bool StartObject() override
        {
            (*pushHandler)(nullptr);
            return true;
        }
    };
    std::vector<std::string> trace;
    NullPusher root("root", trace);
    Outcome out = readText("{\"k\": 1}", root);
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(logged(out, "String with no current handler   line 1, col 5"));
}

// The failing leaf is the current handler and is not abandoned. The handlers waiting beneath it
// are, starting with the one that pushed it.
TEST(NestedJsonReader, SuspendedHandlersAbandonInnermostFirst)
{
    std::vector<std::string> trace;
    Recorder root("root", trace), middle("middle", trace), leaf("leaf", trace);
    root.childForKey = { { "m", &middle } };
    middle.childForKey = { { "l", &leaf } };
    leaf.refuseBool = true;
    Outcome out = readText(R"({"m": {"l": {"x": true}}})", root);
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(logged(out, "Can't parse 'memory': leaf: Did not expect Bool here.   line 1, col 23"));
    // Guards the iterator arithmetic below, which would step before the start of a shorter trace.
    ASSERT_GE(trace.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(trace.end() - 2, trace.end()),
        (std::vector<std::string> { "middle abandon", "root abandon" }));
    for (const std::string& line : trace)
        EXPECT_NE(line, "leaf abandon");
}

TEST(NestedJsonReader, DeepNestingIsRefused)
{
    // One bracket more than allowed. The reader itself must refuse it, as Recorder accepts any
    // depth; with 257 brackets the position just past the last one is column 258.
    std::string deep(NestedJsonReader::kMaxNesting + 1, '[');
    std::vector<std::string> trace;
    Recorder root("root", trace);
    Outcome out = readText(deep.c_str(), root);
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(logged(out, "Nested deeper than 256 levels   line 1, col 258"));

    std::string fits
        = std::string(NestedJsonReader::kMaxNesting, '[') + std::string(NestedJsonReader::kMaxNesting, ']');
    // The refused read left brackets counted as open in root, so it would not pop at the end of
    // this text; a new handler starts at 0.
    Recorder fresh("fresh", trace);
    EXPECT_TRUE(readText(fits.c_str(), fresh).ok);
}

TEST(NestedJsonReader, DefaultsRefuseEveryToken)
{
    // Overrides nothing but the name, so the tokens run into the base class's own answers.
    struct Bare : JsonHandler {
        std::string name() override { return "Bare"; }
    };
    struct Case {
        const char* text;
        const char* token;
    };
    for (const Case& c :
        { Case { "null", "Null" }, Case { "false", "Bool" }, Case { "-1", "Int" }, Case { "1", "Uint" },
            Case { "-5000000000", "Int64" }, Case { "5000000000", "Uint64" }, Case { "0.5", "Double" },
            Case { "\"s\"", "String" }, Case { "{}", "StartObject" }, Case { "[]", "StartArray" } }) {
        Bare bare;
        Outcome out = readText(c.text, bare);
        EXPECT_FALSE(out.ok);
        EXPECT_TRUE(logged(out, std::string("Bare: Did not expect ") + c.token + " here.")) << c.text;
    }
    // Outside a read the defaults still refuse, with nobody to tell.
    Bare bare;
    // End tokens cannot be tried through a read, since the start token before them is already
    // refused. They are therefore called directly.
    EXPECT_FALSE(bare.EndArray(0));
    EXPECT_FALSE(bare.EndObject(0));
}
