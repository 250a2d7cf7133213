// A node that draws plain shapes: line segments and filled rectangles in its own space,
// kept until cleared. Map outlines, debug lines and text backgrounds use it.
#pragma once

#include "engine/Node.h"
#include "engine/Renderer.h"

#include <vector>

namespace engine
{

class DrawNode : public Node
{
public:
    // `lineWidth` is the default width of the lines drawn (in pixels).
    static RefPtr<DrawNode> create(float lineWidth = 1.0f);

    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    // The outline of the rectangle between two opposite corners.
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    // The same outline as a border `width` pixels wide, centred on the rectangle's edges
    // and drawn as filled strips, so it has that width on every renderer.
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color, float width);
    // The filled rectangle between two opposite corners.
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void clear();

    void setLineWidth(float width) { lineWidth_ = width > 0.0f ? width : 1.0f; }
    float getLineWidth() const { return lineWidth_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }

    // What is drawn, in node space: line vertex pairs, and triangles (three vertices each).
    const std::vector<Vertex>& getLineVertices() const { return lines_; }
    const std::vector<Vertex>& getTriangleVertices() const { return triangles_; }

    void draw(Renderer& renderer, const DrawItem& item) override;

protected:
    DrawNode() = default;

private:
    std::vector<Vertex> lines_;
    std::vector<Vertex> triangles_;
    std::vector<uint16_t> triangleIndices_;
    std::vector<Vertex> scratch_;
    float lineWidth_ = 1.0f;
    BlendFunc blend_;
};

} // namespace engine
