/*
 * Finds a sprite frame by name and turns it into textured vertices over a rectangle. draw checks
 * that there is something to show, then uses drawWhole for one quad or drawSlices for a grid of
 * nine cells. Both place vertices in points with y upwards and get texture positions from
 * texCoordAt, which measures from the picture's top. They rely on draw's checks and use frame_
 * without testing it.
 */
#include "engine/ui/ImageRenderer.h"

#include "engine/DrawList.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/ui/WidgetResources.h"

#include <algorithm>

namespace engine::ui
{

bool ImageRenderer::load(const WidgetResources& resources, const std::string& name, TextureResType type)
{
    if (name.empty())
        return false;
    RefPtr<SpriteFrame> frame;
    if (type == TextureResType::PLIST) {
        frame = RefPtr<SpriteFrame>(resources.getSpriteFrames().getSpriteFrameByName(name));
    } else {
        Texture2D* texture = resources.getTextures().addImage(name);
        if (texture)
            frame = SpriteFrame::createWithTexture(texture, resources.getContentScaleFactor());
    }
    if (!frame)
        return false;
    // Assigned only once a frame is found, so a failed load keeps the old picture, name and type
    // together.
    frame_ = frame;
    name_ = name;
    resType_ = type;
    return true;
}

void ImageRenderer::setSpriteFrame(SpriteFrame* frame)
{
    frame_ = RefPtr<SpriteFrame>(frame);
    name_.clear();
    resType_ = TextureResType::PLIST;
}

void ImageRenderer::clear()
{
    frame_.reset();
    name_.clear();
}

Size ImageRenderer::getOriginalSize() const
{
    return frame_ ? frame_->getOriginalSize() : Size::ZERO;
}

Vec2 ImageRenderer::texCoordAt(float x, float yFromTop) const
{
    const Texture2D* texture = frame_->getTexture();
    const float tw = texture ? static_cast<float>(texture->getPixelsWide()) : 0.0f;
    const float th = texture ? static_cast<float>(texture->getPixelsHigh()) : 0.0f;
    if (tw <= 0 || th <= 0)
        return Vec2::ZERO;
    const Rect& r = frame_->getRectInPixels();
    const float s = frame_->getContentScaleFactor();
    // Multiplying by s turns points into texels. At scale 1, a 40 x 20 picture stored at the
    // texture's origin has its top left corner at texel (0, 0) when unrotated; when rotated that
    // corner is at (20, 0) and the bottom left one at (0, 0).
    if (!frame_->isRotated())
        return Vec2((r.origin.x + x * s) / tw, (r.origin.y + yFromTop * s) / th);
    // Stored turned a quarter clockwise: the picture's left edge runs along the top of
    // its texels, its top edge down their right side.
    return Vec2((r.origin.x + r.size.height - yFromTop * s) / tw, (r.origin.y + x * s) / th);
}

void ImageRenderer::draw(
    Renderer& renderer, const DrawItem& item, const Rect& area, const Color4B& tint) const
{
    if (!frame_ || !frame_->getTexture() || area.size.width <= 0 || area.size.height <= 0)
        return;
    if (scale9_)
        drawSlices(renderer, item, area, tint);
    else
        drawWhole(renderer, item, area, tint);
}

void ImageRenderer::drawWhole(
    Renderer& renderer, const DrawItem& item, const Rect& area, const Color4B& tint) const
{
    // The trimmed rectangle keeps its place in the untrimmed picture, stretched to the area.
    const Size original = frame_->getOriginalSize();
    const Rect rect = frame_->getRect();
    if (original.width <= 0 || original.height <= 0)
        return;
    const float sx = area.size.width / original.width;
    const float sy = area.size.height / original.height;
    const Vec2 offset = frame_->getOffset();
    // The offset runs from the centre of the untrimmed picture to the centre of the trimmed one.
    // With an original width of 100, a trimmed width of 60, an offset of 10 and an area 200 wide
    // from 0, sx is 2, x0 is (20 + 10) * 2 = 60 and x1 is 180.
    const float x0 = area.origin.x + ((original.width - rect.size.width) * 0.5f + offset.x) * sx;
    const float y0 = area.origin.y + ((original.height - rect.size.height) * 0.5f + offset.y) * sy;
    const float x1 = x0 + rect.size.width * sx;
    const float y1 = y0 + rect.size.height * sy;
    const float w = rect.size.width, h = rect.size.height;
    Vertex quad[4] = {
        { Vec3(x0, y0, 0), tint, texCoordAt(0, h) },
        { Vec3(x1, y0, 0), tint, texCoordAt(w, h) },
        { Vec3(x0, y1, 0), tint, texCoordAt(0, 0) },
        { Vec3(x1, y1, 0), tint, texCoordAt(w, 0) },
    };
    renderer.drawQuad(quad, frame_->getTexture(), programState_.get(), item.transform);
}

void ImageRenderer::drawSlices(
    Renderer& renderer, const DrawItem& item, const Rect& area, const Color4B& tint) const
{
    const Size picture = frame_->getRect().size;
    Rect caps = capInsets_;
    if (caps.size.width <= 0 && caps.size.height <= 0 && caps.origin == Vec2::ZERO)
        caps = Rect(picture.width / 3, picture.height / 3, picture.width / 3, picture.height / 3);
    // A picture 90 wide with a cap origin of 20 and a middle of 10 has a left cap of 20 and a
    // right cap of 60. A middle that reaches past the edge leaves a right cap of 0.
    const float left = std::clamp(caps.origin.x, 0.0f, picture.width);
    const float top = std::clamp(caps.origin.y, 0.0f, picture.height);
    const float right = std::max(0.0f, picture.width - left - std::max(0.0f, caps.size.width));
    const float bottom = std::max(0.0f, picture.height - top - std::max(0.0f, caps.size.height));
    // Caps wider or taller than the area shrink in proportion.
    const float w = area.size.width, h = area.size.height;
    // In an area 40 wide, caps of 20 and 60 are scaled by 40 / 80 to 10 and 30, and the middle
    // column gets no width. us keeps the full caps, so they are squeezed, not cut.
    const float fx = left + right > w ? w / (left + right) : 1.0f;
    const float fy = top + bottom > h ? h / (top + bottom) : 1.0f;
    const float xs[4] = { 0, left * fx, w - right * fx, w };
    const float ys[4] = { 0, bottom * fy, h - top * fy, h };
    const float us[4] = { 0, left, picture.width - right, picture.width };
    // ys climbs from the bottom while vs counts from the top, so vs starts at the full height.
    const float vs[4] = { picture.height, picture.height - bottom, top, 0 };
    Vertex vertices[16];
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            vertices[row * 4 + col] = Vertex { Vec3(area.origin.x + xs[col], area.origin.y + ys[row], 0),
                tint, texCoordAt(us[col], vs[row]) };
    uint16_t indices[54];
    size_t n = 0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const auto a = static_cast<uint16_t>(row * 4 + col);
            // Two triangles of the same winding per cell: for row 1, column 2, a is 6 and they are
            // 6, 7, 10 and 11, 10, 7. Nine cells of six indices fill the 54.
            for (const uint16_t i :
                { a, uint16_t(a + 1), uint16_t(a + 4), uint16_t(a + 5), uint16_t(a + 4), uint16_t(a + 1) })
                indices[n++] = i;
        }
    TrianglesCommand command;
    command.texture = frame_->getTexture();
    command.programState = programState_.get();
    // The command points at local arrays that end with this call, so it must not be kept beyond
    // it.
    command.vertices = vertices;
    command.vertexCount = 16;
    command.indices = indices;
    command.indexCount = n;
    command.transform = item.transform;
    renderer.drawTriangles(command);
}

} // namespace engine::ui
