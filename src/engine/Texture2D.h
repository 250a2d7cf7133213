// A texture: pixels decoded on the CPU (so sizes are known with no GPU, as the headless
// backend needs) and, once a renderer has drawn it, the renderer's own handle. Shared by
// reference: sprites, frames and the texture cache each hold one.
#pragma once

#include "engine/CoverageGrid.h"
#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Types.h"

#include <memory>
#include <string>
#include <vector>

namespace engine
{

// The stored pixel format. The 16-bit formats are a naming convention of the art
// ("-4444", "-5551" in a sheet's name): pixels are decoded and uploaded as RGBA8888, but
// memory estimates read the nominal bits per pixel.
enum class PixelFormat { RGBA8888, RGBA4444, RGB5A1 };

// What a renderer keeps for a texture it uploaded; freed with the texture.
class GpuTexture
{
public:
    virtual ~GpuTexture() = default;
};

class Texture2D : public Ref
{
public:
    // `path` names the texture in reports (a full path, or a key for generated pixels).
    static RefPtr<Texture2D> create(
        Image image, PixelFormat format = PixelFormat::RGBA8888, const std::string& path = std::string());
    // A texture of that size that holds no pixels: for a run that never draws.
    static RefPtr<Texture2D> createWithoutPixels(int width, int height,
        PixelFormat format = PixelFormat::RGBA8888, const std::string& path = std::string());

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSizeInPixels() const { return Size(float(width_), float(height_)); }
    PixelFormat getPixelFormat() const { return format_; }
    unsigned getBitsPerPixel() const;
    // The pixel format a file name asks for by convention.
    static PixelFormat pixelFormatForName(const std::string& name);
    const std::string& getPath() const { return path_; }

    // Linear filtering (the default) or nearest, for pixel-exact art.
    void setAntiAliasTexParameters() { setLinearFilter(true); }
    void setAliasTexParameters() { setLinearFilter(false); }
    bool isLinearFilter() const { return linearFilter_; }

    // New pixels of any size (labels redraw their text); the renderer uploads them again.
    void updateImage(Image image);
    // Pixels waiting for upload: empty once the renderer has taken them.
    const Image& getImage() const { return image_; }
    // Bumped by every change the renderer must pick up (pixels, filter).
    unsigned getRevision() const { return revision_; }

    // ---- For renderers
    // The cells of the pixels that hold anything in the channel, made on first use and
    // after a change; null without pixels. `reach` as in CoverageGrid: a few grids of
    // other reaches are kept (null beyond them, or for a reach of the texture's height).
    const CoverageGrid* getCoverageGrid(CoverageGrid::Channel channel, int reach = 0) const;
    GpuTexture* getGpuTexture() const { return gpu_.get(); }
    void setGpuTexture(std::unique_ptr<GpuTexture> gpu) { gpu_ = std::move(gpu); }
    // Frees the CPU copy after upload; sizes stay known.
    void releaseImage() { image_ = Image(); }

private:
    Texture2D() = default;
    void setLinearFilter(bool linear);

    Image image_;
    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::RGBA8888;
    std::string path_;
    bool linearFilter_ = true;
    unsigned revision_ = 0;
    std::unique_ptr<GpuTexture> gpu_;
    struct CachedGrid {
        std::unique_ptr<CoverageGrid> grid;
        unsigned revision = 0;
    };
    mutable CachedGrid coverage_[3];
    struct ReachingGrid {
        CoverageGrid::Channel channel = CoverageGrid::Channel::Alpha;
        CachedGrid cached;
    };
    static constexpr size_t MAX_REACHING_GRIDS = 4;
    mutable std::vector<ReachingGrid> reaching_;
};

} // namespace engine
