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

// Keeps the order in which the program reports its uniforms, so comparing two results fails on a
// changed order as well as on a missing name. Types are not compared here.
std::vector<std::string> uniformNames(const engine::Program& program)
{
    std::vector<std::string> names;
    for (const engine::UniformInfo& u : program.getUniforms())
        names.push_back(u.name);
    return names;
}

} // namespace

// Each row pairs a kind with the program name and the uniform list its users depend on. The lists
// are compared in order, so a uniform that merely moves within the list fails the test too.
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
        // An ASSERT and not an EXPECT, because the lines below dereference the pointer; a null
        // leaves the test here.
        ASSERT_NE(program, nullptr) << c.name;
        EXPECT_EQ(program->getName(), c.name);
        EXPECT_EQ(uniformNames(*program), c.uniforms) << c.name;
        // Asking again must give the same pointer, not an equal program built a second time.
        EXPECT_EQ(shaders.getProgram(c.kind), program) << c.name;
        EXPECT_EQ(program->getFragmentSource(), ShaderManager::getFragmentSource(c.kind));
    }

    // The height program takes floats and vec2s as its users write them.
    engine::RefPtr<engine::ProgramState> state
        = engine::ProgramState::create(shaders.getProgram(ShaderManager::COLOR_NORMAL));
    // The array decays to a pointer and sizeof gives 8 bytes, the two floats of a vec2, while the
    // single float below is passed by address with 4.
    const float offset[2] = { 0.25f, 0.5f };
    const float scale = 0.1f;
    EXPECT_TRUE(state->setUniform(state->getUniformLocation("u_heightOffset"), offset, sizeof(offset)));
    EXPECT_TRUE(state->setUniform(state->getUniformLocation("u_heightScale"), &scale, sizeof(scale)));
}

// The renderer may swap a variant in for the program while one program state is set, so this
// checks both sides of that bargain: variants list the same uniforms, and each shader text differs
// only in the way its use calls for. The second half feeds in mismatched declarations to show what
// is turned away.
TEST(ShaderManager, TheMaskProgramsHaveEvenVariantsThatTakeTheSameState)
{
    ShaderManager shaders;
    for (const int kind : { ShaderManager::COLOR, ShaderManager::COLOR_NORMAL }) {
        engine::Program* mask = shaders.getProgram(kind);
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->getCoverage(), engine::Program::Coverage::TextureRed) << mask->getName();
        ASSERT_NE(mask->getEvenVariant(), nullptr) << mask->getName();
        // Same names in the same order: values a state has set for the mask program then fit the
        // variant as well.
        EXPECT_EQ(uniformNames(*mask->getEvenVariant()), uniformNames(*mask));
        EXPECT_EQ(mask->getEvenVariant()->getFragmentSource().find("texture("), std::string::npos)
            << mask->getName() << ": the variant must not sample";
        // The trimmed pieces of one colour: the same drawing with the colour taken flat.
        engine::Program* oneColour = mask->getOneColourVariant();
        ASSERT_NE(oneColour, nullptr) << mask->getName();
        EXPECT_EQ(uniformNames(*oneColour), uniformNames(*mask));
        // A flat varying takes its value from one vertex of the triangle, which is right only
        // where all corners share a colour. The qualifier is looked for in both stages, because
        // the output and the input have to agree.
        for (const engine::Program* variant : { oneColour, mask->getEvenVariant() }) {
            EXPECT_NE(variant->getVertexSource().find("flat out vec4 v_fragmentColor;"), std::string::npos)
                << variant->getName();
            EXPECT_NE(variant->getFragmentSource().find("flat in vec4 v_fragmentColor;"), std::string::npos)
                << variant->getName();
        }
        EXPECT_NE(oneColour->getFragmentSource().find("texture("), std::string::npos) << oneColour->getName();
        // The program itself must interpolate, since quads shaded corner by corner are drawn with
        // it. The search is for the bare word, so even a comment holding "flat" in that source
        // would fail.
        EXPECT_EQ(mask->getFragmentSource().find("flat"), std::string::npos) << mask->getName();
    }
    // The height program moves its mask reads by up to its height scale; the tint does not.
    engine::Program* height = shaders.getProgram(ShaderManager::COLOR_NORMAL);
    // The equality alone would also hold if both sides were the same negative index; the next
    // check rules that out.
    EXPECT_EQ(height->getReadShiftUniform(), height->findUniform("u_heightScale"));
    EXPECT_GE(height->getReadShiftUniform(), 0);
    EXPECT_EQ(shaders.getProgram(ShaderManager::COLOR)->getReadShiftUniform(), -1);
    EXPECT_EQ(shaders.getProgram(ShaderManager::CAMERA_CLEAR)->getEvenVariant(), nullptr);
    EXPECT_EQ(shaders.getProgram(ShaderManager::CAMERA_CLEAR)->getOneColourVariant(), nullptr);

    // A variant whose uniforms do not line up with the program's would get the wrong values.
    testsupport::LogCapture log;
    // The arguments are vertex source, fragment source and name. The uniforms come from both
    // stages: the matrix from the first, the sampler and the opacity from the second.
    engine::RefPtr<engine::Program> program = engine::Program::create(
        "uniform mat4 u_MVPMatrix;", "uniform sampler2D u_tex0;\nuniform float u_opacity;", "mask");
    // Three ways not to line up: the sampler is absent, the same names stand in another order, or
    // the order is right but u_opacity is a vec2 where the program has a float.
    const char* refused[] = { "uniform mat4 u_MVPMatrix;\nuniform float u_opacity;",
        "uniform mat4 u_MVPMatrix;\nuniform float u_opacity;\nuniform sampler2D u_tex0;",
        "uniform mat4 u_MVPMatrix;\nuniform sampler2D u_tex0;\nuniform vec2 u_opacity;" };
    for (const char* declarations : refused) {
        EXPECT_FALSE(program->setEvenVariant(engine::Program::create("", declarations, "even")))
            << declarations;
        // A refusal must leave the slot empty and not keep the rejected program.
        EXPECT_EQ(program->getEvenVariant(), nullptr) << declarations;
    }
    EXPECT_TRUE(log.contains("'even' does not declare the uniforms of 'mask'"));
    EXPECT_FALSE(program->setOneColourVariant(engine::Program::create("", refused[0], "flat")));
    EXPECT_EQ(program->getOneColourVariant(), nullptr);
    EXPECT_TRUE(
        log.contains("'flat' does not declare the uniforms of 'mask', not taken as its one-colour variant"));
    // This one declares everything in its fragment source and has an empty vertex source, yet it
    // is accepted: what counts is the combined list, not which stage declares a uniform.
    engine::RefPtr<engine::Program> fits = engine::Program::create(
        "", "uniform mat4 u_MVPMatrix;\nuniform sampler2D u_tex0;\nuniform float u_opacity;", "even");
    EXPECT_TRUE(program->setEvenVariant(fits));
    EXPECT_EQ(program->getEvenVariant(), fits.get());

    // Reads move only by a float the state sets.
    for (const char* refusedShift : { "u_tex0", "u_none" }) {
        // One name exists but is a sampler, the other does not exist; both are refused and the
        // shift stays at -1.
        EXPECT_FALSE(program->setReadShift(refusedShift)) << refusedShift;
        EXPECT_EQ(program->getReadShiftUniform(), -1) << refusedShift;
    }
    EXPECT_TRUE(log.contains("'mask' has no float uniform 'u_tex0'"));
    EXPECT_TRUE(program->setReadShift("u_opacity"));
    EXPECT_EQ(program->getReadShiftUniform(), program->findUniform("u_opacity"));
    // An empty name is a valid request that takes the shift away again, so it returns true and the
    // index goes back to -1.
    EXPECT_TRUE(program->setReadShift(""));
    EXPECT_EQ(program->getReadShiftUniform(), -1);
}

// A kind outside the known ones yields null and a log line, with no fallback program, so a caller
// with an unchecked kind has to test the result.
TEST(ShaderManager, AnUnknownKindHasNoProgram)
{
    ShaderManager shaders;
    testsupport::LogCapture log;
    EXPECT_EQ(shaders.getProgram(3), nullptr);
    EXPECT_EQ(shaders.getProgram(-1), nullptr);
    EXPECT_EQ(ShaderManager::getFragmentSource(3), nullptr);
    EXPECT_TRUE(log.contains("ShaderManager: no program of kind 3"));
}
