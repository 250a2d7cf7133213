/*
 * Turns a texture rectangle or a caller's mesh into a triangle command for the renderer.
 * setSpriteFrame and setTexture store the texture, its scale and the trim offset first, then call
 * the three-argument setTextureRect, which derives the content size and the quad's offset and lets
 * updateQuad work out corners and texture coordinates. draw copies the kept vertices into scratch_
 * and tints the copy, so quad_ and meshVertices_ keep their own colours from one draw to the next.
 */
#include "engine/Sprite.h"

#include "engine/DrawList.h"
#include "engine/TextureCache.h"
#include "t2d/utils/logger.h"

namespace engine
{

Sprite::Sprite()
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

RefPtr<Sprite> Sprite::create()
{
    return RefPtr<Sprite>(new Sprite());
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    if (!frame) {
        logger_log(3, "Sprite: no sprite frame");
        return nullptr;
    }
    RefPtr<Sprite> sprite = create();
    sprite->setSpriteFrame(frame);
    return sprite;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture2D* texture)
{
    if (!texture) {
        logger_log(3, "Sprite: no texture");
        return nullptr;
    }
    RefPtr<Sprite> sprite = create();
    sprite->setTexture(texture);
    return sprite;
}

RefPtr<Sprite> Sprite::create(TextureCache& textures, const std::string& filename)
{
    Texture2D* texture = textures.addImage(filename);
    return texture ? createWithTexture(texture) : nullptr;
}

void Sprite::setSpriteFrame(SpriteFrame* frame)
{
    if (!frame) {
        logger_log(3, "Sprite: setSpriteFrame without a frame");
        return;
    }
    // A reference is held for the whole call, so the frame outlives whatever the assignment to
    // frame_ releases and can still be read below.
    RefPtr<SpriteFrame> keep(frame);
    frame_ = keep;
    texture_ = RefPtr<Texture2D>(frame->getTexture());
    // Scale and offset go in before setTextureRect, which reads the offset for the quad's place
    // and, through updateQuad, the scale for its texture coordinates.
    textureScale_ = frame->getContentScaleFactor();
    unflippedOffset_ = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setTexture(Texture2D* texture)
{
    frame_.reset();
    texture_ = RefPtr<Texture2D>(texture);
    // A scale of 1 makes a point equal a texel, and clearing the offset keeps the trim of an
    // earlier frame from shifting the whole-texture quad.
    textureScale_ = 1.0f;
    unflippedOffset_ = Vec2::ZERO;
    const Size size = texture ? texture->getContentSizeInPixels() : Size::ZERO;
    setTextureRect(Rect(Vec2::ZERO, size), false, size);
}

// The current texture scale stays in force: at 2 texels per point, a rect 10 points wide reads 20
// texels.
void Sprite::setTextureRect(const Rect& rect)
{
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize)
{
    rect_ = rect;
    rotated_ = rotated;
    setContentSize(untrimmedSize);
    // Centres the rect in the untrimmed area and then adds the trim offset. With 100 points
    // untrimmed, a rect of 60 and an offset of 5, the quad starts at 20 + 5 = 25 and ends at 85;
    // its middle, 55, lies 5 right of the area's middle.
    offsetPosition_ = Vec2((untrimmedSize.width - rect.size.width) * 0.5f + unflippedOffset_.x,
        (untrimmedSize.height - rect.size.height) * 0.5f + unflippedOffset_.y);
    updateQuad();
}

void Sprite::updateQuad()
{
    const float x0 = offsetPosition_.x;
    const float y0 = offsetPosition_.y;
    const float x1 = x0 + rect_.size.width;
    const float y1 = y0 + rect_.size.height;
    quad_[0].position = Vec3(x0, y0, 0);
    quad_[1].position = Vec3(x1, y0, 0);
    quad_[2].position = Vec3(x0, y1, 0);
    quad_[3].position = Vec3(x1, y1, 0);

    const float tw = texture_ ? static_cast<float>(texture_->getPixelsWide()) : 0.0f;
    const float th = texture_ ? static_cast<float>(texture_->getPixelsHigh()) : 0.0f;
    // With no texture or an empty one the divisions below would be by zero, so the coordinates
    // become zero; the positions set above remain.
    if (tw <= 0 || th <= 0) {
        for (Vertex& v : quad_)
            v.texCoord = Vec2::ZERO;
        return;
    }
    const float s = textureScale_;
    const float x = rect_.origin.x * s, y = rect_.origin.y * s;
    const float w = rect_.size.width * s, h = rect_.size.height * s;
    if (!rotated_) {
        const float left = x / tw, right = (x + w) / tw, top = y / th, bottom = (y + h) / th;
        // Texel rows count downwards while node y goes up, so the lower corners take the larger
        // vertical coordinate. With x 10, width 20 and a texture 100 wide, left is 0.1 and right
        // 0.3.
        quad_[0].texCoord = Vec2(left, bottom);
        quad_[1].texCoord = Vec2(right, bottom);
        quad_[2].texCoord = Vec2(left, top);
        quad_[3].texCoord = Vec2(right, top);
    } else {
        // Stored turned a quarter clockwise: the picture's top edge runs down the right
        // side of the h x w texels it covers.
        const float left = x / tw, right = (x + h) / tw, top = y / th, bottom = (y + w) / th;
        // A picture of 30 by 10 covers 10 by 30 texels. Going right along its bottom edge walks
        // down the left side of that block, hence (left, top) followed by (left, bottom).
        quad_[0].texCoord = Vec2(left, top);
        quad_[1].texCoord = Vec2(left, bottom);
        quad_[2].texCoord = Vec2(right, top);
        quad_[3].texCoord = Vec2(right, bottom);
    }
}

// Both checks come before the assignments, so a refused mesh leaves the previous one in place.
// With 4 vertices an index of 4 is refused, and so is a list of 7 indices.
void Sprite::setTriangles(std::vector<Vertex> vertices, std::vector<uint16_t> indices)
{
    for (uint16_t index : indices)
        if (index >= vertices.size()) {
            logger_log(3, "Sprite: mesh index %u beyond its %zu vertices", unsigned(index), vertices.size());
            return;
        }
    if (indices.size() % 3 != 0) {
        logger_log(3, "Sprite: mesh of %zu indices is not made of triangles", indices.size());
        return;
    }
    meshVertices_ = std::move(vertices);
    meshIndices_ = std::move(indices);
}

void Sprite::draw(Renderer& renderer, const DrawItem& item)
{
    // The quad needs a texture, but a mesh is sent without one too, with a null texture in the
    // command.
    if (!texture_ && meshVertices_.empty())
        return;
    const Color4B tint(item.displayedColor, item.displayedOpacity);
    TrianglesCommand command;
    command.texture = texture_.get();
    command.programState = programState_.get();
    command.blend = blend_;
    command.transform = item.transform;
    if (meshVertices_.empty()) {
        if (rect_.size.width <= 0 || rect_.size.height <= 0)
            return;
        scratch_.assign(quad_.begin(), quad_.end());
        for (Vertex& v : scratch_)
            v.color = tint;
        command.indices = QUAD_INDICES;
        command.indexCount = 6;
    } else {
        scratch_ = meshVertices_;
        // Each channel is scaled as a fraction of 255 and rounded down: 200 under a tint of 128
        // gives 25600 / 255 = 100, and a tint of 255 leaves the value as it was.
        for (Vertex& v : scratch_)
            v.color = Color4B(static_cast<uint8_t>(v.color.r * tint.r / 255),
                static_cast<uint8_t>(v.color.g * tint.g / 255),
                static_cast<uint8_t>(v.color.b * tint.b / 255),
                static_cast<uint8_t>(v.color.a * tint.a / 255));
        command.indices = meshIndices_.data();
        command.indexCount = meshIndices_.size();
    }
    // The command points into scratch_ and, for a mesh, meshIndices_ without owning them; the next
    // draw or setTriangles may change or move that storage.
    command.vertices = scratch_.data();
    command.vertexCount = scratch_.size();
    renderer.drawTriangles(command);
}

} // namespace engine
