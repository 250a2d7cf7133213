// The chart of the mod's ranged weapons: one row group per weapon with its effectiveness
// at each range, built once when the window opens by cloning the layout's template
// controls; afterwards the window only scrolls. Made by the window controller factory
// for "chart-ranged-weapons".
#pragma once

#include "menuui/WindowController.h"
#include "staticmodel/Era.h"

#include <string>

namespace engine::ui
{
class ScrollView;
class Slider;
class Widget;
} // namespace engine::ui
namespace scripting
{
class CommandManager;
}
namespace staticmodel
{
class Mod;
class WeaponSpecManager;
} // namespace staticmodel

namespace wincontrollers
{

class WeaponsChartController : public menuui::WindowController
{
public:
    // More range columns than this would make a window of thousands of cells that
    // nobody can read; a weapon with longer tables is cut there, with a warning.
    static constexpr int MAX_COLUMNS = 50;

    WeaponsChartController(engine::ui::Widget* root, scripting::CommandManager& commands,
        staticmodel::WeaponSpecManager& weaponSpecs, const staticmodel::Mod& mod);
    ~WeaponsChartController() override;

    bool onMouseScroll(const engine::Vec2& position, const engine::Vec2& delta) override;
    engine::ui::Widget* getRootNode() override { return root_; }

    // Eras whose cells show a value against soft and one against armoured targets.
    static bool showsTwoValues(staticmodel::Era era);
    // The text of a cell against soft targets at a range counted from 1.
    static std::string cellText(staticmodel::Era era, float value);

private:
    void buildTable(staticmodel::WeaponSpecManager& weaponSpecs, const staticmodel::Mod& mod);

    engine::ui::Widget* root_;
    [[maybe_unused]] scripting::CommandManager& commands_;
    engine::ui::ScrollView* scrollView_ = nullptr;
    engine::ui::Slider* slider_ = nullptr;
};

} // namespace wincontrollers
