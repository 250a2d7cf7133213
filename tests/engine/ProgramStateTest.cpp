/*
 * Checks that a program learns its uniforms by reading its shader sources, and that a program
 * state accepts only values that fit them. Names are first turned into locations, and values and
 * textures are then set through those. Each setter reports refusal by returning false, and the
 * stored bytes and textures are read back at the end.
 */
#include "engine/ProgramState.h"
#include "engine/Image.h"
#include "engine/Program.h"
#include "engine/Shaders.h"
#include "support/LogCapture.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace engine;

namespace
{

// The height-following mask program's uniforms, declared as our GLSL declares them.
const char* const HEIGHT_FS = R"(
in vec4 v_fragmentColor;
in vec2 v_texCoord;
uniform sampler2D u_tex0; // the mask
uniform sampler2D u_tex1; /* the height map */
uniform highp vec2 u_heightTextureScale;
uniform vec2 u_heightOffset;
uniform float u_opacity;
uniform float u_heightScale;
uniform float u_minimumY;
// uniform float u_commentedOut;
out vec4 fragColor;
void main() { fragColor = v_fragmentColor; }
)";

} // namespace

TEST(ProgramState, KnowsTheUniformsOfItsSourcesAndChecksWhatIsSet)
{
    RefPtr<Program> program = Program::create(shaders::positionTextureColor_vs, HEIGHT_FS, "colorNormal_fs");
    std::vector<std::string> names;
    for (const UniformInfo& u : program->getUniforms())
        names.push_back(u.name);
    // The vertex shader's uniform comes first, then the fragment shader's in order of declaration.
    // Trailing comments and the highp qualifier do not disturb the names, and the commented-out
    // uniform is left out.
    EXPECT_EQ(names,
        (std::vector<std::string> { "u_MVPMatrix", "u_tex0", "u_tex1", "u_heightTextureScale",
            "u_heightOffset", "u_opacity", "u_heightScale", "u_minimumY" }));

    RefPtr<ProgramState> state = ProgramState::create(program);
    const UniformLocation offset = state->getUniformLocation("u_heightOffset");
    const UniformLocation opacity = state->getUniformLocation("u_opacity");
    const UniformLocation heights = state->getUniformLocation("u_tex1");
    ASSERT_TRUE(offset);
    const float vec2[2] = { 0.25f, -1.0f };
    const float half = 0.5f;
    // The size in bytes must match the declared type: 8 for a vec2 and 4 for a float.
    EXPECT_TRUE(state->setUniform(offset, vec2, sizeof(vec2)));
    EXPECT_TRUE(state->setUniform(opacity, &half, sizeof(half)));

    testsupport::LogCapture log;
    EXPECT_FALSE(state->getUniformLocation("u_missing"));
    EXPECT_TRUE(log.contains("has no uniform 'u_missing'"));
    EXPECT_FALSE(state->setUniform(opacity, vec2, sizeof(vec2))) << "a vec2 into a float";
    EXPECT_FALSE(state->setUniform(heights, &half, sizeof(half))) << "a float into a sampler";
    // An unknown name gives an empty location; passing it on is refused and not used as an index.
    EXPECT_FALSE(state->setUniform(state->getUniformLocation("u_missing"), &half, sizeof(half)));

    // 2 x 2 pixels of 4 bytes each need the 16 bytes given here.
    RefPtr<Texture2D> map = Texture2D::create(Image(2, 2, std::vector<uint8_t>(16, 7)));
    EXPECT_TRUE(state->setTexture(heights, 1, map));
    EXPECT_FALSE(state->setTexture(heights, 0, map)) << "slot 0 is the sprite's own texture";
    EXPECT_FALSE(state->setTexture(opacity, 1, map)) << "not a sampler";

    const auto& values = state->getUniformValues();
    float stored[2];
    // Values are kept as raw bytes under the location's index, so they are copied into floats. The
    // 0.25 and -1 also show that the refused calls left this value alone.
    std::memcpy(stored, values[static_cast<size_t>(offset.index)].data(), sizeof(stored));
    EXPECT_EQ(stored[0], 0.25f);
    EXPECT_EQ(stored[1], -1.0f);
    // A uniform that was never set has no bytes, which tells it apart from one set to zero.
    EXPECT_TRUE(values[static_cast<size_t>(state->getUniformLocation("u_minimumY").index)].empty());
    ASSERT_EQ(state->getTextures().count(1), 1u);
    // Textures are kept by slot number, and this slot must hold the very texture that was passed
    // in.
    EXPECT_EQ(state->getTextures().at(1).texture.get(), map.get());
}
