// The GLSL of the engine's built-in programs (bodies without the #version line). The
// game's own programs share the vertex stage "positionTextureColor_vs".
#pragma once

namespace engine::shaders
{

// Position times u_MVPMatrix; colour and texture coordinate passed on.
extern const char* const positionTextureColor_vs;
// Texture colour times vertex colour.
extern const char* const positionTextureColor_fs;
// The vertex colour alone: what positionTextureColor_fs gives on a white texture, without
// sampling it.
extern const char* const positionColor_fs;

} // namespace engine::shaders
