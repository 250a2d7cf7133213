// A textured node: a rectangle of a texture (from a sprite frame, an image file or set
// by hand), drawn as one quad tinted by the node's colour and opacity, or a triangle mesh
// of the caller's own with per-vertex colour and texture coordinates. A program state
// replaces the default program (sprites sharing one state share its uniforms).
#pragma once

#include "engine/Node.h"
#include "engine/ProgramState.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"

#include <array>
#include <string>
#include <vector>

namespace engine
{

class TextureCache;

class Sprite : public Node
{
public:
    // Empty: no texture, zero size; draws nothing until it gets a frame or texture.
    static RefPtr<Sprite> create();
    // Null when the frame is null.
    static RefPtr<Sprite> createWithSpriteFrame(SpriteFrame* frame);
    static RefPtr<Sprite> createWithTexture(Texture2D* texture);
    // The image file through the texture cache; null (logged) when it does not load.
    static RefPtr<Sprite> create(TextureCache& textures, const std::string& filename);

    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    // Shows the whole texture (or nothing for null).
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }

    // The shown rectangle of the texture, in points; the content size becomes the rect's.
    void setTextureRect(const Rect& rect);
    // With the rectangle stored turned a quarter clockwise, and the untrimmed size that
    // becomes the content size (the rect is centred in it).
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }
    // Where the quad's lower left corner lies in the content area, in points.
    const Vec2& getOffsetPosition() const { return offsetPosition_; }

    // A triangle mesh in place of the quad: vertices in node space with texture
    // coordinates 0..1 of the sprite's texture; the vertex colours are tinted by the
    // node's colour and opacity. An empty mesh returns to the quad.
    void setTriangles(std::vector<Vertex> vertices, std::vector<uint16_t> indices);
    bool hasTriangles() const { return !meshVertices_.empty(); }

    void setProgramState(ProgramState* state) { programState_ = RefPtr<ProgramState>(state); }
    ProgramState* getProgramState() const { return programState_.get(); }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    // The quad's four vertices (bottom left, bottom right, top left, top right) in node
    // space, without the tint.
    const std::array<Vertex, 4>& getQuad() const { return quad_; }

    void draw(Renderer& renderer, const DrawItem& item) override;

protected:
    // Sprites turn and scale about their centre unless told otherwise.
    Sprite();

private:
    void updateQuad();

    RefPtr<Texture2D> texture_;
    RefPtr<SpriteFrame> frame_;
    RefPtr<ProgramState> programState_;
    BlendFunc blend_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 unflippedOffset_; // frame offset in points, y up
    Vec2 offsetPosition_;
    // Texels per point of the current texture.
    float textureScale_ = 1.0f;
    std::array<Vertex, 4> quad_ {};
    std::vector<Vertex> meshVertices_;
    std::vector<uint16_t> meshIndices_;
    std::vector<Vertex> scratch_;
};

} // namespace engine
