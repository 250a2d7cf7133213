// Transporter specifications read from their folder at start-up.
#include "staticmodel/TransporterSpecManager.h"

#include "engine/FileUtils.h"
#include "engine/Math.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace staticmodel;
using testsupport::LogCapture;

TEST(TransporterSpecManager, ReadsTheFolderAndLeavesOutBrokenFiles)
{
    engine::FileUtils files(testsupport::fixturePath("transporter-specs").string() + "/");
    // The capture has to be open before the manager is constructed, because the warnings checked
    // below are logged while the folder is read.
    LogCapture log;
    TransporterSpecManager transporters(files);
    // Only "defaults" and "barge" remain. A wrongly typed key or unparseable text drops the whole
    // file, so no half-filled spec reaches a caller.
    EXPECT_EQ(transporters.getAll().size(), 2u);
    EXPECT_TRUE(
        log.contains("Invalid data 'data/transporter-specs/capacity-not-integer.json': 'capacity' must be "
                     "an integer"));
    EXPECT_TRUE(
        log.contains("Invalid data 'data/transporter-specs/flag-not-boolean.json': 'leave-map-on-unload' "
                     "must be a boolean"));
    EXPECT_TRUE(log.contains("TransporterSpecManager: Error parsing"));
    EXPECT_EQ(transporters.get("capacity-not-integer"), nullptr);

    const TransporterSpec* defaults = transporters.get("defaults");
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->getName(), "defaults");
    EXPECT_EQ(defaults->getCapacity(), 0);
    EXPECT_FALSE(defaults->areContentsVisible());
    EXPECT_EQ(defaults->getForwardLoadingPoint(), engine::Vec3(0, 0, 0)) << "two numbers are not a point";
    EXPECT_EQ(defaults->getAftLoadingPoint(), engine::Vec3(0, 0, 0));

    const TransporterSpec* barge = transporters.get("barge");
    ASSERT_NE(barge, nullptr);
    EXPECT_EQ(barge->getCapacity(), 4);
    EXPECT_TRUE(barge->areContentsVisible());
    // -0.5 and 0.25 have exact float values, so plain equality is enough here. The z of 0 must
    // match too.
    EXPECT_EQ(barge->getAftLoadingPoint(), engine::Vec3(-0.5f, 0.25f, 0));
    EXPECT_TRUE(barge->canContainedUnitsShoot());
    EXPECT_TRUE(barge->destroysContainedUnits());
    EXPECT_TRUE(barge->containedUnitsCannotLeave());
    EXPECT_TRUE(barge->leavesMapOnUnload());

    // An unknown name gives null, so callers have to check the result before using it.
    EXPECT_EQ(transporters.get("glider"), nullptr);
    LogCapture refused;
    // Taken as a path, this name would lead back to the barge already loaded above. It is refused
    // all the same, so a name has to be plain and not merely end at a known file.
    EXPECT_EQ(transporters.get("../transporter-specs/barge"), nullptr);
    EXPECT_TRUE(refused.contains("TransporterSpecManager: refused the name '../transporter-specs/barge'"));
}

TEST(TransporterSpecManager, SampleTruck)
{
    // The root is the source tree, so these numbers follow the sample truck's own file and change
    // with it.
    engine::FileUtils files(testsupport::sourceDir().string() + "/");
    TransporterSpecManager transporters(files);
    const TransporterSpec* truck = transporters.get("truck");
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(truck->getCapacity(), 2);
    EXPECT_EQ(truck->getForwardLoadingPoint(), engine::Vec3(0.2f, 0, 0));
}
