// The content-hash list that the content information keeps: built on the first request from
// the content below its folder, then the same list (and blob) for the rest of the run.
#include "net/ContentInfo.h"

#include "net/ContentHash.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(ContentHashOfContentInfo, TheListIsBuiltOnceAndKept)
{
    const std::string root = testsupport::fixturePath("content-hash").string() + "/";
    net::ContentInfo info(root);
    net::ContentHash& first = info.getContentHashes();
    ASSERT_EQ(first.entries().size(), 15u);
    EXPECT_EQ(first.entries().front().name, "behaviours/ground.json");
    size_t length = 0;
    uint64_t checksum = 0;
    const char* blob = first.serialise(length, checksum);
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(std::string(blob, length), testsupport::readFile(root + "all-content.bin"));
    EXPECT_EQ(&info.getContentHashes(), &first);
    // An info over a folder without content keeps an empty list.
    testsupport::TempDir empty;
    net::ContentInfo none(empty.str() + "/");
    EXPECT_TRUE(none.getContentHashes().entries().empty());
}
