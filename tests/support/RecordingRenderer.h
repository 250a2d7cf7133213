// A renderer that keeps what nodes asked it to draw, with the vertices already moved to
// world space, so headless tests can check geometry, tints and draw order.
#pragma once

#include "engine/Renderer.h"

#include <vector>

namespace testsupport
{

struct RecordedDraw {
    bool lines = false;
    engine::Texture2D* texture = nullptr;
    engine::ProgramState* programState = nullptr;
    std::vector<engine::Vertex> vertices; // world space
    std::vector<uint16_t> indices;
};

class RecordingRenderer : public engine::Renderer
{
public:
    void beginFrame(const engine::View*) override { draws.clear(); }
    void drawTriangles(const engine::TrianglesCommand& c) override
    {
        RecordedDraw d;
        d.texture = c.texture;
        d.programState = c.programState;
        for (size_t i = 0; i < c.vertexCount; ++i) {
            engine::Vertex v = c.vertices[i];
            v.position = c.transform.transformPoint(v.position);
            d.vertices.push_back(v);
        }
        d.indices.assign(c.indices, c.indices + c.indexCount);
        draws.push_back(std::move(d));
    }
    void drawLines(const engine::LinesCommand& c) override
    {
        RecordedDraw d;
        d.lines = true;
        for (size_t i = 0; i < c.vertexCount; ++i) {
            engine::Vertex v = c.vertices[i];
            v.position = c.transform.transformPoint(v.position);
            d.vertices.push_back(v);
        }
        draws.push_back(std::move(d));
    }

    std::vector<RecordedDraw> draws;
};

} // namespace testsupport
