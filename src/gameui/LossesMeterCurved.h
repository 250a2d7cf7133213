// The curved losses meter of one side: an arc of the side's texture that shrinks as the
// side loses units, with a short orange arc at the loss limit. The friendly meter runs
// clockwise from its start angle, the enemy's the other way; the mod's "lossesMeters"
// entries give the arcs.
#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/ui/Layout.h"
#include "gameui/LossesMeter.h"

#include <string>
#include <vector>

namespace art
{
class Frames;
}
namespace staticmodel
{
class Mod;
}

namespace gameui
{

class LossesMeterCurved final : public LossesMeter
{
public:
    static constexpr size_t kMaxVertices = 136;
    static constexpr size_t kMaxTriangles = 45;
    // Eight degrees per triangle.
    static constexpr float kStep = 0.13962635f;

    LossesMeterCurved(const art::Frames& frames, engine::ui::Layout& container, int index, int orientation,
        bool friendly, const staticmodel::Mod& mod, engine::Vec2 offset);
    ~LossesMeterCurved() override;

    void setColour(const engine::Color3B&) override { }
    void setLevels(float level, float limit) override;
    void setSideSpec(const staticmodel::SideSpec&) override { }

    engine::Sprite* getBaseSprite() const { return baseSprite_.get(); }
    engine::Sprite* getMarkerSprite() const { return markerSprite_.get(); }
    const std::vector<engine::Vertex>& getBaseMesh() const { return baseMesh_; }
    const std::vector<engine::Vertex>& getMarkerMesh() const { return markerMesh_; }
    float getSpan() const { return span_; }

    // The triangles of the arc between the fractions a and b of the span, three vertices each.
    void fillMesh(std::vector<engine::Vertex>& mesh, const engine::Size& textureSize, float a, float b,
        const engine::Color4B& colour) const;

private:
    void setMesh(engine::Sprite& sprite, std::vector<engine::Vertex>& mesh, float a, float b,
        const engine::Color4B& colour);

    engine::RefPtr<engine::Sprite> baseSprite_;
    engine::RefPtr<engine::Sprite> markerSprite_;
    engine::RefPtr<engine::ui::Layout> container_;
    bool friendly_ = false;
    float startAngle_ = 0;
    float endAngle_ = 0;
    float radius_ = 0;
    float span_ = 0;
    std::vector<engine::Vertex> baseMesh_;
    std::vector<engine::Vertex> markerMesh_;
};

} // namespace gameui
