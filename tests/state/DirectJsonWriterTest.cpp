// The hash writer must write exactly the bytes JsonWriter writes for the same
// calls, or every peer's hash would change with it.
#include "state/DirectJsonWriter.h"
#include "components/JsonWriter.h"
#include "components/TextBuffer.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string>
#include <vector>

namespace
{

struct Collect {
    std::string* text;
    void operator()(const char* data, size_t size) const { text->append(data, size); }
};

// Runs the same calls through both writers, and through rapidjson's generic writer,
// which takes neither writer's shortcuts (whole doubles); each writes into its own text.
template <class Calls> void expectSameBytes(const Calls& calls, const std::string& what)
{
    state::TextBuffer buffer;
    state::JsonWriter reference(buffer);
    calls(reference);
    std::string direct;
    state::DirectJsonWriter<Collect> writer { Collect { &direct } };
    calls(writer);
    writer.Flush();
    rapidjson::StringBuffer genericBuffer;
    rapidjson::Writer<rapidjson::StringBuffer> generic(genericBuffer);
    calls(generic);
    const std::string written(buffer.GetString(), buffer.GetSize());
    EXPECT_EQ(direct, written) << what;
    EXPECT_EQ(written, std::string(genericBuffer.GetString(), genericBuffer.GetSize())) << what;
}

TEST(DirectJsonWriterTest, NumbersComeOutAsJsonWriterWritesThem)
{
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> doubles = { 0.0, -0.0, 1.0, -1.0, 0.5, 0.1, 1.0 / 3.0, 2.5e-7, 15.0, 100.0,
        1000000.0, 999999999.0, -999999999.0, 1e9, -1e9, 1234567890.0, 1e15, 1e21, 1e22, 1e-7, 5e-324,
        1.7976931348623157e308, 4503599627370497.0, static_cast<double>(0.1f), static_cast<double>(3.3f),
        std::nan(""), inf, -inf };
    for (double value : doubles)
        expectSameBytes(
            [value](auto& w) {
                w.StartArray();
                w.Double(value);
                w.Int(1);
                w.EndArray();
            },
            "double " + std::to_string(value));

    const std::vector<int> ints = { 0, 1, -1, 9, 10, 99, 100, 12345, -12345, std::numeric_limits<int>::max(),
        std::numeric_limits<int>::min() };
    const std::vector<unsigned> uints = { 0u, 7u, 10u, 4294967295u, 2147483648u, 100000u };
    expectSameBytes(
        [&](auto& w) {
            w.StartArray();
            for (int value : ints)
                w.Int(value);
            for (unsigned value : uints)
                w.Uint(value);
            w.Bool(true);
            w.Bool(false);
            w.EndArray();
        },
        "integers");
}

// Whole numbers take a shortcut past the general conversion: every one near
// zero, and a spread of larger ones up to its limit, must come out the same.
TEST(DirectJsonWriterTest, WholeDoublesTakeTheShortcutWithTheSameDigits)
{
    std::vector<double> values;
    for (int i = -20000; i <= 20000; ++i)
        values.push_back(i);
    uint64_t s = 47;
    for (int i = 0; i < 20000; ++i) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        values.push_back(static_cast<double>(static_cast<int64_t>(s >> 34) % 1000000000));
        values.push_back(static_cast<double>(static_cast<float>(s >> 40)));
    }
    for (int e = 0; e <= 9; ++e)
        for (double d : { 1.0, 3.0, 7.0 }) {
            values.push_back(-d * std::pow(10.0, e));
            values.push_back(d * std::pow(10.0, e));
        }
    expectSameBytes(
        [&](auto& w) {
            w.StartArray();
            for (double value : values)
                w.Double(value);
            w.EndArray();
        },
        "whole doubles");
}

TEST(DirectJsonWriterTest, StringsKeysAndNestingComeOutAsJsonWriterWritesThem)
{
    std::string everyByte;
    for (int c = 1; c < 256; ++c)
        everyByte.push_back(static_cast<char>(c));
    // Longer than the writer's buffer, so it is written in several runs.
    const std::string longText(40000, '"');
    const std::string withNul("a\0b", 3);
    expectSameBytes(
        [&](auto& w) {
            w.StartObject();
            w.Key("e");
            w.StartArray();
            w.String(everyByte.c_str(), static_cast<rapidjson::SizeType>(everyByte.size()));
            w.String(withNul.c_str(), static_cast<rapidjson::SizeType>(withNul.size()));
            w.String("", 0);
            w.StartArray();
            w.EndArray();
            w.StartObject();
            w.EndObject();
            w.StartObject();
            w.Key("k", 1);
            w.Uint(3);
            w.Key("l");
            w.StartArray();
            w.Double(std::nan(""));
            w.Int(2);
            w.EndArray();
            w.EndObject();
            w.String(longText.c_str(), static_cast<rapidjson::SizeType>(longText.size()));
            w.EndArray();
            w.EndObject();
        },
        "strings and nesting");
}

// Texts longer than the buffer reach the drain in pieces, all of them in order.
TEST(DirectJsonWriterTest, ALongTextReachesTheDrainWhole)
{
    expectSameBytes(
        [](auto& w) {
            w.StartArray();
            for (int i = 0; i < 100000; ++i) {
                w.Int(i * 7919);
                w.Double(i * 0.25);
            }
            w.EndArray();
        },
        "long text");
}

} // namespace
