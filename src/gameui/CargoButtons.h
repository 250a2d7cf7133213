// The HUD buttons of a transport and the units it carries: one button for the transport and
// one per carried unit, each with the unit's picture, so the player can jump between them,
// and a button that issues the load or unload possible now.
#pragma once

#include "engine/Sprite.h"

#include <cstdint>
#include <vector>

namespace art
{
class Frames;
}
namespace engine
{
class Node;
namespace ui
{
class Button;
}
} // namespace engine
namespace logic
{
class PositionInfo;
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
class World;
} // namespace staticmodel
namespace wincontrollers
{
class HelpUnitImages;
}

namespace gameui
{

class InGameUI;

class CargoButtons
{
public:
    static constexpr uint32_t kNoEntity = 0xFFFFFFFFu;
    // The share of its button the larger side of a picture may fill.
    static constexpr float kPictureFill = 0.95f;

    // Finds the buttons under the HUD's root, hides them, gives the transport and cargo
    // buttons their pictures and registers "selectTransport", "selectCargo" and "loadUnload".
    CargoButtons(const staticmodel::Mod& mod, state::EntityManager& entities, engine::Node& hudRoot,
        art::Frames& hudFrames, scripting::CommandManager& commands, logic::PositionInfo& positions,
        InGameUI& ui, wincontrollers::HelpUnitImages& helpImages);
    ~CargoButtons();
    CargoButtons(const CargoButtons&) = delete;
    CargoButtons& operator=(const CargoButtons&) = delete;

    void setPossibleOrders(orders::PossibleOrders* player) { player_ = player; }
    void setWorld(const staticmodel::World* world) { world_ = world; }
    // The buttons follow the selection (-1: none).
    void setEntity(int32_t entity);

    // The bodies of the commands of the same names.
    void selectTransport();
    void selectCargo(uint32_t index);
    void loadUnload();

    engine::ui::Button* getTransportButton() const { return transportButton_; }
    engine::ui::Button* getLoadUnloadButton() const { return loadUnloadButton_; }
    const std::vector<engine::ui::Button*>& getCargoButtons() const { return cargoButtons_; }
    engine::Sprite* getTransportPicture() const { return transportPicture_.get(); }
    engine::Sprite* getCargoPicture(size_t index) const { return cargoPictures_[index].get(); }
    uint32_t getTransport() const { return transport_; }
    const std::vector<uint32_t>& getCargo() const { return cargo_; }

private:
    engine::RefPtr<engine::Sprite> addPicture(engine::ui::Button& button);
    // The transport the entity is or rides in; kNoEntity when none.
    uint32_t findTransport(uint32_t entity) const;
    void setUpButton(engine::ui::Button& button, engine::Sprite& picture, uint32_t entity, bool selected,
        bool transportButton);
    void hideAll();
    void refreshLoadUnload();

    const staticmodel::Mod& mod_;
    state::EntityManager& entities_;
    art::Frames& hudFrames_;
    scripting::CommandManager& commands_;
    logic::PositionInfo& positions_;
    InGameUI& ui_;
    wincontrollers::HelpUnitImages& helpImages_;
    engine::ui::Button* transportButton_ = nullptr;
    engine::ui::Button* loadUnloadButton_ = nullptr;
    engine::RefPtr<engine::Sprite> transportPicture_;
    std::vector<engine::ui::Button*> cargoButtons_;
    std::vector<engine::RefPtr<engine::Sprite>> cargoPictures_;
    orders::PossibleOrders* player_ = nullptr;
    const staticmodel::World* world_ = nullptr;
    uint32_t selected_ = kNoEntity;
    uint32_t transport_ = kNoEntity;
    std::vector<uint32_t> cargo_;
};

} // namespace gameui
