#include "gameui/LossesMeterCurved.h"

#include "art/Frames.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/ui/WidgetResources.h"
#include "staticmodel/LossesMeterArc.h"
#include "staticmodel/Mod.h"
#include "t2d/utils/logger.h"

#include <algorithm>
#include <cmath>

namespace gameui
{

namespace
{

constexpr double kCurvedPi = 3.141592653589793;
constexpr float kTwoPi = static_cast<float>(2 * kCurvedPi);

} // namespace

// The arcs are placed by their textures; index, orientation and offset serve the straight bars.
LossesMeterCurved::LossesMeterCurved(const art::Frames&, engine::ui::Layout& container, int, int,
    bool friendly, const staticmodel::Mod& mod, engine::Vec2)
    : container_(&container)
    , friendly_(friendly)
{
    const staticmodel::LossesMeterArc* arc = mod.getLossesMeter(friendly ? 0 : 1);
    if (!arc)
        return;
    radius_ = 2 * arc->getRadius();
    startAngle_ = static_cast<float>(arc->getStartAngle() / 180.0 * kCurvedPi);
    endAngle_ = static_cast<float>(arc->getEndAngle() / 180.0 * kCurvedPi);
    const float dot
        = std::cos(startAngle_) * std::cos(endAngle_) + std::sin(startAngle_) * std::sin(endAngle_);
    span_ = std::acos(std::clamp(dot, -1.0f, 1.0f));

    const std::string baseName = friendly ? "losses-meter-friendly.png" : "losses-meter-enemy.png";
    const std::string markerName
        = friendly ? "losses-meter-friendly-highlight.png" : "losses-meter-enemy-highlight.png";
    engine::TextureCache& textures = container.getResources().getTextures();
    engine::Texture2D* base = textures.addImage(baseName);
    if (!base) {
        logger_log(3, "LossesMeterCurved: Missing texture %s", baseName.c_str());
        return;
    }
    engine::Texture2D* marker = textures.addImage(markerName);
    baseSprite_ = engine::Sprite::createWithTexture(base);
    markerSprite_ = marker ? engine::Sprite::createWithTexture(marker) : engine::Sprite::create();
    baseMesh_.reserve(kMaxVertices);
    markerMesh_.reserve(kMaxVertices);
    setMesh(*baseSprite_, baseMesh_, 0, 1, engine::Color4B(255, 255, 255, 255));
    setMesh(*markerSprite_, markerMesh_, 0, 1, engine::Color4B(255, 150, 0, 255));
    // Both fans turn about one point: the friendly texture's right edge, which is the enemy
    // texture's left edge. A plain texture's content size here is its pixel size at every art
    // scale (no division by the content scale), so the enemy's sprite stands one width on.
    const engine::Size size = baseSprite_->getContentSize();
    const engine::Vec2 position(friendly ? size.width * 0.5f : size.width * 1.5f, size.height * 0.5f);
    for (engine::Sprite* sprite : { baseSprite_.get(), markerSprite_.get() }) {
        sprite->setPosition(position);
        container.addChild(sprite);
    }
}

LossesMeterCurved::~LossesMeterCurved()
{
    if (baseSprite_)
        baseSprite_->removeFromParent();
    if (markerSprite_)
        markerSprite_->removeFromParent();
}

void LossesMeterCurved::fillMesh(std::vector<engine::Vertex>& mesh, const engine::Size& textureSize, float a,
    float b, const engine::Color4B& colour) const
{
    mesh.clear();
    const float tw = textureSize.width;
    const float th = textureSize.height;
    if (tw <= 0 || th <= 0)
        return;
    const engine::Vec2 centre(friendly_ ? tw : 0.0f, th - radius_);
    float from = friendly_ ? startAngle_ - b * span_ : startAngle_ + a * span_;
    float to = friendly_ ? startAngle_ - a * span_ : startAngle_ + b * span_;
    for (int i = 0; i < 2 && to < from; ++i)
        to += kTwoPi;
    const auto vertex = [&](engine::Vec2 point) {
        engine::Vertex made;
        made.position = engine::Vec3(point.x, point.y, 0);
        made.color = colour;
        made.texCoord = engine::Vec2(point.x / tw, 1.0f - point.y / th);
        return made;
    };
    const auto rim = [&](float angle) {
        return engine::Vec2(centre.x + radius_ * std::cos(angle), centre.y + radius_ * std::sin(angle));
    };
    float angle = from;
    for (size_t triangle = 0; triangle < kMaxTriangles && angle < to; ++triangle) {
        const float next = std::min(angle + kStep, to);
        mesh.push_back(vertex(centre));
        mesh.push_back(vertex(rim(angle)));
        mesh.push_back(vertex(rim(next)));
        angle = next;
    }
}

void LossesMeterCurved::setMesh(engine::Sprite& sprite, std::vector<engine::Vertex>& mesh, float a, float b,
    const engine::Color4B& colour)
{
    engine::Texture2D* texture = sprite.getTexture();
    const engine::Size size = texture ? texture->getContentSizeInPixels() : engine::Size();
    fillMesh(mesh, size, a, b, colour);
    std::vector<uint16_t> indices(mesh.size());
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<uint16_t>(i);
    sprite.setTriangles(mesh, std::move(indices));
}

void LossesMeterCurved::setLevels(float level, float limit)
{
    if (!baseSprite_)
        return;
    setMesh(*baseSprite_, baseMesh_, 0, 1 - level, engine::Color4B(255, 255, 255, 255));
    baseSprite_->setVisible(!baseMesh_.empty());
    if (limit < 0) {
        markerSprite_->setVisible(false);
        return;
    }
    setMesh(*markerSprite_, markerMesh_, 1 - limit - 0.015f, 1 - limit + 0.015f,
        engine::Color4B(255, 150, 0, 255));
    markerSprite_->setVisible(true);
}

} // namespace gameui
