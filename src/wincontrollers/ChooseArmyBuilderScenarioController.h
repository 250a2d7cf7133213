// The kind of scenario of a force-builder game: a list of the scenario types the data
// packs offer, built from clones of the list's "entry0", with the selected type's
// description. Confirming opens the map choice with the army choices.
#pragma once

#include "armies/PlayerChoice.h"
#include "menuui/StandardWindowController.h"

#include <functional>
#include <string>
#include <vector>

namespace armies
{
class ArmyBuilderScenarioList;
struct ArmyBuilderScenarioType;
} // namespace armies
namespace engine::ui
{
class ImageView;
class Layout;
class ListView;
class Text;
} // namespace engine::ui
namespace menuui
{
class WindowManager;
}
namespace scripting
{
class CommandManager;
}

namespace wincontrollers
{

class ChooseArmyBuilderScenarioController : public menuui::StandardWindowController
{
public:
    // Builds the list and registers "confirmScenarioChoice", only when the window has
    // "selectedBackground".
    ChooseArmyBuilderScenarioController(engine::ui::Widget* root, armies::ArmyBuilderScenarioList& scenarios,
        scripting::CommandManager& commands, menuui::WindowManager& windows);

    // One choice per side; clears the single-army flag.
    void setPlayerChoices(const std::vector<armies::PlayerChoice>& choices);
    // One saved army of the player, no computer force, 100 points.
    void setSingleArmy(const std::string& savedArmyName);
    void showSelection();
    void confirmScenarioChoice();
    bool onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta) override;

    int getSelected() const { return selected_; }
    const std::vector<armies::PlayerChoice>& getChoices() const { return choices_; }
    bool isSingleArmy() const { return singleArmy_; }

private:
    armies::ArmyBuilderScenarioList& scenarios_;
    scripting::CommandManager& commands_;
    menuui::WindowManager& windows_;
    std::vector<armies::PlayerChoice> choices_;
    std::vector<const armies::ArmyBuilderScenarioType*> types_;
    engine::ui::ListView* list_ = nullptr;
    engine::ui::ImageView* selectedBackground_ = nullptr;
    engine::ui::Text* descLabel_ = nullptr;
    int selected_ = 0;
    bool singleArmy_ = false;
};

// The list technique both force-builder windows share: entries from the template and its
// clones, placed from the top downwards, each showing its title; a touch end on entry i
// calls onTouched (i). Returns the entry height (0 without a template).
float buildChooserList(engine::ui::ListView* list, engine::ui::Layout* entry,
    const std::vector<std::string>& titles, const std::function<void(int)>& onTouched);
// Moves the selection picture into the entry under its title.
void moveSelectionInto(engine::ui::ImageView* selection, engine::Node* entry);

} // namespace wincontrollers
