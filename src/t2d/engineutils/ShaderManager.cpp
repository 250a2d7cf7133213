#include "t2d/engineutils/ShaderManager.h"

#include "engine/Shaders.h"
#include "t2d/utils/logger.h"

#include <iterator>
#include <string>

namespace t2d::utils
{

namespace
{

// The mask's red channel is its coverage, so single-channel masks and RGBA art with
// r = coverage both work.
const char* const kColorFs = R"(
in vec4 v_fragmentColor;
in vec2 v_texCoord;

uniform sampler2D u_tex0;
uniform float u_opacity;

out vec4 fragColor;

void main()
{
    fragColor = vec4(v_fragmentColor.rgb, texture(u_tex0, v_texCoord).r * u_opacity);
}
)";

// kColorFs where the mask is known to be even: its red comes in the vertex alpha, which
// kColorFs leaves unused. Same declarations, so the same program state serves both. The
// renderer gives each of its pieces one colour, so the colour comes flat.
const char* const kColorEvenFs = R"(
flat in vec4 v_fragmentColor;
in vec2 v_texCoord;

uniform sampler2D u_tex0;
uniform float u_opacity;

out vec4 fragColor;

void main()
{
    fragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * u_opacity);
}
)";

// The height texture lifts the mask where the terrain rises: the mask is sampled
// h * u_heightScale further up, h being the height under the drawn point (never read
// below u_minimumY).
const char* const kColorNormalFs = R"(
in vec4 v_fragmentColor;
in vec2 v_texCoord;

uniform sampler2D u_tex0;
uniform sampler2D u_tex1;
uniform vec2 u_heightTextureScale;
uniform vec2 u_heightOffset;
uniform float u_opacity;
uniform float u_heightScale;
uniform float u_minimumY;

out vec4 fragColor;

void main()
{
    vec2 t = v_texCoord;
    vec2 heightAt = vec2(t.x * u_heightTextureScale.x + u_heightOffset.x,
        max(t.y * u_heightTextureScale.y + u_heightOffset.y, u_minimumY));
    float h = texture(u_tex1, heightAt).r;
    fragColor = vec4(v_fragmentColor.rgb, texture(u_tex0, vec2(t.x, t.y + h * u_heightScale)).r * u_opacity);
}
)";

// kColorNormalFs where every texel the moved read can reach is known to be even: as
// kColorEvenFs, with kColorNormalFs's declarations.
const char* const kColorNormalEvenFs = R"(
flat in vec4 v_fragmentColor;
in vec2 v_texCoord;

uniform sampler2D u_tex0;
uniform sampler2D u_tex1;
uniform vec2 u_heightTextureScale;
uniform vec2 u_heightOffset;
uniform float u_opacity;
uniform float u_heightScale;
uniform float u_minimumY;

out vec4 fragColor;

void main()
{
    fragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * u_opacity);
}
)";

const char* const kCameraClearFs = R"(
in vec4 v_fragmentColor;
in vec2 v_texCoord;

uniform sampler2D u_tex0;

out vec4 fragColor;

void main()
{
    vec4 c = texture(u_tex0, v_texCoord);
    fragColor = vec4(c.rgb * 1.2, c.a);
}
)";

struct ProgramSource {
    const char* name;
    const char* fragment;
    // Which texel channel's zero draws nothing (the renderer may leave such texels out).
    engine::Program::Coverage coverage;
    // The program's even variant (see engine::Program::setEvenVariant), null for none.
    const char* evenFragment = nullptr;
    // The uniform by which the program moves its mask reads (see engine::Program::setReadShift).
    const char* readShift = nullptr;
    // Whether the program gets a one-colour variant (see engine::Program::setOneColourVariant),
    // made from its fragment stage with the colour taken flat.
    bool oneColour = false;
};

// By kind.
const ProgramSource kPrograms[] = {
    { "color_fs", kColorFs, engine::Program::Coverage::TextureRed, kColorEvenFs, nullptr, true },
    // Reads the mask up to u_heightScale further along v (heights run from 0 to 1).
    { "colorNormal_fs", kColorNormalFs, engine::Program::Coverage::TextureRed, kColorNormalEvenFs,
        "u_heightScale", true },
    { "cameraClear_fs", kCameraClearFs, engine::Program::Coverage::TextureAlpha },
};

// The fragment stage with its colour input taken flat; empty when it declares none.
std::string withFlatColour(const char* fragment)
{
    static const std::string smooth = "\nin vec4 v_fragmentColor;";
    std::string source = fragment;
    const size_t at = source.find(smooth);
    if (at == std::string::npos)
        return {};
    source.insert(at + 1, "flat ");
    return source;
}

const ProgramSource* findProgramSource(int kind)
{
    if (kind < 0 || kind >= static_cast<int>(std::size(kPrograms)))
        return nullptr;
    return &kPrograms[kind];
}

} // namespace

const char* ShaderManager::getFragmentSource(int kind)
{
    const ProgramSource* source = findProgramSource(kind);
    return source ? source->fragment : nullptr;
}

engine::Program* ShaderManager::getProgram(int kind)
{
    auto found = programs_.find(kind);
    if (found != programs_.end())
        return found->second.get();
    const ProgramSource* source = findProgramSource(kind);
    if (!source) {
        // An empty fragment stage would only fail later, on the GPU.
        logger_log(3, "ShaderManager: no program of kind %d", kind);
        return nullptr;
    }
    engine::RefPtr<engine::Program> program
        = engine::Program::create(engine::shaders::positionTextureColor_vs, source->fragment, source->name);
    program->setCoverage(source->coverage);
    if (source->readShift)
        program->setReadShift(source->readShift);
    if (source->evenFragment)
        program->setEvenVariant(engine::Program::create(engine::shaders::positionTextureFlatColor_vs,
            source->evenFragment, std::string(source->name) + " (even)"));
    if (source->oneColour) {
        const std::string fragment = withFlatColour(source->fragment);
        if (!fragment.empty())
            program->setOneColourVariant(engine::Program::create(engine::shaders::positionTextureFlatColor_vs,
                fragment, std::string(source->name) + " (one colour)"));
    }
    engine::Program* result = program.get();
    programs_.emplace(kind, std::move(program));
    return result;
}

} // namespace t2d::utils
