/*
 * Checks blend factor numbers and wraps a quad as an indexed triangle command.
 */
#include "engine/Renderer.h"

namespace engine
{

bool BlendFunc::isFactor(uint32_t value)
{
    return value == ZERO || value == ONE || (value >= SRC_COLOR && value <= ONE_MINUS_DST_COLOR);
}

void Renderer::drawQuad(
    const Vertex (&quad)[4], Texture2D* texture, ProgramState* state, const Mat4& transform)
{
    TrianglesCommand command;
    command.texture = texture;
    command.programState = state;
    // The command borrows the caller's array, so these pointers are good only during the
    // drawTriangles call.
    command.vertices = quad;
    command.vertexCount = 4;
    command.indices = QUAD_INDICES;
    command.indexCount = 6;
    command.transform = transform;
    drawTriangles(command);
}

} // namespace engine
