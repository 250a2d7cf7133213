/*
 * Loads sprite sheets once each and frees unused models, frames and textures, either through the
 * freeResources script command or on a direct call with a reason.
 */
#include "core/ResourceManager.h"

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
    // The command's lambda holds this, so it must not outlive the object.
    commands_.removeCommands(this);
}

void ResourceManager::addSpriteSheet(const std::string& plist)
{
    // A sheet asked for again stops here, so its textures are not kept twice.
    if (!loadedSheets_.insert(plist).second)
        return;
    spriteFrames_.addSpriteFramesWithFile(plist);
    // One reference more than the caches hold: the load screen's sheets stay for the run.
    for (engine::Texture2D* texture : spriteFrames_.getTexturesForFile(plist))
        keptTextures_.emplace_back(texture);
}

void ResourceManager::freeResources(int reason)
{
    if (reason == MemoryWarning)
        logger_log(2, "Received memory warning");
    // Models go first and textures last, so what an earlier step releases can already count as
    // unused in a later one.
    modelResources_.freeResources(true);
    spriteFrames_.removeUnusedSpriteFrames();
    textures_.removeUnusedTextures();
}

} // namespace core
