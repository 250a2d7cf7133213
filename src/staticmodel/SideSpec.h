// One side (faction) that scenarios and armies can field, as its file in
// "data/sides/" describes it.
#pragma once

#include <string>

namespace staticmodel
{

class SideSpec
{
public:
    SideSpec(std::string code, std::string displayName, std::string collective, std::string fallbackCode);

    const std::string& getCode() const { return code_; }
    const std::string& getDisplayName() const { return displayName_; }
    const std::string& getCollective() const { return collective_; }
    const std::string& getFallbackCode() const { return fallbackCode_; }
    // The colour the side's units are tinted with on the map, so that the two sides'
    // figures differ at every zoom; white (no tint) when the file gives none.
    struct Colour {
        unsigned char r = 255, g = 255, b = 255;
    };
    const Colour& getColour() const { return colour_; }
    void setColour(Colour colour) { colour_ = colour; }

private:
    std::string code_;
    std::string displayName_;
    std::string collective_;
    std::string fallbackCode_;
    Colour colour_;
};

} // namespace staticmodel
