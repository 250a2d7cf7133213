/*
 * Checks how the JSON readers treat values of the wrong type, size or range, using small documents
 * parsed from literals. Scalar readers fall back to the caller's default, array readers report
 * failure through their result, and the engine readers return a default-constructed vector or the
 * given colour. Byte and colour readers take integers outside 0 to 255 and keep the low eight
 * bits.
 */
#include "t2d/utils/JsonReaders.h"
#include "t2d/engineutils/EngineJsonReaders.h"

#include "engine/Types.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

using namespace t2d::utils;

namespace
{

rapidjson::Document parse(const char* json)
{
    rapidjson::Document doc;
    doc.Parse(json);
    return doc;
}

} // namespace

TEST(JsonReaders, ScalarsTakeTheDefaultForOtherTypes)
{
    rapidjson::Document doc = parse(R"({"i": 7, "d": 7.0, "big": 3000000000, "s": "7", "t": true, "f": false,
        "one": 1, "neg": -1, "u": 5, "max": 18446744073709551615, "text": "a\u0000b"})");
    EXPECT_EQ(getJsonInt(doc, "i", -1), 7);
    // 7.0 is stored as a double and 3000000000 is above the int maximum of 2147483647, so neither
    // counts as an int, even though the first has a whole value.
    for (const char* key : { "d", "big", "s", "absent", "t" })
        EXPECT_EQ(getJsonInt(doc, key, -1), -1) << key;
    EXPECT_FLOAT_EQ(getJsonFloat(doc, "d", 0), 7.0f);
    // The float reader is wider than the int reader: it takes integers as well as doubles.
    EXPECT_FLOAT_EQ(getJsonFloat(doc, "i", 0), 7.0f);
    EXPECT_FLOAT_EQ(getJsonFloat(doc, "s", -2), -2.0f);
    EXPECT_TRUE(getJsonBool(doc, "t", false));
    EXPECT_FALSE(getJsonBool(doc, "f", true));
    EXPECT_TRUE(getJsonBool(doc, "one", true)); // a number is not a boolean
    EXPECT_FALSE(getJsonBool(doc, "one", false));
    EXPECT_TRUE(getJsonTrue(doc, "t"));
    EXPECT_FALSE(getJsonTrue(doc, "one"));
    EXPECT_FALSE(getJsonTrue(doc, "absent"));
    EXPECT_EQ(getJsonUint64(doc, "neg", 9), 9u);
    EXPECT_EQ(getJsonUint64(doc, "u", 9), 5u);
    // This is the largest 64-bit value. A detour through double would round it to 2^64, so it must
    // be read as an integer.
    EXPECT_EQ(getJsonUint64(doc, "max", 9), 18446744073709551615u);
    EXPECT_EQ(getJsonString(doc, "s"), "7");
    EXPECT_EQ(getJsonString(doc, "text"), "a");
    EXPECT_EQ(getJsonString(doc, "i"), "");

    rapidjson::Document notObject = parse("[1, 2]");
    EXPECT_EQ(getJsonInt(notObject, "i", 3), 3);
    EXPECT_EQ(getJsonString(notObject, "i"), "");
}

TEST(JsonReaders, Arrays)
{
    rapidjson::Document doc = parse(R"({"three": [1, 2, 3], "one": [1], "mixed": [1, "a"], "notArray": 4,
        "colour": [300, -1, 0], "fractions": [1.5, 2, 3], "rgba": [1, 2, 3, 256]})");
    float v[3] = { -1, -1, -1 };
    // The count is what the caller wants, not the array's length: a longer array is accepted and
    // v[2] keeps its -1.
    EXPECT_TRUE(getJsonFloatArray(doc, "three", v, 2));
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[1], 2.0f);
    EXPECT_EQ(v[2], -1.0f);
    for (const char* key : { "one", "mixed", "notArray", "absent" })
        EXPECT_FALSE(getJsonFloatArray(doc, key, v, 2)) << key;

    uint8_t rgb[3] = { 9, 9, 9 };
    EXPECT_TRUE(getJsonByteArray(doc, "colour", rgb, 3));
    // 300 - 256 = 44, and -1 wraps to 255.
    EXPECT_EQ(rgb[0], 44);
    EXPECT_EQ(rgb[1], 255);
    EXPECT_EQ(rgb[2], 0);
    // Out-of-range integers wrap, but a fraction such as 1.5 makes the read fail.
    EXPECT_FALSE(getJsonByteArray(doc, "fractions", rgb, 3));
    uint8_t rgba[4];
    EXPECT_TRUE(getJsonByteArray(doc, "rgba", rgba, 4));
    EXPECT_EQ(rgba[3], 0);
    EXPECT_FALSE(getJsonByteArray(doc, "three", rgba, 4));
}

TEST(JsonReaders, FloatsReplaceTheDefaultsOnlyWhenAllFourAreNumbers)
{
    rapidjson::Document doc = parse(R"({"three": [1, 2, 3], "text": [1, 2, "x", 4], "four": [1, 2, 3, 4],
        "notArray": "x"})");
    const std::vector<float> defaults = { 9, 9, 9, 9 };
    struct Case {
        const char* key;
        std::vector<float> result;
        bool logged;
    };
    // A key that is present but unusable logs the message; an absent key takes the defaults
    // silently.
    for (const Case& c : { Case { "three", defaults, true }, Case { "text", defaults, true },
             Case { "four", { 1, 2, 3, 4 }, false }, Case { "notArray", defaults, true },
             Case { "absent", defaults, false } }) {
        testsupport::LogCapture log;
        EXPECT_EQ(getJsonFloats(doc, c.key, defaults), c.result) << c.key;
        EXPECT_EQ(log.contains("Value could not be read while reading JSON. Using default value instead."),
            c.logged)
            << c.key;
    }
    // The length of the defaults decides how many values are read: two defaults take the first two
    // of four.
    EXPECT_EQ(getJsonFloats(doc, "four", { 7, 7 }), (std::vector<float> { 1, 2 }));
}

TEST(JsonReaders, EngineValues)
{
    rapidjson::Document doc = parse(R"({"three": [1, 2.5, 3], "one": [1], "mixed": [1, "a"],
        "colour": [300, -1, 0], "fractions": [1.5, 2, 3], "rgba": [1, 2, 3, 256], "short": [1, 2]})");
    EXPECT_EQ(getJsonVec2(doc, "three"), engine::Vec2(1, 2.5f));
    EXPECT_EQ(getJsonVec3(doc, "three"), engine::Vec3(1, 2.5f, 3));
    for (const char* key : { "one", "mixed", "absent" }) {
        EXPECT_EQ(getJsonVec2(doc, key), engine::Vec2()) << key;
        EXPECT_EQ(getJsonVec3(doc, key), engine::Vec3()) << key;
    }
    EXPECT_EQ(getJsonVec3(doc, "short"), engine::Vec3());

    const engine::Color3B grey(9, 9, 9);
    EXPECT_EQ(getJsonColor3B(doc, "colour", grey), engine::Color3B(44, 255, 0));
    EXPECT_EQ(getJsonColor3B(doc, "fractions", grey), grey);
    EXPECT_EQ(getJsonColor3B(doc, "short", grey), grey);
    const engine::Color4B clear(1, 1, 1, 0);
    EXPECT_EQ(getJsonColor4B(doc, "rgba", clear), engine::Color4B(1, 2, 3, 0));
    // Three components are too few for a Color4B, so the whole default comes back rather than a
    // colour with a filled-in alpha.
    EXPECT_EQ(getJsonColor4B(doc, "colour", clear), clear);
}
