// The GLSL of the engine's built-in programs (bodies without the #version line). The
// game's own programs share the vertex stage "positionTextureColor_vs".
#pragma once

namespace engine::shaders
{

// Position times u_MVPMatrix; colour and texture coordinate passed on.
extern const char* const positionTextureColor_vs;
// As positionTextureColor_vs, the colour passed on flat (v_fragmentColor declared
// `flat in` by the fragment stage): for drawings whose triangles each have one colour,
// which the software renderer then need not interpolate pixel by pixel.
extern const char* const positionTextureFlatColor_vs;
// Texture colour times vertex colour.
extern const char* const positionTextureColor_fs;
// The vertex colour alone: what positionTextureColor_fs gives on a white texture, without
// sampling it.
extern const char* const positionColor_fs;

} // namespace engine::shaders
