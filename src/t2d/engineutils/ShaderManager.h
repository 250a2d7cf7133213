// The game's own GPU programs, built once per kind on first request and kept for the
// whole run: kind 0 tints an alpha mask with the vertex colour, kind 1 does the same
// displaced by a height texture, kind 2 brightens a picture. The map, its overlays and
// the window manager draw with them through program states.
#pragma once

#include "engine/Program.h"
#include "engine/Ref.h"

#include <map>

namespace t2d::utils
{

class ShaderManager
{
public:
    enum Kind {
        // "color_fs": rgb of the vertex colour, alpha = red of u_tex0 times u_opacity.
        COLOR = 0,
        // "colorNormal_fs": as COLOR, sampled where the height texture u_tex1 moves it.
        COLOR_NORMAL = 1,
        // "cameraClear_fs": the texture's colour with red, green and blue times 1.2.
        CAMERA_CLEAR = 2,
    };

    ShaderManager() = default;
    ShaderManager(const ShaderManager&) = delete;
    ShaderManager& operator=(const ShaderManager&) = delete;

    // The program of the kind, the same object on every call; null (logged) for a kind
    // that does not exist.
    engine::Program* getProgram(int kind);

    // The GLSL of a kind's fragment stage (without the #version line); null for a kind
    // that does not exist. The vertex stage of all three is the engine's
    // "positionTextureColor_vs".
    static const char* getFragmentSource(int kind);

private:
    std::map<int, engine::RefPtr<engine::Program>> programs_;
};

} // namespace t2d::utils
