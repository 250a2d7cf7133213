/*
 * Shows a button while the selected unit has a Morph order on offer, and issues such an order when
 * the "changeFormation" command runs. The offers come from the PossibleOrders set from outside;
 * without it nothing is offered and the command does nothing. refresh() picks the picture before
 * showing the button, and the picture comes from the unit's formation layout or, for a unit
 * without child links, from its interpenetration type.
 */
#include "gameui/FormationButton.h"

#include "art/FormationLayout.h"
#include "components/ChildLinksComponent.h"
#include "components/ObstructionComponent.h"
#include "engine/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/WidgetResources.h"
#include "orders/PossibleOrders.h"
#include "scripting/CommandManager.h"
#include "state/EntityManager.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/Mod.h"
#include "t2d/engineutils/WidgetUtils.h"

#include <string_view>

namespace gameui
{

FormationButton::FormationButton(state::EntityManager& entities, scripting::CommandManager& commands,
    logic::EntityInfo&, const staticmodel::Mod& mod)
    : mod_(mod)
    , entities_(entities)
    , commands_(commands)
{
    // The command captures this object, and passing it as owner lets the destructor remove the
    // command before the capture dangles. The command manager must therefore outlive the button.
    commands_.addCommand(
        "changeFormation", [this] { changeFormation(); }, {}, this);
}

FormationButton::~FormationButton()
{
    commands_.removeCommands(this);
}

void FormationButton::setButton(engine::ui::Button* button)
{
    button_ = button;
    if (button_)
        button_->setVisible(false);
}

void FormationButton::refresh(int32_t entity)
{
    if (!button_)
        return;
    entity_ = entity;
    bool possible = false;
    if (player_ && entity != kNone)
        for (const auto& offer : player_->getList())
            if (offer && offer->order && offer->order->type() == orders::OrderType::Morph
                && offer->order->entity() == static_cast<uint32_t>(entity)) {
                // One matching offer is enough to show the button.
                possible = true;
                break;
            }
    if (possible)
        chooseImage(static_cast<uint32_t>(entity));
    button_->setVisible(possible);
}

std::string FormationButton::imageFor(const std::string& name) const
{
    const std::string& p = mod_.getOverlayButtonsTexture();
    const std::string plain = p + "/button-formation-" + name + ".png";
    // Reads the button's own resources, so callers must have checked button_ first.
    if (button_->getResources().getSpriteFrames().getSpriteFrameByName(plain))
        return plain;
    return p + "/button-formation-infantry-" + name + ".png";
}

void FormationButton::chooseImage(uint32_t entity)
{
    static constexpr std::string_view kLeaderSuffix = "-leader";
    if (!button_)
        return;
    // The stripped name is tried first, then the basename. A layout "line-leader" (11 characters)
    // loses the 7 of "-leader" and tries "line"; if that picture is missing, imageFor() gets the
    // basename, or the unstripped "line-leader" when the basename is empty.
    if (const auto* links = entities_.peek<components::ChildLinksComponent>(entity)) {
        const ::FormationLayout* layout = links->formationLayout;
        if (!layout)
            return;
        std::string name = layout->name;
        if (name.size() >= kLeaderSuffix.size()
            && name.compare(name.size() - kLeaderSuffix.size(), kLeaderSuffix.size(), kLeaderSuffix) == 0)
            name.erase(name.size() - kLeaderSuffix.size());
        const std::string& base = layout->basename.empty() ? layout->name : layout->basename;
        if (t2d::utils::trySetButtonImages(
                button_, mod_.getOverlayButtonsTexture() + "/button-formation-" + name + ".png", true))
            return;
        t2d::utils::setButtonImages(button_, imageFor(base), true);
        return;
    }
    const auto* obstruction = entities_.peek<components::ObstructionComponent>(entity);
    if (obstruction && obstruction->interpenetrationType)
        t2d::utils::setButtonImages(button_,
            imageFor(mod_.getInterpenetrationTypeList().getName(*obstruction->interpenetrationType)), true);
}

void FormationButton::changeFormation()
{
    if (!player_)
        return;
    std::shared_ptr<orders::Order> morph;
    // There is no break, so a later Morph replaces an earlier one. The shared pointer keeps the
    // chosen order alive while it is being issued.
    for (const auto& offer : player_->getList())
        if (offer && offer->order && offer->order->type() == orders::OrderType::Morph)
            morph = offer->order;
    if (morph)
        player_->issueOrder(morph, nullptr);
}

} // namespace gameui
