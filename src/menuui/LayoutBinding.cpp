/*
 * Walks a loaded node tree depth first and prepares each node by its widget type: captions are
 * translated, label scales and pictures applied, and node scripts parsed. A script's steps are
 * split in two: directives are evaluated at once and handed to the tooltip collection, while the
 * remaining steps become a touch listener on clickable widgets. The parsed list is shared with
 * that listener, so it lives on after binding ends. applyScrollViewWidths is a separate pass that
 * works from the nodes the walk has collected, so it has to come after bindNode.
 */
#include "menuui/LayoutBinding.h"

#include "art/Frames.h"
#include "engine/Component.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"
#include "menuui/TooltipCollection.h"
#include "menuui/WindowController.h"
#include "scripting/CommandManager.h"
#include "scripting/EvaluationContext.h"
#include "scripting/ScriptMethodFactory.h"
#include "scripting/Timer.h"
#include "sound/SoundManager.h"
#include "staticmodel/Mod.h"
#include "t2d/utils/Translations.h"
#include "t2d/utils/logger.h"

#include <cmath>
#include <fmt/format.h>
#include <memory>

namespace menuui
{

namespace
{

const char* const kTooltipDirective = "tooltip";
const char* const kDynamicMultilineDirective = "dynamicMultiline";
const char* const kUseScrollViewWidthDirective = "useScrollViewWidth";
// An image view named with this prefix takes its picture from its name, and its script is not
// read.
const char* const kAutoImagePrefix = "auto_";

// Within one step of a float's precision: 2^-23.
bool equalsOne(double value)
{
    return std::fabs(value - 1.0) <= 1.1920929e-7;
}

// Null when the node has no such component, since casting a null pointer gives null. The result
// points into the component and is valid only as long as that lives.
const std::string* nodeScript(const engine::Node* node)
{
    const auto* data
        = dynamic_cast<const engine::ExtensionData*>(node->getComponent(engine::ExtensionData::NAME));
    return data ? &data->getCustomProperty() : nullptr;
}

std::string translated(const std::string& text)
{
    return t2d::utils::translate(text.c_str());
}

} // namespace

LayoutBinding::LayoutBinding(scripting::CommandManager& commands,
    const scripting::ScriptMethodFactory& parser, sound::SoundManager& sounds, scripting::Timer& timer,
    const art::Frames& frames, const staticmodel::Mod& mod)
    : commands_(commands)
    , parser_(parser)
    , sounds_(sounds)
    , timer_(timer)
    , frames_(frames)
    , mod_(mod)
{
}

// The first matching type decides the treatment. A node of another type has its script left
// unread, but its children are still visited. Tooltips are registered after the children, so inner
// nodes enter the collection before the node that holds them.
void LayoutBinding::bindNode(
    engine::Node* node, std::vector<std::string>& errors, WindowController& controller) const
{
    if (!node)
        return;
    std::string tooltip;
    bool dynamicMultiline = false;
    bool useScrollViewWidth = false;
    std::string error;
    bool visitChildren = true;

    if (auto* button = dynamic_cast<engine::ui::Button*>(node)) {
        tooltip = processUIElementScript(node, true, dynamicMultiline, useScrollViewWidth, error);
        const std::string& title = button->getTitleText();
        if (!title.empty()) {
            // Only a warning: the caption is translated and set either way.
            if (!mod_.directButtonCaptionsOK() && title != "Test Scenarios")
                logger_log(3,
                    "Button '%s' has a direct button caption '%s', and directButtonCaptionsOK is not set.",
                    button->getName().c_str(), title.c_str());
            button->setTitleText(translated(title));
        }
    } else if (dynamic_cast<engine::ui::CheckBox*>(node)) {
        tooltip = processUIElementScript(node, true, dynamicMultiline, useScrollViewWidth, error);
        // The walk stops at a check box, so nodes inside it are neither translated nor given
        // scripts.
        visitChildren = false;
    } else if (auto* text = dynamic_cast<engine::ui::Text*>(node)) {
        if (!text->getString().empty())
            text->setString(translated(text->getString()));
        // Not clickable: the directives of the script count, but its commands get no listener.
        tooltip = processUIElementScript(node, false, dynamicMultiline, useScrollViewWidth, error);
    } else if (dynamic_cast<engine::Sprite*>(node)) {
        tooltip = processUIElementScript(node, false, dynamicMultiline, useScrollViewWidth, error);
    } else if (auto* image = dynamic_cast<engine::ui::ImageView*>(node)) {
        const std::string& name = image->getName();
        // Searching backwards from position 0 can only match at the start of the name. A view
        // named auto_map loads map.png.
        if (name.rfind(kAutoImagePrefix, 0) == 0)
            image->loadTexture(name.substr(std::char_traits<char>::length(kAutoImagePrefix)) + ".png");
        else
            tooltip = processUIElementScript(node, true, dynamicMultiline, useScrollViewWidth, error);
    } else if (auto* label = dynamic_cast<engine::ui::TextBMFont*>(node)) {
        frames_.applyScale(*label);
        if (!label->getString().empty())
            label->setString(translated(label->getString()));
    }
    // The message belongs to this node alone, as each call has its own error string; the children
    // are bound all the same.
    if (!error.empty())
        errors.push_back(std::move(error));

    if (visitChildren) {
        // A copy: a node's script may not change the tree, but the list must not move
        // under the walk if a widget rebuilds its children.
        const std::vector<engine::RefPtr<engine::Node>> children = node->getChildren();
        for (const engine::RefPtr<engine::Node>& child : children)
            bindNode(child.get(), errors, controller);
    }

    // Without a collection the directives have nowhere to go and are dropped; listeners and
    // translations are in place regardless.
    if (controller.tooltips) {
        if (!tooltip.empty())
            controller.tooltips->setTooltip(node, tooltip);
        if (dynamicMultiline)
            controller.tooltips->addDynamicMultiline(node);
        if (useScrollViewWidth)
            controller.tooltips->addUseScrollViewWidth(node);
    }
}

std::string LayoutBinding::processUIElementScript(engine::Node* node, bool clickable, bool& dynamicMultiline,
    bool& useScrollViewWidth, std::string& error) const
{
    std::string tooltip;
    const std::string* script = node ? nodeScript(node) : nullptr;
    if (!script)
        return tooltip;

    std::string parseError;
    // Shared because the touch listener, and for a check box the delayed callback, use the list
    // long after this call has returned.
    auto steps = std::make_shared<scripting::ScriptStepList>(parser_.parse(*script, parseError));
    if (!parseError.empty()) {
        // Returning before the directive loop leaves both flags as the caller set them.
        error = fmt::format("Node script on '{}':\n{}\n{}", node->getName(), *script, parseError);
        return {};
    }

    // Directives are read once, here, with nothing to refer to.
    const scripting::EvaluationContext noContext;
    std::vector<size_t> directives;
    for (size_t i = 0; i < steps->size(); ++i) {
        // A directive needs an argument to read. Without one the step is not recorded as a
        // directive and stays among the commands.
        const scripting::ScriptMethod* command = (*steps)[i].command.get();
        if (!command || command->getArgumentCount() == 0)
            continue;
        const std::string& name = command->getName();
        if (name == kTooltipDirective) {
            // When a script has several tooltip steps, the last one wins.
            tooltip = command->getArgument(0)->evaluateString(noContext);
        } else if (name == kDynamicMultilineDirective) {
            // A value other than 1 leaves the flag as it was, yet the step is still taken out of
            // the commands.
            if (equalsOne(command->getArgument(0)->evaluateNumber(noContext)))
                dynamicMultiline = true;
        } else if (name == kUseScrollViewWidthDirective) {
            if (equalsOne(command->getArgument(0)->evaluateNumber(noContext)))
                useScrollViewWidth = true;
        } else {
            continue;
        }
        directives.push_back(i);
    }
    if (!clickable)
        return tooltip;

    // Erased from the back so that the recorded positions stay right. With directives at 0 and 2,
    // removing 0 first would move the second one to 1, and erasing position 2 would then hit a
    // command.
    for (auto it = directives.rbegin(); it != directives.rend(); ++it)
        steps->erase(steps->begin() + static_cast<std::ptrdiff_t>(*it));
    auto* widget = dynamic_cast<engine::ui::Widget*>(node);
    // A script of directives alone adds no listener, so touching such a widget plays no sound from
    // here.
    if (!widget || steps->empty())
        return tooltip;

    const bool checkBox = dynamic_cast<engine::ui::CheckBox*>(node) != nullptr;
    // The listener keeps a pointer to this object, which must therefore outlive the widgets it has
    // bound.
    widget->addTouchEventListener(
        [this, steps, checkBox](engine::Ref*, engine::ui::Widget::TouchEventType type) {
            if (type != engine::ui::Widget::TouchEventType::ENDED)
                return;
            sounds_.playSound(kButtonSound);
            if (checkBox) {
                // The box takes its new state when the touch ends; its command reads it.
                scripting::CommandManager& commands = commands_;
                // Captures the command manager and the steps, not the widget or this object, so
                // the pending call does not depend on the window still being there a frame later.
                timer_.addFrameCallback(1, [&commands, steps] {
                    commands.executeUserCommands(*steps, scripting::EvaluationContext {});
                });
            } else {
                commands_.executeUserCommands(*steps, scripting::EvaluationContext {});
            }
        });
    return tooltip;
}

void LayoutBinding::applyScrollViewWidths(const TooltipCollection& tooltips)
{
    for (engine::Node* node : tooltips.getUseScrollViewWidthNodes()) {
        engine::ui::ScrollView* view = nullptr;
        // The search begins at the parent, so a node that is itself a scroll view is measured
        // against the one around it. Without an enclosing view the node keeps its size.
        for (engine::Node* parent = node->getParent(); parent && !view; parent = parent->getParent())
            view = dynamic_cast<engine::ui::ScrollView*>(parent);
        if (!view)
            continue;
        const engine::Size size = node->getContentSize();
        const float viewWidth = view->getContentSize().width;
        // No factor exists for a node without width, and a view without width would
        // shrink the node to nothing: both keep their size.
        if (!(size.width > 0) || !(viewWidth > 0))
            continue;
        // A node of 400 by 90 in a view 600 wide has the factor 1.5 and becomes 600 by 135. The
        // height is rounded to a whole number, the width is not.
        const float factor = viewWidth / size.width;
        node->setContentSize(engine::Size(size.width * factor, std::nearbyint(size.height * factor)));
    }
}

} // namespace menuui
