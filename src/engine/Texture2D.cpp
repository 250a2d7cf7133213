/*
 * Holds a texture's image, size and format, and builds coverage grids from the image on demand. A
 * change of image or filter raises revision_, and getCoverageGrid compares that number with the
 * one stored beside a kept grid to see whether it must be rebuilt.
 */
#include "engine/Texture2D.h"

namespace engine
{

RefPtr<Texture2D> Texture2D::create(Image image, PixelFormat format, const std::string& path)
{
    RefPtr<Texture2D> texture(new Texture2D());
    texture->format_ = format;
    texture->path_ = path;
    texture->updateImage(std::move(image));
    return texture;
}

// image_ stays empty, so getCoverageGrid answers null for such a texture until updateImage
// supplies pixels.
RefPtr<Texture2D> Texture2D::createWithoutPixels(
    int width, int height, PixelFormat format, const std::string& path)
{
    RefPtr<Texture2D> texture(new Texture2D());
    texture->format_ = format;
    texture->path_ = path;
    texture->width_ = width;
    texture->height_ = height;
    return texture;
}

unsigned Texture2D::getBitsPerPixel() const
{
    switch (format_) {
    case PixelFormat::RGBA4444:
    case PixelFormat::RGB5A1:
        return 16;
    case PixelFormat::RGBA8888:
        break;
    }
    return 32;
}

PixelFormat Texture2D::pixelFormatForName(const std::string& name)
{
    // Only the file's own name counts, not the folders above it.
    const size_t slash = name.find_last_of('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    // "hero-4444.png" gives RGBA4444, while "art-4444/hero.png" stays RGBA8888. A name with both
    // marks counts as -4444, which is tested first.
    if (base.find("-4444") != std::string::npos)
        return PixelFormat::RGBA4444;
    if (base.find("-5551") != std::string::npos)
        return PixelFormat::RGB5A1;
    return PixelFormat::RGBA8888;
}

void Texture2D::updateImage(Image image)
{
    image_ = std::move(image);
    width_ = image_.getWidth();
    height_ = image_.getHeight();
    ++revision_;
}

void Texture2D::setLinearFilter(bool linear)
{
    // Setting the same filter again must not raise the revision, or the kept grids would be
    // rebuilt for nothing.
    if (linearFilter_ == linear)
        return;
    linearFilter_ = linear;
    ++revision_;
}

// The texture owns the grid it returns; a later call after a revision change replaces it, so
// callers should ask again rather than keep the pointer.
const CoverageGrid* Texture2D::getCoverageGrid(CoverageGrid::Channel channel, int reach) const
{
    if (image_.isEmpty())
        return nullptr;
    if (reach != 0) {
        // A read that may land anywhere in the texture's height leaves no cell known.
        if (reach >= height_ || -reach >= height_)
            return nullptr;
        for (ReachingGrid& kept : reaching_)
            if (kept.channel == channel && kept.cached.grid && kept.cached.grid->getReach() == reach) {
                if (kept.cached.revision != revision_) {
                    kept.cached.grid = std::make_unique<CoverageGrid>(image_, channel, reach);
                    kept.cached.revision = revision_;
                }
                return kept.cached.grid.get();
            }
        // The reaches come from a few programs' settings; more would be a state that keeps
        // changing them, and is drawn whole rather than costing a grid per frame.
        if (reaching_.size() >= MAX_REACHING_GRIDS)
            return nullptr;
        ReachingGrid& made = reaching_.emplace_back();
        made.channel = channel;
        made.cached.grid = std::make_unique<CoverageGrid>(image_, channel, reach);
        made.cached.revision = revision_;
        return made.cached.grid.get();
    }
    // Grids without reach have one slot per channel, indexed by the enumerator's value, and so do
    // not count towards MAX_REACHING_GRIDS.
    CachedGrid& cached = coverage_[static_cast<size_t>(channel)];
    if (!cached.grid || cached.revision != revision_) {
        cached.grid = std::make_unique<CoverageGrid>(image_, channel);
        cached.revision = revision_;
    }
    return cached.grid.get();
}

} // namespace engine
