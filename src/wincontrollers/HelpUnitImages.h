// The help picture of a unit, found by its blueprint: the unit panels of the HUD and the
// unit windows (the campaign force choice among them) show it. The sheet that holds a
// picture is loaded on first request. Built once by the composition root.
#pragma once

#include <cstdint>
#include <string>

namespace components
{
class Blueprint;
}
namespace engine
{
class FileUtils;
class SpriteFrame;
class SpriteFrameCache;
} // namespace engine
namespace state
{
class EntityManager;
}

namespace wincontrollers
{

class HelpUnitImages
{
public:
    HelpUnitImages(
        state::EntityManager& entities, engine::SpriteFrameCache& spriteFrames, engine::FileUtils& files);
    HelpUnitImages(const HelpUnitImages&) = delete;
    HelpUnitImages& operator=(const HelpUnitImages&) = delete;

    // The picture of the entity's blueprint; null for an entity without one.
    engine::SpriteFrame* getImageForEntity(uint32_t entityId);
    // The picture of the nearest named blueprint, else of the first base along the chain
    // that has one; null when none has.
    engine::SpriteFrame* getImage(const components::Blueprint& blueprint);
    // The picture of that blueprint name: from "help-unit-images-<first two words>" when
    // that sheet exists, else from the common sheet "help2-unit-images". Null when neither
    // holds it, and for a name that is not a plain file name (saved games carry the names).
    engine::SpriteFrame* loadImage(const std::string& name);

    // The unit windows that show these pictures read their units from the same store.
    state::EntityManager& getEntityManager() const { return entities_; }

private:
    state::EntityManager& entities_;
    engine::SpriteFrameCache& spriteFrames_;
    engine::FileUtils& files_;
};

} // namespace wincontrollers
