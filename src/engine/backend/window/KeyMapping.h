// SDL key symbols to the engine's key codes.
#pragma once

#include "engine/KeyCode.h"

#include <SDL.h>

namespace engine
{

// KEY_NONE for keys the engine has no code for.
KeyCode keyCodeFromSdl(SDL_Keycode key);

} // namespace engine
