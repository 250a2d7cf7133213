/*
 * Checks that equal texts intern to one handle, that the handle and its text pointer survive
 * growth of the pool, and that JSON readers produce the same handles. Lookup is case-sensitive. An
 * empty text has a real handle, distinct from the null one a default-constructed InternedString
 * holds.
 */
#include "t2d/utils/InternedString.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sstream>

using namespace t2d::utils;

TEST(InternedString, EqualTextsGiveTheSameHandle)
{
    InternedString a = internString("Panzer IV");
    EXPECT_EQ(a, internString(std::string("Panzer IV")));
    EXPECT_NE(a, internString("panzer iv"));
    EXPECT_STREQ(internedCString(a), "Panzer IV");
    EXPECT_FALSE(internString("").isNull());
    EXPECT_EQ(internString(""), internString(std::string()));
    EXPECT_TRUE(InternedString().isNull());

    std::ostringstream out;
    printInternedString(out, a);
    EXPECT_EQ(out.str(), "Panzer IV");
}

TEST(InternedString, HandlesStayValidAsThePoolGrows)
{
    InternedString first = internString("first");
    const char* text = internedCString(first);
    for (int i = 0; i < 5000; ++i)
        internString("name-" + std::to_string(i));
    // EXPECT_EQ on two char pointers compares addresses, so the text must not have moved during
    // the 5000 insertions.
    EXPECT_EQ(internedCString(first), text);
    EXPECT_EQ(internString("first"), first);
    EXPECT_STREQ(internedCString(internString("name-4999")), "name-4999");
}

TEST(InternedString, ReadsFromJson)
{
    rapidjson::Document doc;
    doc.Parse(R"({"name": "tank", "number": 5, "list": ["a", 1, "b", "a"]})");
    EXPECT_EQ(readInternedStringMember(doc, "name"), internString("tank"));
    EXPECT_TRUE(readInternedStringMember(doc, "number").isNull());
    EXPECT_TRUE(readInternedStringMember(doc, "absent").isNull());
    EXPECT_TRUE(readInternedStringMember(doc["list"], "name").isNull());

    std::vector<InternedString> out = { internString("kept") };
    readInternedStringArray(doc["list"], out);
    // The reader appends and skips the number: "kept", then "a", "b", "a" makes four.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[1], out[3]);
    EXPECT_EQ(out[2], internString("b"));
    readInternedStringArray(doc["name"], out);
    EXPECT_EQ(out.size(), 4u);
}
