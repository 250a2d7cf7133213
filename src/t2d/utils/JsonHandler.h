// A reader of streamed JSON data: one operation per kind of token, driven by
// NestedJsonReader. Handlers hand nested values to child handlers and take the
// result back in childFinished, so no document tree is ever built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace t2d::utils
{

class NestedJsonReader;

class JsonHandler
{
public:
    // The reader's operations that a handler calls during a read. They run
    // for every nested value, so each is a plain call into the reader.
    class PushHandler
    {
    public:
        explicit PushHandler(NestedJsonReader& reader)
            : reader_(reader)
        {
        }
        void operator()(JsonHandler* child) const;

    private:
        NestedJsonReader& reader_;
    };
    class PopHandler
    {
    public:
        explicit PopHandler(NestedJsonReader& reader)
            : reader_(reader)
        {
        }
        void operator()() const;

    private:
        NestedJsonReader& reader_;
    };
    class ReportError
    {
    public:
        explicit ReportError(NestedJsonReader& reader)
            : reader_(reader)
        {
        }
        void operator()(std::string message) const;

    private:
        NestedJsonReader& reader_;
    };

    virtual ~JsonHandler() = default;

    // Each default refuses its token with "Did not expect <Token> here.".
    virtual bool Null();
    virtual bool Bool(bool value);
    // Non-negative integers up to 4294967295 arrive at Uint, negative ones down
    // to -2147483648 at Int; larger ones at Uint64 / Int64; everything else at Double.
    virtual bool Int(int value);
    virtual bool Uint(unsigned value);
    virtual bool Int64(int64_t value);
    virtual bool Uint64(uint64_t value);
    virtual bool Double(double value);
    // Values and object keys alike. The text is NUL-terminated and lives only
    // during the call; copy is always true.
    virtual bool String(const char* text, size_t length, bool copy);
    virtual bool StartObject();
    virtual bool EndObject(size_t memberCount);
    virtual bool StartArray();
    virtual bool EndArray(size_t elementCount);
    // A child pushed by this handler has popped itself; collect its result here.
    virtual bool childFinished(JsonHandler* child);
    // Names the handler in error messages.
    virtual std::string name() = 0;
    // A read failed while this handler was suspended: drop what it half built.
    virtual void abandon();

    // Set by NestedJsonReader for the length of one read and copied into every
    // pushed child; call as (*pushHandler)(child), (*popHandler)() and
    // (*reportError)(message). Never keep or call them outside that read.
    const PushHandler* pushHandler = nullptr;
    const PopHandler* popHandler = nullptr;
    const ReportError* reportError = nullptr;

protected:
    // Reports "Did not expect <token> here." and refuses the token.
    bool unexpected(const char* token);
};

} // namespace t2d::utils
