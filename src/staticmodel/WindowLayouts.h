// Spacing values of the army editor window, from "windowlayouts" of "data/mod.json".
#pragma once

#include <rapidjson/fwd.h>

namespace staticmodel
{

class WindowLayouts
{
public:
    // document: the whole of "data/mod.json". A present "windowlayouts" must be
    // an object, else ModDataError.
    explicit WindowLayouts(const rapidjson::Value& document);

    float getEditArmyPartHeadingVSpacing() const { return editArmyPartHeadingVSpacing_; }
    float getEditArmyGroupEndVSpacing() const { return editArmyGroupEndVSpacing_; }

private:
    float editArmyPartHeadingVSpacing_ = 0.7f;
    float editArmyGroupEndVSpacing_ = 0.8f;
};

} // namespace staticmodel
