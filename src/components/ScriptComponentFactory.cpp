/*
 * Reads the two nested maps of the script's saved state, leaving the outer object and its keys to
 * the base class. When a map opens under an awaited key, level_ leaves Top and follows each name
 * and brace down and up again, while window_, control_ and scope_ remember the path to the entry
 * being filled. The brace that ends the map returns level_ to Top and reports the value as taken.
 */
#include "components/ScriptComponentFactory.h"

#include <string_view>

namespace components
{

void ScriptComponentFactory::beginValue()
{
    // All three are reset because a value that broke off midway can leave them set.
    TableComponentFactory::beginValue();
    level_ = Level::Top;
    strayDepth_ = 0;
    propertyAwaited_ = false;
}

bool ScriptComponentFactory::unique() const
{
    return true;
}

bool ScriptComponentFactory::String(const char* text, size_t length, bool copy)
{
    if (strayDepth_ > 0)
        return true;
    std::string_view value(text, length);
    // Used only below Top, which StartObject leaves only while reading() holds.
    ScriptComponent* script = current();
    switch (level_) {
    case Level::Top:
        return TableComponentFactory::String(text, length, copy);
    case Level::Windows:
        window_.assign(value);
        // Indexing makes the entry at once, so a window with no controls is kept, and one named
        // twice keeps its earlier controls.
        script->controls[window_];
        level_ = Level::WindowExpected;
        return true;
    case Level::Controls:
        control_.assign(value);
        script->controls[window_][control_];
        level_ = Level::ControlExpected;
        return true;
    case Level::Properties:
        if (propertyAwaited_) {
            // Overwrites, so the last text for a property stands, unlike a variable's.
            script->controls[window_][control_][property_].assign(value);
            propertyAwaited_ = false;
        } else if (value == "text" || value == "visible") {
            property_ = value == "text" ? ScriptUIProperty::Text : ScriptUIProperty::Visible;
            propertyAwaited_ = true;
        }
        // Any other property name is passed over.
        return true;
    case Level::Scopes:
        scope_.assign(value);
        script->variables[scope_];
        level_ = Level::ScopeExpected;
        return true;
    case Level::Variables:
        // Only remembered here; the variable is not stored until its text arrives.
        variable_.assign(value);
        level_ = Level::VariableValue;
        return true;
    case Level::VariableValue:
        // The first value read for a name wins.
        script->variables[scope_].try_emplace(variable_, value);
        level_ = Level::Variables;
        return true;
    case Level::WindowExpected:
    case Level::ControlExpected:
    case Level::ScopeExpected:
        // A text where an object belongs changes nothing.
        return true;
    }
    return true;
}

bool ScriptComponentFactory::StartObject()
{
    switch (level_) {
    case Level::Top:
        // The map of the awaited key; any other object is the table's.
        if (reading() && awaited()) {
            // The table has just the keys ui and var, so a key that is not ui is var. A third map
            // would need its own case.
            level_ = std::string_view(awaited()->key) == "ui" ? Level::Windows : Level::Scopes;
            return true;
        }
        return TableComponentFactory::StartObject();
    case Level::WindowExpected:
        level_ = Level::Controls;
        return true;
    case Level::ControlExpected:
        propertyAwaited_ = false;
        level_ = Level::Properties;
        return true;
    case Level::ScopeExpected:
        level_ = Level::Variables;
        return true;
    default:
        // For "text": {"a": {}} the depth goes 1, 2, 1, 0, and level_ stays at Properties
        // throughout.
        ++strayDepth_;
        return true;
    }
}

bool ScriptComponentFactory::EndObject(size_t memberCount)
{
    if (strayDepth_ > 0) {
        // An object in the place of a text is that value, passed over.
        if (--strayDepth_ == 0) {
            // The skipped object used up the awaited value, so the next string must be read as a
            // name again.
            propertyAwaited_ = false;
            if (level_ == Level::VariableValue)
                level_ = Level::Variables;
        }
        return true;
    }
    switch (level_) {
    case Level::Top:
        return TableComponentFactory::EndObject(memberCount);
    case Level::Windows:
    case Level::Scopes:
        level_ = Level::Top;
        valueTaken();
        return true;
    case Level::Controls:
        level_ = Level::Windows;
        return true;
    case Level::Properties:
        // window_ still names the open window, so the next control goes under it.
        level_ = Level::Controls;
        return true;
    case Level::Variables:
        level_ = Level::Scopes;
        return true;
    default:
        return true;
    }
}

} // namespace components
