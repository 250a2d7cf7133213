#include "t2d/utils/NestedJsonReader.h"

#include "t2d/utils/Files.h"
#include "t2d/utils/TextUtils.h"
#include "t2d/utils/logger.h"

#include <cstdlib>
#include <cstring>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

namespace t2d::utils
{

namespace
{

// rapidjson's in-situ stream under a type of our own, so that the white space
// between tokens is skipped by the overload below: data files are mostly
// written without any, and rapidjson's generic skip is an out-of-line call
// before every token.
struct InsituText {
    using Ch = char;

    explicit InsituText(char* text)
        : src_(text)
        , head_(text)
    {
    }

    char Peek() const { return *src_; }
    char Take() { return *src_++; }
    size_t Tell() const { return static_cast<size_t>(src_ - head_); }

    char* PutBegin() { return dst_ = src_; }
    void Put(char c) { *dst_++ = c; }
    size_t PutEnd(char* begin) const { return static_cast<size_t>(dst_ - begin); }
    void Flush() { }

    char* src_;
    char* dst_ = nullptr;
    char* head_;
};

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

[[gnu::noinline]] void skipSpaces(InsituText& text)
{
    while (isJsonSpace(text.Peek()))
        text.Take();
}

// Found by argument lookup from inside the parser, and preferred to its template.
[[gnu::always_inline]] inline void SkipWhitespace(InsituText& text)
{
    // Every token starts with a byte above the space, white space lies at or below it.
    if (static_cast<unsigned char>(text.Peek()) > ' ') [[likely]]
        return;
    skipSpaces(text);
}

} // namespace

} // namespace t2d::utils

namespace rapidjson
{
// Three pointers: the parser works on a local copy, as with its own string streams.
template <> struct StreamTraits<t2d::utils::InsituText> {
    enum { copyOptimization = 1 };
};

// The plain run of a string, up to its closing quote or first escape, in one
// tight loop instead of a character at a time through the encoding; with no
// escape met yet the text already stands where it belongs and is only passed.
template <>
template <>
inline void GenericReader<UTF8<>, UTF8<>, CrtAllocator>::ScanCopyUnescapedString(
    t2d::utils::InsituText& is, t2d::utils::InsituText&)
{
    auto plain = [](char c) { return c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20; };
    char* p = is.src_;
    if (p == is.dst_) {
        while (plain(*p))
            ++p;
        is.src_ = is.dst_ = p;
        return;
    }
    char* q = is.dst_;
    while (plain(*p))
        *q++ = *p++;
    is.src_ = p;
    is.dst_ = q;
}
} // namespace rapidjson

namespace t2d::utils
{

// The handler rapidjson calls: forwards each token to the current handler.
struct NestedJsonReader::Tokens {
    NestedJsonReader& reader;

    template <class Call> bool scalar(const char* what, Call call)
    {
        if (!reader.current_) [[unlikely]]
            return reader.noHandler(what);
        return call(*reader.current_);
    }

    bool Null()
    {
        return scalar("Null", [](JsonHandler& h) { return h.Null(); });
    }
    bool Bool(bool b)
    {
        return scalar("Bool", [b](JsonHandler& h) { return h.Bool(b); });
    }
    bool Int(int i)
    {
        return scalar("Int", [i](JsonHandler& h) { return h.Int(i); });
    }
    bool Uint(unsigned u)
    {
        return scalar("Uint", [u](JsonHandler& h) { return h.Uint(u); });
    }
    bool Int64(int64_t i)
    {
        return scalar("Int64", [i](JsonHandler& h) { return h.Int64(i); });
    }
    bool Uint64(uint64_t u)
    {
        return scalar("Uint64", [u](JsonHandler& h) { return h.Uint64(u); });
    }
    bool Double(double d)
    {
        return scalar("Double", [d](JsonHandler& h) { return h.Double(d); });
    }
    // Only called with a parse flag the reader never sets.
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return reader.noHandler("RawNumber"); }
    // The in-situ parse hands over text that stays in the reader's buffer;
    // handlers are still told to copy what they keep past the call.
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        return scalar("String", [&](JsonHandler& h) { return h.String(text, length, true); });
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return String(text, length, copy); }
    bool StartObject() { return reader.startContainer(true); }
    bool EndObject(rapidjson::SizeType count) { return reader.endContainer(true, count); }
    bool StartArray() { return reader.startContainer(false); }
    bool EndArray(rapidjson::SizeType count) { return reader.endContainer(false, count); }
};

void JsonHandler::PushHandler::operator()(JsonHandler* child) const
{
    reader_.push(child);
}

void JsonHandler::PopHandler::operator()() const
{
    reader_.pop();
}

void JsonHandler::ReportError::operator()(std::string message) const
{
    reader_.setError(std::move(message));
}

NestedJsonReader::NestedJsonReader()
    : push_(*this)
    , pop_(*this)
    , reportError_(*this)
{
}

void NestedJsonReader::push(JsonHandler* child)
{
    // Every handler of this read holds this reader's operations.
    if (child) {
        child->pushHandler = &push_;
        child->popHandler = &pop_;
        child->reportError = &reportError_;
    }
    // A null child leaves no handler current, so the next token fails with its position.
    stack_.push_back({ current_, depth_ });
    current_ = child;
    depth_ = 0;
}

void NestedJsonReader::pop()
{
    if (stack_.empty()) {
        current_ = nullptr;
        return;
    }
    JsonHandler* child = current_;
    Suspended parent = stack_.back();
    stack_.pop_back();
    // The parent is current again before it hears of the child, so that it can
    // pop itself from childFinished when the child's value was its whole value.
    current_ = parent.handler;
    depth_ = parent.depth;
    if (current_)
        current_->childFinished(child);
}

void NestedJsonReader::setError(std::string message)
{
    error_ = current_ ? current_->name() + ": " + message : std::move(message);
}

bool NestedJsonReader::noHandler(const char* what)
{
    error_ = std::string(what) + " with no current handler";
    return false;
}

bool NestedJsonReader::tooDeep()
{
    error_ = "Nested deeper than " + std::to_string(kMaxNesting) + " levels";
    return false;
}

bool NestedJsonReader::notEnded()
{
    error_ = "Did not find end of " + current_->name();
    return false;
}

bool NestedJsonReader::startContainer(bool object)
{
    if (!current_) [[unlikely]]
        return noHandler(object ? "Started object" : "Started array");
    if (++nesting_ > kMaxNesting) [[unlikely]]
        return tooDeep();
    bool accepted = object ? current_->StartObject() : current_->StartArray();
    // Lands on whichever handler is current now: a child pushed from inside the
    // call owns the container it was given.
    ++depth_;
    return accepted;
}

bool NestedJsonReader::endContainer(bool object, size_t count)
{
    if (!current_) [[unlikely]]
        return noHandler(object ? "Ended object" : "Ended array");
    --nesting_;
    --depth_;
    if (!(object ? current_->EndObject(count) : current_->EndArray(count)))
        return false;
    if (depth_ > 0 || !current_) [[likely]]
        return true;
    return notEnded();
}

bool NestedJsonReader::read(const DataSource& source, JsonHandler* root)
{
    if (!root) {
        logger_log(3, "NestedJsonReader: no handler to read '%s'", source.name.c_str());
        return false;
    }
    current_ = nullptr;
    stack_.clear();
    depth_ = 0;
    nesting_ = 0;
    error_.clear();
    root->pushHandler = &push_;
    root->popHandler = &pop_;
    root->reportError = &reportError_;
    current_ = root;

    // Strings are decoded in place (an in-situ parse) rather than copied out one
    // by one: the parse runs on a buffer of its own, the file's bytes as read or
    // a copy of the in-memory text, which the caller's text never sees.
    std::optional<std::vector<char>> data;
    if (!source.path.empty()) {
        data = readBinaryFile(source.path);
        if (!data) {
            logger_log(3, "Can't open '%s'", stripExecutableDirectory(source.path).c_str());
            current_ = nullptr;
            return false;
        }
        // Ends the parse as a string's terminator would.
        data->push_back('\0');
    } else {
        const char* text = source.text ? source.text : "";
        // The terminator included: the copy is made once, at its full size.
        data.emplace(text, text + std::strlen(text) + 1);
    }

    rapidjson::Reader parser;
    InsituText stream(data->data());
    Tokens tokens { *this };
    rapidjson::ParseResult result = parser.Parse<rapidjson::kParseInsituFlag>(stream, tokens);
    // The callables die with this reader; a root called later then refuses
    // quietly instead of calling into a dead reader.
    root->pushHandler = nullptr;
    root->popHandler = nullptr;
    root->reportError = nullptr;
    if (!result.IsError()) {
        current_ = nullptr;
        stack_.clear();
        return true;
    }

    // Both file and in-memory texts are located, so a broken inflated saved
    // game can be found as easily as a broken file. The parse rewrote the
    // strings it read (an escaped line break became one), so the place is
    // counted in the text as it was: the caller's, or the file read again.
    int line = 1;
    int column = 1;
    if (source.path.empty()) {
        const char* text = source.text ? source.text : "";
        getLineAndColumn(text, std::strlen(text), result.Offset(), line, column);
    } else if (std::optional<std::vector<char>> original = readBinaryFile(source.path))
        getLineAndColumn(original->data(), original->size(), result.Offset(), line, column);
    if (result.Code() == rapidjson::kParseErrorTermination && !error_.empty())
        logger_log(
            3, "Can't parse '%s': %s   line %d, col %d", source.name.c_str(), error_.c_str(), line, column);
    else
        logger_log(3, "Can't parse '%s': JSON error '%s'   line %d, col %d", source.name.c_str(),
            rapidjson::GetParseError_En(result.Code()), line, column);

    // Copied first: a handler's abandon must not see the list change under it.
    std::vector<Suspended> suspended;
    suspended.swap(stack_);
    current_ = nullptr;
    for (auto it = suspended.rbegin(); it != suspended.rend(); ++it)
        if (it->handler)
            it->handler->abandon();
    return false;
}

bool NestedJsonReader::readFile(const std::string& path, JsonHandler* root)
{
    return read(DataSource(path, stripExecutableDirectory(path)), root);
}

} // namespace t2d::utils
