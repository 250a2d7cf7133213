// The HUD button that changes the selected unit's formation: shown while a change of
// formation is offered, with a picture of the formation the unit is in.
#pragma once

#include <cstdint>
#include <string>

namespace engine::ui
{
class Button;
}
namespace logic
{
class EntityInfo;
}
namespace orders
{
class PossibleOrders;
}
namespace scripting
{
class CommandManager;
}
namespace state
{
class EntityManager;
}
namespace staticmodel
{
class Mod;
}

namespace gameui
{

class FormationButton
{
public:
    static constexpr int32_t kNone = -1;

    // Registers "changeFormation".
    FormationButton(state::EntityManager& entities, scripting::CommandManager& commands,
        logic::EntityInfo& entityInfo, const staticmodel::Mod& mod);
    ~FormationButton();
    FormationButton(const FormationButton&) = delete;
    FormationButton& operator=(const FormationButton&) = delete;

    void setPossibleOrders(orders::PossibleOrders* player) { player_ = player; }
    // The layout's "formationButton", or none; hidden until a refresh offers it.
    void setButton(engine::ui::Button* button);
    void forgetButton() { button_ = nullptr; }
    void refresh(int32_t entity);
    // The body of "changeFormation": the last change of formation offered is issued.
    void changeFormation();

    engine::ui::Button* getButton() const { return button_; }
    // The entity of the last refresh.
    int32_t getEntity() const { return entity_; }

    // Dresses the button for the unit's formation (or its kind, without formations).
    void chooseImage(uint32_t entity);

private:
    // P + "/button-formation-" + name + ".png" when that frame exists, else the
    // infantry variant of the name.
    std::string imageFor(const std::string& name) const;

    const staticmodel::Mod& mod_;
    engine::ui::Button* button_ = nullptr;
    int32_t entity_ = kNone;
    state::EntityManager& entities_;
    orders::PossibleOrders* player_ = nullptr;
    scripting::CommandManager& commands_;
};

} // namespace gameui
