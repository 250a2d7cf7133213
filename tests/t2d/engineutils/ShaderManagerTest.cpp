// The game's three programs: built once per kind, with the uniforms their users set.
#include "t2d/engineutils/ShaderManager.h"

#include "engine/ProgramState.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using t2d::utils::ShaderManager;

namespace
{

std::vector<std::string> uniformNames(const engine::Program& program)
{
    std::vector<std::string> names;
    for (const engine::UniformInfo& u : program.getUniforms())
        names.push_back(u.name);
    return names;
}

} // namespace

TEST(ShaderManager, BuildsEachKindOnceWithItsUniforms)
{
    ShaderManager shaders;
    struct Case {
        int kind;
        const char* name;
        std::vector<std::string> uniforms;
    };
    for (const Case& c : {
             Case { ShaderManager::COLOR, "color_fs", { "u_MVPMatrix", "u_tex0", "u_opacity" } },
             Case { ShaderManager::COLOR_NORMAL, "colorNormal_fs",
                 { "u_MVPMatrix", "u_tex0", "u_tex1", "u_heightTextureScale", "u_heightOffset", "u_opacity",
                     "u_heightScale", "u_minimumY" } },
             Case { ShaderManager::CAMERA_CLEAR, "cameraClear_fs", { "u_MVPMatrix", "u_tex0" } },
         }) {
        engine::Program* program = shaders.getProgram(c.kind);
        ASSERT_NE(program, nullptr) << c.name;
        EXPECT_EQ(program->getName(), c.name);
        EXPECT_EQ(uniformNames(*program), c.uniforms) << c.name;
        EXPECT_EQ(shaders.getProgram(c.kind), program) << c.name;
        EXPECT_EQ(program->getFragmentSource(), ShaderManager::getFragmentSource(c.kind));
    }

    // The height program takes floats and vec2s as its users write them.
    engine::RefPtr<engine::ProgramState> state
        = engine::ProgramState::create(shaders.getProgram(ShaderManager::COLOR_NORMAL));
    const float offset[2] = { 0.25f, 0.5f };
    const float scale = 0.1f;
    EXPECT_TRUE(state->setUniform(state->getUniformLocation("u_heightOffset"), offset, sizeof(offset)));
    EXPECT_TRUE(state->setUniform(state->getUniformLocation("u_heightScale"), &scale, sizeof(scale)));
}

TEST(ShaderManager, AnUnknownKindHasNoProgram)
{
    ShaderManager shaders;
    testsupport::LogCapture log;
    EXPECT_EQ(shaders.getProgram(3), nullptr);
    EXPECT_EQ(shaders.getProgram(-1), nullptr);
    EXPECT_EQ(ShaderManager::getFragmentSource(3), nullptr);
    EXPECT_TRUE(log.contains("ShaderManager: no program of kind 3"));
}
