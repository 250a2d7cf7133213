/*
 * Loads textures and hands out one shared object per key. A file's key is its full path as
 * FileUtils resolves it, while pixels made in memory go under the caller's key, so both kinds live
 * in one map. The map's RefPtr is the cache's own reference: the raw pointers returned stay valid
 * while the entry or another holder's reference lasts. A failed load stores nothing, so the next
 * request tries again.
 */
#include "engine/TextureCache.h"

#include "engine/FileUtils.h"
#include "t2d/utils/logger.h"

#include <fmt/format.h>

namespace engine
{

TextureCache::TextureCache(FileUtils& files)
    : files_(files)
{
}

// A name that is already a key is returned as it stands, which saves the path search and lets the
// keys of generated pixels, which need not name a file, resolve too.
std::string TextureCache::keyFor(const std::string& filename) const
{
    if (textures_.count(filename))
        return filename;
    return files_.fullPathForFilename(filename);
}

Texture2D* TextureCache::addImage(const std::string& filename)
{
    if (filename.empty()) {
        logger_log(3, "TextureCache: no file name");
        return nullptr;
    }
    const std::string path = keyFor(filename);
    if (path.empty()) {
        logger_log(3, "TextureCache: cannot find '%s'", filename.c_str());
        return nullptr;
    }
    auto found = textures_.find(path);
    if (found != textures_.end())
        return found->second.get();
    RefPtr<Texture2D> texture;
    if (decodePixels_) {
        Image image;
        if (!image.initWithImageFile(path))
            return nullptr;
        texture = Texture2D::create(std::move(image), Texture2D::pixelFormatForName(path), path);
    } else {
        int width = 0, height = 0;
        if (!Image::readFileSize(path, width, height))
            return nullptr;
        texture = Texture2D::createWithoutPixels(width, height, Texture2D::pixelFormatForName(path), path);
    }
    textures_[path] = texture;
    return texture.get();
}

Texture2D* TextureCache::addImage(Image image, const std::string& key)
{
    // An existing key wins: the new image is dropped unseen, even an empty one, so new pixels
    // under a used key need removal first or Texture2D::updateImage.
    auto found = textures_.find(key);
    if (found != textures_.end())
        return found->second.get();
    if (image.isEmpty()) {
        logger_log(3, "TextureCache: empty image for '%s'", key.c_str());
        return nullptr;
    }
    RefPtr<Texture2D> texture = Texture2D::create(std::move(image), Texture2D::pixelFormatForName(key), key);
    textures_[key] = texture;
    return texture.get();
}

Texture2D* TextureCache::getTextureForKey(const std::string& filename) const
{
    auto found = textures_.find(filename);
    if (found == textures_.end())
        found = textures_.find(files_.fullPathForFilename(filename));
    return found == textures_.end() ? nullptr : found->second.get();
}

void TextureCache::removeTexture(Texture2D* texture)
{
    for (auto it = textures_.begin(); it != textures_.end(); ++it)
        if (it->second.get() == texture) {
            textures_.erase(it);
            return;
        }
}

void TextureCache::removeTextureForKey(const std::string& filename)
{
    auto found = textures_.find(filename);
    if (found == textures_.end()) {
        const std::string path = files_.fullPathForFilename(filename);
        found = textures_.find(path);
    }
    if (found != textures_.end())
        textures_.erase(found);
}

void TextureCache::removeUnusedTextures()
{
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the map's own reference, so erasing the entry frees the texture. erase
        // returns the next iterator, as the erased one is no longer valid.
        if (it->second->getReferenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures()
{
    textures_.clear();
}

std::string TextureCache::getCachedTextureInfo() const
{
    std::string info;
    uint64_t totalBytes = 0;
    for (const auto& [key, texture] : textures_) {
        // Widened to 64 bits before multiplying; 256 x 128 at 16 bits per pixel gives 65536 bytes,
        // shown as 64 KB.
        const uint64_t bytes = uint64_t(texture->getPixelsWide()) * uint64_t(texture->getPixelsHigh())
            * texture->getBitsPerPixel() / 8;
        totalBytes += bytes;
        info += fmt::format("\"{}\" rc={} {} x {} @ {} bpp => {} KB\n", key, texture->getReferenceCount(),
            texture->getPixelsWide(), texture->getPixelsHigh(), texture->getBitsPerPixel(), bytes / 1024);
    }
    info += fmt::format("TextureCache: {} textures, for {} KB ({:.2f} MB)\n", textures_.size(),
        totalBytes / 1024, static_cast<double>(totalBytes) / (1024.0 * 1024.0));
    return info;
}

} // namespace engine
