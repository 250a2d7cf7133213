// Loads the sprite sheets of a game for the load screen, keeps them whole while the game
// runs and releases them with its unload; frees cached art on request: before every full
// load, on the command "freeResources", from the score windows and when the system warns
// of low memory. Built once by the composition root.
#pragma once

#include "engine/Ref.h"
#include "engine/Texture2D.h"

#include <set>
#include <string>
#include <vector>

namespace art
{
class ModelResourceManager;
}
namespace engine
{
class SpriteFrameCache;
class TextureCache;
} // namespace engine
namespace scripting
{
class CommandManager;
}

namespace core
{

class ResourceManager
{
public:
    enum Reason : int { OnRequest = 0, MemoryWarning = 1 };

    // Registers the command "freeResources".
    ResourceManager(scripting::CommandManager& commands, art::ModelResourceManager& modelResources,
        engine::SpriteFrameCache& spriteFrames, engine::TextureCache& textures);
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;
    virtual ~ResourceManager();

    // Loads the sheet (again, when a purge or an unload took its frames) and keeps its
    // textures past purges of unused textures until releaseSpriteSheets.
    virtual void addSpriteSheet(const std::string& plist);
    // The game that loaded the sheets is gone: their frames leave the cache (sprites still
    // showing one keep it) and their textures are no longer kept, so the next game reads
    // them afresh.
    void releaseSpriteSheets();
    // Frees model animations beyond the tight budget, then frames and textures nothing uses;
    // the frames of the loaded sheets stay, since the running game draws from them later.
    void freeResources(int reason);
    const std::set<std::string>& getLoadedSheets() const { return loadedSheets_; }

private:
    scripting::CommandManager& commands_;
    art::ModelResourceManager& modelResources_;
    engine::SpriteFrameCache& spriteFrames_;
    engine::TextureCache& textures_;
    std::set<std::string> loadedSheets_;
    // The extra reference on each texture of the loaded sheets.
    std::vector<engine::RefPtr<engine::Texture2D>> keptTextures_;
};

} // namespace core
