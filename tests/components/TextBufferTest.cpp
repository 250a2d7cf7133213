// TextBuffer must hold exactly the bytes rapidjson's StringBuffer holds for
// the same writer calls, at every point of a write and whatever its chunk
// size: every state, component value and hash text is written through it.
#include "components/TextBuffer.h"
#include "components/JsonWriter.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string>
#include <vector>

namespace
{

// One writer call, as data, so that the same calls reach both writers.
struct Op {
    enum Kind {
        StartObject,
        EndObject,
        StartArray,
        EndArray,
        Key,
        String,
        Int,
        Uint,
        Int64,
        Uint64,
        Double,
        Bool,
        Null,
        Raw
    };
    Kind kind;
    std::string text;
    double number = 0;
    int64_t whole = 0;
};

Op op(Op::Kind kind)
{
    return Op { kind, {} };
}
Op text(Op::Kind kind, std::string value)
{
    return Op { kind, std::move(value) };
}
Op whole(Op::Kind kind, int64_t value)
{
    return Op { kind, {}, 0, value };
}
Op real(double value)
{
    return Op { Op::Double, {}, value };
}

template <class Writer> void apply(const std::vector<Op>& ops, Writer& writer)
{
    for (const Op& o : ops) {
        const auto length = static_cast<rapidjson::SizeType>(o.text.size());
        switch (o.kind) {
        case Op::StartObject:
            writer.StartObject();
            break;
        case Op::EndObject:
            writer.EndObject();
            break;
        case Op::StartArray:
            writer.StartArray();
            break;
        case Op::EndArray:
            writer.EndArray();
            break;
        case Op::Key:
            writer.Key(o.text.c_str(), length);
            break;
        case Op::String:
            writer.String(o.text.c_str(), length);
            break;
        case Op::Int:
            writer.Int(static_cast<int>(o.whole));
            break;
        case Op::Uint:
            writer.Uint(static_cast<unsigned>(o.whole));
            break;
        case Op::Int64:
            writer.Int64(o.whole);
            break;
        case Op::Uint64:
            writer.Uint64(static_cast<uint64_t>(o.whole));
            break;
        case Op::Double:
            writer.Double(o.number);
            break;
        case Op::Bool:
            writer.Bool(o.whole != 0);
            break;
        case Op::Null:
            writer.Null();
            break;
        case Op::Raw:
            writer.RawValue(o.text.c_str(), o.text.size(), rapidjson::kObjectType);
            break;
        }
    }
}

// Every kind of number, many times over: thousands of small puts that cross
// chunk boundaries at every offset.
std::vector<Op> manyNumbers(int rounds)
{
    std::vector<Op> ops;
    for (int i = 0; i < rounds; ++i) {
        ops.push_back(whole(Op::Int, i * 7919 - 500000));
        ops.push_back(
            whole(Op::Int, i % 2 ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max()));
        ops.push_back(whole(Op::Uint, 4294967295u - static_cast<unsigned>(i)));
        ops.push_back(whole(Op::Int64, std::numeric_limits<int64_t>::min() + i));
        ops.push_back(whole(Op::Uint64, -1 - i));
        ops.push_back(real(i / 3.0));
        ops.push_back(real(i % 2 ? -0.0 : 1.7976931348623157e308));
        ops.push_back(real(i % 3 ? 5e-324 : 0.1 * i));
        ops.push_back(whole(Op::Bool, i % 2));
        ops.push_back(op(Op::Null));
    }
    return ops;
}

// Quotes, backslashes, control characters and multi-byte UTF-8 among plain text.
std::string escapes(size_t bytes)
{
    const std::string pieces[] = { "plain text ", "\"quoted\"", "back\\slash", "\n\t\r\b\f",
        std::string("\x01\x1f\x7f", 3), "\xc3\xa9t\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "/" };
    std::string out;
    for (size_t i = 0; out.size() < bytes; ++i)
        out += pieces[i % std::size(pieces)];
    return out;
}

struct Case {
    const char* name;
    // The write in steps; both texts are compared after each step.
    std::vector<std::vector<Op>> steps;
};

std::vector<Case> cases()
{
    std::vector<Op> numbers = manyNumbers(3000);
    numbers.insert(numbers.begin(), op(Op::StartArray));
    return {
        Case { "empty object", { { op(Op::StartObject), op(Op::EndObject) } } },
        Case { "a lone value", { { real(0.5) } } },
        Case { "numbers across chunk boundaries, read in the middle",
            { numbers, manyNumbers(1000), { op(Op::EndArray) } } },
        // A string reserves six bytes for each of its characters: far more than the chunk.
        Case { "strings and keys longer than the chunk, with escapes",
            { { op(Op::StartObject), text(Op::Key, escapes(40000)), text(Op::String, escapes(70000)) },
                { text(Op::Key, "short"), text(Op::String, "") },
                { text(Op::Key, escapes(17)), text(Op::String, escapes(16 * 1024 + 3)),
                    op(Op::EndObject) } } },
        Case { "a raw value longer than the chunk",
            { { op(Op::StartArray), text(Op::Raw, "{\"a\":" + std::string(20000, '1') + "}"),
                  whole(Op::Int, 3) },
                { op(Op::EndArray) } } },
        Case { "deep nesting",
            { std::vector<Op>(200, op(Op::StartArray)), std::vector<Op>(200, op(Op::EndArray)) } },
    };
}

std::string referenceText(const rapidjson::StringBuffer& buffer)
{
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Writes a case into buffer (empty) and into a StringBuffer; true when each
// step left the same text in both.
void expectSameAsStringBuffer(const Case& c, state::TextBuffer& buffer, const std::string& what)
{
    rapidjson::StringBuffer expected;
    rapidjson::Writer<rapidjson::StringBuffer> reference(expected);
    state::JsonWriter writer(buffer);
    for (size_t step = 0; step < c.steps.size(); ++step) {
        apply(c.steps[step], reference);
        apply(c.steps[step], writer);
        ASSERT_EQ(buffer.GetSize(), expected.GetSize()) << what << ", step " << step;
        const char* written = buffer.GetString();
        // Zero-terminated where the text ends, as StringBuffer's is.
        ASSERT_EQ(std::strlen(written), buffer.GetSize()) << what << ", step " << step;
        ASSERT_EQ(std::string(written, buffer.GetSize()), referenceText(expected))
            << what << ", step " << step;
    }
}

TEST(TextBufferTest, HoldsTheBytesStringBufferHoldsAtEveryStepWhateverTheChunk)
{
    for (const Case& c : cases())
        for (size_t chunk : { size_t(1), size_t(5), size_t(64), state::TextBuffer::kChunkBytes }) {
            state::TextBuffer buffer(chunk);
            const std::string what = std::string(c.name) + ", chunk " + std::to_string(chunk);
            expectSameAsStringBuffer(c, buffer, what);

            rapidjson::StringBuffer expected;
            rapidjson::Writer<rapidjson::StringBuffer> reference(expected);
            for (const std::vector<Op>& step : c.steps)
                apply(step, reference);
            EXPECT_EQ(buffer.take(), referenceText(expected)) << what;
            EXPECT_EQ(buffer.GetSize(), 0u) << what;
            EXPECT_STREQ(buffer.GetString(), "") << what;
        }
}

// One buffer writes every case in turn, emptied in between by Clear (which
// keeps its capacity) or by taking its text; a Clear in the middle of a write
// drops what was written so far.
TEST(TextBufferTest, ClearAndTakeLeaveItReadyForTheNextText)
{
    state::TextBuffer buffer(64);
    const std::vector<Case> all = cases();
    for (size_t i = 0; i < all.size(); ++i) {
        expectSameAsStringBuffer(all[i], buffer, all[i].name);
        if (i % 2) {
            EXPECT_FALSE(buffer.take().empty()) << all[i].name;
        } else {
            // Half-way through the next value, then cleared.
            buffer.Put('[');
            buffer.PutReserve(100);
            for (int k = 0; k < 100; ++k)
                buffer.PutUnsafe('x');
            buffer.Clear();
        }
        EXPECT_EQ(buffer.GetSize(), 0u) << all[i].name;
        EXPECT_STREQ(buffer.GetString(), "") << all[i].name;
    }
}

} // namespace
