/*
 * Takes the four texts by value and moves them into place; the colour stays white until setColour
 * is called.
 */
#include "staticmodel/SideSpec.h"

namespace staticmodel
{

SideSpec::SideSpec(
    std::string code, std::string displayName, std::string collective, std::string fallbackCode)
    : code_(std::move(code))
    , displayName_(std::move(displayName))
    , collective_(std::move(collective))
    , fallbackCode_(std::move(fallbackCode))
{
}

} // namespace staticmodel
