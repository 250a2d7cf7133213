// The debug overlay: lines in hex-grid units drawn in art units on the map layer, and
// redrawn only after a change.
#include "t2d/engineutils/OnMapDiagnostics.h"

#include "core/Config.h"
#include "core/LaunchOptions.h"
#include "engine/DrawNode.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpecList.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using t2d::utils::OnMapDiagnostics;

namespace
{

// The mod of only its required keys: hex spacing 41.569221 x 32.
struct MinimalMod {
    testsupport::TempDir dir;
    core::LaunchOptions options;
    core::Config config { options };
    std::unique_ptr<engine::FileUtils> files;
    std::unique_ptr<staticmodel::SideSpecList> sides;
    std::unique_ptr<staticmodel::Mod> mod;

    MinimalMod()
    {
        testsupport::writeFile(dir.path() / "data" / "mod.json",
            testsupport::readFile(testsupport::fixturePath("mod-required-keys-only.json")));
        files = std::make_unique<engine::FileUtils>(dir.str() + "/");
        sides = std::make_unique<staticmodel::SideSpecList>(*files);
        testsupport::LogCapture quiet;
        mod = std::make_unique<staticmodel::Mod>(*files, *sides, false, config, 1.0f, 1.0f);
    }
};

} // namespace

TEST(OnMapDiagnostics, DrawsLinesInArtUnitsOnlyAfterAChange)
{
    MinimalMod m;
    ASSERT_TRUE(m.mod->isLoaded());
    ASSERT_EQ(m.mod->getHexSpacing(), engine::Vec2(41.569221f, 32.0f));
    engine::RefPtr<engine::Node> layer = engine::Node::create();
    OnMapDiagnostics diagnostics(*layer, [&mod = *m.mod] { return mod.getHexSpacing(); });

    // Nothing to draw yet: no draw node.
    diagnostics.draw();
    EXPECT_EQ(diagnostics.getDrawNode(), nullptr);

    // 3/64 of a hex down is 1.5 units (rounded to even: 2), 1/64 is 0.5 (to 0).
    diagnostics.addLine(
        engine::Vec2(1, 3.0f / 64), engine::Vec2(-0.5f, 1.0f / 64), engine::Color4F(1, 0.5f, 0, 1));
    diagnostics.draw();
    engine::DrawNode* node = diagnostics.getDrawNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getParent(), layer.get());
    EXPECT_EQ(node->getLineWidth(), OnMapDiagnostics::LINE_WIDTH);
    ASSERT_EQ(node->getLineVertices().size(), 2u);
    EXPECT_EQ(node->getLineVertices()[0].position, engine::Vec3(42, 2, 0));
    EXPECT_EQ(node->getLineVertices()[1].position, engine::Vec3(-21, 0, 0));
    // The colour goes through 8 bits, truncated: 0.5 becomes 127.
    EXPECT_EQ(node->getLineVertices()[0].color, engine::Color4B(255, 127, 0, 255));

    // Unchanged: the node is left alone, even when something else drew into it.
    node->drawLine(engine::Vec2(0, 0), engine::Vec2(1, 1), engine::Color4F(1, 1, 1, 1));
    diagnostics.draw();
    EXPECT_EQ(node->getLineVertices().size(), 4u);

    diagnostics.clearLines();
    diagnostics.draw();
    EXPECT_TRUE(node->getLineVertices().empty());
    EXPECT_EQ(diagnostics.getDrawNode(), node);
}
