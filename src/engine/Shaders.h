// The GLSL of the engine's built-in programs (bodies without the #version line). The
// game's own programs share the vertex stage "positionTextureColor_vs".
#pragma once

namespace engine::shaders
{

// Position times u_MVPMatrix; colour and texture coordinate passed on.
extern const char* const positionTextureColor_vs;
// Texture colour times vertex colour.
extern const char* const positionTextureColor_fs;

} // namespace engine::shaders
