// A debug overlay: coloured lines in hex-grid units drawn onto the map's topmost
// layer. Code that wants to show something on the map (paths, sight lines) adds lines;
// the in-game interface calls draw every frame, which redraws only after a change.
#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Types.h"

#include <functional>
#include <vector>

namespace engine
{
class DrawNode;
class Node;
} // namespace engine
namespace t2d::utils
{

class OnMapDiagnostics
{
public:
    struct Line {
        engine::Vec2 from;
        engine::Vec2 to;
        engine::Color4F colour;
    };

    static constexpr float LINE_WIDTH = 2.0f;

    // The art units of one hex-grid unit along x and y (the mod's hex spacing), asked at each draw.
    using HexSpacing = std::function<engine::Vec2()>;

    // layer: the map layer drawn into (not owned; it holds the draw node once made).
    OnMapDiagnostics(engine::Node& layer, HexSpacing hexSpacing);
    ~OnMapDiagnostics();
    OnMapDiagnostics(const OnMapDiagnostics&) = delete;
    OnMapDiagnostics& operator=(const OnMapDiagnostics&) = delete;

    // Points in hex-grid units; drawn at the next draw.
    void addLine(const engine::Vec2& from, const engine::Vec2& to, const engine::Color4F& colour);
    void clearLines();
    const std::vector<Line>& getLines() const { return lines_; }

    // Redraws the lines when they changed since the last draw.
    void draw();
    // Null until the first draw after a change.
    engine::DrawNode* getDrawNode() const { return drawNode_.get(); }

private:
    engine::Node& layer_;
    HexSpacing hexSpacing_;
    engine::RefPtr<engine::DrawNode> drawNode_;
    std::vector<Line> lines_;
    bool changed_ = false;
};

} // namespace t2d::utils
