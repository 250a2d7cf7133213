// What the combat analysis asks of every modifier panel, shooting or close combat.
#pragma once

namespace engine::ui
{
class Layout;
}

namespace gameui
{

class ModifierView
{
public:
    virtual engine::ui::Layout* getPanel() const = 0;
    // True for the shooter's (attacker's) panel.
    virtual bool isAttacker() const = 0;
    // The widest explanatory text shown outside the panel; 0 without a summary text.
    virtual float getTextWidth() const = 0;

protected:
    ~ModifierView() = default;
};

} // namespace gameui
