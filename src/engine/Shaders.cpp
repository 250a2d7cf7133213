/*
 * GLSL text for two vertex and two fragment stages. They pair up by the names and types of
 * v_fragmentColor and v_texCoord, so a renamed varying must change on both sides of a pair.
 */
#include "engine/Shaders.h"

namespace engine::shaders
{

const char* const positionTextureColor_vs = R"(
in vec4 a_position;
in vec4 a_color;
in vec2 a_texCoord;

uniform mat4 u_MVPMatrix;

out vec4 v_fragmentColor;
out vec2 v_texCoord;

void main()
{
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// `flat` gives the whole triangle the colour of one of its vertices, so a mesh whose corners
// differ in colour would lose its gradient here.
const char* const positionTextureFlatColor_vs = R"(
in vec4 a_position;
in vec4 a_color;
in vec2 a_texCoord;

uniform mat4 u_MVPMatrix;

flat out vec4 v_fragmentColor;
out vec2 v_texCoord;

void main()
{
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const positionTextureColor_fs = R"(
in vec4 v_fragmentColor;
in vec2 v_texCoord;

uniform sampler2D u_tex0;

out vec4 fragColor;

void main()
{
    fragColor = v_fragmentColor * texture(u_tex0, v_texCoord);
}
)";

const char* const positionColor_fs = R"(
in vec4 v_fragmentColor;

out vec4 fragColor;

void main()
{
    fragColor = v_fragmentColor;
}
)";

} // namespace engine::shaders
