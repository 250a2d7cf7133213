/*
 * Follows a Quality value from JSON text into a component, out to text again, and through
 * comparison and cloning. The tests share a fixture that wraps a value in an entity object, reads
 * it into a draft and passes the finished component to the caller. One factory serves all the
 * reads within a test, so anything left over from an earlier value would show in a later one.
 * Accepted values are checked field by field and then as written text, refused ones by the message
 * they log.
 */
#include "components/QualityComponent.h"
#include "components/TableComponentFactories.h"
#include "state/EntityFactory.h"
#include "support/LogCapture.h"
#include "support/TestComponents.h"

#include <gtest/gtest.h>

using components::ComponentType;
using components::DraftEntity;
using components::QualityComponent;
using components::TroopQuality;

namespace
{

class QualityTest : public testing::Test
{
protected:
    // Runs in the constructor body because both factories, declared further down, are built by
    // then.
    QualityTest() { factory.registerFactory(qualityFactory); }

    // The Quality read from {"Quality": <value>}, or null when the read failed.
    std::unique_ptr<QualityComponent> read(const std::string& value)
    {
        DraftEntity draft;
        if (!testsupport::readEntity(factory, draft, "{\"Quality\":" + value + "}"))
            return nullptr;
        auto& slot = draft[ComponentType::Quality];
        // A refused read also returns null, so a read that succeeds but leaves the slot empty is
        // recorded as a failure here.
        EXPECT_NE(slot, nullptr) << value;
        // Ownership moves out of the draft, which dies on return. The cast is unchecked and relies
        // on the Quality slot holding a QualityComponent.
        return std::unique_ptr<QualityComponent>(static_cast<QualityComponent*>(slot.release()));
    }

    components::QualityComponentFactory qualityFactory;
    state::EntityFactory factory;
};

} // namespace

TEST_F(QualityTest, ReadsEveryFormAndWritesTheObjectForm)
{
    // In the written text "q" is present as a number in each row, "l" appears as 1 only for a
    // leader, and "cv" only when it is not 0. The number 2 for "l" does not make a leader.
    struct Case {
        const char* json;
        TroopQuality quality;
        bool leader;
        int cv;
        const char* written;
    };
    for (const Case& c : {
             Case { "\"Veteran\"", TroopQuality::Veteran, false, 0, "{\"q\":3}" },
             Case { "3", TroopQuality::Veteran, false, 0, "{\"q\":3}" },
             Case { "{\"q\":\"Veteran\"}", TroopQuality::Veteran, false, 0, "{\"q\":3}" },
             Case { "{\"l\":true}", TroopQuality::Average, true, 0, "{\"q\":2,\"l\":1}" },
             Case { "{\"q\":0,\"l\":1,\"cv\":4}", TroopQuality::Levy, true, 4, "{\"q\":0,\"l\":1,\"cv\":4}" },
             // A negative cv is written too, so that it reads back.
             Case { "{\"l\":2,\"cv\":-1}", TroopQuality::Average, false, -1, "{\"q\":2,\"cv\":-1}" },
             Case { "{}", TroopQuality::Average, false, 0, "{\"q\":2}" },
             // A quality name where a key belongs sets the quality; its value is passed over.
             Case { "{\"Elite\":true,\"l\":1}", TroopQuality::Elite, true, 0, "{\"q\":4,\"l\":1}" },
         }) {
        std::unique_ptr<QualityComponent> quality = read(c.json);
        ASSERT_NE(quality, nullptr) << c.json;
        EXPECT_EQ(quality->quality, c.quality) << c.json;
        EXPECT_EQ(quality->leader, c.leader) << c.json;
        EXPECT_EQ(quality->cv, c.cv) << c.json;
        std::string written = testsupport::writeComponent(factory, *quality);
        EXPECT_EQ(written, c.written) << c.json;
        // Written text reads back as an equal component.
        std::unique_ptr<QualityComponent> again = read(written);
        ASSERT_NE(again, nullptr) << written;
        EXPECT_TRUE(again->equals(*quality)) << written;
    }
}

TEST_F(QualityTest, RefusesWhatItCannotTakeAndStartsAfreshAfterwards)
{
    // "COUNT" is refused as input although troopQualityName gives that name for 5.
    struct Case {
        const char* json;
        const char* message;
    };
    for (const Case& c : {
             Case { "\"Legendary\"", "Quality: Invalid value 'Legendary'" },
             Case { "\"COUNT\"", "Quality: Invalid value 'COUNT'" },
             Case { "{\"q\":\"Best\"}", "Quality: Invalid value 'Best'" },
             Case { "{\"x\":1}", "Quality: Invalid value 'x'" },
             Case { "{\"q\":true}", "Quality: Did not expect a bool here" },
             Case { "true", "Quality: Did not expect a bool here" },
             Case { "{\"l\":\"yes\"}", "Quality: Did not expect a string here" },
             Case { "{\"cv\":\"1\"}", "Quality: Did not expect a string here" },
             Case { "[2]", "Quality: Did not expect StartArray here." },
         }) {
        // Created anew for each case, so that the message is looked for in this case's own output.
        testsupport::LogCapture log;
        EXPECT_EQ(read(c.json), nullptr) << c.json;
        EXPECT_TRUE(log.contains(c.message)) << c.json;
        // The half-read object is not where the next value starts.
        std::unique_ptr<QualityComponent> next = read("4");
        ASSERT_NE(next, nullptr) << c.json;
        EXPECT_EQ(next->quality, TroopQuality::Elite) << c.json;
    }
}

TEST_F(QualityTest, EqualityComparesEveryWrittenField)
{
    // A unit whose cv alone differs from its blueprint's must still be saved with its cv.
    QualityComponent a;
    QualityComponent b;
    b.cv = 9;
    EXPECT_FALSE(a.equals(b));
    a.cv = 9;
    EXPECT_TRUE(a.equals(b));
    // Both cv values are 9 by now, which leaves the leader flag as the only difference.
    b.leader = true;
    EXPECT_FALSE(a.equals(b));
    std::unique_ptr<components::Component> copy = b.clone();
    EXPECT_EQ(static_cast<QualityComponent&>(*copy).cv, 9);
    EXPECT_TRUE(copy->equals(b));
    EXPECT_EQ(components::troopQualityName(TroopQuality::Elite), "Elite");
    EXPECT_EQ(components::troopQualityName(static_cast<TroopQuality>(5)), "COUNT");
    // Elite is 4 and COUNT is 5, so 6 is the first value past the named ones and gets the fallback
    // text.
    EXPECT_EQ(components::troopQualityName(static_cast<TroopQuality>(6)), "[Unknown TroopQuality]");
}
