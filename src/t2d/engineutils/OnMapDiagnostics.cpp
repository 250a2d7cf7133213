#include "t2d/engineutils/OnMapDiagnostics.h"

#include "engine/DrawNode.h"
#include "t2d/utils/TextUtils.h"

#include <algorithm>
#include <cstdint>

namespace t2d::utils
{

namespace
{

// Art units, rounded to whole units (ties to even) so lines sit on pixel rows.
engine::Vec2 toArtUnits(const engine::Vec2& gridPoint, const engine::Vec2& spacing)
{
    return engine::Vec2(static_cast<float>(roundToInt(spacing.x * gridPoint.x)),
        static_cast<float>(roundToInt(spacing.y * gridPoint.y)));
}

// The 8-bit colour the line is drawn in (each component times 255, truncated; out-of-range
// components are clamped first).
engine::Color4F toEightBits(const engine::Color4F& c)
{
    const auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return engine::Color4F(engine::Color4B(byte(c.r), byte(c.g), byte(c.b), byte(c.a)));
}

} // namespace

OnMapDiagnostics::OnMapDiagnostics(engine::Node& layer, HexSpacing hexSpacing)
    : layer_(layer)
    , hexSpacing_(std::move(hexSpacing))
{
}

OnMapDiagnostics::~OnMapDiagnostics() = default;

void OnMapDiagnostics::addLine(
    const engine::Vec2& from, const engine::Vec2& to, const engine::Color4F& colour)
{
    lines_.push_back(Line { from, to, colour });
    changed_ = true;
}

void OnMapDiagnostics::clearLines()
{
    lines_.clear();
    changed_ = true;
}

void OnMapDiagnostics::draw()
{
    if (!changed_)
        return;
    const engine::Vec2 spacing = hexSpacing_();
    if (!drawNode_) {
        drawNode_ = engine::DrawNode::create(LINE_WIDTH);
        layer_.addChild(drawNode_);
    }
    drawNode_->clear();
    for (const Line& line : lines_)
        drawNode_->drawLine(
            toArtUnits(line.from, spacing), toArtUnits(line.to, spacing), toEightBits(line.colour));
    changed_ = false;
}

} // namespace t2d::utils
