/*
 * Collects coloured vertices in node space and hands them to the renderer as one batch of
 * triangles, then one of lines on top. Shapes add up until clear(), so a caller that redraws each
 * frame has to clear first. draw() tints a scratch copy, so the stored colours do not fade from
 * frame to frame.
 */
#include "engine/DrawNode.h"

#include "engine/DrawList.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <limits>

namespace engine
{

namespace
{

Vertex vertexAt(const Vec2& p, const Color4F& color)
{
    return Vertex { Vec3(p, 0.0f), Color4B(color), Vec2::ZERO };
}

// The node's opacity and colour tint what it drew.
void tint(std::vector<Vertex>& vertices, const DrawItem& item)
{
    const Color3B c = item.displayedColor;
    const unsigned a = item.displayedOpacity;
    // Integer scaling where 255 changes nothing: a channel of 200 with a tint of 128 becomes 200 *
    // 128 / 255 = 100.
    for (Vertex& v : vertices)
        v.color = Color4B(static_cast<uint8_t>(v.color.r * c.r / 255),
            static_cast<uint8_t>(v.color.g * c.g / 255), static_cast<uint8_t>(v.color.b * c.b / 255),
            static_cast<uint8_t>(v.color.a * a / 255));
}

} // namespace

RefPtr<DrawNode> DrawNode::create(float lineWidth)
{
    RefPtr<DrawNode> node(new DrawNode());
    node->setLineWidth(lineWidth);
    return node;
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color)
{
    lines_.push_back(vertexAt(from, color));
    lines_.push_back(vertexAt(to, color));
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color)
{
    const Vec2 a = origin, b(destination.x, origin.y), c = destination, d(origin.x, destination.y);
    drawLine(a, b, color);
    drawLine(b, c, color);
    drawLine(c, d, color);
    drawLine(d, a, color);
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color, float width)
{
    // Written as a negation so that NaN is refused along with zero and negative widths.
    if (!(width > 0.0f))
        return;
    // The corners may come in any order; the offsets by half the width need them sorted.
    const float x0 = std::min(origin.x, destination.x), x1 = std::max(origin.x, destination.x);
    const float y0 = std::min(origin.y, destination.y), y1 = std::max(origin.y, destination.y);
    // For corners (0, 0) and (10, 10) and width 2, h is 1: the bottom strip runs from (-1, -1) to
    // (11, 1) and the left side from (-1, 1) to (1, 9). The strips do not overlap there, so a
    // translucent colour is not blended twice at the corners.
    const float h = width * 0.5f;
    // Bottom and top strips span the corners; the sides fill in between.
    drawSolidRect(Vec2(x0 - h, y0 - h), Vec2(x1 + h, y0 + h), color);
    drawSolidRect(Vec2(x0 - h, y1 - h), Vec2(x1 + h, y1 + h), color);
    drawSolidRect(Vec2(x0 - h, y0 + h), Vec2(x0 + h, y1 - h), color);
    drawSolidRect(Vec2(x1 - h, y0 + h), Vec2(x1 + h, y1 - h), color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color)
{
    // Indices are 16-bit: a node holds at most 65535 triangle vertices.
    if (triangles_.size() + 4 > std::numeric_limits<uint16_t>::max()) {
        // The 16384th rectangle is dropped whole: 65532 vertices are stored by then, and four more
        // would pass the limit.
        logger_log(3, "DrawNode: too many shapes; clear it first");
        return;
    }
    const auto base = static_cast<uint16_t>(triangles_.size());
    triangles_.push_back(vertexAt(origin, color));
    triangles_.push_back(vertexAt(Vec2(destination.x, origin.y), color));
    triangles_.push_back(vertexAt(Vec2(origin.x, destination.y), color));
    triangles_.push_back(vertexAt(destination, color));
    // Two triangles share the diagonal between corners 1 and 2 and wind the same way. With base 4
    // the indices are 4, 5, 6, 7, 6, 5.
    for (uint16_t i : { 0, 1, 2, 3, 2, 1 })
        triangleIndices_.push_back(static_cast<uint16_t>(base + i));
}

void DrawNode::clear()
{
    lines_.clear();
    triangles_.clear();
    triangleIndices_.clear();
}

void DrawNode::draw(Renderer& renderer, const DrawItem& item)
{
    if (!triangles_.empty()) {
        scratch_ = triangles_;
        tint(scratch_, item);
        TrianglesCommand command;
        command.blend = blend_;
        // Points into scratch_, which the line batch below refills, so these vertices are valid
        // only during the drawTriangles() call.
        command.vertices = scratch_.data();
        command.vertexCount = scratch_.size();
        command.indices = triangleIndices_.data();
        command.indexCount = triangleIndices_.size();
        command.transform = item.transform;
        renderer.drawTriangles(command);
    }
    if (!lines_.empty()) {
        scratch_ = lines_;
        tint(scratch_, item);
        LinesCommand command;
        command.vertices = scratch_.data();
        command.vertexCount = scratch_.size();
        command.lineWidth = lineWidth_;
        command.blend = blend_;
        command.transform = item.transform;
        renderer.drawLines(command);
    }
}

} // namespace engine
