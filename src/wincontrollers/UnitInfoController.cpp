#include "wincontrollers/UnitInfoController.h"

#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/SelectableComponent.h"
#include "components/SideComponent.h"
#include "engine/Sprite.h"
#include "engine/ui/Text.h"
#include "gameui/HelpUnitImages.h"
#include "state/EntityManager.h"
#include "staticmodel/BlueprintHelp.h"
#include "staticmodel/SideSpec.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/Translations.h"
#include "t2d/utils/logger.h"

#include <string>

namespace wincontrollers
{

UnitInfoController::UnitInfoController(engine::ui::Widget* root, state::EntityManager& entities,
    gameui::HelpUnitImages& helpImages, staticmodel::BlueprintHelp* blueprintHelp)
    : root_(root)
    , entities_(entities)
    , helpImages_(helpImages)
    , blueprintHelp_(blueprintHelp)
{
}

void UnitInfoController::showEntity(int32_t entity)
{
    if (entity == -1) {
        logger_log(3, "UnitInfo: %d lacks blueprint", entity);
        return;
    }
    const auto id = static_cast<uint32_t>(entity);
    const auto* allegiance = entities_.peek<components::AllegianceComponent>(id);
    if (!allegiance) {
        logger_log(3, "UnitInfo: %u lacks allegiance", id);
        return;
    }
    const auto* side = entities_.peek<components::SideComponent>(allegiance->side);
    if (!side) {
        logger_log(3, "UnitInfo: %u lacks side", id);
        return;
    }
    const components::Blueprint* blueprint = entities_.getBlueprint(id);
    if (!blueprint) {
        logger_log(3, "UnitInfo: %u lacks blueprint", id);
        return;
    }
    const components::Blueprint* named = blueprint->getNamedBlueprint();
    if (!named) {
        logger_log(3, "UnitInfo: %u lacks global blueprint", id);
        return;
    }
    shownEntity_ = id;
    const auto* selectable = entities_.peek<components::SelectableComponent>(id);
    if (auto* title = t2d::utils::findOptionalControl<engine::ui::Text>(root_.get(), "titleLabel")) {
        std::string text;
        if (selectable) {
            const std::string sideName = side->sideSpec ? side->sideSpec->getDisplayName() : std::string();
            text = std::string(t2d::utils::translate(sideName.c_str())) + " "
                + t2d::utils::translate(selectable->name.c_str());
        }
        title->setString(text);
    }
    if (auto* sprite = t2d::utils::findOptionalControl<engine::Sprite>(root_.get(), "unitSprite")) {
        engine::SpriteFrame* frame = helpImages_.getImage(*named);
        sprite->setVisible(frame != nullptr);
        if (frame)
            sprite->setSpriteFrame(frame);
    }
    if (auto* help = t2d::utils::findOptionalControl<engine::ui::Text>(root_.get(), "mainHelpLabel")) {
        std::string text;
        const staticmodel::BlueprintHelpEntry* entry
            = blueprintHelp_ ? blueprintHelp_->get(t2d::utils::internString(named->getName())) : nullptr;
        if (entry && entry->helpText)
            text = t2d::utils::internedCString(entry->helpText);
        else if (!entry && selectable && selectable->help)
            text = t2d::utils::internedCString(selectable->help);
        help->setString(text.empty() ? std::string() : t2d::utils::translate(text.c_str()));
    }
}

} // namespace wincontrollers
