// The texture cache: one texture per image file (PNG or WebP, found through the search
// paths), shared by every sprite and frame that uses it. Owned by the composition root
// and passed by reference. A texture removed from the cache stays valid while someone
// still holds it.
#pragma once

#include "engine/Ref.h"
#include "engine/Texture2D.h"

#include <map>
#include <string>

namespace engine
{

class FileUtils;

class TextureCache
{
public:
    explicit TextureCache(FileUtils& files);

    // Off, image files are read for their size alone: a run without a renderer never
    // reads a texture's pixels, and decoding them is most of what loading them costs.
    // Pixels made in memory are kept either way.
    void setDecodePixels(bool decode) { decodePixels_ = decode; }
    bool isDecodingPixels() const { return decodePixels_; }

    // The cached texture of the file, loading it on first use; null (logged) when the
    // file is missing or cannot be decoded. The cache keeps its reference.
    Texture2D* addImage(const std::string& filename);
    // Caches pixels made in memory under a key of the caller's choice.
    Texture2D* addImage(Image image, const std::string& key);
    // The cached texture of a file name or key, or null; loads nothing.
    Texture2D* getTextureForKey(const std::string& filename) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& filename);
    // Drops the textures nobody but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return textures_.size(); }

    // One line per texture, in key order: the quoted path, the size, the bits per
    // pixel and the memory in KB ("... => 64 KB"), then a total line.
    std::string getCachedTextureInfo() const;

private:
    std::string keyFor(const std::string& filename) const;

    FileUtils& files_;
    std::map<std::string, RefPtr<Texture2D>> textures_;
    bool decodePixels_ = true;
};

} // namespace engine
