// Parses a JSON text for a test and fails the test when it does not parse, so a
// typing error in a fragment cannot pass as the case it was meant to show.
#pragma once

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <string>

namespace testsupport
{

inline rapidjson::Document parseJson(const std::string& json)
{
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    EXPECT_FALSE(doc.HasParseError()) << json;
    return doc;
}

} // namespace testsupport
