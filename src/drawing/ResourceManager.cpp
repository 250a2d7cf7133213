#include "drawing/ResourceManager.h"

#include "art/ModelResourceManager.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "scripting/CommandManager.h"
#include "t2d/utils/logger.h"

namespace core
{

ResourceManager::ResourceManager(scripting::CommandManager& commands,
    art::ModelResourceManager& modelResources, engine::SpriteFrameCache& spriteFrames,
    engine::TextureCache& textures)
    : commands_(commands)
    , modelResources_(modelResources)
    , spriteFrames_(spriteFrames)
    , textures_(textures)
{
    commands_.addCommand(
        "freeResources", [this] { freeResources(OnRequest); }, "", this);
}

ResourceManager::~ResourceManager()
{
    commands_.removeCommands(this);
}

void ResourceManager::addSpriteSheet(const std::string& plist)
{
    // Does nothing for a sheet whose frames are all there.
    spriteFrames_.addSpriteFramesWithFile(plist);
    if (!loadedSheets_.insert(plist).second)
        return;
    // One reference more than the caches hold: the game's sheets stay until its unload.
    for (engine::Texture2D* texture : spriteFrames_.getTexturesForFile(plist))
        keptTextures_.emplace_back(texture);
}

void ResourceManager::releaseSpriteSheets()
{
    for (const std::string& plist : loadedSheets_)
        spriteFrames_.removeSpriteFramesFromFile(plist);
    loadedSheets_.clear();
    keptTextures_.clear();
}

void ResourceManager::freeResources(int reason)
{
    if (reason == MemoryWarning)
        logger_log(2, "Received memory warning");
    modelResources_.freeResources(true);
    spriteFrames_.removeUnusedSpriteFrames();
    // Health bars, markers and symbols are made from these frames as the game goes on.
    for (const std::string& plist : loadedSheets_)
        spriteFrames_.addSpriteFramesWithFile(plist);
    textures_.removeUnusedTextures();
}

} // namespace core
