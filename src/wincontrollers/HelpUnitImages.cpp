/*
 * Turns a blueprint into a sprite frame by trying candidate names until one yields a picture. An
 * entity request first resolves to its blueprint, and every candidate name then goes through
 * loadImage, which picks a sheet, has the sprite frame cache load it and asks that cache for the
 * frame. Nothing is remembered between calls here, and a null result means no picture was found.
 */
#include "wincontrollers/HelpUnitImages.h"

#include "components/Blueprint.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "state/EntityManager.h"
#include "t2d/utils/Files.h"
#include "t2d/utils/logger.h"

namespace wincontrollers
{

namespace
{

const char* const kCommonHelpSheet = "help2-unit-images";

// "help-unit-images-" + the name up to its second "-"; empty for a name with fewer.
std::string helpSheetOfName(const std::string& name)
{
    // For "a-b-c" the dashes are at 1 and 3, giving "help-unit-images-a-b"; "a-b" has one dash and
    // gives an empty string, which sends loadImage to the common sheet.
    const size_t first = name.find('-');
    if (first == std::string::npos)
        return {};
    const size_t second = name.find('-', first + 1);
    if (second == std::string::npos)
        return {};
    return "help-unit-images-" + name.substr(0, second);
}

} // namespace

HelpUnitImages::HelpUnitImages(
    state::EntityManager& entities, engine::SpriteFrameCache& spriteFrames, engine::FileUtils& files)
    : entities_(entities)
    , spriteFrames_(spriteFrames)
    , files_(files)
{
}

engine::SpriteFrame* HelpUnitImages::getImageForEntity(uint32_t entityId)
{
    const components::Blueprint* blueprint = entities_.getBlueprint(entityId);
    return blueprint ? getImage(*blueprint) : nullptr;
}

engine::SpriteFrame* HelpUnitImages::getImage(const components::Blueprint& blueprint)
{
    const components::Blueprint* named = blueprint.getNamedBlueprint();
    if (!named) {
        logger_log(3, "HelpUnitImages: blueprint lacks global blueprint");
        return nullptr;
    }
    if (engine::SpriteFrame* frame = loadImage(named->getName()))
        return frame;
    // The walk starts at the given blueprint's own base, not at the named one's, and ends at the
    // first null base.
    for (const components::Blueprint* base = blueprint.getBase(); base; base = base->getBase())
        if (engine::SpriteFrame* frame = loadImage(base->getName()))
            return frame;
    return nullptr;
}

engine::SpriteFrame* HelpUnitImages::loadImage(const std::string& name)
{
    // The name becomes part of a sheet's path.
    if (!t2d::utils::checkPlainFileName("HelpUnitImages", name))
        return nullptr;
    std::string sheet = helpSheetOfName(name);
    bool found = false;
    if (!sheet.empty()) {
        // Most names have no sheet of their own: asking is not a fault.
        const bool notify = files_.isPopupNotify();
        files_.setPopupNotify(false);
        found = !files_.fullPathForFilename(sheet + "/" + sheet + ".plist").empty();
        // Puts back the saved setting instead of plain true, so popups that were already off stay
        // off.
        files_.setPopupNotify(notify);
    }
    if (!found)
        sheet = kCommonHelpSheet;
    if (!spriteFrames_.addSpriteFramesWithFile(sheet + "/" + sheet + ".plist"))
        return nullptr;
    // The frame key carries the sheet as a folder, as in "help-unit-images-a-b/a-b-c.png".
    return spriteFrames_.getSpriteFrameByName(sheet + "/" + name + ".png");
}

} // namespace wincontrollers
